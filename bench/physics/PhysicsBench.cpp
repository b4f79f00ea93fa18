// Physics costs on a generated city of 205 static boxes, each against raw Bullet on a twin world
// built the same way (same shapes, margins, friction, broadphase and insertion order), the two
// interleaved in the same run: Raycast against btCollisionWorld::rayTest, OverlapSphere against
// btCollisionWorld::contactTest, and a step of 100 walking capsules against
// btDiscreteDynamicsWorld::stepSimulation. All three floors are the same work done by Bullet
// alone; each result reports its time per call and x_floor (its time over the floor's). The
// gameplay step (the static city, 20 pickup triggers and one walking hero) is timed against
// Bullet's own step of that very world (PhysicsWorld::StepSimulationOnly): the same simulation,
// so its ratio is exactly our sync, write-back and callbacks around Bullet.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kBlocks = 10;      // blocks per side
constexpr float kBlock = 30.0f;  // metres
constexpr float kStreet = 10.0f;
constexpr int kCapsules = 100;
constexpr int kQueries = 1024;   // distinct rays / spheres, cycled
constexpr float kSphereRadius = 9.0f;  // sight and blast spheres reach the nearest buildings

struct BoxSpec {
    Vec3 centre, size;
};

// The ground, a wall round its edge (walkers that wandered off the edge fell for ever, and the
// step then timed falling bodies, not walkers) and two buildings per block: 205 boxes.
std::vector<BoxSpec> City() {
    std::vector<BoxSpec> boxes;
    const float size = kBlocks * (kBlock + kStreet) + kStreet;
    boxes.push_back({{size / 2, -0.5f, size / 2}, {size, 1, size}});
    boxes.push_back({{size / 2, 1.5f, -0.5f}, {size + 2, 3, 1}});
    boxes.push_back({{size / 2, 1.5f, size + 0.5f}, {size + 2, 3, 1}});
    boxes.push_back({{-0.5f, 1.5f, size / 2}, {1, 3, size}});
    boxes.push_back({{size + 0.5f, 1.5f, size / 2}, {1, 3, size}});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(8, 30);
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz)
            for (int i = 0; i < 2; ++i) {
                const float x0 = kStreet + float(bx) * (kBlock + kStreet), z0 = kStreet + float(bz) * (kBlock + kStreet);
                const float h = height(rng);
                boxes.push_back({{x0 + 8 + float(i) * 14, h / 2, z0 + kBlock / 2}, {12, h, kBlock - 4}});
            }
    return boxes;
}

Vec3 StreetPoint(std::mt19937& rng, float y) {
    std::uniform_int_distribution<int> street(0, kBlocks);
    std::uniform_real_distribution<float> along(5, kBlocks * (kBlock + kStreet));
    const float s = float(street(rng)) * (kBlock + kStreet) + kStreet / 2;
    return (rng() & 1) ? Vec3(s, y, along(rng)) : Vec3(along(rng), y, s);
}

struct Ray {
    Vec3 origin, dir;
    float length;
};

// Three in four look along the street at eye height (sight lines, shots); one in four is a
// short ground check straight down.
std::vector<Ray> Rays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(0, 2 * math::kPi);
    std::vector<Ray> rays;
    for (int i = 0; i < kQueries; ++i) {
        if (i % 4 == 3) {
            rays.push_back({StreetPoint(rng, 1.0f), {0, -1, 0}, 2.0f});
        } else {
            float a = angle(rng);
            rays.push_back({StreetPoint(rng, 1.5f), {std::cos(a), 0, std::sin(a)}, 60.0f});
        }
    }
    return rays;
}

std::vector<Vec3> SphereCentres() {
    std::mt19937 rng(13);
    std::vector<Vec3> out;
    for (int i = 0; i < kQueries; ++i) out.push_back(StreetPoint(rng, 1.0f));
    return out;
}

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

// Bullet multiplies the two bodies' friction; sqrt(0.6) on each gives the engine's default 0.6 per
// contact (Bullet's own default, 0.5 each, would make 0.25: a different simulation).
const float kRawFriction = std::sqrt(0.6f);

// Our engine with the city as static BoxColliders.
struct OurCity {
    std::unique_ptr<Engine> engine;
    std::vector<Rigidbody*> capsules;
    explicit OurCity(bool withCapsules, bool footTriggers = false) {
        Log::SetStdout(false);
        engine = std::make_unique<Engine>();
        InstallPhysics(*engine);
        for (const BoxSpec& b : City()) {
            GameObject* go = engine->CreateGameObject("Building");
            go->transform()->setPosition(b.centre);
            go->AddComponent<BoxCollider>()->size = b.size;
        }
        if (withCapsules) {
            std::mt19937 rng(17);
            for (int i = 0; i < kCapsules; ++i) {
                GameObject* go = engine->CreateGameObject("Walker");
                go->transform()->setPosition(StreetPoint(rng, 1.0f));
                auto* c = go->AddComponent<CapsuleCollider>();
                c->radius = 0.4f;
                c->height = 1.8f;
                auto* rb = go->AddComponent<Rigidbody>();
                rb->mass = 70;
                rb->constraints = RigidbodyConstraints::FreezeRotation;
                if (footTriggers) {
                    GameObject* foot = engine->CreateGameObject("Foot", go->transform());
                    foot->transform()->setLocalPosition({0, -0.85f, 0.1f});
                    auto* t = foot->AddComponent<SphereCollider>();
                    t->radius = 0.12f;
                    t->isTrigger = true;
                }
                capsules.push_back(rb);
            }
        }
        for (int i = 0; i < 10; ++i) engine->Frame(0.02f);  // settle the broadphase
    }
    PhysicsWorld& world() { return *engine->GetService<PhysicsWorld>(); }
};

// The same city straight in Bullet.
struct RawCity {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> capsules;
    explicit RawCity(bool withCapsules) {
        world.setForceUpdateAllAabbs(false);
        for (const BoxSpec& b : City()) {
            auto shape = std::make_unique<btBoxShape>(Bt(b.size * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.centre)));
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            obj->setFriction(kRawFriction);
            obj->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(obj.get(), 1, -1);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(obj));
        }
        if (withCapsules) {
            std::mt19937 rng(17);
            for (int i = 0; i < kCapsules; ++i) {
                auto shape = std::make_unique<btCapsuleShape>(0.4f, 1.0f);
                auto compound = std::make_unique<btCompoundShape>(false);
                compound->addChildShape(btTransform::getIdentity(), shape.get());
                btVector3 inertia(0, 0, 0);
                shape->calculateLocalInertia(70, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(70, nullptr, compound.get(), inertia);
                auto body = std::make_unique<btRigidBody>(info);
                body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(StreetPoint(rng, 1.0f))));
                body->setAngularFactor(btVector3(0, 0, 0));
                body->setFriction(kRawFriction);
                world.addRigidBody(body.get(), 1, -1);
                capsules.push_back(body.get());
                shapes.push_back(std::move(shape));
                shapes.push_back(std::move(compound));
                objects.push_back(std::move(body));
            }
        }
        for (int i = 0; i < 10; ++i) world.stepSimulation(0.02f, 0);
    }
    ~RawCity() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};


// Walkers change heading now and then, so the bodies stay awake as the game's characters do.
Vec3 WalkVelocity(int walker, long step) {
    float a = float((walker * 37 + step / 50) % 360) * math::kDeg2Rad;
    return {2 * std::cos(a), 0, 2 * std::sin(a)};
}

// Physics::Raycast (closest hit, RaycastHit filled) against btCollisionWorld::rayTest with
// Bullet's ClosestRayResultCallback, the same rays on the twin worlds.
void BM_Raycast(benchmark::State& state) {
    RawCity raw(false);
    OurCity ours(false);
    auto rays = Rays();
    size_t i = 0, j = 0, hits = 0, rawHits = 0;
    RaycastHit hit;
    bench::Interleaved(
        state, 64, "ns_per_ray", 1,
        [&] {
            const Ray& r = rays[i++ % rays.size()];
            btVector3 from = Bt(r.origin), to = Bt(r.origin + r.dir * r.length);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            raw.world.rayTest(from, to, cb);
            rawHits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        },
        [&] {
            const Ray& r = rays[j++ % rays.size()];
            hits += Physics::Raycast(r.origin, r.dir, hit, r.length);
            benchmark::DoNotOptimize(hit.point);
        });
    state.counters["hit_rate"] = double(hits) / double(j);
    state.counters["same_hits"] = hits == rawHits ? 1 : 0;
}
BENCHMARK(BM_Raycast);

// Physics::OverlapSphere (colliders in creation order) against btCollisionWorld::contactTest
// collecting the distinct objects it touches.
void BM_OverlapSphere(benchmark::State& state) {
    RawCity raw(false);
    OurCity ours(false);
    auto centres = SphereCentres();
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObject* o = w1->getCollisionObject();
            if (std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
            return 0;
        }
    };
    btSphereShape sphere(kSphereRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    size_t i = 0, j = 0, found = 0, rawFound = 0;
    bench::Interleaved(
        state, 64, "ns_per_query", 1,
        [&] {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centres[i++ % centres.size()])));
            Collect cb;
            raw.world.contactTest(&probe, cb);
            rawFound += cb.found.size();
            benchmark::DoNotOptimize(cb.found.data());
        },
        [&] {
            auto hits = Physics::OverlapSphere(centres[j++ % centres.size()], kSphereRadius);
            found += hits.size();
            benchmark::DoNotOptimize(hits.data());
        });
    state.counters["found_per_query"] = double(found) / double(j);
    state.counters["same_found"] = found == rawFound ? 1 : 0;
}
BENCHMARK(BM_OverlapSphere);

// A physics step of 100 walking capsules on the city against Bullet's own step of the same.
void Step(benchmark::State& state, bool footTriggers) {
    RawCity raw(true);
    OurCity ours(true, footTriggers);
    PhysicsWorld& world = ours.world();
    long rawStep = 0, ourStep = 0;
    bench::Interleaved(
        state, 1, "us_per_step", 1e3,
        [&] {
            for (size_t k = 0; k < raw.capsules.size(); ++k) {
                btRigidBody* b = raw.capsules[k];
                Vec3 v = WalkVelocity(int(k), rawStep);
                b->setLinearVelocity(btVector3(v.x, b->getLinearVelocity().y(), v.z));
                b->activate(true);
            }
            raw.world.stepSimulation(0.02f, 0);
            ++rawStep;
        },
        [&] {
            for (size_t k = 0; k < ours.capsules.size(); ++k) {
                Rigidbody* rb = ours.capsules[k];
                Vec3 v = WalkVelocity(int(k), ourStep);
                rb->setVelocity({v.x, rb->velocity().y, v.z});
            }
            world.Step(0.02f);
            ++ourStep;
        });
    int rawFell = 0, ourFell = 0;
    for (btRigidBody* b : raw.capsules) rawFell += b->getWorldTransform().getOrigin().y() < 0.5f;
    for (Rigidbody* rb : ours.capsules) ourFell += rb->transform()->position().y < 0.5f;
    // Walkers that left the ground make the two worlds simulate different things.
    if (rawFell + ourFell > 0)
        state.SkipWithError(("walkers below the ground: " + std::to_string(ourFell) + " of ours, " +
                             std::to_string(rawFell) + " of Bullet's")
                                .c_str());
}

// A gameplay frame's step: the city stands still, the hero walks the streets past pickups.
void BM_StepGameplayCity(benchmark::State& state) {
    OurCity ours(false);
    std::mt19937 rng(19);
    for (int i = 0; i < 20; ++i) {
        GameObject* go = ours.engine->CreateGameObject("Pickup");
        go->transform()->setPosition(StreetPoint(rng, 1.0f));
        auto* t = go->AddComponent<SphereCollider>();
        t->isTrigger = true;
    }
    GameObject* hero = ours.engine->CreateGameObject("Hero");
    hero->transform()->setPosition({kStreet / 2, 1.0f, kStreet});
    auto* c = hero->AddComponent<CapsuleCollider>();
    c->radius = 0.4f;
    c->height = 1.8f;
    auto* rb = hero->AddComponent<Rigidbody>();
    rb->mass = 70;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    PhysicsWorld& world = ours.world();
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    long step = 0;
    const size_t syncsBefore = world.poseSyncCount();
    bench::Interleaved(
        state, 16, "us_per_step", 1e3, [&] { world.StepSimulationOnly(0.02f); },
        [&] {
            Vec3 v = WalkVelocity(0, step++);
            rb->setVelocity({v.x, rb->velocity().y, v.z});
            world.Step(0.02f);
        });
    // Only the hero's own collider is looked at per step: the city and the pickups never move.
    state.counters["pose_syncs_per_step"] = double(world.poseSyncCount() - syncsBefore) / double(std::max(1L, step));
    if (hero->transform()->position().y < 0.5f) state.SkipWithError("the hero fell through the ground");
}
BENCHMARK(BM_StepGameplayCity)->Unit(benchmark::kMicrosecond);

void BM_Step100Capsules(benchmark::State& state) { Step(state, false); }
BENCHMARK(BM_Step100Capsules)->Unit(benchmark::kMicrosecond);

// The same with a foot trigger on every walker (footsteps): each trigger pair is confirmed by
// a narrow-phase test every step. The floor has no triggers at all.
void BM_Step100CapsulesWithFootTriggers(benchmark::State& state) { Step(state, true); }
BENCHMARK(BM_Step100CapsulesWithFootTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
