/*
 * Checks that events placed on a clip call methods of components on the animated object when
 * playback passes their time. The test components register their methods by name, and the Animator
 * finds receivers through those names. Clips are built with events at known times, so the number
 * of frames run decides which of them must have fired. The tests also cover missing receivers,
 * receivers that throw, and events at the very start and end of a clip.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/core/Reflection.h"

using namespace animtest;

namespace {

// Keeps a record of the calls it gets. Its methods take nothing, a string or a float, so the tests
// cover each of these forms of event argument.
struct EventReceiver : Component {
    int footsteps = 0;
    std::vector<std::string> actions;
    float power = 0;
    void Footstep() { ++footsteps; }
    void ActionEvents(std::string s) { actions.push_back(std::move(s)); }
    void SetPower(float p) { power = p; }
    // The exception must be caught and logged by the caller; its text ends up at the end of the
    // logged line.
    void Fail() { throw std::runtime_error("no target"); }
};

struct OtherListener : Component {
    int footsteps = 0;
    void Footstep() { ++footsteps; }
};

// Runs before each test of the fixture, so the same types are registered again whenever several
// tests share a process. A method left out here could not be found by its name.
void RegisterReceivers() {
    auto& r = TypeRegistry::Get();
    r.Component<EventReceiver>("EventReceiver")
        .Method("Footstep", &EventReceiver::Footstep)
        .Method("ActionEvents", &EventReceiver::ActionEvents)
        .Method("SetPower", &EventReceiver::SetPower)
        .Method("Fail", &EventReceiver::Fail);
    r.Component<OtherListener>("OtherListener").Method("Footstep", &OtherListener::Footstep);
}

}  // namespace

class AnimatorEvents : public AnimationTest {
protected:
    void SetUp() override { RegisterReceivers(); }
    // A 1 s walk cycle with a footstep at 0.25 s, an action at 0.5 s and a power-up at 0.75 s.
    std::shared_ptr<AnimationClip> Walk(bool withStrangers = false) {
        auto c = Pose(kSpine, 0, 1);
        c->setAssetPath("clips/walk");
        // The fields are time, method name, string argument and float argument. SetPower needs an
        // empty string in third place to reach the float.
        c->events = {{0.25f, "Footstep"}, {0.5f, "ActionEvents", "Sit"}, {0.75f, "SetPower", "", 2.5f}};
        // Appended last although 0.6 s comes before 0.75 s, so the events are not listed in time
        // order here.
        if (withStrangers) c->events.push_back({0.6f, "Nobody"});
        return c;
    }
};

TEST_F(AnimatorEvents, EventsReachEveryComponentWithAMethodOfThatNameWithTheirArgument) {
    GameObject* hero = MakeCharacter("Hero", Controller({State("Walk", Walk())}));
    auto* receiver = hero->AddComponent<EventReceiver>();
    auto* other = hero->AddComponent<OtherListener>();
    Frames(20);  // 0.33 s
    EXPECT_EQ(receiver->footsteps, 1);
    EXPECT_EQ(other->footsteps, 1);
    EXPECT_TRUE(receiver->actions.empty());
    // Sixty frames in all, which passes the events at 0.5 s and 0.75 s.
    Frames(40);  // 1.0 s
    EXPECT_EQ(receiver->actions, std::vector<std::string>{"Sit"});
    EXPECT_FLOAT_EQ(receiver->power, 2.5f);
    // Up to 2.0 s, passing the second footstep at 1.25 s and the second action at 1.5 s.
    Frames(60);  // a looping clip fires again each cycle
    EXPECT_EQ(receiver->footsteps, 2);
    EXPECT_EQ(other->footsteps, 2);
    EXPECT_EQ(receiver->actions.size(), 2u);
}

TEST_F(AnimatorEvents, AnEventWithoutReceiverWarnsOnceAndAFailingReceiverIsLogged) {
    auto clip = Walk(true);
    clip->events.push_back({0.9f, "Fail"});
    GameObject* hero = MakeCharacter("Hero", Controller({State("Walk", clip)}));
    auto* receiver = hero->AddComponent<EventReceiver>();
    LogCapture log;
    // 130 frames are about 2.17 s. Fail is passed at 0.9 s and 1.9 s, hence two errors, and the
    // footstep at 0.25 s and 1.25 s, with the third not due until 2.25 s. Nobody is also passed
    // twice but warns once.
    Frames(130);
    EXPECT_EQ(log.Count("[warning] Animator on 'Hero': animation event 'Nobody' of clip 'clips/walk' has no receiver"), 1);
    EXPECT_EQ(log.Count("[error] animation event Fail of EventReceiver on 'Hero': no target"), 2);
    EXPECT_EQ(receiver->footsteps, 2) << "the other events still ran";
}

TEST_F(AnimatorEvents, AnEventAtTheStartFiresWhenTheStateBeginsAndNotAgainInThatCycle) {
    auto strike = Pose(kSpine, 10, 0.5f);
    // One event sits exactly at the start and one exactly at the end of the 0.5 s clip, the two
    // places where a check of the time passed could miss or repeat it.
    strike->events = {{0, "Footstep"}, {0.5f, "ActionEvents", "Hit"}};
    GameObject* hero = MakeCharacter("Hero", Controller({State("Idle"), State("Strike", strike, false)}));
    auto* receiver = hero->AddComponent<EventReceiver>();
    Animator* a = hero->GetComponent<Animator>();
    Frames(3);
    a->CrossFadeInFixedTime("Strike", 0.1f);
    // The fade takes six frames, so the start event fires while Strike is still fading in.
    Frames(1);
    EXPECT_EQ(receiver->footsteps, 1);
    Frames(60);
    EXPECT_EQ(receiver->footsteps, 1);
    EXPECT_EQ(receiver->actions, std::vector<std::string>{"Hit"}) << "the end of a clip that does not loop fires once";
}
