/*
 * Settles on a camera in Start, then turns towards its position there or in Update, as
 * lookOnlyOnAwake decides.
 */
#include "game/combat/LookAtCamera.h"

#include "engine/camera/Camera.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void LookAtCamera::Start() {
    // A camera set in the scene data wins. The main camera is taken only once, so a later change
    // of main camera is not followed.
    if (!lookAtCamera) lookAtCamera.Reset(Camera::main());
    if (lookOnlyOnAwake)
        if (Camera* c = lookAtCamera.get()) transform()->LookAt(c->transform()->position());
}

void LookAtCamera::Update() {
    if (lookOnlyOnAwake) return;
    if (Camera* c = lookAtCamera.get()) transform()->LookAt(c->transform()->position());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "LookAtCamera", [](engine::TypeRegistry& r) {
    r.Component<LookAtCamera>("LookAtCamera")
        .Field("lookAtCamera", &LookAtCamera::lookAtCamera)
        .Field("lookOnlyOnAwake", &LookAtCamera::lookOnlyOnAwake);
});
}  // namespace

}  // namespace game
