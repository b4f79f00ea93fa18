#pragma once
// The world the game benchmarks start from: the shipped content, physics, animation and navigation
// installed on an engine, an 80 x 80 m floor baked into the navmesh with its collider, and the hero
// prefab at the origin with its input reader off (the benchmark moves him).
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/player/ControllerInputManager.h"

namespace bench {

inline engine::GameObject* MakeHeroArena(engine::Engine& engine) {
    using namespace engine;
    Log::SetStdout(false);
    game::RegisterGameTypes();
    Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
    InstallPhysics(engine);
    InstallAnimation(engine);
    InstallNavigation(engine);
    NavGeometry floor;
    floor.AppendQuad({-40, 0, -40}, {40, 0, 40});
    NavMesh::Bake(floor, NavMeshBuildSettings{});
    GameObject* ground = engine.CreateGameObject("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {80, 1, 80};
    const Vec3 heroAt{0, 0, 0};
    GameObject* hero = Content::InstantiatePrefab("hero", &heroAt);
    hero->GetComponent<game::ControllerInputManager>()->setEnabled(false);
    return hero;
}

}  // namespace bench
