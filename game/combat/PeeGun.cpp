/*
 * Maps the Space key to starting and stopping the particle stream, and aims the stream each frame.
 * It reaches into the GunMechanics it refers to only to stop the splash on release.
 */
#include "game/combat/PeeGun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/effects/ParticleSystem.h"
#include "game/GameModule.h"
#include "game/combat/GunMechanics.h"

namespace game {

using namespace engine;

void PeeGun::Start() {
    if (!PeeParticle) Log::Warning(transform()->Path() + ": PeeGun has no stream (PeeParticle); Space does nothing");
}

void PeeGun::Update() {
    ParticleSystem* stream = PeeParticle.get();
    if (!stream) return;  // reported at the first frame
    if (Input::GetKeyDown(KeyCode::Space)) stream->Play();
    // Key down and key up are separate one-frame events, so the stream runs on between them
    // without further calls.
    if (Input::GetKeyUp(KeyCode::Space)) {
        stream->Stop();
        if (GunMechanics* gun = AimPoint.get())
            if (ParticleSystem* splash = gun->Impact.get()) splash->Stop();
    }
    // Done whether or not Space is held, so the stream already points at Aim when it starts.
    if (Transform* aim = Aim.get()) stream->transform()->LookAt(aim->position());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PeeGun", [](engine::TypeRegistry& r) {
    r.Component<PeeGun>("PeeGun")
        .Field("PeeParticle", &PeeGun::PeeParticle)
        .Field("Aim", &PeeGun::Aim)
        .Field("AimPoint", &PeeGun::AimPoint);
});
}  // namespace

}  // namespace game
