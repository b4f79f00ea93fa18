// The physics world: which colliders and bodies exist. Where each collider belongs is worked
// out in PhysicsStructure.cpp, keeping Bullet in step with the transforms and the fixed step in
// PhysicsStep.cpp, queries in PhysicsQueries.cpp, contacts in PhysicsContacts.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Narrow phase for solid pairs only: triggers are tested by the world after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Both proxies carry their collision object as the client pointer. Returning before Bullet's
    // default callback means a pair with a trigger gets no contact points, so the solver never
    // pushes the two apart.
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (IsTriggerObject(a) || IsTriggerObject(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // Validated before gravity is read from it below, so the world never runs without a settings
    // object.
    settings = std::make_shared<PhysicsSettings>();
    settings->Validate();
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    world.setForceUpdateAllAabbs(false);  // static colliders update their bounds only when moved
    world.setGravity(Bt(settings->gravity));
    InstallBulletCallbacks();
}

// Clears the back pointers in every component as well as emptying Bullet, because components can
// outlive the world. A Rigidbody destroyed later sees a null world and does not call Unregister on
// freed memory.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        RemoveBodyFromWorld(*b);
        Access::State(*b->rb) = nullptr;
        Access::World(*b->rb) = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        // The transform holds a raw pointer to this state, which is freed below.
        if (c->watched) c->watched->RemoveWatcher(c.get());
        Access::State(*c->collider) = nullptr;
        Access::World(*c->collider) = nullptr;
    }
    bodies.clear();  // compounds go before the child shapes the colliders own
    colliders.clear();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()) {
    // Components enabled before the world existed join it now.
    engine.ForEachObject(
        [this](GameObject* go) {
            // Objects still being built or inactive are skipped here; their components register
            // through their own enable call.
            if (go->building() || !go->activeInHierarchy()) return;
            for (auto& c : go->components()) {
                if (!c->awoken() || !c->isActiveAndEnabled()) continue;
                if (auto* col = dynamic_cast<Collider*>(c.get())) Register(col);
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) Register(rb);
            }
        },
        false);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsSettings& PhysicsWorld::settings() { return *impl_->settings; }

// Null selects default settings. Settings that fail validation are still installed, with a warning
// that names the reason.
void PhysicsWorld::SetSettings(std::shared_ptr<PhysicsSettings> s) {
    if (!s) s = std::make_shared<PhysicsSettings>();
    if (!s->validated()) {
        std::string why = s->Validate();
        if (!why.empty()) Log::Warning("Physics settings '" + s->assetPath() + "': " + why);
    }
    impl_->settings = std::move(s);
    impl_->matrixVersion = ~0u;  // refilter everything at the next sync
}

// Counts only colliders whose built flag is set: with five registered and two still waiting for
// their first build, the result is 3.
size_t PhysicsWorld::builtColliderCount() const {
    size_t n = 0;
    for (auto& c : impl_->colliders) n += c->built;
    return n;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::poseSyncCount() const { return impl_->poseSyncs; }

// Zero substeps makes Bullet advance once by exactly dt, instead of cutting the time into its own
// fixed substeps.
void PhysicsWorld::StepSimulationOnly(float dt) { impl_->world.stepSimulation(dt, 0); }

// ---- registration ------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
    // A second registration is ignored, so a component never gets two states.
    if (!c || Access::State(*c)) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = c;
    s->ref = Ref<Collider>(c);
    s->id = c->instanceId();
    // Taken before the push, so it is the index the state is about to get, in colliders and in
    // fields alike. The two arrays must grow and shrink together.
    s->slot = impl_->colliders.size();
    s->world = impl_.get();
    s->watched = c->transform();
    s->watched->AddWatcher(s.get());
    Access::State(*c) = s.get();
    Access::World(*c) = this;
    impl_->dirtyColliders.push_back(s.get());
    impl_->fields.push_back({});  // taken when it is first built
    impl_->fields.back().collider = c;
    impl_->fields.back().state = s.get();
    // Moved in last, since the raw pointers above are taken from s. The state lives on the heap,
    // so they stay valid when the vector reallocates.
    impl_->colliders.push_back(std::move(s));
}

// Every raw pointer to the state has to go before pop_back frees it: Bullet's, the pairs, the
// dirty and moved lists, and the transform's watcher.
void PhysicsWorld::Unregister(Collider* c) {
    ColliderState* s = c ? Access::State(*c) : nullptr;
    if (!s) return;
    Impl& w = *impl_;
    w.Detach(*s);
    w.DropPairs(s->id);
    auto& dirty = w.dirtyColliders;
    dirty.erase(std::remove(dirty.begin(), dirty.end(), s), dirty.end());
    if (s->moved) {
        auto& moved = w.movedColliders;
        moved.erase(std::remove(moved.begin(), moved.end(), s), moved.end());
    }
    s->watched->RemoveWatcher(s);
    size_t slot = s->slot;
    // Swap and pop keeps removal cheap but changes the order. Removing slot 1 of five moves the
    // entry from slot 4 into slot 1 and renumbers it; both arrays get the same swap.
    std::swap(w.colliders[slot], w.colliders.back());
    std::swap(w.fields[slot], w.fields.back());
    // Done before the pop, because when the last entry is removed, slot is no longer a valid index
    // afterwards.
    w.colliders[slot]->slot = slot;
    w.colliders.pop_back();
    w.fields.pop_back();
    Access::State(*c) = nullptr;
    Access::World(*c) = nullptr;
}

// Only records the body and queues it in newBodies; nothing is added to Bullet here.
void PhysicsWorld::Register(Rigidbody* rb) {
    if (!rb || Access::State(*rb)) return;
    auto b = std::make_unique<BodyState>();
    b->rb = rb;
    b->ref = Ref<Rigidbody>(rb);
    b->id = rb->instanceId();
    b->slot = impl_->bodies.size();
    Access::State(*rb) = b.get();
    Access::World(*rb) = this;
    impl_->newBodies.push_back(b.get());
    impl_->bodies.push_back(std::move(b));
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    BodyState* b = rb ? Access::State(*rb) : nullptr;
    if (!b) return;
    Impl& w = *impl_;
    w.RemoveBodyFromWorld(*b);
    // Its colliders stay: they become static, or join a body further up.
    for (ColliderState* c : std::vector<ColliderState*>(b->children)) {
        // The loop walks a copy of the list, so Detach is free to change the original.
        w.Detach(*c);
        // The flag keeps a collider from entering the queue twice, even if it appears among both
        // children and followers.
        if (!c->dirty) {
            c->dirty = true;
            w.dirtyColliders.push_back(c);
        }
    }
    for (ColliderState* c : std::vector<ColliderState*>(b->followers)) {
        w.Detach(*c);
        if (!c->dirty) {
            c->dirty = true;
            w.dirtyColliders.push_back(c);
        }
    }
    auto& fresh = w.newBodies;
    // A body removed before it was ever taken from this queue would otherwise leave a dangling
    // pointer in it.
    fresh.erase(std::remove(fresh.begin(), fresh.end(), b), fresh.end());
    size_t slot = b->slot;
    std::swap(w.bodies[slot], w.bodies.back());
    w.bodies[slot]->slot = slot;
    w.bodies.pop_back();
    Access::State(*rb) = nullptr;
    Access::World(*rb) = nullptr;
}

}  // namespace engine
