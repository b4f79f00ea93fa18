// A destroyed robot's wreck, as level 4 spawns it through the robot's death effect: it stands
// sagging while its animator holds it, then goes limp and topples under its own physics.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAiTutorial.h"
#include "game/player/RagDoll.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kWreckFrame = 1.0f / 60;

// A robot on a floor with its death effect the wreck template, spawned by its death's event list.
const char* kWreckScene = R"(objects:
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - {type: BoxCollider, size: [20, 1, 20]}
  - name: Templates
    active: false
    children:
      - name: Shot
        components:
          - {type: Rigidbody, useGravity: false}
      - name: Wreck
        components:
          - {type: Rigidbody, mass: 60}
          - {type: BoxCollider, center: [0, 0.8, 0], size: [0.6, 1.6, 0.5]}
          - {type: Animator, controller: ai/robot/wreck_controller}
          - {type: RagDoll}
  - name: Robot
    layer: 10
    position: [0, 0, 3]
    components:
      - {type: Rigidbody, isKinematic: true}
      - {type: CapsuleCollider, center: [0, 1, 0], radius: 0.35, height: 1.8}
      - {type: NavMeshAgent}
      - type: EnemyAiTutorial
        health: 20
        robotShooting: Templates/Shot
        attackPoint: Robot
        fireFx: Templates/Wreck
        OnAiDestroyed: [Robot:EnemyAiTutorial.InstantiateDeathFx()]
)";

TEST(RobotWreck, ADestroyedRobotLeavesAWreckThatSagsThenGoesLimpAndTopples) {
    RegisterGameTypes();
    GameManager::ResetInstance();
    Engine engine;
    Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");  // the wreck's controller
    InstallPhysics(engine);
    InstallAnimation(engine);
    InstallNavigation(engine);
    Random::Seed(3);
    Content::LoadSceneFromString(engine, kWreckScene, "Gameplay", "wreck.yaml");
    engine.Frame(kWreckFrame);
    engine.Find("Robot")->GetComponent<EnemyAiTutorial>()->IDamage();
    engine.Frame(kWreckFrame);
    GameObject* wreck = engine.Find("Wreck(Clone)");
    ASSERT_TRUE(wreck) << "the death effect is the wreck";
    auto* rag = wreck->GetComponent<RagDoll>();
    auto* anim = wreck->GetComponent<Animator>();
    const float upright = 0.95f;  // cosine of the lean that still counts as standing
    int frames = 0;
    while (anim->enabled() && frames++ < 300) {
        engine.Frame(kWreckFrame);
        if (!anim->enabled()) break;
        EXPECT_GT(wreck->transform()->up().y, std::cos(glm::radians(26.0f))) << "held by its animation, frame " << frames;
    }
    ASSERT_FALSE(anim->enabled()) << "limp within 4 s";
    EXPECT_GE(rag->counter, 1.0f);
    EXPECT_LT(wreck->transform()->up().y, upright) << "sagging as it goes limp";
    for (int i = 0; i < 90; ++i) engine.Frame(kWreckFrame);
    EXPECT_LT(wreck->transform()->up().y, 0.5f) << "its physics toppled it";
    EXPECT_GT(wreck->transform()->position().y, -0.2f) << "onto the floor, not through it";
}

}  // namespace
