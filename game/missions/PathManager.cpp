#include "game/missions/PathManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/navigation/NavGeometry.h"
#include "game/GameModule.h"
#include "game/missions/PathTarget.h"

namespace game {

using namespace engine;

namespace {
constexpr float kFadeStep = 0.05f;      // opacity lost per step, and seconds between steps
constexpr double kFadeFloor = -0.05;    // the fade sets 0 and stops below this
constexpr float kCornerReached = 1.0f;  // units: the follower turns to the next corner inside this
}  // namespace

PathManager* PathManager::Instance() {
    if (!_instance && Engine::HasCurrent()) _instance.Reset(Engine::Current().FindObjectOfType<PathManager>());
    return _instance.get();
}

void PathManager::InitPath() {
    // The material is made once and given to each new line, so a redraw keeps the opacity the fade
    // has reached. Cloning keeps that opacity out of pathMaterial itself.
    if (!lineMaterial_) {
        if (pathMaterial) {
            lineMaterial_ = pathMaterial->Clone();
        } else {
            Log::Warning("PathManager on '" + name() + "': no pathMaterial; the path is drawn plain white");
            lineMaterial_ = std::make_shared<Material>();
            lineMaterial_->transparent = true;
        }
    }
    GameObject* go = Engine::Current().CreateGameObject("PathLine", nullptr, gameObject()->scene());
    go->transform()->setLocalEulerAngles({90, 0, 0});  // the strip faces the object's z: flat on the ground
    auto* lr = go->AddComponent<LineRenderer>();
    lr->material = lineMaterial_;
    lr->textureMode = textreMode;
    lr->alignment = LineAlignment::TransformZ;
    lr->shadowCastingMode = ShadowCastingMode::Off;
    lr->receiveShadows = false;
    lr->positions.clear();
    pathLine.Reset(lr);

    pathTrail.Reset(followObject ? followObject->GetComponentInChildren<ParticleSystem>(true) : nullptr);
}

void PathManager::FindPath() {
    if (!canFindPath) return;
    GameObject* player = Engine::Current().FindWithTag("Player");
    if (!player) {
        Log::Error("No Player TAG Found");
        return;
    }
    pathtargets.clear();
    for (PathTarget* t : Engine::Current().FindObjectsOfType<PathTarget>()) pathtargets.emplace_back(t);
    if (pathtargets.empty()) {
        Log::Error("No Path Found");
        return;
    }
    // FollowObject reads this node and the front of pathtargets each frame to redraw the path, so
    // both are set before it starts.
    m_PlayerNode.Reset(player->transform());
    AssignPath(player->transform(), pathtargets.front()->transform());
    if (hasFollowTrail && followObject) StartRoutine(FollowObject());
    canFindPath = false;
    if (pathTrail) pathTrail->Play();
}

void PathManager::AssignPath(Transform* source, Transform* destination) {
    DrawPath(source, destination);
    StartRoutine(ChangePathAlpha());
}

// Draws between the two stored nodes without asking canFindPath, and starts no follower.
void PathManager::AssignPath() {
    if (!m_PlayerNode || !m_TargetNode) {
        Log::Error("PathManager on '" + name() + "': AssignPath needs m_PlayerNode and m_TargetNode");
        return;
    }
    AssignPath(m_PlayerNode.get(), m_TargetNode.get());
    canFindPath = false;
    if (pathTrail) pathTrail->Play();
}

void PathManager::DeletePath() {
    if (pathLine) Engine::Current().DestroyImmediate(pathLine->gameObject());
    pathLine.Reset();
}

void PathManager::DrawPath(Transform* source, Transform* destination) {
    DeletePath();
    InitPath();
    // A failed search draws the last path found again, at the same height.
    if (NavMesh::CalculatePath(source->position(), destination->position(), NavArea::kAllAreas, path))
        lastFound_ = path.corners;
    // The offset goes onto a copy. Added to lastFound_ itself with pathOffset 0.5, it would lift
    // the line by 1.5 after one success and two failed searches.
    corners = lastFound_;
    for (Vec3& c : corners) c.y += pathOffset;
    pathLine->startWidth = pathWidth;
    pathLine->endWidth = pathWidth;
    pathLine->SetPositions(corners);
}

void PathManager::SetAlpha(float a) {
    if (lineMaterial_) lineMaterial_->SetFloat("_Alpha", a);
}

Routine PathManager::ChangePathAlpha() {
    float a = pathAlpha;
    SetAlpha(a);
    co_await WaitForSeconds{pathTime};
    // Each step sets the opacity before lowering it. From pathAlpha 0.12 the loop sets 0.12, 0.07,
    // 0.02 and -0.03, then a is -0.08 and it ends.
    while (double(a) > kFadeFloor) {
        co_await WaitForSeconds{kFadeStep};
        SetAlpha(a);
        a -= kFadeStep;
    }
    canFindPath = true;
}

Routine PathManager::FollowObject() {
    // Corner 0 is the starting place and corner 1 the first goal, so a shorter path gives nothing
    // to follow.
    if (corners.size() >= 2) {
        size_t k = 1;
        followObject->transform()->setPosition(corners[0]);
        followObject->SetActive(true);
        while (k != 0 && followObject) {
            // The path is recalculated every frame and may have lost corners: head for its end then.
            k = std::min(k, corners.size() - 1);
            Transform* follower = followObject->transform();
            follower->setPosition(math::MoveTowards(follower->position(), corners[k], followSpeed * Time::deltaTime()));
            // Reaching the last corner wraps k to 0, which ends the loop: with four corners k runs
            // 1, 2, 3, 0.
            if (glm::length(follower->position() - corners[k]) < kCornerReached) k = (k + 1) % corners.size();
            if (!m_PlayerNode || pathtargets.empty() || !pathtargets.front()) break;  // hero or objective gone
            DrawPath(m_PlayerNode.get(), pathtargets.front()->transform());
            // DrawPath has just made a new LineRenderer, so the gradient must be set again each
            // time.
            pathLine->colorGradient = GradientColor;
            // Besides leaving nothing to walk, an empty list would make corners.size() - 1 wrap to
            // a huge index on the next pass.
            if (corners.size() < 2) break;
            co_await NextFrame{};
        }
    }
    if (pathTrail) pathTrail->Stop();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PathManager", [](engine::TypeRegistry& r) {
    r.Component<PathManager>("PathManager")
        .Field("m_PlayerNode", &PathManager::m_PlayerNode)
        .Field("m_TargetNode", &PathManager::m_TargetNode)
        .Field("pathOffset", &PathManager::pathOffset)
        .Field("pathWidth", &PathManager::pathWidth)
        .Field("pathTime", &PathManager::pathTime)
        .Field("pathAlpha", &PathManager::pathAlpha)
        .Field("followSpeed", &PathManager::followSpeed)
        .Field("GradientColor", &PathManager::GradientColor)
        .Field("pathMaterial", &PathManager::pathMaterial)
        .Field("textreMode", &PathManager::textreMode)
        .Field("hasFollowTrail", &PathManager::hasFollowTrail)
        .Field("followObject", &PathManager::followObject)
        .Method("InitPath", &PathManager::InitPath)
        .Method("FindPath", &PathManager::FindPath)
        .Method("AssignPath", static_cast<void (PathManager::*)()>(&PathManager::AssignPath))
        .Method("DeletePath", &PathManager::DeletePath);
});
}  // namespace

}  // namespace game
