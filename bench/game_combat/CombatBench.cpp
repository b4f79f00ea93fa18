// A combat frame: the hero among 50 robot soldiers (wandering, chasing and shooting through their
// agents) with 50 pooled projectiles in flight, against the same frame without the robots and the
// projectiles (the floor: the world, the hero, the physics and the navmesh alone), interleaved
// frame by frame on two engines. The difference is the cost of the fight. A second benchmark
// counts heap allocations per shot of the hero's gun once its pool is warm, beside the
// allocations of one copy of the same bullet made and destroyed (what an unpooled gun would do).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/common/HeroArena.h"
#include "bench/common/Interleaved.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameModule.h"
#include "game/combat/ProjectilePool.h"
#include "game/combat/ProjectileShooting.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAiTutorial.h"
#include "game/enemies/SmallShot.h"
#include "game/player/ControllerInputManager.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
void* Allocate(size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace engine;
using namespace game;

namespace {

constexpr int kRobots = 50;
constexpr int kProjectiles = 50;
constexpr float kFrame = 1.0f / 60;
constexpr float kShotLife = 1.0f;  // seconds a bench projectile flies before the pool takes it back

// A hidden projectile template: a small ball with the robots' exploding shot on it.
GameObject* ShotTemplate(Engine& engine) {
    GameObject* templates = engine.CreateGameObject("Templates");
    templates->SetActive(false);
    GameObject* shot = engine.CreateGameObject("Shot", templates->transform());
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->useGravity = false;
    shot->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* s = shot->AddComponent<SmallShot>();
    s->rb = Ref<Rigidbody>(rb);
    s->enemyLayerMask = 1u << 8;
    s->explosionRange = 1;
    s->maxLifetime = 10;
    s->maxCollisions = 100;  // flies through its second; the pool ends it
    return shot;
}

struct World {
    Engine engine;
    GameObject* shot = nullptr;
    ProjectilePool inFlight;
    GameObject* hero = nullptr;

    explicit World(bool fight) : fight_(fight) {
        hero = bench::MakeHeroArena(engine);
        engine.CreateGameObject("Managers")->AddComponent<GameManager>()->Player = Ref<Animator>(hero->GetComponent<Animator>());
        shot = ShotTemplate(engine);
        if (fight) {
            // Rings around the hero: the inner ones shoot, the outer ones chase, the outermost wander.
            for (int i = 0; i < kRobots; ++i) {
                const float angle = float(i) * 2.39996f;  // golden angle: an even spread
                const float radius = 6.0f + float(i % 5) * 4.0f;
                const Vec3 at{radius * std::cos(angle), 0, radius * std::sin(angle)};
                GameObject* r = Content::InstantiatePrefab("robot", &at);
                auto* ai = r->GetComponent<EnemyAiTutorial>();
                ai->robotShooting = Ref<GameObject>(shot);
                ai->health = 1e9f;  // the fight goes on for the whole run
                ai->setEnabled(true);
            }
        }
        for (int i = 0; i < 60; ++i) Frame();  // robots settle on the navmesh, projectiles fill up
    }
    // One frame, keeping kProjectiles in flight (those the pool took back are launched again).
    void Frame() {
        for (size_t n = inFlight.inFlight(); n < (fight_ ? size_t(kProjectiles) : 0u); ++n) {
            const Vec3 at{Random::Range(-20.0f, 20.0f), 3, Random::Range(-20.0f, 20.0f)};
            if (GameObject* p = inFlight.Spawn(shot, at, Quat(1, 0, 0, 0), kShotLife))
                p->GetComponent<Rigidbody>()->AddForce(Vec3(Random::Range(-1.0f, 1.0f), 0.2f, Random::Range(-1.0f, 1.0f)),
                                                       ForceMode::Impulse);
        }
        engine.Frame(kFrame);
        inFlight.Expire();
    }
    const bool fight_;
};

void BM_CombatFrame50Robots50Projectiles_FloorSameWorldWithoutThem(benchmark::State& state) {
    World calm(false);
    World fight(true);
    Engine newest;  // neither is current, so both frames make themselves current alike
    bench::Interleaved(state, 10, "frame_us", 1e3, [&] { calm.Frame(); }, [&] { fight.Frame(); });
}
BENCHMARK(BM_CombatFrame50Robots50Projectiles_FloorSameWorldWithoutThem)->Unit(benchmark::kMillisecond);

// The hero's gun firing into the floor: allocations per Shoot() with a warm pool, against a
// bullet copied and destroyed per shot. Time is reported too, per shot.
void BM_GunShotAllocations_FloorInstantiateAndDestroy(benchmark::State& state) {
    World w(false);
    auto* gun = w.hero->AddComponent<ProjectileShooting>();
    gun->bullet = Ref<GameObject>(w.shot);
    gun->attackPoint = Ref<Transform>(w.hero->transform());
    gun->magazineSize = 1 << 30;
    gun->shootForce = 0.1f;
    for (int i = 0; i < 400; ++i) {  // warm: every copy the gun will ever need is made
        gun->Shoot();
        w.Frame();
    }
    long shots = 0, copies = 0, shotAllocs = 0, copyAllocs = 0;
    bench::InterleavedTimed(
        state, "shot_us", 1e3,
        [&] {
            g_allocations = 0;
            g_counting = true;
            const double ns = bench::TimeNs([&] {
                const Vec3 at{0, 1, 0};
                GameObject* copy = w.engine.Instantiate(w.shot, &at);
                w.engine.DestroyImmediate(copy);
            });
            g_counting = false;
            copyAllocs += g_allocations;
            ++copies;
            return ns;
        },
        [&] {
            w.Frame();  // untimed: lets the pool take back what expired
            g_allocations = 0;
            g_counting = true;
            const double ns = bench::TimeNs([&] { gun->Shoot(); });
            g_counting = false;
            shotAllocs += g_allocations;
            ++shots;
            return ns;
        });
    state.counters["allocs_per_shot"] = shots ? double(shotAllocs) / double(shots) : 0;
    state.counters["floor_allocs_per_copy"] = copies ? double(copyAllocs) / double(copies) : 0;
    state.counters["pool_copies"] = double(gun->pool.size());
}
BENCHMARK(BM_GunShotAllocations_FloorInstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
