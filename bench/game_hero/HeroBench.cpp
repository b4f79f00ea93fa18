// CharacterController.Move for 100 heroes (ground rays, obstacle ray, animator parameters, IK
// weight), also reported per hero. Floor (an ingredient): the same ray casts made raw through
// Physics::Raycast, interleaved with the moves in the same run; both go through the physics
// world's box path, so the ratio is the controller's own work around its rays. A whole headless
// frame of the 100 (Move, then the engine frame: animator, foot IK and its two ground rays,
// physics) is reported per hero against the same ingredient, its eight rays a hero made raw.
#include <benchmark/benchmark.h>

#include "bench/common/Interleaved.h"
#include <memory>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/player/CharacterController.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/Grounder.h"

using namespace engine;
using namespace game;

namespace {

// Both benchmarks work on one lazily built world of 100 heroes standing on a flat box. The first
// times Move alone, without engine frames between passes. The second derives a list of rays from
// the heroes' current state before timing, then casts only those. Both count heroes as items, so
// the difference per item is what Move costs beyond its rays.
constexpr int kHeroes = 100;

struct World {
    Engine engine;
    std::vector<CharacterController*> heroes;

    World() {
        // Order matters here: types, content root, physics and animation are set up before the
        // hero prefab is instantiated.
        Log::SetStdout(false);
        RegisterGameTypes();
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
        InstallPhysics(engine);
        InstallAnimation(engine);
        GameObject* ground = engine.CreateGameObject("Ground");
        // The box is 1 m thick and centred at -0.5, which puts its top face at y = 0, where the
        // heroes are placed.
        ground->transform()->setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        for (int i = 0; i < kHeroes; ++i) {
            // Rows of ten at 3 m spacing: hero 37 stands at x = 7 * 3 - 15 = 6, z = 3 * 3 - 15 =
            // -6.
            const Vec3 at{float(i % 10) * 3 - 15, 0, float(i / 10) * 3 - 15};
            GameObject* h = Content::InstantiatePrefab("hero", &at);
            h->GetComponent<ControllerInputManager>()->setEnabled(false);  // the benchmark drives Move
            heroes.push_back(h->GetComponent<CharacterController>());
        }
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);  // Start, settle on the ground
    }
};

World& Shared() {
    // Built on first use, before that benchmark's timed loop, and kept until the program exits.
    static World w;
    return w;
}

// The rays one Move casts: every ground-check offset, then the forward obstacle ray.
struct RawRays {
    struct Ray {
        Vec3 origin, dir;
        float length;
        uint32_t mask;
    };
    std::vector<Ray> rays;
    explicit RawRays(const World& w) {
        for (CharacterController* c : w.heroes) {
            Transform* t = c->transform();
            const Vec3 p = t->position();
            for (const Vec3& o : c->m_Grounder->GroundCheckOffset)
                rays.push_back({Vec3(p.x, p.y + c->m_GroundCheckDistance, p.z) + t->rotation() * o, {0, -1, 0},
                                c->m_GroundCheckDistance + c->m_GroundCheckDistanceOffset, c->GroundMask});
            rays.push_back({p + Vec3(0, c->ForwarCastHeight, 0), t->forward(), c->ForwarCastDistance, c->ForwardMask});
        }
    }
    void Cast() const {
        int hits = 0;
        for (const Ray& r : rays) {
            RaycastHit hit;
            hits += Physics::Raycast(r.origin, r.dir, hit, r.length, r.mask, QueryTriggerInteraction::Ignore);
        }
        benchmark::DoNotOptimize(hits);
    }
};

void BM_Move100Heroes_FloorIngredientRawRays(benchmark::State& state) {
    World& w = Shared();
    RawRays raw(w);
    bench::Interleaved(state, 1, "us_per_100", 1e3, [&] { raw.Cast(); },
                       [&] {
                           for (CharacterController* c : w.heroes) c->Move({0.3f, 0, 0.5f}, false, 0, false);
                       });
    state.counters["rays"] = double(raw.rays.size());
    state.counters["us_per_hero"] = state.counters["us_per_100"].value / kHeroes;
}
BENCHMARK(BM_Move100Heroes_FloorIngredientRawRays)->Unit(benchmark::kMicrosecond);

void BM_HeroFrame100_FloorIngredientRawRays(benchmark::State& state) {
    World& w = Shared();
    RawRays raw(w);
    for (CharacterController* c : w.heroes) {  // the foot IK's two: from a step above each foot, two steps down
        const Vec3 p = c->transform()->position();
        for (float side : {-0.1f, 0.1f})
            raw.rays.push_back({p + c->transform()->right() * side + Vec3(0, 0.4f, 0), {0, -1, 0}, 0.8f, 1u});
    }
    bench::Interleaved(state, 1, "us_per_100", 1e3, [&] { raw.Cast(); },
                       [&] {
                           for (CharacterController* c : w.heroes) c->Move({0.3f, 0, 0.5f}, false, 0, false);
                           w.engine.Frame(1.0f / 60);
                       });
    state.counters["rays"] = double(raw.rays.size());
    state.counters["us_per_hero"] = state.counters["us_per_100"].value / kHeroes;
    state.counters["floor_us_per_hero"] = state.counters["floor_us_per_100"].value / kHeroes;
}
BENCHMARK(BM_HeroFrame100_FloorIngredientRawRays)->Unit(benchmark::kMicrosecond);

}  // namespace
