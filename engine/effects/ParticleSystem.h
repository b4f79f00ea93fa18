#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/effects/Gradient.h"

namespace engine {

class Material;

enum class ParticleSimulationSpace { Local, World };
// Where new particles start and which way they fly, in the system's own axes (+Z forward).
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
// How the renderer faces a particle: towards the camera, or by its own 3D rotation (footprints).
enum class ParticleAlignment { View, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// One live particle. Position and velocity are in the system's simulation space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};       // units per second
    Vec3 rotation3D{0.0f};     // Euler degrees; z alone is the billboard spin for View alignment
    Color startColor{1, 1, 1, 1};
    Color color{1, 1, 1, 1};   // current colour (start colour times the lifetime gradient)
    float startSize = 1;       // units
    float size = 1;            // units, current
    float startLifetime = 1;   // seconds
    float remainingLifetime = 1;  // seconds; the particle dies at 0
    float normalizedAge() const { return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

// Overrides for one Emit call; anything left empty comes from the system's settings and shape.
struct EmitParams {
    std::optional<Vec3> position;    // simulation space; replaces the shape's start point
    std::optional<Vec3> velocity;    // simulation space, units per second
    std::optional<Vec3> rotation3D;  // Euler degrees
    std::optional<float> startSize;      // units
    std::optional<float> startLifetime;  // seconds
    std::optional<Color> startColor;
    bool applyShapeToPosition = false;  // with a position: the shape's offset is added to it
};

// A CPU particle emitter. Simulated once per frame in the late phase (scaled time unless
// useUnscaledTime); the renderer reads particles() after that.
class ParticleSystem : public Component {
public:
    // Main settings.
    float duration = 5.0f;          // seconds of one emission cycle
    bool looping = true;            // cycles repeat; otherwise emission ends after one cycle
    bool playOnAwake = true;        // plays whenever the component becomes enabled
    float startDelay = 0.0f;        // seconds from Play to the first emission
    float startLifetime = 5.0f;     // seconds
    float startLifetimeMax = -1.0f; // seconds; above startLifetime each particle draws in between
    float startSpeed = 5.0f;        // units per second along the shape's direction
    float startSpeedMax = -1.0f;    // units per second; as startLifetimeMax
    float startSize = 1.0f;         // units
    float startSizeMax = -1.0f;     // units; as startLifetimeMax
    float startRotation = 0.0f;     // degrees about the view axis
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0.0f;   // multiple of 9.81 units/s² towards world down
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useUnscaledTime = false;   // simulate in real time (keeps running at time scale 0)
    int maxParticles = 1000;        // emissions beyond this are dropped
    // Emission.
    bool emissionEnabled = true;
    float emissionRate = 10.0f;     // particles per second while playing
    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;       // units: sphere, hemisphere, cone base, circle
    float shapeAngle = 25.0f;       // degrees: cone half-angle at its rim
    Vec3 shapeBox{1.0f};            // units: box edge lengths
    // Over lifetime.
    bool colorOverLifetime = false;
    Gradient colorGradient;         // multiplies the start colour by normalised age
    float endSizeMultiplier = 1.0f; // size at death as a multiple of the start size (linear)
    // Rendering.
    std::shared_ptr<Material> material;
    ParticleAlignment renderAlignment = ParticleAlignment::View;

    // Playback. withChildren also drives the active particle systems below this object.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool isEmitting() const;  // playing and inside an emission cycle
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float time() const;  // seconds into the current cycle, after the start delay

    // Emits now, whether or not the system is playing; the particles then simulate as usual.
    void Emit(int count);
    void Emit(const EmitParams& params, int count = 1);

    // Advances the system by dt seconds: ages and moves particles, then emits. The effects
    // service calls this once per frame; tests and tools may call it directly.
    void Simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return int(particles_.size()); }
    Vec3 WorldPosition(const Particle& p) const;  // for Local systems: through the transform

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EffectsWorld;
    void EmitOne(const EmitParams* params);
    float Draw(float min, float max);  // uniform in [min, max]; max below min means min
    float Uniform();                   // [0, 1)
    void SampleShape(Vec3& localPos, Vec3& localDir);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;          // seconds since Play, start delay included
    float emitCarry_ = 0;     // fractional particles owed to the emission rate
    uint32_t rng_ = 0;        // per-system generator, seeded once from the engine's Random
    int worldSlot_ = -1;      // index in the effects service's list while enabled
};

}  // namespace engine
