// The robot car's pieces on a tiny scene: its destructible health, the switch to chasing, the
// brake zone on the player, the turret's ranged attack and the lamp's field of view.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/enemies/AttackPlayer.h"
#include "game/enemies/ChangeAIMode.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/RobotHealthScript.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Checks the car's parts one by one on a single loaded scene: health and wreck, driving mode,
// brake zone, turret and, well away from them, a lamp that scans for targets. The parts run on
// their own timers, so most tests only let frames pass and look at the result; damage and the
// lamp's scan are called directly. The scene's layers and masks must agree: the hero's layer 8 is
// the turret's mask 256, and the targets' layer 9 is the lamp's mask 512.
constexpr float kCarFrame = 1.0f / 60;

// The hero at the origin; the car 10 m along +z facing it, its turret 1.5 m up; two targets in
// front of the lamp (at -z) and a third behind a wall.
const char* kCarScene = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Hero
    layer: 8
    components:
      - {type: Animator}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.3, height: 1.8}
  - name: Templates
    active: false
    children:
      - name: Shot
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.1}
      - name: Fire
  - name: Zone
    active: false
    components: [{type: VehicleBrakeZone}]
  - name: Car
    position: [0, 0, 10]
    rotation: [0, 180, 0]
    components:
      - {type: Rigidbody, isKinematic: true}
      - {type: VehicleAIDriver}
      - {type: ChangeAIMode}
      - {type: SpeedControllerOfRobots, BrakeZone: Zone}
      - {type: RobotHealthScript, totalHealth: 40, damagePerHit: 20, fireFx: Templates/Fire}
    children:
      - name: Turret
        position: [0, 1.5, 0]
        components:
          - {type: AttackPlayer, robotShooting: Templates/Shot, attackPoint: Car/Turret, attackForce: 1, timeBetweenAttacks: 1, whatIsPlayer: 256, sightRange: 15, attackRange: 12}
  - name: Lamp
    position: [30, 1, 0]
    components: [{type: FieldOfView, viewRadius: 10, viewAngle: 90, targetMask: 512, obstacleMask: 1}]
  - name: First
    layer: 9
    position: [28, 1, 5]
    components: [{type: SphereCollider, radius: 0.3}]
  - name: Second
    layer: 9
    position: [32, 1, 5]
    components: [{type: SphereCollider, radius: 0.3}]
  - name: Hidden
    layer: 9
    position: [30, 1, 8]
    components: [{type: SphereCollider, radius: 0.3}]
  - name: Wall
    position: [30, 1, 7]
    components: [{type: BoxCollider, size: [1, 2, 0.2]}]
  - name: Behind
    layer: 9
    position: [30, 1, -5]
    components: [{type: SphereCollider, radius: 0.3}]
)";

class RobotVehicle : public ::testing::Test {
protected:
    // The managers are static and would otherwise carry over from an earlier test, so they are
    // reset before the scene creates its own. The frame at the end gives the components their
    // first update.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallNavigation(engine);
        Content::LoadSceneFromString(engine, kCarScene, "Vehicle", "vehicle.yaml");
        engine.Frame(kCarFrame);
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s / kCarFrame + 0.5f); ++i) engine.Frame(kCarFrame);
    }
    // Gives null both when the object is missing and when it lacks the component.
    template <class T>
    T* Get(const std::string& name) {
        GameObject* go = engine.Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    Engine engine;
};

TEST_F(RobotVehicle, ItsHealthIgnoresHitsOnceDestroyedAndTheWreckGoesThreeSecondsLater) {
    auto* health = Get<RobotHealthScript>("Car");
    int hits = 0, deaths = 0;
    health->OnTakeDamage.AddListener([&] { ++hits; });
    health->OnDestroyed.AddListener([&] { ++deaths; });
    LogCapture log;
    // With 40 health and 20 a hit, the second call destroys the car. The last two must raise
    // neither event, though each of the four calls still writes its log line.
    for (int i = 0; i < 4; ++i) health->IDamage();
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(health->isDestroyed);
    EXPECT_EQ(log.Count("[info] Car took Damage"), 4);
    // Just past the 3 s delay. The car is gone after this, so the health pointer must not be used
    // any more.
    Seconds(3.1f);
    EXPECT_EQ(engine.Find("Car"), nullptr);
    // The fire has to be an object of its own: as a child of the car it would have been destroyed
    // with it.
    EXPECT_NE(engine.Find("Fire(Clone)"), nullptr) << "its fire outlasts it";
}

TEST_F(RobotVehicle, TwoSecondsInItChasesThePlayerAndTheBrakeZoneRidesOnThePlayer) {
    auto* driver = Get<VehicleAIDriver>("Car");
    EXPECT_EQ(driver->mode, VehicleAIMode::FollowWaypoints);
    Seconds(2.1f);
    EXPECT_EQ(driver->mode, VehicleAIMode::Chase);
    EXPECT_EQ(driver->chaseTarget.get(), engine.Find("Hero"));
    // Moves the hero off the origin, so a zone placed once and never updated would be found in the
    // wrong place.
    engine.Find("Hero")->transform()->setPosition(Vec3(3, 0, -2));
    engine.Frame(kCarFrame);
    GameObject* zone = engine.Find("Zone");
    ASSERT_NE(zone, nullptr) << "shown at the first frame";
    EXPECT_NEAR(glm::length(zone->transform()->position() - Vec3(3, 0, -2)), 0.0f, 1e-4f);
}

TEST_F(RobotVehicle, TheTurretTurnsToThePlayerAndFiresOnceAnIntervalWhileItIsInRange) {
    auto* turret = Get<AttackPlayer>("Car/Turret");
    // The turret rides on the car, so driving would change its range and aim. The mode switch is
    // stopped too, since after two seconds it would set the driver chasing.
    engine.Find("Car")->GetComponent<VehicleAIDriver>()->setEnabled(false);  // keep the car where it is
    engine.Find("Car")->GetComponent<ChangeAIMode>()->setEnabled(false);
    LogCapture log;
    // The hero is about 10.1 m from the turret, inside its attack range of 12. In 1.5 s shots are
    // due at 0 and 1 s.
    Seconds(1.5f);
    EXPECT_TRUE(turret->playerInAttackRange);
    EXPECT_EQ(turret->shots.size(), 2u) << "one at once, one a second later";
    // 90 frames have run, so more than 60 lines shows that the log follows the frames and not the
    // two shots.
    EXPECT_GT(log.Count("[info] Attack Chala"), 60) << "a line every attacking frame";
    // The turn has to be nearly level: pitched down at the hero's origin, 1.5 m lower over 10 m,
    // the turret would read about -0.989 and miss the tolerance.
    EXPECT_NEAR(turret->transform()->forward().z, -1.0f, 0.01f) << "facing the hero";
    Seconds(4.0f);
    // By 5.5 s shots have been due at 0, 1, 2, 3, 4 and 5 s. The first two are older than 4 s and
    // back in the pool, which leaves four.
    EXPECT_LE(turret->shots.inFlight(), 4u) << "shots go back to the pool after 4 s";
}

TEST_F(RobotVehicle, TheLampEndsEachScanFacingTheLastVisibleTarget) {
    auto* fov = Get<FieldOfView>("Lamp");
    // A scan leaves the lamp turned, and frames have already run, so its facing is set afresh
    // before the one under test.
    fov->transform()->setRotation(math::LookRotation(Vec3(0, 0, 1)));
    fov->FindVisibleTargets();
    // First and Second stand 21.8 degrees to either side, within the 45 degree half angle. They
    // are 43.6 degrees apart, so Second would be in view even from a lamp already turned to First.
    ASSERT_EQ(fov->visibleTargets.size(), 2u) << "not the one behind the wall, not the one behind the lamp";
    EXPECT_EQ(fov->visibleTargets[0]->gameObject()->name(), "First");
    EXPECT_EQ(fov->visibleTargets[1]->gameObject()->name(), "Second");
    const Vec3 f = fov->transform()->forward();
    // From the lamp at (30, 1, 0) to Second at (32, 1, 5) is (2, 0, 5); a dot product of 1 means
    // the same direction.
    EXPECT_NEAR(glm::dot(f, glm::normalize(Vec3(2, 0, 5))), 1.0f, 1e-3f) << "looking at Second";
}

}  // namespace
