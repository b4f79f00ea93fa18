// The physics world: which colliders and bodies exist, keeping Bullet in step with the
// transforms, and the fixed step itself. Queries are in PhysicsQueries.cpp, contacts in
// PhysicsContacts.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Narrow phase for solid pairs only: triggers are tested by the world after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (IsTriggerObject(a) || IsTriggerObject(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool SameShapeInputs(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.version == b.version;
}

btTransform Offset(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), Bt(v)); }

MaterialValues MaterialOf(const Collider& c) {
    MaterialValues m;
    if (const PhysicsMaterial* p = c.material.get()) {
        m.dynamicFriction = p->dynamicFriction;
        m.staticFriction = p->staticFriction;
        m.bounciness = p->bounciness;
        m.frictionCombine = p->frictionCombine;
        m.bounceCombine = p->bounceCombine;
    }
    return m;
}

// Radius of the largest sphere surely inside the shape: how far a body may move in one step
// before continuous collision detection sweeps it.
float InnerRadius(const ScaledShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: return s.radius;
        case ShapeKind::Mesh: return 0;
    }
    return 0;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    settings = std::make_shared<PhysicsSettings>();
    settings->Validate();
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    world.setForceUpdateAllAabbs(false);  // static colliders update their bounds only when moved
    world.setGravity(Bt(settings->gravity));
    InstallBulletCallbacks();
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        RemoveBodyFromWorld(*b);
        Access::State(*b->rb) = nullptr;
        Access::World(*b->rb) = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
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

void PhysicsWorld::SetSettings(std::shared_ptr<PhysicsSettings> s) {
    if (!s) s = std::make_shared<PhysicsSettings>();
    if (!s->validated()) {
        std::string why = s->Validate();
        if (!why.empty()) Log::Warning("Physics settings '" + s->assetPath() + "': " + why);
    }
    impl_->settings = std::move(s);
    impl_->matrixVersion = ~0u;  // refilter everything at the next sync
}

size_t PhysicsWorld::builtColliderCount() const {
    size_t n = 0;
    for (auto& c : impl_->colliders) n += c->built;
    return n;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// ---- registration ------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
    if (!c || Access::State(*c)) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = c;
    s->ref = Ref<Collider>(c);
    s->id = c->instanceId();
    s->slot = impl_->colliders.size();
    Access::State(*c) = s.get();
    Access::World(*c) = this;
    impl_->dirtyColliders.push_back(s.get());
    impl_->colliders.push_back(std::move(s));
}

void PhysicsWorld::Unregister(Collider* c) {
    ColliderState* s = c ? Access::State(*c) : nullptr;
    if (!s) return;
    Impl& w = *impl_;
    w.Detach(*s);
    w.DropPairs(s->id);
    auto& dirty = w.dirtyColliders;
    dirty.erase(std::remove(dirty.begin(), dirty.end(), s), dirty.end());
    size_t slot = s->slot;
    std::swap(w.colliders[slot], w.colliders.back());
    w.colliders[slot]->slot = slot;
    w.colliders.pop_back();
    Access::State(*c) = nullptr;
    Access::World(*c) = nullptr;
}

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
        w.Detach(*c);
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
    fresh.erase(std::remove(fresh.begin(), fresh.end(), b), fresh.end());
    size_t slot = b->slot;
    std::swap(w.bodies[slot], w.bodies.back());
    w.bodies[slot]->slot = slot;
    w.bodies.pop_back();
    Access::State(*rb) = nullptr;
    Access::World(*rb) = nullptr;
}

// ---- structure ---------------------------------------------------------------------------------

BodyState* PhysicsWorld::Impl::FindBody(GameObject* go) const {
    for (Transform* t = go->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (BodyState* b = Access::State(*rb)) return b;
    return nullptr;
}

void PhysicsWorld::Impl::Flush() {
    if (!newBodies.empty()) {
        auto fresh = std::move(newBodies);
        newBodies.clear();
        for (BodyState* b : fresh) {
            MarkRebuild(*b);
            for (Collider* c : b->rb->gameObject()->GetComponentsInChildren<Collider>()) {
                ColliderState* s = Access::State(*c);
                if (s && !s->dirty) {
                    s->dirty = true;
                    dirtyColliders.push_back(s);
                }
            }
        }
    }
    while (!dirtyColliders.empty()) {
        auto list = std::move(dirtyColliders);
        dirtyColliders.clear();
        for (ColliderState* s : list)
            if (s->dirty) Resolve(*s);
    }
    if (bodiesDirty) {
        bodiesDirty = false;
        for (auto& b : bodies)
            if (b->needsBuild) BuildBody(*b);
    }
}

void PhysicsWorld::Impl::MarkRebuild(BodyState& b) {
    b.needsBuild = true;
    bodiesDirty = true;
}

void PhysicsWorld::Impl::Detach(ColliderState& s) {
    if (BodyState* b = s.body) {
        if (s.childIndex >= 0) {
            if (b->compound && s.shape) b->compound->removeChildShape(s.shape.get());
            b->children.erase(std::remove(b->children.begin(), b->children.end(), &s), b->children.end());
            MarkRebuild(*b);
        }
    }
    if (s.object) RemoveOwnObject(s);
    s.body = nullptr;
    s.childIndex = -1;
    s.built = false;
    s.shape.reset();
    s.meshArray.reset();
}

void PhysicsWorld::Impl::AddOwnObject(ColliderState& s) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserIndex(kOwnerCollider);
    obj->setUserPointer(&s);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Static colliders sleep: their bounds are refreshed only when their transform moves them.
    obj->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (s.body) {
        obj->setWorldTransform(BodyObjectPose(*s.body) * s.local);
        s.body->followers.push_back(&s);
    } else {
        obj->setWorldTransform(s.local);
    }
    world.addCollisionObject(obj.get(), ToBtBits(s.layerBit), ToBtBits(s.mask));
    if (s.trigger) ++triggerObjects;
    s.object = std::move(obj);
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderState& s) {
    world.removeCollisionObject(s.object.get());
    if (s.trigger) --triggerObjects;
    if (s.body) {
        auto& f = s.body->followers;
        f.erase(std::remove(f.begin(), f.end(), &s), f.end());
    }
    s.object.reset();
}

bool PhysicsWorld::Impl::ShapeInputsChanged(const ColliderState& s) const {
    return !SameShapeInputs(s.input, s.collider->shape()) || s.collider->isTrigger != s.trigger;
}

// Works out where a collider belongs (static, part of a body, or a trigger following a body)
// and builds it there; a degenerate collider is left out with one warning.
void PhysicsWorld::Impl::Resolve(ColliderState& s) {
    Detach(s);
    s.dirty = false;
    Collider* c = s.collider;
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    ColliderShape sh = c->shape();
    s.input = sh;
    s.input.vertices = nullptr;
    s.input.indices = nullptr;
    s.trigger = c->isTrigger;
    s.layer = go->layer();
    s.layerBit = 1u << s.layer;
    s.mask = settings->CollisionMask(s.layer);
    s.material = MaterialOf(*c);
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    s.lossyScale = t->lossyScale();

    BodyState* body = FindBody(go);
    if (sh.kind == ShapeKind::Mesh && body) {
        if (!body->rb->isKinematic && !s.warnedMeshOnBody) {
            s.warnedMeshOnBody = true;
            Log::Warning("MeshCollider on '" + t->Path() + "' is static: the Rigidbody on '" +
                         body->rb->transform()->Path() + "' does not carry it");
        }
        body = nullptr;
    }
    s.poseKey = ChainKey(t, body ? body->rb->transform() : nullptr);

    std::string why = DegenerateReason(sh, s.lossyScale, pos, rot);
    if (!why.empty()) {
        if (c->NoteDegenerate(why)) Log::Warning(c->TypeName() + " on '" + t->Path() + "' is ignored: " + why);
        return;
    }
    c->NoteDegenerate("");
    s.scaled = ScaleShape(sh, s.lossyScale);
    BuildShape(s);

    btTransform world = Bt(pos + rot * s.scaled.offset, rot);
    if (body) {
        Transform* bt = body->rb->transform();
        s.local = Bt(bt->position(), bt->rotation()).inverse() * world;
        s.body = body;
        if (!s.trigger) {
            body->children.push_back(&s);
            s.childIndex = int(body->children.size()) - 1;
            MarkRebuild(*body);
        } else {
            AddOwnObject(s);
        }
    } else {
        s.local = world;
        AddOwnObject(s);
        WakeAround(*s.object);
    }
    s.built = true;
}

btTransform PhysicsWorld::Impl::BodyObjectPose(const BodyState& b) const {
    if (b.body) return b.body->getWorldTransform() * Offset(-b.com);
    Transform* t = b.rb->transform();
    return Bt(t->position(), t->rotation());
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
    b.group = 0;
    b.mask = 0;
    for (ColliderState* c : b.children) {
        b.group |= c->layerBit;
        b.mask |= c->mask;
    }
    world.addRigidBody(b.body.get(), ToBtBits(b.group), ToBtBits(b.mask));
    b.inWorld = true;
}

namespace {
// Inertia of the children about the centre of mass, mass shared by volume (diagonal only:
// Bullet keeps the principal axes along the body's axes).
btVector3 CompoundInertia(const BodyState& b, float mass) {
    if (b.children.empty()) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of 0.5 m radius
    float total = 0;
    for (const ColliderState* c : b.children) total += ShapeVolume(c->scaled);
    glm::mat3 inertia(0.0f);
    for (const ColliderState* c : b.children) {
        float share = total > 0 ? ShapeVolume(c->scaled) / total : 1.0f / float(b.children.size());
        float m = mass * share;
        btVector3 li(0, 0, 0);
        c->shape->calculateLocalInertia(m, li);
        glm::mat3 r = glm::mat3_cast(Gl(c->local.getRotation()));
        glm::mat3 diag(0.0f);
        diag[0][0] = li.x();
        diag[1][1] = li.y();
        diag[2][2] = li.z();
        inertia += r * diag * glm::transpose(r);
        Vec3 d = Gl(c->local.getOrigin()) - b.com;
        inertia += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    return btVector3(std::max(inertia[0][0], 1e-6f), std::max(inertia[1][1], 1e-6f), std::max(inertia[2][2], 1e-6f));
}
}  // namespace

// (Re)makes the body's compound, mass properties and Bullet body, keeping its pose and motion.
void PhysicsWorld::Impl::BuildBody(BodyState& b) {
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    Access::Inputs in{*rb};
    // The object pose to keep: the simulated one, moved by what code did to the transform.
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    btVector3 linVel = Bt(in.velocity()), angVel = Bt(in.angularVelocity());
    if (b.body && b.inWorld) {
        FoldCodeMove(b);
        pos = b.currPos;
        rot = b.currRot;
        linVel = b.body->getLinearVelocity();
        angVel = b.body->getAngularVelocity();
    }
    RemoveBodyFromWorld(b);

    float volume = 0;
    Vec3 weighted(0.0f);
    for (ColliderState* c : b.children) {
        float v = ShapeVolume(c->scaled);
        volume += v;
        weighted += v * Gl(c->local.getOrigin());
    }
    b.com = volume > 0 ? weighted / volume : Vec3(0.0f);

    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderState* c = b.children[i];
        c->childIndex = int(i);
        compound->addChildShape(Offset(-b.com) * c->local, c->shape.get());
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kOwnerBody);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(compound.get());
    }
    b.compound = std::move(compound);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btTransform pose = Bt(pos, rot) * Offset(b.com);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    ApplyBodyProperties(b, Time::fixedDeltaTime(), true);
    if (!b.kinematic) {
        b.body->setLinearVelocity(linVel * b.body->getLinearFactor());
        b.body->setAngularVelocity(angVel * b.body->getAngularFactor());
    }
    float inner = 0;
    for (ColliderState* c : b.children) {
        float r = InnerRadius(c->scaled);
        inner = inner == 0 ? r : std::min(inner, r);
    }
    b.body->setCcdMotionThreshold(inner);
    b.body->setCcdSweptSphereRadius(inner * 0.5f);
    AddBodyToWorld(b);
    b.body->activate(true);
    for (ColliderState* f : b.followers) {
        f->object->setWorldTransform(Bt(pos, rot) * f->local);
        world.updateSingleAabb(f->object.get());
    }

    b.needsBuild = false;
    b.poseKey = ChainKey(t, nullptr);
    b.writtenPos = t->position();
    b.writtenRot = t->rotation();
    b.prevPos = b.currPos = pos;
    b.prevRot = b.currRot = rot;
    in.bodyPosition() = pos;
    in.bodyRotation() = rot;
    in.centerOfMass() = Gl(pose.getOrigin());
}

// Pushes the Rigidbody's designer fields into Bullet where they changed.
void PhysicsWorld::Impl::ApplyBodyProperties(BodyState& b, float dt, bool fresh) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    float mass = rb->mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.warnedMass) {
            b.warnedMass = true;
            Log::Warning("Rigidbody on '" + rb->transform()->Path() + "' has mass " + std::to_string(mass) +
                         "; using 1 kg");
        }
        mass = 1;
    }
    Vec3 gravity = settings->gravity;
    if (fresh || mass != b.mass || rb->isKinematic != b.kinematic) {
        b.mass = mass;
        b.kinematic = rb->isKinematic;
        int flags = body->getCollisionFlags();
        if (b.kinematic) {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(mass, CompoundInertia(b, mass));
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        }
        body->updateInertiaTensor();
        fresh = true;  // the gravity force depends on the mass
    }
    if (fresh || rb->useGravity != b.useGravity || gravity != b.gravity) {
        b.useGravity = rb->useGravity;
        b.gravity = gravity;
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(b.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
        if (!b.kinematic) body->activate(true);
    }
    if (fresh || rb->drag != b.drag || rb->angularDrag != b.angularDrag || dt != b.dampingStep) {
        b.drag = rb->drag;
        b.angularDrag = rb->angularDrag;
        b.dampingStep = dt;
        // Bullet scales velocity by (1 - d)^dt per step; choose d so a step scales it by 1 / (1 + drag dt).
        auto damping = [dt](float drag) {
            if (!(drag > 0) || !(dt > 0)) return 0.0f;
            return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
        };
        body->setDamping(damping(b.drag), damping(b.angularDrag));
    }
    if (fresh || rb->constraints != b.constraints) {
        RigidbodyConstraints c = rb->constraints;
        if (c != b.constraints) body->activate(true);
        b.constraints = c;
        auto free = [c](RigidbodyConstraints bit) { return HasAny(c, bit) ? 0.0f : 1.0f; };
        btVector3 lf(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                     free(RigidbodyConstraints::FreezePositionZ));
        btVector3 af(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                     free(RigidbodyConstraints::FreezeRotationZ));
        if (lf != body->getLinearFactor() || af != body->getAngularFactor()) {
            body->setLinearFactor(lf);
            body->setAngularFactor(af);
            body->setLinearVelocity(body->getLinearVelocity() * lf);
            body->setAngularVelocity(body->getAngularVelocity() * af);
        }
    }
}

void PhysicsWorld::Impl::RefreshFilters() {
    if (settings->matrixVersion() == matrixVersion) return;
    matrixVersion = settings->matrixVersion();
    for (auto& c : colliders) {
        if (!c->built) continue;
        uint32_t mask = settings->CollisionMask(c->layer);
        if (mask == c->mask) continue;
        c->mask = mask;
        if (c->object) {
            world.removeCollisionObject(c->object.get());
            world.addCollisionObject(c->object.get(), ToBtBits(c->layerBit), ToBtBits(c->mask));
        } else if (c->body) {
            MarkRebuild(*c->body);
        }
    }
}

// Wakes sleeping bodies near a static collider that appeared or moved, so they notice it.
void PhysicsWorld::Impl::WakeAround(const btCollisionObject& obj) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kOwnerBody && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    btVector3 slack(0.1f, 0.1f, 0.1f);
    broadphase.aabbTest(lo - slack, hi + slack, waker);
}

void PhysicsWorld::Impl::DropPairs(uint64_t id) {
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
        it = it->first.first == id || it->first.second == id ? triggerPairs.erase(it) : std::next(it);
    touchPairs.erase(std::remove_if(touchPairs.begin(), touchPairs.end(),
                                    [id](const PairKey& k) { return k.first == id || k.second == id; }),
                     touchPairs.end());
}

// ---- keeping Bullet in step with the transforms -------------------------------------------------

void PhysicsWorld::Impl::SyncColliders() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderState& s = *colliders[i];
        if (s.dirty) continue;
        Collider* c = s.collider;
        GameObject* go = c->gameObject();
        if (ShapeInputsChanged(s)) {
            Resolve(s);
            continue;
        }
        Transform* t = go->transform();
        uint64_t key = ChainKey(t, s.body ? s.body->rb->transform() : nullptr);
        if (key != s.poseKey) {
            BodyState* owner = s.input.kind == ShapeKind::Mesh ? nullptr : FindBody(go);
            if (owner != s.body || !s.built || t->lossyScale() != s.lossyScale) {
                Resolve(s);  // reparented, rescaled or coming back from a bad pose
                continue;
            }
            Vec3 pos = t->position();
            Quat rot = t->rotation();
            if (!Finite(pos) || !std::isfinite(rot.w) || !std::isfinite(rot.x)) {
                Resolve(s);  // logs the bad pose and leaves it out
                continue;
            }
            s.poseKey = key;
            btTransform world = Bt(pos + rot * s.scaled.offset, rot);
            if (s.body) {
                Transform* bt = s.body->rb->transform();
                s.local = Bt(bt->position(), bt->rotation()).inverse() * world;
                if (s.childIndex >= 0 && s.body->compound && !s.body->needsBuild)
                    s.body->compound->updateChildTransform(s.childIndex, Offset(-s.body->com) * s.local);
            } else {
                s.local = world;
                s.object->setWorldTransform(world);
                this->world.updateSingleAabb(s.object.get());
                WakeAround(*s.object);
            }
        }
        if (!s.built) continue;
        if (go->layer() != s.layer) {
            s.layer = go->layer();
            s.layerBit = 1u << s.layer;
            s.mask = settings->CollisionMask(s.layer);
            if (s.object) {
                world.removeCollisionObject(s.object.get());
                world.addCollisionObject(s.object.get(), ToBtBits(s.layerBit), ToBtBits(s.mask));
            } else if (s.body) {
                MarkRebuild(*s.body);
            }
        }
        MaterialValues m = MaterialOf(*c);
        if (m != s.material) {
            s.material = m;
            materialsChanged = true;
        }
    }
}

void PhysicsWorld::Impl::SyncBodies() {
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        Rigidbody* rb = b.rb;
        if (rb->isKinematic != b.kinematic) MarkRebuild(b);
        if (b.needsBuild) {
            BuildBody(b);
            continue;
        }
        ApplyBodyProperties(b, Time::fixedDeltaTime());
        FoldCodeMove(b);
    }
}

// Code moved the body's transform since the world last wrote it: move the body by as much. The
// transform may show an interpolated pose, so the change is applied, not the pose itself; the
// previous pose moves along so interpolation carries on smoothly.
void PhysicsWorld::Impl::FoldCodeMove(BodyState& b) {
    Transform* t = b.rb->transform();
    uint64_t key = ChainKey(t, nullptr);
    if (key == b.poseKey || !b.inWorld) return;
    Vec3 tp = t->position();
    Quat tr = t->rotation();
    Vec3 shift = tp - b.writtenPos;
    Quat turn = glm::normalize(tr * glm::inverse(b.writtenRot));
    Vec3 pos = b.currPos + shift;
    Quat rot = glm::normalize(turn * b.currRot);
    if (!Finite(pos) || !std::isfinite(rot.w) || !std::isfinite(rot.x)) return;
    btTransform pose = Bt(pos, rot) * Offset(b.com);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
    world.updateSingleAabb(b.body.get());
    b.poseKey = key;
    b.writtenPos = tp;
    b.writtenRot = tr;
    b.prevPos += shift;
    b.prevRot = glm::normalize(turn * b.prevRot);
    b.currPos = pos;
    b.currRot = rot;
    PlaceFollowers(b);
}

void PhysicsWorld::Impl::ApplyInputs(BodyState& b, float dt) {
    Access::Inputs in{*b.rb};
    btRigidBody* body = b.body.get();
    bool touched = false;
    if (b.kinematic) {
        if (in.hasMovePosition() || in.hasMoveRotation()) {
            btTransform obj = BodyObjectPose(b);
            Vec3 p = in.hasMovePosition() ? in.movePosition() : Gl(obj.getOrigin());
            Quat q = in.hasMoveRotation() ? in.moveRotation() : Gl(obj.getRotation());
            body->setWorldTransform(Bt(p, glm::normalize(q)) * Offset(b.com));  // swept: Bullet derives its velocity
            b.movedByStep = true;
        }
    } else {
        if (in.hasMovePosition() || in.hasMoveRotation()) {
            btTransform obj = BodyObjectPose(b);
            Vec3 p = in.hasMovePosition() ? in.movePosition() : Gl(obj.getOrigin());
            Quat q = in.hasMoveRotation() ? in.moveRotation() : Gl(obj.getRotation());
            btTransform pose = Bt(p, glm::normalize(q)) * Offset(b.com);
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            touched = true;
        }
        btVector3 lf = body->getLinearFactor(), af = body->getAngularFactor();
        if (in.velocitySet()) {
            body->setLinearVelocity(Bt(in.velocity()) * lf);
            touched = true;
        }
        if (in.angularVelocitySet()) {
            body->setAngularVelocity(Bt(in.angularVelocity()) * af);
            touched = true;
        }
        Vec3 dv = in.acceleration() * dt + in.velocityChange();
        Vec3 dw = in.angularAcceleration() * dt + in.angularVelocityChange();
        if (dv != Vec3(0.0f)) body->setLinearVelocity(body->getLinearVelocity() + Bt(dv) * lf);
        if (dw != Vec3(0.0f)) body->setAngularVelocity(body->getAngularVelocity() + Bt(dw) * af);
        if (in.force() != Vec3(0.0f)) body->applyCentralForce(Bt(in.force()));
        if (in.impulse() != Vec3(0.0f)) body->applyCentralImpulse(Bt(in.impulse()));
        if (in.torque() != Vec3(0.0f)) body->applyTorque(Bt(in.torque()));
        if (in.angularImpulse() != Vec3(0.0f)) body->applyTorqueImpulse(Bt(in.angularImpulse()));
        touched = touched || dv != Vec3(0.0f) || dw != Vec3(0.0f) || in.force() != Vec3(0.0f) ||
                  in.impulse() != Vec3(0.0f) || in.torque() != Vec3(0.0f) || in.angularImpulse() != Vec3(0.0f);
        if (in.sleepRequest()) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(ISLAND_SLEEPING);
            touched = false;
        }
        if (touched || in.wakeRequest()) {
            if (body->getActivationState() == ISLAND_SLEEPING) body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
    }
    in.velocitySet() = in.angularVelocitySet() = false;
    in.force() = in.acceleration() = in.impulse() = in.velocityChange() = Vec3(0.0f);
    in.torque() = in.angularAcceleration() = in.angularImpulse() = in.angularVelocityChange() = Vec3(0.0f);
    in.hasMovePosition() = in.hasMoveRotation() = false;
    in.sleepRequest() = in.wakeRequest() = false;

    btTransform obj = BodyObjectPose(b);
    b.frozenPos = Gl(obj.getOrigin());
    b.frozenRot = Gl(obj.getRotation());
    b.preStepVelocity = Gl(body->getLinearVelocity());
}

// After a step: the body's pose to its transform, its motion to the component.
void PhysicsWorld::Impl::WriteBack(BodyState& b) {
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    Access::Inputs in{*rb};
    btRigidBody* body = b.body.get();
    btTransform obj = BodyObjectPose(b);
    Vec3 p = Gl(obj.getOrigin());
    Quat q = glm::normalize(Gl(obj.getRotation()));
    bool write = false;
    if (!b.kinematic) {
        // Frozen axes stay exactly where the step found them.
        RigidbodyConstraints c = b.constraints;
        bool fix = false;
        for (int axis = 0; axis < 3; ++axis)
            if (HasAny(c, RigidbodyConstraints(2u << axis)) && p[axis] != b.frozenPos[axis]) {
                p[axis] = b.frozenPos[axis];
                fix = true;
            }
        if ((c & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation && q != b.frozenRot) {
            q = b.frozenRot;
            fix = true;
        }
        if (fix) {
            btTransform pose = Bt(p, q) * Offset(b.com);
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
        }
        write = body->isActive() || p != b.currPos || q != b.currRot;
        in.velocity() = Gl(body->getLinearVelocity());
        in.angularVelocity() = Gl(body->getAngularVelocity());
        in.sleeping() = !body->isActive();
    } else {
        write = b.movedByStep;
        b.movedByStep = false;
        in.velocity() = Gl(body->getLinearVelocity());
        in.angularVelocity() = Gl(body->getAngularVelocity());
        in.sleeping() = false;
    }
    b.prevPos = b.kinematic ? p : b.currPos;
    b.prevRot = b.kinematic ? q : b.currRot;
    b.currPos = p;
    b.currRot = q;
    if (write) {
        t->SetPositionAndRotation(p, q);
        b.writtenPos = p;
        b.writtenRot = q;
        b.poseKey = ChainKey(t, nullptr);
    }
    in.simulated() = true;
    in.bodyPosition() = p;
    in.bodyRotation() = q;
    in.centerOfMass() = Gl(body->getCenterOfMassPosition());
}

void PhysicsWorld::Impl::PlaceFollowers(BodyState& b) {
    if (b.followers.empty()) return;
    btTransform obj = BodyObjectPose(b);
    for (ColliderState* f : b.followers) {
        f->object->setWorldTransform(obj * f->local);
        world.updateSingleAabb(f->object.get());
    }
}

// ---- the step ----------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Impl& w = *impl_;
    w.Flush();
    w.RefreshFilters();
    w.SyncColliders();
    w.Flush();
    w.SyncBodies();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    SyncTransforms();
    PhysicsSettings& s = *w.settings;
    w.world.setGravity(Bt(s.gravity));
    w.world.getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
    w.world.getSolverInfo().m_restitutionVelocityThreshold = std::max(0.0f, s.bounceThreshold);
    for (auto& b : w.bodies) w.ApplyInputs(*b, dt);
    if (w.materialsChanged) w.RecombineMaterials();

    w.world.stepSimulation(dt, 0);

    for (auto& b : w.bodies) {
        w.WriteBack(*b);
        w.PlaceFollowers(*b);
    }
    if (w.triggerObjects > 0) {
        // Bounds and pairs as of the poses just written, so trigger tests see this step's poses
        // (the step itself paired the poses it started from). Followers were placed above.
        for (auto& b : w.bodies)
            if (b->inWorld && !b->kinematic && b->body->isActive()) w.world.updateSingleAabb(b->body.get());
        w.world.computeOverlappingPairs();
    }
    w.FindTriggerPairs();
    w.FindTouches();
    w.DeliverEvents();
}

void PhysicsWorld::ApplyInterpolation() {
    Impl& w = *impl_;
    float step = Time::fixedDeltaTime();
    if (!(step > 0)) return;
    float since = float(Time::timeAsDouble() - double(Time::fixedTime()));
    float alpha = std::clamp(since / step, 0.0f, 1.0f);
    for (auto& bp : w.bodies) {
        BodyState& b = *bp;
        Rigidbody* rb = b.rb;
        if (rb->interpolation == RigidbodyInterpolation::None || b.kinematic || !b.body || !b.body->isActive()) continue;
        Transform* t = rb->transform();
        w.FoldCodeMove(b);  // code turned or moved it this frame: keep that, and smooth on
        Vec3 p;
        Quat q;
        if (rb->interpolation == RigidbodyInterpolation::Interpolate) {
            p = glm::mix(b.prevPos, b.currPos, alpha);
            q = glm::slerp(b.prevRot, b.currRot, alpha);
        } else {
            float ahead = alpha * step;
            p = b.currPos + Gl(b.body->getLinearVelocity()) * ahead;
            Vec3 w3 = Gl(b.body->getAngularVelocity());
            float angle = glm::length(w3) * ahead;
            q = angle > 1e-6f ? glm::normalize(glm::angleAxis(angle, w3 / glm::length(w3)) * b.currRot) : b.currRot;
        }
        t->SetPositionAndRotation(p, q);
        b.writtenPos = t->position();
        b.writtenRot = t->rotation();
        b.poseKey = ChainKey(t, nullptr);
    }
}

}  // namespace engine
