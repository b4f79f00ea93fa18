/*
 * Simulates particles on the CPU and decides when new ones are born. Playback calls only set flags
 * and clocks; Simulate does the work, first ageing and moving the live particles, then emitting
 * for the time step if the system is playing. Both rate-driven and manual emission end in EmitOne,
 * which enforces the particle cap, samples the shape and fills in the start values. Particles are
 * stored in simulation space, so World systems convert at birth and Local ones when read through
 * WorldPosition. Random draws come from a generator owned by the system.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/Material.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;  // units per second², world down
}

// ---- playback ----------------------------------------------------------------------------------

template <class Fn>
static void ForSystems(ParticleSystem* self, bool withChildren, Fn&& fn) {
    // The system itself goes first and is skipped in the search below, so fn runs once for it even
    // if the search returns it.
    fn(self);
    if (!withChildren || !self->gameObject()) return;
    for (ParticleSystem* ps : self->gameObject()->GetComponentsInChildren<ParticleSystem>(false))
        if (ps != self) fn(ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(this, withChildren, [](ParticleSystem* ps) {
        // Resuming leaves time_ and emitCarry_ alone, so the cycle continues where it was frozen.
        if (ps->paused_) {
            ps->paused_ = false;
            ps->playing_ = true;
            return;
        }
        if (ps->playing_) return;  // already playing: Play does not restart the cycle
        // A fresh start counts the start delay again and drops any fraction of a particle owed
        // from the last run. Particles still alive are kept.
        ps->playing_ = true;
        ps->time_ = 0;
        ps->emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSystems(this, withChildren, [behavior](ParticleSystem* ps) {
        // With plain StopEmitting the live particles remain, and Simulate keeps ageing them until
        // they die.
        ps->playing_ = false;
        ps->paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(this, withChildren, [](ParticleSystem* ps) {
        // An idle, empty system is not marked as paused, because isStopped would then report false
        // for it.
        if (ps->playing_ || !ps->particles_.empty()) ps->paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(this, withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
    if (!playing_ || paused_ || !emissionEnabled) return false;
    if (time_ < startDelay) return false;
    // A one-shot system with delay 1 and duration 5 emits while time_ is from 1 up to, but not
    // including, 6.
    return looping || time_ - startDelay < duration;
}

// ---- lifecycle ---------------------------------------------------------------------------------

void ParticleSystem::Awake() {
    // Setting the lowest bit keeps the seed non-zero; a xorshift state of 0 would produce 0
    // forever.
    if (rng_ == 0) rng_ = Random::NextU32() | 1u;
}

void ParticleSystem::OnEnable() {
    EffectsWorld::Of(Engine::Current()).Add(this);
    // Children are left out because each one follows its own playOnAwake when it is enabled.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    if (auto* w = Engine::Current().GetService<EffectsWorld>()) w->Remove(this);
    // A hidden effect is gone; shown again it starts over (through playOnAwake).
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

// ---- emission ----------------------------------------------------------------------------------

float ParticleSystem::Uniform() {
    // Seeds here too, so that a draw made before Awake still has a valid state.
    if (rng_ == 0) rng_ = Random::NextU32() | 1u;
    // xorshift32: cheap and per system, so effects do not consume the game's random sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result
    // is 16777215 / 16777216, so 1 is never reached.
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

// With max at or below min no random number is consumed, which is how the default maximum of -1
// means a fixed value. Draw(2, 6) with a uniform value of 0.25 gives 3.
float ParticleSystem::Draw(float min, float max) { return max > min ? min + (max - min) * Uniform() : min; }

void ParticleSystem::SampleShape(Vec3& pos, Vec3& dir) {
    // A uniform height z plus a uniform angle spreads directions evenly over the sphere, without
    // crowding at the poles. The max guards the square root against a tiny negative from rounding.
    auto randomUnit = [&] {
        float z = Uniform() * 2.0f - 1.0f;
        float a = Uniform() * 2.0f * math::kPi;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vec3(r * std::cos(a), r * std::sin(a), z);
    };
    // The square root makes points even by area: a uniform value of 0.25 lands at half the radius,
    // and the inner half of the radius holds a quarter of the disc.
    auto inDisc = [&](float radius, float& rho, float& a) {
        rho = radius * std::sqrt(Uniform());
        a = Uniform() * 2.0f * math::kPi;
    };
    switch (shape) {
        case ParticleShape::Point:
            pos = Vec3(0.0f);
            dir = math::kForward;
            return;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            dir = randomUnit();
            if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root does the same for volume: 0.125 lands at half the radius, inside which
            // lies an eighth of the ball.
            pos = dir * (shapeRadius * std::cbrt(Uniform()));
            return;
        }
        case ParticleShape::Cone: {
            float rho, a;
            inDisc(std::max(0.0f, shapeRadius), rho, a);
            pos = Vec3(rho * std::cos(a), rho * std::sin(a), 0.0f);
            // Direction leans outwards in proportion to the distance from the axis; a point
            // cone (radius 0) sprays anywhere inside its angle.
            float frac = shapeRadius > 0 ? rho / shapeRadius : std::sqrt(Uniform());
            // With radius 1 and angle 25, a point at rho 0.5 leans 12.5 degrees, and one on the
            // axis flies straight ahead. The clamp keeps directions from pointing backwards.
            float tilt = std::clamp(shapeAngle, 0.0f, 90.0f) * math::kDeg2Rad * frac;
            dir = Vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
            return;
        }
        case ParticleShape::Box:
            // Subtracting 0.5 centres the box on the origin, so an edge of 2 spans -1 to 1.
            pos = Vec3((Uniform() - 0.5f) * shapeBox.x, (Uniform() - 0.5f) * shapeBox.y, (Uniform() - 0.5f) * shapeBox.z);
            dir = math::kForward;
            return;
        case ParticleShape::Circle: {
            float rho, a;
            inDisc(std::max(0.0f, shapeRadius), rho, a);
            pos = Vec3(rho * std::cos(a), rho * std::sin(a), 0.0f);
            // Built from the angle rather than from pos, so it has unit length even at the centre
            // or with radius 0.
            dir = Vec3(std::cos(a), std::sin(a), 0.0f);
            return;
        }
    }
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    // Checked for each particle, so a burst fills the remaining room and the rest is dropped. A
    // negative maximum counts as 0.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Vec3 shapePos, dir;
    SampleShape(shapePos, dir);
    // World particles are converted once, at birth, so moving the object later does not drag them
    // along.
    const bool world = simulationSpace == ParticleSimulationSpace::World && gameObject();
    if (world) dir = transform()->TransformDirection(dir);
    Vec3 pos;
    if (params && params->position) {
        pos = *params->position;
        // The sample is an offset here, not a place, so it goes through TransformVector rather
        // than TransformPoint.
        if (params->applyShapeToPosition) pos += world ? transform()->TransformVector(shapePos) : shapePos;
    } else {
        pos = world ? transform()->TransformPoint(shapePos) : shapePos;
    }
    Particle p;
    p.position = pos;
    float speed = Draw(startSpeed, startSpeedMax);
    // An explicit velocity replaces both the shape's direction and the drawn speed.
    p.velocity = params && params->velocity ? *params->velocity : dir * speed;
    p.rotation3D = params && params->rotation3D ? *params->rotation3D : Vec3(0, 0, startRotation);
    p.startColor = params && params->startColor ? *params->startColor : startColor;
    p.color = p.startColor;
    p.startSize = params && params->startSize ? *params->startSize : Draw(startSize, startSizeMax);
    p.size = p.startSize;
    p.startLifetime = params && params->startLifetime ? *params->startLifetime : Draw(startLifetime, startLifetimeMax);
    // This also guarantees a positive startLifetime for the particles stored here, which Simulate
    // divides by.
    if (p.startLifetime <= 0) return;  // a particle that is born dead is never seen
    p.remainingLifetime = p.startLifetime;
    // The first particle reserves room for the whole cap, up to 1024: a cap of 1000 reserves 1000,
    // while 5000 reserves 1024 and grows when needed.
    if (particles_.capacity() == 0) particles_.reserve(size_t(std::min(std::max(maxParticles, 1), 1024)));
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

// ---- simulation --------------------------------------------------------------------------------

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;

    // Gravity is world down; a Local system feels it in its own axes.
    Vec3 g(0.0f, -kGravity * gravityModifier, 0.0f);
    // Converted again on each call, so particles keep falling towards world down while the object
    // turns.
    if (gravityModifier != 0 && simulationSpace == ParticleSimulationSpace::Local && gameObject())
        g = transform()->InverseTransformDirection(g);
    const bool fadeColor = colorOverLifetime;
    const bool resize = endSizeMultiplier != 1.0f;
    const Vec3 dv = g * dt;

    // The index advances only for survivors. When A dies in [A, B, C], C moves into its slot and
    // the same index is visited again; advancing would skip C for this step.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            p = particles_.back();  // order is not kept: the renderer sorts what it needs
            particles_.pop_back();
            continue;
        }
        // Velocity is updated before position, so gravity already affects the movement of this
        // same step.
        p.velocity += dv;
        p.position += p.velocity * dt;
        if (fadeColor || resize) {
            // Runs from 0 at birth towards 1 at death: a lifetime of 5 with 4 seconds left gives
            // 0.2. Colour and size are derived from the start values, so the effect does not
            // compound from step to step.
            float age = 1.0f - p.remainingLifetime / p.startLifetime;
            if (fadeColor) {
                Color c = colorGradient.Evaluate(age);
                p.color = Color{p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
            }
            if (resize) p.size = p.startSize * (1.0f + (endSizeMultiplier - 1.0f) * age);
        }
        ++i;
    }

    // Comes after the ageing loop so that a stopped system still lets its remaining particles
    // finish.
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    if (emissionEnabled && emissionRate > 0) {
        // Emit only for the part of dt that lies inside the emission window.
        float from = std::max(before, startDelay);
        // For a one-shot with delay 1 and duration 2, a step from 2.8 to 3.2 counts only the 0.2
        // seconds before the window closes at 3.
        float to = looping ? time_ : std::min(time_, startDelay + std::max(0.0f, duration));
        if (to > from) {
            // The fraction is carried between steps, since truncating alone would emit nothing at
            // high frame rates. At 10 per second and steps of 0.016, each step adds 0.16, and the
            // seventh reaches 1.12: one particle is born and 0.12 stays.
            emitCarry_ += (to - from) * emissionRate;
            int n = int(emitCarry_);
            emitCarry_ -= float(n);
            // Particles born here missed the ageing loop above, so they end this step at their
            // start point with their full lifetime.
            for (int k = 0; k < n; ++k) EmitOne(nullptr);
        }
    }
    // A one-shot stays in the playing state until its last particle is gone, not just until
    // emission ends.
    if (!looping && time_ >= startDelay + duration && particles_.empty()) playing_ = false;
}

float ParticleSystem::time() const {
    float t = std::max(0.0f, time_ - startDelay);
    // With delay 1 and duration 5, a clock of 12 reads 11 mod 5 = 1. The duration test avoids fmod
    // by zero; a one-shot stops at its duration instead.
    if (looping && duration > 0) return std::fmod(t, duration);
    return std::min(t, std::max(0.0f, duration));
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    // Local positions go through the current transform, so those particles follow the object as it
    // moves.
    if (simulationSpace == ParticleSimulationSpace::World || !gameObject()) return p.position;
    return transform()->TransformPoint(p.position);
}

namespace {
// The calls take no options, so the default arguments apply: they include children, and Stop
// leaves live particles to fade out.
const TypeRegistrar registrar(kEffectsTypes, "ParticleSystem", [](TypeRegistry& r) {
    r.Enum<ParticleSimulationSpace>("ParticleSimulationSpace", {{"Local", 0}, {"World", 1}});
    r.Enum<ParticleShape>("ParticleShape",
                          {{"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}, {"Box", 4}, {"Circle", 5}});
    r.Enum<ParticleAlignment>("ParticleAlignment", {{"View", 0}, {"World", 1}});
    r.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeBox", &ParticleSystem::shapeBox)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("colorGradient", &ParticleSystem::colorGradient)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("material", &ParticleSystem::material)
        .Field("renderAlignment", &ParticleSystem::renderAlignment)
        .Call("Play", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Play(); }))
        .Call("Stop", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Stop(); }))
        .Call("Pause", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Pause(); }))
        .Call("Clear", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Clear(); }))
        .Call("Emit", std::function<void(ParticleSystem&, int)>([](ParticleSystem& p, int n) { p.Emit(n); }));
});
}  // namespace

}  // namespace engine
