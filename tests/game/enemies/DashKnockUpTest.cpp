// The dash's knock-up of a robot soldier on a tiny navmeshed floor: lifted out of navigation,
// let go by its own delayed event list, back on its agent only once it has landed.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/combat/AbilityTest.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAiTutorial.h"
#include "game/enemies/RobotHealthScript.h"
#include "game/player/CharacterController.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Runs a whole engine at a fixed 60 frames a second and follows one robot through being struck up,
// held, dropped and landed. The fixture bakes the navmesh, loads the scene and keeps pointers to
// the parts the tests watch. The tests call the dash's effect directly, then let frames pass and
// read height, health, body and agent. Letting go is wired in the scene, not in the tests: a hit
// raises OnAiTakeDamage, which starts a one second delayed event that calls RestoreAiToGround.
constexpr float kKnockUpFrame = 1.0f / 60;

// The hero faces +z with a robot 2 m ahead (wired as the robot prefab: every hit restores it a
// second later) and a crate 3 m to its side that takes no ability hits; both within the 4 m impact.
const char* kKnockUpScene = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - {type: BoxCollider, size: [40, 1, 40]}
  - name: Templates
    active: false
    children:
      - name: Shot
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.1}
  - name: Hero
    layer: 8
    position: [0, 0, -2]
    components:
      - {type: Rigidbody, useGravity: false, isKinematic: true}
      - {type: Animator}
      - {type: CharacterController}
      - {type: AbilityTest, dashForce: 4, dashCooldown: 2, enemyLayer: 1024, abilityRange: 4}
  - name: Robot
    layer: 10
    components:
      - {type: Rigidbody, mass: 90, constraints: FreezeRotation}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.35, height: 1.8}
      - {type: NavMeshAgent, radius: 0.35, height: 1.8, speed: 2.5}
      - type: EnemyAiTutorial
        whatIsGround: 1
        whatIsPlayer: 256
        health: 100
        walkPointRange: 3
        robotShooting: Templates/Shot
        attackPoint: Robot/Muzzle
        sightRange: 0.5
        attackRange: 0.2
        OnAiTakeDamage: [Robot:DelayTriggerEvent.TriggerEvent(1)]
      - type: DelayTriggerEvent
        Events: [Robot:EnemyAiTutorial.RestoreAiToGround()]
    children:
      - name: Muzzle
        position: [0, 1.3, 0.5]
  - name: Crate
    layer: 10
    position: [3, 0, -2]
    components:
      - {type: Rigidbody, isKinematic: true, useGravity: false}
      - {type: BoxCollider, center: [0, 0.5, 0]}
      - {type: RobotHealthScript, totalHealth: 100, damagePerHit: 20}
)";

class DashKnockUp : public ::testing::Test {
protected:
    // Order matters here: the types are registered and the modules installed before the scene that
    // names them is loaded. The managers' instances are static and outlive an engine, so they are
    // reset for each test.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallNavigation(engine);
        InstallInput(engine);
        ui::InstallUI(engine);
        NavGeometry floor;
        // A 40 m square at y 0, level with the top of the scene's Floor box: centre -0.5 plus half
        // its height of 1.
        floor.AppendQuad({-20, 0, -20}, {20, 0, 20});
        NavMeshBuildSettings s;
        s.tileSize = 64;
        // A fatal failure in SetUp makes gtest skip the test body, so the null pointers below are
        // not used.
        ASSERT_TRUE(NavMesh::Bake(floor, s).ok);
        Content::LoadSceneFromString(engine, kKnockUpScene, "Gameplay", "knockup.yaml");
        engine.Frame(kKnockUpFrame);
        // Borrowed pointers: the scene's objects own the components, and no test here destroys
        // either object.
        ability = engine.Find("Hero")->GetComponent<AbilityTest>();
        robot = engine.Find("Robot")->GetComponent<EnemyAiTutorial>();
        body = engine.Find("Robot")->GetComponent<Rigidbody>();
        agent = engine.Find("Robot")->GetComponent<NavMeshAgent>();
    }
    // The time scale is global and the dash changes it, so a test that ended slowed down would
    // slow the next one.
    void TearDown() override { Time::setTimeScale(1); }
    // Rounds to whole frames, so 0.9 s is 54 even if the float division lands just below it. It
    // counts real frames: at a time scale other than 1 the game time that passes differs.
    void Seconds(float s) {
        for (int i = 0; i < int(s / kKnockUpFrame + 0.5f); ++i) engine.Frame(kKnockUpFrame);
    }
    // The robot starts with its origin on the floor at y 0, so this is the lift itself.
    float Height() const { return robot->transform()->position().y; }
    Engine engine;
    AbilityTest* ability = nullptr;
    EnemyAiTutorial* robot = nullptr;
    Rigidbody* body = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(DashKnockUp, ARobotIsLiftedOutOfNavigationFallsAndWalksAgainOnlyOnceLanded) {
    LogCapture log;
    // The enemy mask 1024 is 1 << 10, the layer of both the robot and the crate. The checks that
    // follow run before any frame, so the damage and the change of state must happen within this
    // call.
    ability->DashFx();
    Time::setTimeScale(1);  // no strike follows: full speed
    EXPECT_FLOAT_EQ(robot->health, 80) << "one hit of damage";
    EXPECT_TRUE(robot->isStatic);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FLOAT_EQ(engine.Find("Crate")->GetComponent<RobotHealthScript>()->totalHealth, 80) << "an ordinary hit for the crate";

    // 54 frames, short of the 1 s delay, so the robot must have risen and still be held.
    Seconds(0.9f);
    EXPECT_NEAR(Height(), 4.0f, 0.1f) << "lifted by dashForce";
    EXPECT_FALSE(agent->enabled());
    // Now 1.1 s after the hit. A free fall of 0.1 s covers only about 5 cm, so it must still be
    // high up.
    Seconds(0.2f);  // its delayed event list let it go at 1 s
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(robot->falling);
    EXPECT_GT(Height(), 3.0f);

    float lowest = Height();
    bool back = false;
    // At most 3 s of frames. A free fall from 4 m takes about 0.9 s, so running out means it never
    // landed.
    for (int i = 0; i < 180 && !back; ++i) {
        engine.Frame(kKnockUpFrame);
        lowest = std::min(lowest, Height());
        back = agent->enabled();
        if (back) EXPECT_LT(Height(), 0.35f) << "the agent came back in the air, frame " << i;
    }
    ASSERT_TRUE(back) << "never landed; lowest " << lowest;
    EXPECT_FALSE(robot->isStatic);
    EXPECT_NEAR(Height(), 0.0f, 0.1f);

    // Kept by value, as the robot moves on. At its speed of 2.5 it could cover 7.5 m in the next 3
    // s, so half a metre is a modest demand.
    const Vec3 landed = robot->transform()->position();
    Seconds(3);
    EXPECT_GT(glm::length(robot->transform()->position() - landed), 0.5f) << "it wanders again";
    EXPECT_FLOAT_EQ(robot->health, 80) << "the damage was counted once";
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Each hit brings its own restore 1 s later, and they overlap: the impact at 0 s is due at 1 s,
// the strike at 0.5 s is due at 1.5 s. Unlike the test above, this one never sets the time scale
// itself.
TEST_F(DashKnockUp, TheFocusComboStrikesTheLiftedRobotAndALaterLiftHoldsItAgain) {
    ability->DashFx();
    // Fatal, because the next line reads through the target.
    ASSERT_TRUE(ability->focusAttackTarget);
    EXPECT_EQ(ability->focusAttackTarget->gameObject()->name(), "Robot");
    ability->ComboAttack1();
    Seconds(0.5f);
    ability->ContinueCombo();
    EXPECT_EQ(ability->ComboNum, 1);
    // 100 less 20 for the impact and 20 for the strike.
    EXPECT_FLOAT_EQ(robot->health, 60);
    EXPECT_TRUE(body->isKinematic) << "still held up";
    EXPECT_GT(Height(), 2.0f);

    Seconds(0.7f);  // let go 1 s after the impact
    EXPECT_TRUE(robot->falling);
    // At 1.2 s, after the first restore and before the second. A hit in mid-fall must make the
    // body kinematic again, or it would go on falling.
    robot->IAbilityDamage();  // struck up again mid-fall
    EXPECT_FALSE(robot->falling);
    EXPECT_TRUE(body->isKinematic);
    const float held = Height();
    // Now 1.4 s, when no restore is due, so the height must not change.
    Seconds(0.2f);  // the strike's own restore is due 1 s after it, at 1.5 s
    EXPECT_FALSE(agent->enabled());
    EXPECT_NEAR(Height(), held, 0.01f) << "held until its next restore";
    // Now 1.6 s, past the strike's restore at 1.5 s. The latest hit's own restore is not due until
    // 2.2 s, so an earlier one still pending is enough to end the new hold.
    Seconds(0.2f);
    EXPECT_TRUE(robot->falling) << "the strike's restore let it go again";
}

}  // namespace
