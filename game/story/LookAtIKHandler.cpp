/*
 * Steers the look-at solver's weight from the angle to the camera and the hero's speed, moving it
 * by a limited step each tick so the head eases in and out. Enabling and disabling the component
 * adds it to and takes it off the frame list.
 */
#include "game/story/LookAtIKHandler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void LookAtIKHandler::Start() {
    LIK.Reset(GetComponent<LookAtIK>());
    if (!camera) camera.Reset(Camera::main());  // a prefab cannot name the scene's camera
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Player) m_RigidBody.Reset(gm->Player->GetComponent<Rigidbody>());
    // The head follows the aim point ahead of the camera; the camera only decides whether it looks.
    if (LIK && !LIK->target && gm) LIK->target = gm->lookAtPos;
}

void LookAtIKHandler::AddUpdate() {
    // The flag makes repeated calls harmless: a disable followed by a destroy removes the entry
    // once.
    if (onFrameList) return;
    AddToFrameList(this, this);
    onFrameList = true;
}

void LookAtIKHandler::RemoveUpdate() {
    if (!onFrameList) return;
    RemoveFromFrameList(this, this);
    onFrameList = false;
}

void LookAtIKHandler::TickUpdate() {
    if (!camera || !LIK) return;
    Transform* t = transform();
    const Vec3 toCamera = math::SafeNormalize(camera->transform()->position() - t->position());
    // Rounding can push the dot product just past 1, where acos would give NaN; the clamp prevents
    // that.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(t->forward(), toCamera), -1.0f, 1.0f)));
    // The cone spreads half to each side: at 150, a camera 80 degrees off is looked at and one 40
    // degrees off is not.
    look = angle >= viewAngle / 2;
    float target = look ? 1.0f : 0.0f;
    if (m_RigidBody && glm::length(m_RigidBody->velocity()) > kStillSpeed) {
        target = 0;
        look = false;
    }
    const float step = kFadeRate * Time::deltaTime();
    // A 0.02 s frame gives a step of 0.04, so a full fade takes 25 frames; min and max stop it at
    // the target.
    w = w < target ? std::min(target, w + step) : std::max(target, w - step);
    LIK->weight = w;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "LookAtIKHandler", [](engine::TypeRegistry& r) {
    r.Component<LookAtIKHandler>("LookAtIKHandler")
        .Field("camera", &LookAtIKHandler::camera)
        .Field("viewAngle", &LookAtIKHandler::viewAngle);
});
}  // namespace

}  // namespace game
