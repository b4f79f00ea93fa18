/*
 * Checks the order and fault tolerance of an event list: persistent calls run first, found by
 * component and method name, then listeners added in code. A call that throws is logged and the
 * rest still run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class Target : public Component {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Say(std::string s) { calls.push_back(s); }
    void Fail() { throw MissingReference("a reference is not set"); }
};

TEST(EventList, CallsPersistentCallsThenListenersAndSurvivesFailures) {
    Engine engine;
    RegisterCoreTypes();
    TypeRegistry::Get().Component<Target>("Target").Method("Hit", &Target::Hit).Method("Say", &Target::Say).Method("Fail", &Target::Fail);
    GameObject* go = engine.CreateGameObject("T");
    auto* t = go->AddComponent<Target>();
    EventList list;
    EXPECT_TRUE(list.empty());
    list.Invoke();
    // Adds a persistent call on the test object; without an argument it passes an empty Value.
    auto call = [&](const char* method, Value arg = {}) {
        PersistentCall c;
        c.target.Reset(go);
        c.component = "Target";
        c.method = method;
        c.argument = arg;
        list.AddPersistent(c);
    };
    call("Hit");
    call("Fail");
    call("Say", Value::String("after"));
    int id = list.AddListener([&] { t->calls.push_back("listener"); });
    LogCapture log;
    list.Invoke();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Hit", "after", "listener"}));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // The listener captures t, which dies with the object below, so it has to be removed before
    // the next Invoke.
    list.RemoveListener(id);
    t->calls.clear();
    engine.Destroy(go);
    engine.Frame(1.0f / 60);
    list.Invoke();
    // One error from the first Invoke plus one for each of the three calls whose target is gone.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 4u) << "a destroyed target fails only its own calls";
}

}  // namespace
