/*
 * Checks what belongs to one engine when several are alive, and what the static interfaces do when
 * there is none. Time, Random and Layers act on the current engine, which is the newest live one,
 * except while an older engine runs its own frame or teardown. The tests nest engines in scopes,
 * change the inner one and then read the outer one again. Small components and services record
 * what they see, since some of it can only be observed from inside a frame or a destructor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// What a component sees of the engine while its own engine runs a frame or tears down.
class Witness : public Component {
public:
    Engine* inUpdate = nullptr;
    // -1 is a value no frame would give, so an Update that never ran cannot pass for a match.
    long frameInUpdate = -1;
    float deltaInUpdate = -1;
    // Points to a variable of the test, because the component is gone by the time the result is
    // read.
    Engine** seenInDestroy = nullptr;
    void Update() override {
        inUpdate = &Engine::Current();
        frameInUpdate = Time::frameCount();
        deltaInUpdate = Time::deltaTime();
    }
    void OnDestroy() override {
        if (seenInDestroy) *seenInDestroy = &Engine::Current();
    }
};

// Asks HasCurrent first, so that having no engine can be compared like any other result.
Engine* CurrentOrNull() { return Engine::HasCurrent() ? &Engine::Current() : nullptr; }

TEST(EngineNesting, TheNewestLiveEngineIsCurrentWhateverOrderTheyAreDestroyedIn) {
    // Must start sorted: next_permutation returns false after the last ordering, so from here it
    // goes through all 3! = 6.
    std::array<int, 3> order = {0, 1, 2};
    do {
        std::array<std::unique_ptr<Engine>, 3> engines;
        for (auto& e : engines) {
            e = std::make_unique<Engine>();
            EXPECT_EQ(CurrentOrNull(), e.get()) << "a new engine is current";
        }
        for (int i : order) {
            engines[size_t(i)].reset();
            Engine* newest = nullptr;
            // Slots were filled in creation order, so the last one still set is the newest. With
            // order 2, 0, 1 the current engine goes from 2 to 1, stays 1, then becomes none.
            for (auto& e : engines)
                if (e) newest = e.get();
            EXPECT_EQ(CurrentOrNull(), newest) << "after destroying engine " << i << " of order " << order[0]
                                               << order[1] << order[2];
        }
        EXPECT_FALSE(Engine::HasCurrent());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(EngineNesting, ASecondEngineHasItsOwnClockAndLeavesTheFirstOnesAlone) {
    Engine first;
    first.SetTimeScale(0.5f);
    // Three frames of 0.1 s at scale 0.5 give 0.15 s of game time and 0.3 s of real time, the
    // values expected at the end.
    for (int i = 0; i < 3; ++i) first.Frame(0.1f);
    {
        Engine second(EngineConfig{0.01f});
        struct Case {
            const char* what;
            double got, fresh;
        };
        // The values are read while the second engine is current and before its first frame, so
        // they are its starting values.
        for (const Case& c : {Case{"time", Time::timeAsDouble(), 0}, Case{"realtime", Time::realtimeAsDouble(), 0},
                              Case{"frames", double(Time::frameCount()), 0}, Case{"scale", Time::timeScale(), 1},
                              Case{"fixed step", Time::fixedDeltaTime(), 0.01f}})
            EXPECT_DOUBLE_EQ(c.got, c.fresh) << c.what << " of the new engine";
        second.Frame(0.2f);
        second.SetTimeScale(3);
        EXPECT_EQ(Time::frameCount(), 1);
    }
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_NEAR(Time::timeAsDouble(), 0.15, 1e-6);
    EXPECT_NEAR(Time::realtimeAsDouble(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(EngineNesting, AnOlderEngineIsCurrentDuringItsOwnFrameAndTeardown) {
    auto older = std::make_unique<Engine>();
    Witness* w = older->CreateGameObject("W")->AddComponent<Witness>();
    older->Frame(0.1f);
    Engine newer;
    newer.Frame(0.05f);
    newer.Frame(0.05f);

    older->Frame(0.25f);
    EXPECT_EQ(w->inUpdate, older.get());
    EXPECT_EQ(w->frameInUpdate, 2) << "its own clock, not the newer engine's";
    // The two engines have both run two frames by now, so it is the delta that tells the clocks
    // apart: 0.25 here against 0.05 in the newer one.
    EXPECT_FLOAT_EQ(w->deltaInUpdate, 0.25f);
    EXPECT_EQ(&Engine::Current(), &newer) << "the newer engine is current again after the frame";
    EXPECT_EQ(Time::frameCount(), 2);

    Engine* seen = nullptr;
    w->seenInDestroy = &seen;
    // reset() clears the pointer, so the address is kept for the comparison; it is never
    // dereferenced afterwards.
    Engine* olderRaw = older.get();
    older.reset();
    EXPECT_EQ(seen, olderRaw) << "OnDestroy of the older engine's component";
    EXPECT_EQ(&Engine::Current(), &newer);
}

// Counts its frames; a routine and a delayed call count theirs.
class Ticker : public Component {
public:
    int updates = 0, routineSteps = 0, invoked = 0;
    void Update() override { ++updates; }
    void Tick() { ++invoked; }
    // Never returns, so it lives until something outside stops it; the test relies on this when it
    // counts live routines.
    Routine Loop() {
        for (;;) {
            ++routineSteps;
            co_await NextFrame{};
        }
    }
};

TEST(EngineNesting, ObjectsBuiltInAnOlderEngineWhileANewerOneIsCurrentBelongToTheOlderOne) {
    // The registry outlives the engines, so the type is added only if it is not there yet, as when
    // the tests are repeated in one process. It must come before Invoke, which finds Tick by name.
    if (!TypeRegistry::Get().Find("Ticker")) TypeRegistry::Get().Component<Ticker>("Ticker").Method("Tick", &Ticker::Tick);
    Engine older;
    GameObject* holder = older.CreateGameObject("Holder");
    auto newer = std::make_unique<Engine>();
    // From here to the first frame the newer engine is current, so anything registered with the
    // current engine instead of the object's own would show up in its lists.
    Ticker* t = holder->AddComponent<Ticker>();
    t->StartRoutine(t->Loop());
    t->Invoke("Tick", 0.05f);
    EXPECT_EQ(newer->updateListSize(), 0u);
    EXPECT_EQ(newer->routines().liveCount(), 0u);
    newer->Frame(0.1f);
    // Neither count can be negative, so a zero sum means both are zero. routineSteps is left out
    // because the routine has already taken its first step.
    EXPECT_EQ(t->updates + t->invoked, 0) << "the newer engine's frame does not run it";
    older.Frame(0.1f);
    older.Frame(0.1f);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(t->routineSteps, 3) << "the first step at the start, then one a frame";
    // The 0.05 s delay is over within the first 0.1 s frame, and the call does not repeat in the
    // second.
    EXPECT_EQ(t->invoked, 1);
    // Done while the newer engine is still current, so the removal too has to reach the older one.
    holder->SetActive(false);
    newer.reset();
    EXPECT_EQ(older.updateListSize(), 0u);
    EXPECT_EQ(older.routines().liveCount(), 0u) << "hiding its object stopped the routine in its own engine";
    holder->SetActive(true);
    older.Frame(0.1f);
    EXPECT_EQ(t->updates, 3);
}

TEST(EngineNesting, EachEngineDrawsFromItsOwnGenerator) {
    RandomGenerator reference(5);
    // Both draws are taken in advance from a separate generator with the same seed, so the outer
    // engine's sequence can be checked on either side of the inner one.
    const uint32_t firstDraw = reference.NextU32(), secondDraw = reference.NextU32();
    Engine outer;
    Random::Seed(5);
    EXPECT_EQ(Random::NextU32(), firstDraw);
    {
        Engine inner;
        EXPECT_EQ(Random::NextU32(), RandomGenerator().NextU32()) << "a fresh engine starts from the fixed state";
        for (int i = 0; i < 10; ++i) Random::Range(0, 100);
    }
    EXPECT_EQ(Random::NextU32(), secondDraw) << "the inner engine's draws left the outer's sequence alone";
}

TEST(EngineNesting, LayerNamesAreTheEnginesOwn) {
    Engine outer;
    Layers::SetName(8, "Player");
    {
        Engine inner;
        EXPECT_EQ(Layers::NameToLayer("Player"), -1) << "a fresh engine has only the default names";
        Layers::SetName(8, "Enemy");
        EXPECT_EQ(Layers::LayerToName(8), "Enemy");
    }
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    // Bit 8 comes from the name set above and bit 4 from the default Water: 256 + 16 = 272.
    EXPECT_EQ(Layers::GetMask({"Player", "Water"}), (1u << 8) | (1u << 4));
}

TEST(NoEngine, ReadsGiveAFreshEnginesValuesAndChangesAreProgrammerBugs) {
    // Holds only if earlier tests in the process destroyed their engines; with one alive the reads
    // below would be its values.
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Time::inFixedStep());
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    // In a debug build the statement runs in a child process that must die with this message; in
    // release it simply runs here. Either way the time scale of this process must still be 1
    // below.
    EXPECT_DEBUG_DEATH(Time::setTimeScale(2), "needs an engine");
    EXPECT_DEBUG_DEATH(Random::Seed(1), "needs an engine");
    EXPECT_DEBUG_DEATH(Layers::SetName(8, "Player"), "set on an engine");
    EXPECT_EQ(Time::timeScale(), 1.0f) << "in release the change is dropped";
}

// Services are destroyed newest first, after the scenes, and one made during teardown goes too.
struct Tracked : EngineService {
    // Written to from the destructor, so the vector must outlive the engine; the test declares it
    // outside the engine's block.
    std::vector<std::string>* log;
    std::string name;
    Tracked(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    ~Tracked() override { log->push_back(name); }
};
// Services are looked up by type, so each role needs a type of its own even though the behaviour
// is the same.
struct First : Tracked {
    using Tracked::Tracked;
};
struct Second : Tracked {
    using Tracked::Tracked;
};
struct Late : Tracked {
    using Tracked::Tracked;
};
struct MakesOneOnTheWayOut : Tracked {
    using Tracked::Tracked;
    // Runs before the base destructor, so Late is added before "maker" is logged. Late is then the
    // newest service left and goes next, ahead of First.
    ~MakesOneOnTheWayOut() override { Engine::Current().AddService<Late>(log, "late"); }
};

TEST(EngineServices, AreFoundByTypeAndDestroyedNewestFirst) {
    std::vector<std::string> log;
    {
        Engine engine;
        EXPECT_EQ(engine.GetService<First>(), nullptr);
        First& a = engine.AddService<First>(&log, "first");
        engine.AddService<MakesOneOnTheWayOut>(&log, "maker");
        Second& b = engine.AddService<Second>(&log, "second");
        EXPECT_EQ(engine.GetService<First>(), &a);
        EXPECT_EQ(engine.GetService<Second>(), &b);
        // The second call returns the existing service and makes no new one, so "again" does not
        // turn up in the log.
        EXPECT_EQ(&engine.AddService<First>(&log, "again"), &a) << "one per type";
        Engine other;
        EXPECT_EQ(other.GetService<First>(), nullptr) << "services are per engine";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "maker", "late", "first"}));
}

}  // namespace
