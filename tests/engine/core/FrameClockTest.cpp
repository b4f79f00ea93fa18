// The frame clock: fixed steps come from an accumulator of scaled time, and the steps a guard
// drops are dropped from the accumulator, so fixed time always trails time by less than a step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Its count is the only direct evidence of how many fixed steps a frame took.
class StepCounter : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

std::vector<float> Repeat(int n, float dt) { return std::vector<float>(size_t(n), dt); }
// Takes a by value, so the caller's vector stays as it is and the joined copy is returned.
std::vector<float> Then(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FrameClock, FixedTimeTrailsTimeByLessThanOneStepAfterEveryFrame) {
    struct Case {
        const char* what;
        float timeScale;
        std::vector<float> frames;  // seconds each
        int maxStepsInAFrame;      // the most fixed steps any one frame may take
    };
    // With a 0.02 s step, a frame of 1/60 s never needs more than one step. A frame of 1/3 s at
    // scale 3 is 1 s of game time, or 50 steps, and 5 s would be 250, so those rows pass only if
    // the guard holds them to 17.
    const Case cases[] = {
        {"steady 60 fps", 1, Repeat(120, 1.0f / 60), 1},
        {"one long frame at time scale 3", 3, Then(Then(Repeat(10, 1.0f / 60), {1.0f / 3}), Repeat(120, 1.0f / 60)), 17},
        {"long frames at time scale 3", 3, Repeat(20, 1.0f / 3), 17},
        {"a frame over the cap, then normal ones", 1, Then({5.0f}, Repeat(60, 1.0f / 60)), 17},
        {"slow motion", 0.25f, Repeat(200, 1.0f / 60), 1},
        {"uneven frames", 2, Then(Repeat(30, 0.05f), Repeat(30, 0.3f)), 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row starts its clocks at zero, so lag from one row cannot leak
        // into the next.
        Engine engine;
        auto* counter = engine.CreateGameObject("Clock")->AddComponent<StepCounter>();
        Time::setTimeScale(c.timeScale);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const int before = counter->steps;
            engine.Frame(c.frames[i]);
            const double lag = Time::timeAsDouble() - double(Time::fixedTime());
            // The small tolerance allows for rounding in the float fixed time; a real lag would be
            // far larger.
            ASSERT_GE(lag, -1e-5) << "frame " << i;
            ASSERT_LT(lag, Time::fixedDeltaTime() + 1e-5) << "frame " << i << ": fixed time fell behind for good";
            ASSERT_LE(counter->steps - before, c.maxStepsInAFrame) << "frame " << i;
        }
        Time::setTimeScale(1);
    }
}

TEST(FrameClock, AFrozenGameTakesNoStepsAndItsClocksStand) {
    Engine engine;
    auto* counter = engine.CreateGameObject("Clock")->AddComponent<StepCounter>();
    // One moving frame first, so the clocks are compared with values other than their starting
    // ones.
    engine.Frame(0.1f);
    const int steps = counter->steps;
    const float time = Time::time(), fixed = Time::fixedTime();
    Time::setTimeScale(0);
    // 3 s of real time, which would be 150 steps if the scale were ignored.
    for (int i = 0; i < 30; ++i) engine.Frame(0.1f);
    EXPECT_EQ(counter->steps, steps);
    // Exact equality is right here, since adding zero leaves a float unchanged.
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(Time::fixedTime(), fixed);
    Time::setTimeScale(1);
}

}  // namespace
