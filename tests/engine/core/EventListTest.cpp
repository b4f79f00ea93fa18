/*
 * Fires event lists and checks which calls run, in what order and with how many error lines.
 * Persistent calls name an object, a component and a method and go through the type registry,
 * while listeners are plain functions added at run time. One test mixes both with a failing call
 * and a destroyed target; the other lets listeners fire their own list and checks the limits on
 * such a chain.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Records its calls in the order they arrive, so one vector shows both the order and the gap left
// by Fail.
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
    // Invoking an empty list must simply do nothing.
    list.Invoke();
    // Adds one call on go; the method name must match one registered above. Hit and Fail take no
    // argument and get an empty Value.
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
    // The listener uses t, which is destroyed with go below, so it has to be removed first.
    list.RemoveListener(id);
    t->calls.clear();
    engine.Destroy(go);
    engine.Frame(1.0f / 60);
    list.Invoke();
    // One error from Fail in the first Invoke plus one for each of the three persistent calls now:
    // 1 + 3 = 4.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 4u) << "a destroyed target fails only its own calls";
}

// A designer can wire a list to fire itself, once or twice over; either ends with one error line.
TEST(EventList, AListThatFiresItselfStopsWithOneErrorLineAndTheNextInvokeRunsAgain) {
    Engine engine;
    struct Case {
        const char* name;
        int selfCalls;     // listeners that fire the list again
        int expectedRuns;  // times the first listener ran
    };
    const Case cases[] = {
        {"once over: stops at the nesting limit", 1, EventList::kMaxNesting},
        {"twice over: stops at the call budget long before 2^64 calls", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventList list;
        int runs = 0;
        for (int i = 0; i < c.selfCalls; ++i)
            list.AddListener([&, i] {
                // Only the first listener counts, but both fire the list again, so with two of
                // them the calls double at each level.
                if (i == 0) ++runs;
                list.Invoke();
            });
        LogCapture log;
        list.Invoke();
        if (c.expectedRuns > 0) {
            EXPECT_EQ(runs, c.expectedRuns);
        } else {
            EXPECT_GT(runs, EventList::kMaxNesting);
            EXPECT_LE(runs, EventList::kMaxCallsPerChain);
        }
        // One line for the whole chain, however many nested calls the limit cuts off.
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("does a call fire its own list?"), std::string::npos);
        runs = 0;
        list.Invoke();
        EXPECT_GT(runs, 0) << "the next outermost Invoke starts a new chain";
        // The capture still holds the first chain's line, so the second chain adds exactly one.
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    }
}

}  // namespace
