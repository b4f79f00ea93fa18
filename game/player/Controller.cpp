#include "game/player/Controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void Controller::Start() {
    rigidbody.Reset(GetComponent<Rigidbody>());
    viewCamera.Reset(Camera::main());
    if (!rigidbody) Log::Warning("Controller on '" + transform()->Path() + "' has no Rigidbody to move");
}

void Controller::Update() {
    Transform* t = transform();
    if (Camera* cam = viewCamera.get()) {
        // The screen point at the camera's height as depth: the ground under the mouse for a camera
        // looking down; raised by our own height, the turn stays level.
        const Vec2 mouse = Input::mousePosition();
        const Vec3 ground = cam->ScreenToWorldPoint(Vec3(mouse.x, mouse.y, cam->transform()->position().y));
        const Vec3 point = ground + math::kUp * t->position().y;
        if (glm::length(point - t->position()) > 1e-4f) t->LookAt(point);
    }
    velocity = math::SafeNormalize(Vec3(Input::GetAxisRaw("Horizontal"), 0, Input::GetAxisRaw("Vertical"))) * moveSpeed;
}

void Controller::FixedUpdate() {
    if (Rigidbody* body = rigidbody.get()) body->MovePosition(body->position() + velocity * Time::fixedDeltaTime());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Controller", [](engine::TypeRegistry& r) {
    r.Component<Controller>("Controller").Field("moveSpeed", &Controller::moveSpeed);
});
}  // namespace

}  // namespace game
