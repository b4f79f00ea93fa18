// Damage receivers: the player's bar, mission targets sharing the target bar, tutorial targets,
// and bodies going limp.
#include <gtest/gtest.h>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/player/HealthScript.h"
#include "game/player/PlayerHealth.h"
#include "game/player/RagDoll.h"
#include "game/player/TutorialHealthScript.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// The player's bar starts at 30, the same as the player's health, while both targets write to the
// one target bar. The bars start inactive, so a test can see whether a hit shows them.
const char* kHealthScene = R"(objects:
  - name: HUD
    components:
      - type: UIManager
        InitFromGameManager: false
        playerHealthSlider: HUD/PlayerBar
        objectiveSlider: HUD/TargetBar
    children:
      - name: PlayerBar
        active: false
        components: [{type: Slider, maxValue: 100, value: 30}]
      - name: TargetBar
        active: false
        components: [{type: Slider, maxValue: 100, value: 100}]
  - name: Missions
    components:
      - type: ActivityManager
        currentActivity: Missions/M0:Activity
    children:
      - name: M0
        components: [{type: Activity}]
  - name: Player
    components: [{type: PlayerHealth, totalHealth: 30, damagePerHit: 10}]
  - name: TargetA
    components: [{type: HealthScript, totalHealth: 50, damagePerHit: 10}]
  - name: TargetB
    components: [{type: HealthScript, totalHealth: 100, damagePerHit: 25}]
  - name: Dummy
    position: [2, 0, 3]
    components: [{type: TutorialHealthScript, totalHealth: 30, damagePerHit: 10, fireFx: Fire}]
  - name: Fire
    rotation: [0, 90, 0]
)";

class HealthTest : public ::testing::Test {
protected:
    // The manager instances are static and outlive a test, so they are reset before the scene
    // creates new ones. One frame runs before the lookups to let the components start.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        UIManager::ResetInstance();
        Content::LoadSceneFromString(engine, kHealthScene, "Health", "health.yaml");
        engine.Frame(kFrame);
        player = engine.Find("Player")->GetComponent<PlayerHealth>();
        a = engine.Find("TargetA")->GetComponent<HealthScript>();
        b = engine.Find("TargetB")->GetComponent<HealthScript>();
        dummy = engine.Find("Dummy")->GetComponent<TutorialHealthScript>();
        playerBar = engine.Find("HUD")->transform()->Find("PlayerBar")->gameObject()->GetComponent<ui::Slider>();
        targetBar = engine.Find("HUD")->transform()->Find("TargetBar")->gameObject()->GetComponent<ui::Slider>();
        // The search includes inactive objects, since the mission need not be active at this
        // point; it is switched on once the failure listener is in place.
        auto* mission = engine.FindObjectOfType<Activity>(true);
        mission->OnFailed.AddListener([this] { ++failed; });
        mission->gameObject()->SetActive(true);  // the running mission
    }
    // Adds a counting listener to an event list and returns an index for Count. The listener
    // shares ownership of its number: members are destroyed in reverse order, so counters_ goes
    // before the engine whose objects hold the listeners.
    int Counter(EventList& list) {
        auto n = std::make_shared<int>(0);
        list.AddListener([n] { ++*n; });
        counters_.push_back(n);
        return int(counters_.size() - 1);
    }
    int Count(int id) const { return *counters_[size_t(id)]; }

    Engine engine;
    PlayerHealth* player = nullptr;
    HealthScript *a = nullptr, *b = nullptr;
    TutorialHealthScript* dummy = nullptr;
    ui::Slider *playerBar = nullptr, *targetBar = nullptr;
    int failed = 0;

private:
    std::vector<std::shared_ptr<int>> counters_;
};

// Health 30 with 10 per hit leaves 20, 10 and then 0, so the third hit is the one that fails the
// mission. A fourth hit at zero is not ignored and fails it again.
TEST_F(HealthTest, EachPlayerHitLowersTheBarAndTheHitThatEmptiesItFailsTheMission) {
    LogCapture log;
    const int hits = Counter(player->OnTakeDamage);
    player->IDamage();
    player->IDamage();
    EXPECT_FLOAT_EQ(playerBar->value, 10);
    EXPECT_FLOAT_EQ(player->totalHealth, 10);
    EXPECT_EQ(failed, 0);
    player->IDamage();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(log.Count("[info] PLAYER DED YO!"), 1);
    EXPECT_EQ(Count(hits), 3);
    player->IDamage();
    EXPECT_EQ(failed, 2) << "later hits fail the activity again";
}

// The player's own health is still 30 here, so a failure on this hit shows that the bar decides,
// not totalHealth.
TEST_F(HealthTest, APlayerBarStartingAtZeroFailsOnTheFirstHit) {
    playerBar->SetValue(0);
    player->IDamage();
    EXPECT_EQ(failed, 1);
}

TEST_F(HealthTest, ZeroDamagePerHitNeverLowersTheBarButStillRunsTheEvents) {
    player->damagePerHit = 0;
    const int hits = Counter(player->OnTakeDamage);
    for (int i = 0; i < 5; ++i) player->IDamage();
    EXPECT_FLOAT_EQ(playerBar->value, 30);
    EXPECT_EQ(Count(hits), 5);
    EXPECT_EQ(failed, 0);
}

TEST_F(HealthTest, ADestroyedPlayerFailsAtOnceWithoutTouchingTheBar) {
    // With the flag already set, a hit goes straight to the destroyed events and the mission
    // failure; the bar staying at 30 shows that no damage was worked out.
    player->isDestroyed = true;
    const int destroyed = Counter(player->OnDestroyed);
    player->IDamage();
    EXPECT_EQ(Count(destroyed), 1);
    EXPECT_EQ(failed, 1);
    EXPECT_FLOAT_EQ(playerBar->value, 30);
    EXPECT_THROW(player->IAbilityDamage(), std::logic_error);
}

// A hit first lowers the target's stored health, then shows that value less one more hit. A goes
// from 50 to 40 and shows 30, B from 100 to 75 and shows 50, and A's ability hit leaves 30 and
// shows 20. The bar therefore belongs to whichever target was hit last, and an ability hit costs
// the same as a plain one.
TEST_F(HealthTest, TwoTargetsShareTheBarEachSettingItFromItsOwnHealth) {
    LogCapture log;
    a->IDamage();
    EXPECT_FLOAT_EQ(a->totalHealth, 40);
    EXPECT_FLOAT_EQ(targetBar->value, 30) << "stored health less one more hit";
    b->IDamage();
    EXPECT_FLOAT_EQ(targetBar->value, 50);
    a->IAbilityDamage();
    EXPECT_FLOAT_EQ(targetBar->value, 20);
    EXPECT_EQ(log.Count("[info] TargetA took Damage"), 2);
    EXPECT_EQ(log.Count("[info] TargetB took Damage"), 1);
    EXPECT_TRUE(targetBar->gameObject()->activeSelf());
}

// Destruction follows the bar, which runs one hit ahead of the stored health. With 100 health and
// 25 per hit the third hit destroys the target while 25 is still stored, and the shared bar is
// hidden.
TEST_F(HealthTest, ATargetWhoseBarEmptiesIsDestroyedAndKeepsCountingHits) {
    const int destroyed = Counter(b->OnDestroyed);
    b->IDamage();  // 75 stored, 50 shown
    b->IDamage();  // 50 stored, 25 shown
    EXPECT_FALSE(b->isDestroyed);
    b->IDamage();  // 25 stored, 0 shown
    EXPECT_TRUE(b->isDestroyed);
    EXPECT_EQ(Count(destroyed), 1);
    EXPECT_FALSE(targetBar->gameObject()->activeSelf());
    b->IDamage();
    EXPECT_EQ(Count(destroyed), 2) << "a destroyed target runs its destroyed events again";
}

// Three hits of 10 take 30 to exactly 0, and this is the hit that sets the target burning. Unlike
// the mission targets, no extra hit is taken off, so the second hit leaves it standing.
TEST_F(HealthTest, ATutorialTargetBurnsOnTheHitThatBringsItToExactlyZeroAndIsGoneFifteenSecondsLater) {
    const int hits = Counter(dummy->OnTakeDamage);
    const int destroyed = Counter(dummy->OnDestroyed);
    dummy->IDamage();
    dummy->IDamage();
    EXPECT_FALSE(dummy->isDestroyed);
    dummy->IDamage();
    EXPECT_TRUE(dummy->isDestroyed);
    EXPECT_EQ(Count(destroyed), 1);
    // References rather than raw pointers, because they turn false once the object is destroyed,
    // and the last checks depend on that.
    std::vector<Ref<GameObject>> copies;
    engine.ForEachObject(
        [&](GameObject* g) {
            // The template also has a name starting with Fire but stands at the origin, so
            // matching the dummy's position (2, 0, 3) picks out the spawned copy alone.
            if (g->name().rfind("Fire", 0) == 0 && g->transform()->position() == Vec3(2, 0, 3)) copies.emplace_back(g);
        },
        true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NEAR(copies[0]->transform()->eulerAngles().y, 90, 1e-3f) << "the template's own rotation";
    dummy->IDamage();
    EXPECT_EQ(Count(hits), 3) << "hits after burning are ignored";
    Ref<GameObject> body(dummy->gameObject());
    // The removal is bracketed instead of hit exactly: still there after about 14.5 s, gone after
    // about 15.5 s. This leaves room for rounding in the frame times.
    for (int i = 0; i < int(14.5f / kFrame); ++i) engine.Frame(kFrame);
    EXPECT_TRUE(body);
    for (int i = 0; i < int(1.0f / kFrame); ++i) engine.Frame(kFrame);
    EXPECT_FALSE(body);
    EXPECT_FALSE(copies[0]) << "the fire goes with it";
    EXPECT_THROW(TutorialHealthScript().IAbilityDamage(), std::logic_error);
}

TEST(RagDollTest, TheAnimatorGoesLimpAfterTheRandomDelayAndStaysOff) {
    RegisterGameTypes();
    Engine engine;
    InstallAnimation(engine);
    // A fixed seed makes the random delay the same on each run.
    Random::Seed(7);
    GameObject* body = engine.CreateGameObject("Body");
    auto* anim = body->AddComponent<Animator>();
    auto* rag = body->AddComponent<RagDoll>();
    engine.Frame(kFrame);
    // Asserted rather than expected, because the loop below runs for as long as this delay says.
    ASSERT_GE(rag->time, 1.0f);
    ASSERT_LE(rag->time, 4.0f);
    // Stops before the frame that could reach the delay, so the animator must still be on in each
    // pass. The three frames after it cover that frame plus any rounding.
    while (rag->counter + kFrame < rag->time) {
        EXPECT_TRUE(anim->enabled());
        engine.Frame(kFrame);
    }
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_FALSE(anim->enabled());
    // Switching the animator on from outside does not last: the next frame turns it off again, so
    // the component keeps acting after its delay has passed.
    anim->setEnabled(true);
    engine.Frame(kFrame);
    EXPECT_FALSE(anim->enabled()) << "stays limp";
}

}  // namespace
