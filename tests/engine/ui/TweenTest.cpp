/*
 * Checks the easing curves, tweens started from code and tweens described as components in a
 * scene. Time moves only through Frames, at 1/60 s a step, so a duration turns into a frame count:
 * 0.5 s is 30 frames. Code tweens are followed through the handle they return, component tweens
 * through their label on an object. Both kinds write to the target's transform, colour or alpha,
 * which the tests read back between frames.
 */
#include "UITestFixture.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UITween.h"

namespace uitest {
namespace {

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The walk goes by the enum's integer values, so it covers a curve only if that lies between
    // Linear and InOutBounce. The inputs -2 and 3 show that progress outside 0..1 is clamped to
    // the end values.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(Ease(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(Evaluate(Ease(e), -2.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(Ease(e), 3.0f), 1.0f) << e;
    }
}

// The expected values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
// OutCubic at 0.5 is 1 - 0.5^3 = 0.875. InBack is negative half way because it first pulls back
// behind its start.
TEST(Easing, CurvesHaveTheirShapeHalfWay) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},                {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutExpo, 0.5f, 0.5f},    {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << int(c.ease);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "back overshoots its end";
}

class TweenTest : public UITest {
protected:
    GameObject* Thing(const char* name = "Thing") { return engine.CreateGameObject(name); }
};

TEST_F(TweenTest, AMoveStartsNextFrameAndArrivesAfterItsDurationWithOutQuad) {
    GameObject* go = Thing();
    Frames(1);
    TweenHandle h = Tweens::Move(*go->transform(), {10, 0, 0}, 0.8f);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 0.0f);
    Frames(24);  // 0.4 s: out-quad is three quarters of the way
    EXPECT_NEAR(go->transform()->position().x, 7.5f, 1e-3f);
    EXPECT_TRUE(h.playing());
    // After 47 of 48 frames the curve is at 1 - (1/48)^2, about 9.996 of 10, so the tween must
    // still be short of its end.
    Frames(23);
    EXPECT_LT(go->transform()->position().x, 10.0f);
    Frames(1);  // 48 frames: 0.8 s
    EXPECT_EQ(go->transform()->position(), Vec3(10, 0, 0));
    EXPECT_FALSE(h.valid()) << "a finished code tween is gone";
}

// The target is a world point, so the parent's transform has to be undone: with the parent at x =
// 5 and scale 2, world (1, 2, 3) is local (-2, 1, 1.5). The 0.1 s take 6 frames, and the seventh
// leaves room for rounding.
TEST_F(TweenTest, AMoveOfAChildReachesTheWorldPoint) {
    GameObject* parent = Thing("Parent");
    parent->transform()->setPosition({5, 0, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = engine.CreateGameObject("Child", parent->transform());
    Tweens::Move(*child->transform(), {1, 2, 3}, 0.1f);
    Frames(7);
    EXPECT_NEAR(glm::length(child->transform()->position() - Vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndRealTimeOnesGoOn) {
    GameObject* a = Thing("A");
    GameObject* b = Thing("B");
    Tweens::MoveLocal(*a->transform(), {1, 0, 0}, 0.5f, {.ease = Ease::Linear});
    Tweens::MoveLocal(*b->transform(), {1, 0, 0}, 0.5f, {.ease = Ease::Linear, .unscaledTime = true});
    Time::setTimeScale(0);
    // 40 frames are 0.67 s of real time, more than the 0.5 s duration, so the unscaled tween is
    // finished while the scaled one has not moved.
    Frames(40);
    EXPECT_EQ(a->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(b->transform()->localPosition().x, 1.0f);
    Time::setTimeScale(0.5f);
    Frames(30);  // 0.25 s of game time
    EXPECT_NEAR(a->transform()->localPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CompletingJumpsToTheEndAndRunsTheCompletionOnce) {
    GameObject* go = Thing();
    int completed = 0;
    // With a duration of 2 s the ten frames of this test cannot finish the tween, so the one
    // completion counted comes from Complete. The second call finds the tween over and must not
    // run the callback again.
    TweenHandle h = Tweens::Scale(*go->transform(), {3, 3, 3}, 2.0f, {.onComplete = [&] { ++completed; }});
    Frames(5);
    h.Complete();
    EXPECT_EQ(go->transform()->localScale(), Vec3(3));
    h.Complete();
    Frames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndEndlessLoopsIgnoreComplete) {
    GameObject* go = Thing();
    // The loop count is in single passes: 2 means one way out and one way back, 0.5 s each, so the
    // tween ends where it began after 60 frames.
    Tweens::MoveLocal(*go->transform(), {4, 0, 0}, 0.5f, {.ease = Ease::Linear, .loops = 2, .loopType = LoopType::Yoyo});
    Frames(45);  // 0.75 s: half way back
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(go->transform()->localPosition().x, 0.0f);

    TweenHandle forever = Tweens::MoveLocal(*go->transform(), {4, 0, 0}, 0.5f, {.loops = -1});
    Frames(100);
    // An endless tween has no last value to jump to, so Complete leaves it playing and Kill is
    // what ends it. The 100 frames before it cover more than three passes.
    forever.Complete();
    EXPECT_TRUE(forever.playing());
    forever.Kill();
    EXPECT_FALSE(forever.valid());
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    LogCapture log;
    GameObject* go = Thing();
    bool completed = false;
    TweenHandle h = Tweens::Move(*go->transform(), {1, 1, 1}, 1.0f, {.onComplete = [&] { completed = true; }});
    Frames(2);
    engine.Destroy(go);
    Frames(2);
    EXPECT_FALSE(h.valid());
    // Losing the target is not the same as finishing: the tween goes away without running its
    // completion callback.
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::runningCount(), 0);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(TweenTest, AValueTweenFeedsItsSetterAndEndsWithItsOwner) {
    GameObject* go = Thing();
    auto* owner = go->AddComponent<Probe>();
    float seen = -1;
    Tweens::Value(*owner, 10, 20, 0.5f, [&](float v) { seen = v; }, {.ease = Ease::Linear});
    EXPECT_EQ(seen, 10.0f) << "a tween with a start value shows it at once";
    Frames(15);
    EXPECT_NEAR(seen, 15.0f, 1e-3f);
    engine.Destroy(owner);
    Frames(30);
    // The value climbs by 10 / 30 = 0.33 a frame, so the tolerance of 0.4 allows at most one more
    // step after the owner is destroyed. Had the tween run on, it would have reached 20.
    EXPECT_NEAR(seen, 15.0f, 0.4f);
}

// A hint panel with an opening scale tween, a fade and a slide; tweens are addressed by label.
const char* kHint = R"(
objects:
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Hint
        scale: [0.5, 0.5, 1]
        components:
          - {type: RectTransform, anchoredPosition: [0, -100]}
          - {type: CanvasGroup}
          - {type: Image}
          - {type: Probe}
          - type: UITween
            label: Open
            kind: Scale
            useFrom: true
            from: [0, 0, 1]
            to: [1, 1, 1]
            duration: 0.5
            autoplay: false
            onComplete: [HUD/Hint:Probe.Count()]
          - type: UITween
            label: Open
            kind: Fade
            useFrom: true
            fromAlpha: 0
            toAlpha: 1
            duration: 1
            autoplay: false
          - type: UITween
            label: Slide
            kind: Move
            to: [0, 200, 0]
            duration: 1
            ease: Linear
)";

TEST_F(TweenTest, RestartingALabelPlaysEveryTweenOfThatLabelFromItsStart) {
    Load(kHint);
    Frames(31);  // the slide autoplays from the first frame: half way 0.5 s later; the Open tweens wait
    auto* rt = Get<RectTransform>("HUD/Hint");
    auto* group = Get<CanvasGroup>("HUD/Hint");
    GameObject* hint = Obj("HUD/Hint");
    // The first frame starts the slide and the other 30 move it: -100 + 300 * 0.5 = 50.
    EXPECT_NEAR(rt->anchoredPosition.y, 50.0f, 0.1f);
    EXPECT_EQ(hint->transform()->localScale(), Vec3(0.5f, 0.5f, 1));

    EXPECT_EQ(UITween::Restart(*hint, "Open"), 2);
    EXPECT_EQ(hint->transform()->localScale(), Vec3(0, 0, 1)) << "from values show at once";
    EXPECT_EQ(group->alpha, 0.0f);
    // The two Open tweens differ in length: after 0.5 s the scale is done and has run its
    // completion call, while the 1 s fade is half way, which its out-quad curve turns into 0.75.
    Frames(30);
    EXPECT_EQ(hint->transform()->localScale(), Vec3(1, 1, 1));
    EXPECT_NEAR(group->alpha, 0.75f, 1e-3f);
    EXPECT_EQ(Get<Probe>("HUD/Hint")->count, 1);
    EXPECT_NEAR(rt->anchoredPosition.y, 200.0f, 0.1f) << "the slide is not touched by Open";

    UITween::Restart(*hint, "Open");
    Frames(1);
    EXPECT_LT(hint->transform()->localScale().x, 0.2f) << "a finished tween restarts too";
}

TEST_F(TweenTest, ATweenWithoutAStartValueGoesBackToWhereItFirstStarted) {
    Load(kHint);
    Frames(61);
    auto* rt = Get<RectTransform>("HUD/Hint");
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 200.0f);
    // The slide has no from value, so it keeps the position of its first start. Taking the current
    // one again would make it run from 200 to 200.
    UITween::Restart(*Obj("HUD/Hint"), "Slide");
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -100.0f);
}

TEST_F(TweenTest, CompleteAllFinishesEveryRunningTweenOfTheObjectOnly) {
    Load(kHint);
    GameObject* hint = Obj("HUD/Hint");
    GameObject* other = Thing("Other");
    // One frame lets the slide autoplay, so that it is among the running tweens counted below.
    Frames(1);
    UITween::Restart(*hint, "Open");
    Tweens::MoveLocal(*hint->transform(), {3, 0, 0}, 5.0f);
    TweenHandle elsewhere = Tweens::MoveLocal(*other->transform(), {3, 0, 0}, 5.0f);
    Frames(5);
    EXPECT_EQ(UITween::CompleteAll(*hint), 4);  // slide, scale, fade and the code move
    EXPECT_EQ(hint->transform()->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(hint->transform()->localPosition().x, 3.0f);
    EXPECT_EQ(Get<CanvasGroup>("HUD/Hint")->alpha, 1.0f);
    EXPECT_FLOAT_EQ(Get<RectTransform>("HUD/Hint")->anchoredPosition.y, 200.0f);
    EXPECT_EQ(Get<Probe>("HUD/Hint")->count, 1);
    EXPECT_TRUE(elsewhere.playing());
    EXPECT_EQ(UITween::CompleteAll(*hint), 0) << "nothing left running";
}

TEST_F(TweenTest, AnUnknownLabelLogsOneWarningNamingTheFileAndObject) {
    Load(kHint);
    // The capture starts after the scene is loaded, so the comparison with the whole log sees just
    // what the restart writes.
    LogCapture log;
    EXPECT_EQ(UITween::Restart(*Obj("HUD/Hint"), "IsOpen"), 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[warning] ui-test.yaml: no tween labelled 'IsOpen' on 'HUD/Hint'"}));
}

TEST_F(TweenTest, ADelayedTweenWaitsOnEveryRestart) {
    GameObject* go = Thing();
    auto* img = go->AddComponent<Image>();
    auto* t = go->AddComponent<UITween>();
    t->label = "Start";
    t->kind = TweenKind::Color;
    t->useFrom = true;
    t->fromColor = {1, 0, 0, 1};
    t->toColor = {0, 0, 1, 1};
    t->delay = 0.5f;
    t->duration = 0.5f;
    t->ease = Ease::Linear;
    Frames(31);  // autoplay from the first frame: the delay just ran out
    EXPECT_NEAR(img->color.b, 0.0f, 1e-5f);
    Frames(15);
    EXPECT_NEAR(img->color.b, 0.5f, 0.02f);
    // The from colour shows at once, before the delay has passed; 29 frames later the delay of 30
    // is still running.
    t->Restart();
    EXPECT_EQ(img->color, (Color{1, 0, 0, 1}));
    Frames(29);
    EXPECT_EQ(img->color, (Color{1, 0, 0, 1})) << "waiting out the delay again";
}

TEST_F(TweenTest, AFadeWithNothingToFadeWarnsOnce) {
    GameObject* go = Thing("Empty");
    auto* t = go->AddComponent<UITween>();
    t->label = "Open";
    t->kind = TweenKind::Fade;
    LogCapture log;
    t->Restart();
    // The second restart must stay silent, since the log is compared as a whole and holds a single
    // line.
    t->Restart();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[warning] tween 'Open' on 'Empty' has nothing to fade (no CanvasGroup, Image or Text)"}));
}

}  // namespace
}  // namespace uitest
