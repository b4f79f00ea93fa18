/*
 * Checks how type registrars queued during static initialisation are run, module by module, into
 * the shared TypeRegistry. The file-scope registrars below only queue a callback;
 * RunTypeRegistrars later calls those of the named module. Every scenario has a module name of its
 * own, so running one leaves the others' registrars, some of them wrong on purpose, untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

using namespace engine;

namespace {

// The list is a function-local static, so it is built on first use whatever the order of static
// initialisation. The callbacks append to it, which records the order they ran in.
std::vector<std::string>& Ran() {
    static std::vector<std::string> ran;
    return ran;
}

struct AlphaMark {};
struct MidMark {};
struct ZuluMark {};

// Queued in this order, the order static initialisation meets them (which is link order).
const TypeRegistrar zulu("RegistrarTest.Order", "ZuluMark", [](TypeRegistry& r) {
    Ran().push_back("ZuluMark");
    r.Record<ZuluMark>("ZuluMark");
});
const TypeRegistrar alpha("RegistrarTest.Order", "AlphaMark", [](TypeRegistry& r) {
    Ran().push_back("AlphaMark");
    r.Record<AlphaMark>("AlphaMark");
});
const TypeRegistrar mid("RegistrarTest.Order", "MidMark", [](TypeRegistry& r) {
    Ran().push_back("MidMark");
    r.Record<MidMark>("MidMark");
});

TEST(TypeRegistrar, RunsItsModulesRegistrarsOnceInNameOrderNotInTheOrderTheyWereLinked) {
    EXPECT_EQ(RunTypeRegistrars("RegistrarTest.Order"), 3u);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"AlphaMark", "MidMark", "ZuluMark"}));
    EXPECT_NE(TypeRegistry::Get().Find("ZuluMark"), nullptr);

    // A second run finds nothing left to do: it returns 0 and calls no callback, so the list keeps
    // its three entries.
    EXPECT_EQ(RunTypeRegistrars("RegistrarTest.Order"), 0u);
    EXPECT_EQ(Ran().size(), 3u);

    std::vector<std::string> order;
    // The queue can still be read after the run, and lists this module's registrars in the order
    // they ran, each with the source position it was declared at.
    for (const QueuedRegistrar& q : QueuedTypeRegistrars())
        if (q.module == "RegistrarTest.Order") {
            order.push_back(q.type);
            EXPECT_NE(q.where.find("TypeRegistrarTest.cpp:"), std::string::npos) << q.where;
        }
    EXPECT_EQ(order, Ran());
}

class Shape : public Component {
public:
    float size = 1;
};
class Dot final : public Shape {};

// The derived type sorts first, so its base is not registered yet when it names it.
const TypeRegistrar dot("RegistrarTest.Bases", "AaDot", [](TypeRegistry& r) { r.Component<Dot>("AaDot").Base<Shape>(); });
const TypeRegistrar shape("RegistrarTest.Bases", "ZzShape",
                          [](TypeRegistry& r) { r.Component<Shape>("ZzShape").Field("size", &Shape::size); });

TEST(TypeRegistrar, ABaseRegisteredAfterTheTypeThatNamesItIsItsBaseOnceTheModuleHasRun) {
    RunTypeRegistrars("RegistrarTest.Bases");
    const TypeInfo* d = TypeRegistry::Get().Find("AaDot");
    ASSERT_NE(d, nullptr);
    // The base is looked up by name after the run, and must be the very same TypeInfo the derived
    // type points to.
    EXPECT_EQ(d->base, TypeRegistry::Get().Find("ZzShape"));
    // Dot registers no field itself, so "size" can only be found through the base.
    EXPECT_NE(d->FindField("size"), nullptr);
}

class Stray : public Component {};
class Orphan final : public Stray {};
struct Twin {};

// Its callback registers nothing, so the promised name is missing after it has run.
const TypeRegistrar ghost("RegistrarTest.Nameless", "GhostType", [](TypeRegistry&) {});
const TypeRegistrar twinA("RegistrarTest.Twice", "TwinType", [](TypeRegistry& r) { r.Record<Twin>("TwinType"); });
const TypeRegistrar twinB("RegistrarTest.Twice", "TwinType", [](TypeRegistry& r) { r.Record<Twin>("TwinType"); });
// Stray is named as a base, but no registrar here registers it.
const TypeRegistrar orphan("RegistrarTest.Orphan", "OrphanType",
                           [](TypeRegistry& r) { r.Component<Orphan>("OrphanType").Base<Stray>(); });

// Registration mistakes are programming errors: start-up stops at once, naming the registrar.
TEST(TypeRegistrarDeathTest, StopsStartUpAtARegistrarThatIsWrong) {
    struct Case {
        const char* module;
        const char* message;
    };
    for (const Case& c : {Case{"RegistrarTest.Nameless", "TypeRegistrarTest.cpp:[0-9]+ did not register 'GhostType'"},
                          Case{"RegistrarTest.Twice", "'TwinType' has two registrars"},
                          Case{"RegistrarTest.Orphan", "OrphanType names a base .* that no module registered"}}) {
        SCOPED_TRACE(c.module);
        // EXPECT_DEATH runs the call in a child process, so stopping there does not end the test
        // program, and it matches the message as a regular expression.
        EXPECT_DEATH(RunTypeRegistrars(c.module), c.message);
    }
}

}  // namespace
