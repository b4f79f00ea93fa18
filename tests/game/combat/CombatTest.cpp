// The gun and its pooled bullets, the robot soldiers and the exploding shots, on tiny scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/combat/ProjectileShooting.h"
#include "game/core/GameManager.h"
#include "game/enemies/BossHelicopter.h"
#include "game/enemies/EnemyAiTutorial.h"
#include "game/enemies/SmallShot.h"
#include "game/player/HealthScript.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Exercises the gun, the soldier robot, the exploding shot and the boss by loading a YAML scene,
// calling their methods or feeding input, and stepping 1/60 s frames. Tests mostly read public
// state such as bullet counts, pool sizes, health and flags, so timings are chosen to land clearly
// on one side of each configured delay. Gun, robot and boss take their projectiles from pools:
// size counts the copies made, inFlight those still out. The bad set-up test builds its own
// engines, while the others share the fixture's.
constexpr float kCombatFrame = 1.0f / 60;

// A gun on a floating body facing +z, its bullet template hidden; a hero 5 m ahead of a robot.
const char* kCombatScene = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Templates
    active: false
    children:
      - name: Bullet
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.1}
      - name: Shot
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.1}
  - name: Gun
    position: [0, 10, 0]
    components:
      - {type: Rigidbody, useGravity: false, mass: 1}
      - type: ProjectileShooting
        bullet: Templates/Bullet
        shootForce: 1
        timeBetweenShooting: 0.5
        timeBetweenShots: 0.1
        reloadTime: 1
        magazineSize: 5
        bulletsPerTap: 3
        playerRb: Gun:Rigidbody
        recoilForce: 2
        attackPoint: Gun/Muzzle
    children:
      - name: Muzzle
        position: [0, 0, 0.5]
  - name: Hero
    layer: 8
    position: [3, 0, 4]
    components:
      - {type: Animator}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.3, height: 1.8}
  - name: Robot
    layer: 10
    components:
      - {type: Rigidbody, isKinematic: true}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.35, height: 1.8}
      - {type: NavMeshAgent}
      - type: EnemyAiTutorial
        whatIsPlayer: 256
        health: 100
        robotShooting: Templates/Shot
        attackPoint: Robot/Muzzle
        attackForce: 1
        timeBetweenAttacks: 2
        sightRange: 3
        attackRange: 2
    children:
      - name: Muzzle
        position: [0, 1.3, 0.5]
)";

class Combat : public ::testing::Test {
protected:
    // The manager instances are static and would carry over from the test before, with a Player
    // from a scene that is gone. The modules go in before Load, so that the bodies, agents and
    // animators of the scene find them there.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallNavigation(engine);
        InstallInput(engine);
    }
    // The argument replaces the whole default scene and is not added to it. One frame runs before
    // the test goes on.
    void Load(const std::string& yaml = kCombatScene) {
        Content::LoadSceneFromString(engine, yaml, "Combat", "combat.yaml");
        engine.Frame(kCombatFrame);
    }
    // Adding a half before the cast rounds to the nearest frame: 0.35 s is int(21.5), so 21
    // frames, even if the division comes out a hair under 21.
    void Seconds(float s) {
        for (int i = 0; i < int(s / kCombatFrame + 0.5f); ++i) engine.Frame(kCombatFrame);
    }
    // Gives null both for an object that is not found and for one without the component, so a
    // wrong path shows up as a failed check where the caller tests the pointer.
    template <class T>
    T* Get(const std::string& name) {
        GameObject* go = engine.Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    Engine engine;
};

TEST_F(Combat, OneBurstFiresItsShotsApartAndOnlyTheFirstKicksTheShooter) {
    Load();
    auto* gun = Get<ProjectileShooting>("Gun");
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->bulletsLeft, 5);
    gun->Shoot();
    // The shots leave at about 0, 0.1 and 0.2 s, so all three are out by now while the 0.5 s
    // timeBetweenShooting still runs.
    Seconds(0.35f);
    EXPECT_EQ(gun->bulletsShot, 3);
    EXPECT_EQ(gun->bulletsLeft, 2);
    EXPECT_EQ(gun->pool.inFlight(), 3u);
    // The gun faces +z, so the recoil drives it towards -z. A kick for each of the three shots
    // would read -6 instead of -2.
    EXPECT_NEAR(Get<Rigidbody>("Gun")->velocity().z, -2.0f, 0.05f) << "one recoil impulse of 2 on a 1 kg body";
    EXPECT_FALSE(gun->readyToShoot);
    Seconds(0.3f);
    EXPECT_TRUE(gun->readyToShoot) << "ResetShot came timeBetweenShooting after the first shot";

    // The magazine runs out mid-burst: two shots, not three.
    gun->bulletsShot = 0;  // as a fire press does before the animation calls Shoot
    // Two bullets are left for a burst of three, so the burst has to stop at zero. The first three
    // are still flying, which makes five out of the pool.
    gun->Shoot();
    Seconds(0.35f);
    EXPECT_EQ(gun->bulletsShot, 2);
    EXPECT_EQ(gun->bulletsLeft, 0);
    EXPECT_EQ(gun->pool.inFlight(), 5u);
}

TEST_F(Combat, FiringAnEmptyMagazineReloadsAndRIsRefusedWhenFull) {
    Load();
    auto* gun = Get<ProjectileShooting>("Gun");
    // A key stays down until it is fed as released, so each press is a feed, one frame and a
    // release.
    Input::FeedKey(KeyCode::R, true);
    engine.Frame(kCombatFrame);
    Input::FeedKey(KeyCode::R, false);
    EXPECT_FALSE(gun->reloading) << "a full magazine";

    gun->bulletsLeft = 0;
    // The fire press. With no bullets left it starts a reload instead of a shot.
    Input::FeedMouseButton(2, true);
    engine.Frame(kCombatFrame);
    Input::FeedMouseButton(2, false);
    EXPECT_TRUE(gun->reloading);
    // Just past the reloadTime of 1 s, after which the magazine is back at its size of 5.
    Seconds(1.05f);
    EXPECT_FALSE(gun->reloading);
    EXPECT_EQ(gun->bulletsLeft, 5);

    // The pad: the right trigger fires (here: reloads the empty magazine), Back reloads.
    gun->bulletsLeft = 0;
    Input::FeedGamepadAxis(GamepadAxis::TriggerRight, 1.0f);
    engine.Frame(kCombatFrame);
    Input::FeedGamepadAxis(GamepadAxis::TriggerRight, 0.0f);
    EXPECT_TRUE(gun->reloading);
    Seconds(1.05f);
    // Back is refused on a full magazine just as R is, so two bullets are taken out first.
    gun->bulletsLeft = 3;
    Input::FeedGamepadButton(GamepadButton::Back, true);
    engine.Frame(kCombatFrame);
    Input::FeedGamepadButton(GamepadButton::Back, false);
    EXPECT_TRUE(gun->reloading);
}

TEST_F(Combat, TheAmmunitionLabelCountsBursts) {
    Load();
    auto* gun = Get<ProjectileShooting>("Gun");
    struct Case {
        int perTap, left, size;
        const char* text;
    };
    // Both numbers are whole bursts by integer division: 10 of 12 at three a tap gives 10 / 3 = 3
    // and 12 / 3 = 4, and two left bullets make no burst. A bulletsPerTap of 0 must give zeros and
    // not divide.
    for (const Case& c : {Case{1, 12, 12, "12 / 12"}, Case{3, 10, 12, "3 / 4"}, Case{3, 2, 12, "0 / 4"}, Case{0, 5, 5, "0 / 0"}}) {
        gun->bulletsPerTap = c.perTap;
        gun->bulletsLeft = c.left;
        gun->magazineSize = c.size;
        EXPECT_EQ(gun->AmmunitionText(), c.text) << c.perTap << " a tap, " << c.left << " of " << c.size;
    }
}

TEST_F(Combat, BulletsComeBackToThePoolAndAreReusedWithoutNewCopies) {
    Load();
    auto* gun = Get<ProjectileShooting>("Gun");
    gun->bulletsPerTap = 1;
    for (int round = 0; round < 3; ++round) {
        for (int shot = 0; shot < 5; ++shot) {
            // Shoot is called straight, 0.1 s apart, without waiting for readyToShoot. Five shots
            // empty the magazine while all five bullets are out, so the pool needs its full five
            // copies in the first round.
            gun->Shoot();
            Seconds(0.1f);
        }
        Seconds(5.2f);  // every bullet's five seconds are up
        EXPECT_EQ(gun->pool.inFlight(), 0u);
        // Refills the magazine at once, without the 1 s wait, as the next round needs five bullets
        // again.
        gun->ReloadFinished();
    }
    EXPECT_EQ(gun->pool.size(), 5u) << "fifteen shots, five copies";
}

TEST_F(Combat, TwoQuickHitsCostFortyAndNeverRaiseTakingDamage) {
    Load();
    auto* robot = Get<EnemyAiTutorial>("Robot");
    ASSERT_TRUE(robot);
    // No frame runs between the two hits, so the second must count in full even straight after the
    // first: 100 - 20 - 20 = 60.
    robot->IDamage();
    robot->IDamage();
    EXPECT_FLOAT_EQ(robot->health, 60);
    EXPECT_FALSE(robot->aiTakingDamage);
    EXPECT_FALSE(robot->aiDestroyed);
}

TEST_F(Combat, ARobotAtTwentyDiesOnItsNextHitRunsItsDeathOnceAndIsRemovedHalfASecondLater) {
    Load();
    auto* robot = Get<EnemyAiTutorial>("Robot");
    robot->health = 20;
    std::vector<std::string> order;
    robot->OnAiDestroyed.AddListener([&] { order.push_back("destroyed"); });
    robot->OnAiTakeDamage.AddListener([&] { order.push_back("hit"); });
    // 20 - 20 leaves exactly 0, and zero already counts as dead.
    robot->IDamage();
    EXPECT_TRUE(robot->aiDestroyed);
    EXPECT_FALSE(robot->enabled());
    // The hit event still fires on a dead robot, which gives the second "hit", but the death must
    // not run again.
    robot->IDamage();  // a wreck
    EXPECT_EQ(order, (std::vector<std::string>{"destroyed", "hit", "hit"})) << "the death ran once, before its hit's events";
    // Past the half second the wreck stays, with a few frames to spare.
    Seconds(0.6f);
    EXPECT_EQ(engine.Find("Robot"), nullptr);
}

TEST_F(Combat, ARobotWithThePlayerInAttackRangeStopsFacesItAndFiresOnceAnInterval) {
    Load();
    auto* robot = Get<EnemyAiTutorial>("Robot");
    // whatIsPlayer 256 is 1 << 8, the hero's layer. At 1.7 m it is inside the attackRange of 2,
    // and both parts of the expected forward are 0.707.
    engine.Find("Hero")->transform()->setPosition(Vec3(1.2f, 0, 1.2f));  // 1.7 m away, 45 degrees right
    Seconds(1.0f);
    EXPECT_TRUE(robot->playerInAttackRange);
    EXPECT_EQ(robot->shots.inFlight(), 1u);
    const Vec3 f = robot->transform()->forward();
    EXPECT_NEAR(f.x, 0.707f, 0.02f);
    EXPECT_NEAR(f.z, 0.707f, 0.02f);
    // 2.2 s in total, so the 2 s timeBetweenAttacks has passed once. Two copies also mean the
    // first shot was still out when the second was fired, or it would have been reused.
    Seconds(1.2f);
    EXPECT_EQ(robot->shots.size(), 2u) << "the second shot came timeBetweenAttacks after the first";

    // Out of both spheres it does not fire.
    engine.Find("Hero")->transform()->setPosition(Vec3(30, 0, 30));
    // Longer than one attack interval, so a robot still attacking would have had time to fire
    // again.
    Seconds(2.5f);
    EXPECT_FALSE(robot->playerInSightRange);
    EXPECT_EQ(robot->shots.size(), 2u);
}

// A shot with two receivers in its blast (one with two colliders), one out of reach and one on
// a layer the blast ignores.
const char* kBlast = R"(objects:
  - name: Shot
    components:
      - {type: Rigidbody, useGravity: false}
      - {type: SphereCollider, radius: 0.1}
      - {type: SmallShot, rb: "Shot:Rigidbody", enemyLayerMask: 256, explosionRange: 2, maxCollisions: 0, maxLifetime: 10}
  - name: Near
    layer: 8
    position: [1, 0, 0]
    components:
      - {type: BoxCollider}
      - {type: SphereCollider, radius: 1, isTrigger: true}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
  - name: Close
    layer: 8
    position: [0, 0, -1.5]
    components:
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
  - name: Far
    layer: 8
    position: [5, 0, 0]
    components:
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
  - name: OtherLayer
    position: [0, 0, 1]
    components:
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
  - name: Wall
    tag: Bullet
    components:
      - {type: BoxCollider}
)";

TEST_F(Combat, ABlastHitsEachReceiverInRangeOnceAndTheShotGoesAFrameLater) {
    Load(kBlast);
    auto* shot = Get<SmallShot>("Shot");
    shot->Explode();
    // No frame separates the two calls, so the shot is still there and has to remember that it
    // went off. Otherwise both receivers would stand at 80.
    shot->Explode();  // a second call in the same flight is no second blast
    EXPECT_FLOAT_EQ(Get<HealthScript>("Near")->totalHealth, 90) << "two colliders, one receiver, one hit";
    EXPECT_FLOAT_EQ(Get<HealthScript>("Close")->totalHealth, 90);
    // Far is 5 m away with an explosionRange of 2. OtherLayer is only 1 m away, but outside the
    // mask of 256, which is layer 8.
    EXPECT_FLOAT_EQ(Get<HealthScript>("Far")->totalHealth, 100);
    EXPECT_FLOAT_EQ(Get<HealthScript>("OtherLayer")->totalHealth, 100);
    Seconds(0.1f);
    EXPECT_EQ(engine.Find("Shot"), nullptr) << "removed 0.05 s after its blast";
}

TEST_F(Combat, AShotExplodesTheFrameAfterItsFirstContactThatIsNotABullet) {
    Load(kBlast);
    auto* shot = Get<SmallShot>("Shot");
    // The contacts are made by hand, so the order and number of hits do not depend on the
    // simulation. Wall stands for a bullet because its tag is Bullet.
    Collision bullet;
    bullet.gameObject.Reset(engine.Find("Wall"));
    shot->OnCollisionEnter(bullet);
    engine.Frame(kCombatFrame);
    EXPECT_EQ(shot->collisions, 0) << "bullets are not counted";
    EXPECT_FALSE(shot->exploded);
    Collision box;
    box.gameObject.Reset(engine.Find("Far"));
    // With maxCollisions at 0 a single counted contact is one too many, but the blast waits for
    // the next frame instead of going off inside the collision callback.
    shot->OnCollisionEnter(box);
    EXPECT_FALSE(shot->exploded);
    engine.Frame(kCombatFrame);
    EXPECT_TRUE(shot->exploded);
}

// Each faulty set-up is one error line naming the object, and only that component stays off.
TEST_F(Combat, BadSetUpsAreOneLineEachAndTheRestOfTheSceneRuns) {
    struct Case {
        const char* what;
        const char* object;
        const char* line;
    };
    // Shared by all cases: NoBody serves as a template without a Rigidbody or children, and
    // Healthy shows that a neighbour is left running. Each case adds its faulty object at the end,
    // so it must keep the two-space indent.
    const std::string base = R"(objects:
  - name: NoBody
    active: false
  - name: Healthy
    components: [{type: HealthScript}]
)";
    for (const Case& c : {
             Case{"a gun without a bullet", "  - name: Gun\n    components: [{type: ProjectileShooting, attackPoint: Gun}]\n",
                  "ProjectileShooting on 'Gun': no bullet template"},
             Case{"a bullet without a body", "  - name: Gun\n    components: [{type: ProjectileShooting, bullet: NoBody, attackPoint: Gun}]\n",
                  "ProjectileShooting on 'Gun': bullet template 'NoBody' has no Rigidbody"},
             Case{"no shots a burst",
                  "  - name: Gun\n    components: [{type: Rigidbody}, {type: ProjectileShooting, bullet: Gun, attackPoint: Gun, bulletsPerTap: 0}]\n",
                  "ProjectileShooting on 'Gun': bulletsPerTap is 0"},
             Case{"a blast radius below 0",
                  "  - name: Shot\n    components: [{type: Rigidbody}, {type: SmallShot, rb: 'Shot:Rigidbody', explosionRange: -1}]\n",
                  "SmallShot on 'Shot': explosionRange is -1"},
             Case{"an aim point parent with no children", "  - name: Aim\n    components: [{type: GunMechanics, AimPoints: NoBody}]\n",
                  "GunMechanics on 'Aim': AimPoints 'NoBody' has no children to aim at"},
             Case{"a robot whose shot has no body",
                  "  - name: Bot\n    components: [{type: NavMeshAgent}, {type: EnemyAiTutorial, robotShooting: NoBody, attackPoint: Bot}]\n",
                  "EnemyAiTutorial on 'Bot': projectile template 'NoBody' has no Rigidbody"},
         }) {
        // A new engine and log capture for each case, so the count of one error cannot include
        // lines from the case before. The types registered in SetUp serve these engines too.
        Engine fresh;
        InstallPhysics(fresh);
        InstallNavigation(fresh);
        LogCapture log;
        Content::LoadSceneFromString(fresh, base + c.object, "Bad", "bad.yaml");
        fresh.Frame(kCombatFrame);
        const auto errors = log.Texts(LogLevel::Error);
        // Stops the whole test at the first wrong count, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find("bad.yaml:"), std::string::npos) << "located in its file";
        EXPECT_TRUE(fresh.Find("Healthy")->GetComponent<HealthScript>()->enabled()) << c.what;
    }
}

// A boss tilted 30 degrees about x, 10 m up; a hero 12 m away on the ground (sight 20, attack 15).
const char* kBoss = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Templates
    active: false
    children:
      - name: Missile
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.2}
      - name: Fire
  - name: Rig
    position: [0, 10, 0]
    children:
      - name: Boss
        rotation: [30, 0, 0]
        components:
          - {type: Rigidbody, useGravity: false, mass: 100}
          - type: BossHelicopter
            whatIsPlayer: 256
            timeBetweenAttacks: 1
            shootingFx: Templates/Missile
            fireFx: Templates/Fire
            attackPoint: Rig/Boss/Muzzle
            attackForce: 1
            sightRange: 20
            attackRange: 15
        children:
          - name: Muzzle
            position: [0, -1, 2]
  - name: Hero
    layer: 8
    position: [12, -10, 0]
    components:
      - {type: Animator}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.3, height: 1.8}
)";

TEST_F(Combat, TheBossFiresOnlyWithThePlayerInBothSpheresAndLevelsOutWithItInNeither) {
    Load(kBoss);
    auto* boss = Get<BossHelicopter>("Rig/Boss");
    ASSERT_TRUE(boss);
    Transform* hero = engine.Find("Hero")->transform();
    // Taken before any frame with the hero close by, to compare the watching boss against.
    const Quat tilted = boss->transform()->rotation();

    // The boss is 10 m up, which puts the hero's origin 20.6 m from it. The top of the capsule
    // comes within about 19.6 m, inside the sightRange of 20 and well outside the attackRange of
    // 15.
    hero->setPosition(Vec3(18, 0, 0));  // in sight only
    Seconds(0.5f);
    EXPECT_TRUE(boss->playerInSightRange);
    EXPECT_FALSE(boss->playerInAttackRange);
    EXPECT_EQ(boss->shots.size(), 0u);
    EXPECT_NEAR(glm::dot(boss->transform()->rotation(), tilted), 1.0f, 1e-4f) << "watching: it keeps its orientation";

    // Again it is the capsule that counts: the origin is 15.6 m off, its nearest point about 14.4
    // m, so small changes to the collider or the height can move this case out of range.
    hero->setPosition(Vec3(12, 0, 0));  // in both
    Seconds(1.5f);
    EXPECT_EQ(boss->shots.size(), 2u) << "one shot now, the next a second later";
    const Vec3 f = boss->transform()->forward();
    // The straight line down to the hero has an x of only about 0.77, so passing 0.9 takes a turn
    // that stays close to level.
    EXPECT_GT(f.x, 0.9f) << "turned towards the player";

    hero->setPosition(Vec3(60, 0, 0));  // in neither
    Seconds(1.5f);
    // The absolute value is needed because a quaternion and its negative are the same rotation,
    // and levelling out may end on either.
    EXPECT_NEAR(std::abs(glm::dot(boss->transform()->rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-3f) << "levelled out";
}

TEST_F(Combat, AKilledBossFallsLooseBurnsAndRunsItsDeathOnce) {
    Load(kBoss);
    auto* boss = Get<BossHelicopter>("Rig/Boss");
    int deaths = 0;
    // Counts how often the death event runs; the two kills come in the same frame, so only the
    // boss's own state can stop the second.
    boss->OnAiDestroyed.AddListener([&] { ++deaths; });
    boss->OnBossKilled();
    boss->OnBossKilled();  // a second hit on the wreck's health
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(boss->aiDestroyed);
    EXPECT_FALSE(boss->enabled());
    EXPECT_EQ(boss->transform()->parent(), nullptr) << "cut loose from its rig, where it was";
    // Leaving the rig must keep the world position. The boss's local position is the origin, so
    // losing the parent's offset would drop it to a height of 0.
    EXPECT_NEAR(boss->transform()->position().y, 10.0f, 1e-4f);
    // Looked up as "Boss" now, since the old path through Rig no longer leads to it.
    EXPECT_TRUE(Get<Rigidbody>("Boss")->useGravity);
    EXPECT_EQ(boss->transform()->childCount(), 2) << "the muzzle and the fire riding the wreck";
    Seconds(1.0f);
    // A free fall of one second covers about 4.9 m, from 10 down to roughly 5, so the limit of 7
    // leaves a wide margin.
    EXPECT_LT(boss->transform()->position().y, 7.0f) << "falling";
}

TEST_F(Combat, ABossWithoutAPlayerSaysSoOnceAndNeverFires) {
    std::string scene = kBoss;
    // Cuts the Player line out of the scene. If the text of kBoss changes and the line is not
    // found, replace throws std::out_of_range, so the test cannot run by mistake with a player
    // present.
    scene.replace(scene.find("        Player: Hero:Animator\n"), std::string("        Player: Hero:Animator\n").size(), "");
    LogCapture log;
    Load(scene);
    // About sixty frames without a player, so a warning on each frame would show in the count.
    Seconds(1.0f);
    const auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "BossHelicopter on 'Rig/Boss': no player to fight (the game manager has no Player)");
    EXPECT_EQ(Get<BossHelicopter>("Rig/Boss")->shots.size(), 0u);
}

}  // namespace
