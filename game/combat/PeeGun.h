#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class GunMechanics;

// The spray from the keyboard: Space starts the stream, letting go stops it and the challenge's
// splash; the stream is kept turned towards Aim.
class PeeGun : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> PeeParticle;  // the stream
    engine::Ref<engine::Transform> Aim;               // what the stream points at
    engine::Ref<GunMechanics> AimPoint;               // the challenge whose splash stops on release

    void Start() override;
    void Update() override;
};

}  // namespace game
