// Where each collider belongs (static, a child of a body's compound, a trigger following a
// body) and the Bullet objects built for it: compounds, mass properties, filters.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// The vertex and index pointers are not compared, because Resolve clears them in the stored copy;
// new mesh data shows only through version.
bool SameShapeInputs(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.version == b.version;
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


}  // namespace

// Starts at the object itself and climbs, so the nearest body wins. A Rigidbody without a state is
// passed over and the climb goes on.
BodyState* PhysicsWorld::Impl::FindBody(GameObject* go) const {
    for (Transform* t = go->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (BodyState* b = Access::State(*rb)) return b;
    return nullptr;
}

// Settles queued changes in dependency order: new bodies mark colliders dirty, resolving colliders
// marks bodies for rebuild, and bodies are built last from their final child lists. SyncTransforms
// calls it again after SyncColliders to take in what that marked.
void PhysicsWorld::Impl::Flush() {
    if (!newBodies.empty()) {
        auto fresh = std::move(newBodies);
        newBodies.clear();
        for (BodyState* b : fresh) {
            MarkRebuild(*b);
            // A new body may take over colliders that were static or belonged to a body higher up,
            // so everything below it is resolved again. Colliders under a nested body still go to
            // that one, as FindBody stops at the nearest.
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
        // The list is moved out before the loop, so a collider queued meanwhile lands in a fresh
        // list and gets another round instead of invalidating the iteration.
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

// Only sets flags, so several changes to a body before the next Flush or SyncBodies cost a single
// BuildBody.
void PhysicsWorld::Impl::MarkRebuild(BodyState& b) {
    b.needsBuild = true;
    bodiesDirty = true;
}

// Undoes what Resolve built and leaves the collider belonging nowhere. The shape is released last,
// because the compound and the collision object hold plain pointers to it.
void PhysicsWorld::Impl::Detach(ColliderState& s) {
    if (BodyState* b = s.body) {
        if (s.childIndex >= 0) {
            if (b->compound && s.shape) b->compound->removeChildShape(s.shape.get());
            // The later children's childIndex values are now out of date. needsBuild keeps
            // SyncPose from using them until BuildBody numbers the children again.
            b->children.erase(std::remove(b->children.begin(), b->children.end(), &s), b->children.end());
            MarkRebuild(*b);
        }
    }
    // Must run while s.body is still set, since RemoveOwnObject uses it to leave the followers
    // list.
    if (s.object) RemoveOwnObject(s);
    s.body = nullptr;
    s.childIndex = -1;
    s.built = false;
    s.shape.reset();
    s.meshArray.reset();
}

// Needs s.shape, s.local, s.body, s.trigger and the filter bits already set. With a body, the
// object follows it and s.local is relative to the body; without one, it is static and s.local is
// the world pose.
void PhysicsWorld::Impl::AddOwnObject(ColliderState& s) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    obj->setUserIndex(kOwnerCollider);
    obj->setUserPointer(&s);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still reports overlaps for such an object but applies no contact forces.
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
    // Step refreshes bounds and pairs for triggers only while this count is above zero, so it must
    // match RemoveOwnObject exactly.
    if (s.trigger) ++triggerObjects;
    s.object = std::move(obj);
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderState& s) {
    world.removeCollisionObject(s.object.get());
    // Reads the trigger flag as it was when the object was added, which is why Resolve detaches
    // before it copies isTrigger again.
    if (s.trigger) --triggerObjects;
    if (s.body) {
        auto& f = s.body->followers;
        f.erase(std::remove(f.begin(), f.end(), &s), f.end());
    }
    s.object.reset();
}

// ShapeInputsChanged without building the shape: the fields of the collider's own kind against
// its packed snapshot.
namespace {
// Non-zero when a and b differ bit for bit: no branch per float (and no NaN test), where the
// scan of every collider each step spends its time.
uint32_t Diff(float a, float b) { return std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b); }
// 0.0 and -0.0 are equal as floats but differ here in the sign bit, so swapping one for the other
// counts as a change.
uint32_t Diff(const Vec3& a, const Vec3& b) { return Diff(a.x, b.x) | Diff(a.y, b.y) | Diff(a.z, b.z); }
}  // namespace

// The collider's designer fields against its snapshot, bit for bit (a NaN written over a NaN is
// no change).
bool PhysicsWorld::Impl::FieldsChanged(const FieldSnapshot& f) const {
    const Collider* c = f.collider;
    // Only gaining or losing a material counts here; changed values inside a material are picked
    // up by ScanFields without a rebuild.
    uint32_t changed = uint32_t(c->isTrigger != f.trigger) | uint32_t((c->material != nullptr) != f.customMaterial);
    switch (f.kind) {
        case ShapeKind::Box: {
            // The cast relies on f.kind having been taken from this same collider by TakeSnapshot.
            auto* b = static_cast<const BoxCollider*>(c);
            return (changed | Diff(b->center, f.center) | Diff(b->size, f.size)) != 0;
        }
        case ShapeKind::Sphere: {
            auto* b = static_cast<const SphereCollider*>(c);
            return (changed | Diff(b->center, f.center) | Diff(b->radius, f.radius)) != 0;
        }
        case ShapeKind::Capsule: {
            auto* b = static_cast<const CapsuleCollider*>(c);
            return (changed | Diff(b->center, f.center) | Diff(b->radius, f.radius) | Diff(b->height, f.height) |
                    uint32_t(b->direction != f.direction)) != 0;
        }
        case ShapeKind::Mesh: return changed || c->shape().version != f.version;
    }
    return true;
}

// A linear scan of the packed snapshots, beside FieldsChanged so that it is inlined: no virtual
// call, no shape built, the collider's own state and material read only when they may have changed.
void PhysicsWorld::Impl::ScanFields() {
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldSnapshot& f = fields[i];
        if (FieldsChanged(f)) {
            // A dirty collider is already queued for the next Flush, so resolving it here would do
            // the work twice. Resolve renews the snapshot in place, so the next scan finds no
            // difference.
            if (!f.state->dirty) Resolve(*f.state);
            continue;
        }
        if (!f.customMaterial) continue;
        ColliderState& s = *f.state;
        if (s.dirty || !s.built) continue;
        MaterialValues m = MaterialOf(*s.collider);
        if (m != s.material) {
            s.material = m;
            // New friction or bounce values need no new shape: Step sees this flag and recombines
            // materials before simulating.
            materialsChanged = true;
        }
    }
}

// Copies from s.input and s.trigger, so both must be current. Resolve calls it before the
// degenerate check, so a rejected collider is not resolved again on every scan, only once a field
// or its pose changes.
void PhysicsWorld::Impl::TakeSnapshot(const ColliderState& s) {
    FieldSnapshot& f = fields[s.slot];
    f.collider = s.collider;
    f.state = const_cast<ColliderState*>(&s);
    f.kind = s.input.kind;
    f.trigger = s.trigger;
    f.customMaterial = s.collider->material != nullptr;
    f.direction = s.input.direction;
    f.center = s.input.center;
    f.size = s.input.size;
    f.radius = s.input.radius;
    f.height = s.input.height;
    f.version = s.input.version;
}

// Asks the collider for its whole shape and compares floats by value, so unlike in FieldsChanged a
// NaN field counts as changed on every call.
bool PhysicsWorld::Impl::ShapeInputsChanged(const ColliderState& s) const {
    return !SameShapeInputs(s.input, s.collider->shape()) || s.collider->isTrigger != s.trigger;
}

// Works out where a collider belongs (static, part of a body, or a trigger following a body)
// and builds it there; a degenerate collider is left out with one warning.
void PhysicsWorld::Impl::Resolve(ColliderState& s) {
    // Comes first because detaching needs the old body, trigger flag and shape, which the lines
    // below overwrite.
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
    TakeSnapshot(s);
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    s.lossyScale = t->lossyScale();

    BodyState* body = FindBody(go);
    // A mesh stays static even below a body. The warning comes once, and only for a non-kinematic
    // body. SyncPose makes the same choice of owner; if the two disagreed, it would resolve the
    // collider on every pose change.
    if (sh.kind == ShapeKind::Mesh && body) {
        if (!body->rb->isKinematic && !s.warnedMeshOnBody) {
            s.warnedMeshOnBody = true;
            Log::Warning("MeshCollider on '" + t->Path() + "' is static: the Rigidbody on '" +
                         body->rb->transform()->Path() + "' does not carry it");
        }
        body = nullptr;
    }
    // Stored before the degenerate check, so SyncPose retries a rejected collider only when its
    // transform chain has changed.
    s.poseKey = ChainKey(t, body ? body->rb->transform() : nullptr);

    std::string why = DegenerateReason(sh, s.lossyScale, pos, rot);
    if (!why.empty()) {
        if (c->NoteDegenerate(why)) Log::Warning(c->TypeName() + " on '" + t->Path() + "' is ignored: " + why);
        // Leaves the collider detached with built still false, the state in which SyncLayer and
        // RefreshFilters skip it.
        return;
    }
    c->NoteDegenerate("");
    s.scaled = ScaleShape(sh, s.lossyScale);
    BuildShape(s);

    // The offset turns with the object: at (10, 0, 0), rotated 90 degrees about Y, an offset of
    // (1, 0, 0) puts the shape at (10, 0, -1).
    btTransform world = Bt(pos + rot * s.scaled.offset, rot);
    if (body) {
        Transform* bt = body->rb->transform();
        // Relative to the body's transform, not to its centre of mass, which BuildBody subtracts
        // later because it shifts with the set of children.
        s.local = Bt(bt->position(), bt->rotation()).inverse() * world;
        s.body = body;
        // Solid colliders join the compound and add to its mass. Triggers get an object of their
        // own, so they neither push nor weigh anything.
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

// Bullet keeps a body's origin at its centre of mass, so the offset is undone here: with com (0,
// 1, 0), an unrotated body at (5, 3, 0) means an object at (5, 2, 0). Before the Bullet body
// exists, the transform serves instead.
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
    // The filter is the union over the children: layers 3 and 8 give the group 8 + 256 = 264. It
    // lets a pair through if any one child might touch, so it is coarser than a test per child.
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
        // Volumes 3 and 1 with mass 8 give the children 6 and 2; if no child has volume, the mass
        // is split evenly.
        float share = total > 0 ? ShapeVolume(c->scaled) / total : 1.0f / float(b.children.size());
        float m = mass * share;
        btVector3 li(0, 0, 0);
        c->shape->calculateLocalInertia(m, li);
        glm::mat3 r = glm::mat3_cast(Gl(c->local.getRotation()));
        glm::mat3 diag(0.0f);
        diag[0][0] = li.x();
        diag[1][1] = li.y();
        diag[2][2] = li.z();
        // Turns the child's own diagonal inertia into the body's axes.
        inertia += r * diag * glm::transpose(r);
        Vec3 d = Gl(c->local.getOrigin()) - b.com;
        // Parallel axis theorem: m = 2 at d = (0, 3, 0) adds 18 about X and Z and nothing about Y.
        // It reads b.com, so BuildBody has to set that first.
        inertia += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    // Bullet takes a zero inertia as an axis that cannot turn, hence the small floor.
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
        // Must run before the body leaves the world, since FoldCodeMove does nothing outside it,
        // and before b.com changes, since it places the body with the old one. The velocities are
        // read afterwards because folding may reduce them.
        FoldCodeMove(b);
        pos = b.currPos;
        rot = b.currRot;
        linVel = b.body->getLinearVelocity();
        angVel = b.body->getAngularVelocity();
    }
    // Bullet sorts bodies and stores their filter bits when they are added, so the body is out of
    // the world while shape, mass and filter change.
    RemoveBodyFromWorld(b);

    float volume = 0;
    Vec3 weighted(0.0f);
    for (ColliderState* c : b.children) {
        float v = ShapeVolume(c->scaled);
        volume += v;
        weighted += v * Gl(c->local.getOrigin());
    }
    // Average of the child positions weighted by volume: volume 1 at the origin and volume 3 at
    // (4, 0, 0) give (3, 0, 0).
    b.com = volume > 0 ? weighted / volume : Vec3(0.0f);

    // The argument turns on Bullet's bounding tree over the children, used here from nine children
    // on.
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderState* c = b.children[i];
        c->childIndex = int(i);
        compound->addChildShape(Offset(-b.com) * c->local, c->shape.get());
    }
    if (!b.body) {
        // Mass 1 is only a starting value; ApplyBodyProperties sets the real one below. The Bullet
        // body is made once and reused by later rebuilds.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kOwnerBody);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(compound.get());
    }
    // The old compound is freed here, after the body has been pointed at the new one.
    b.compound = std::move(compound);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btTransform pose = Bt(pos, rot) * Offset(b.com);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Passing true pushes every property. It has to precede the velocities below, which depend on
    // the kinematic state and the axis factors set in it.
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
    // The smallest child decides: a box with half extents (0.5, 1, 2) and a sphere of radius 0.3
    // give a threshold of 0.3 and a swept radius of 0.15. Without children both are 0, which turns
    // continuous detection off.
    b.body->setCcdMotionThreshold(inner);
    b.body->setCcdSweptSphereRadius(inner * 0.5f);
    AddBodyToWorld(b);
    b.body->activate(true);
    for (ColliderState* f : b.followers) {
        // Followers use the object pose without com, as their local poses are relative to the
        // transform.
        f->object->setWorldTransform(Bt(pos, rot) * f->local);
        world.updateSingleAabb(f->object.get());
    }

    b.needsBuild = false;
    b.poseKey = ChainKey(t, nullptr);
    // The transform is recorded as it stands, not written, so FoldCodeMove measures later code
    // moves from here. Equal previous and current poses keep interpolation from blending in an
    // older one.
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
    // Written as a negation so that NaN is caught along with zero and negative mass. The
    // replacement of 1 is also what gets compared below, so a bad mass does not look like a change
    // on every call.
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
            // Keeps a kinematic body from falling asleep. Going back to dynamic needs the forced
            // state below, because Bullet's ordinary activation does not override this one.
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
        // Step sets the world's gravity each time, and without this flag Bullet would overwrite
        // the body's own value, including the zero used when useGravity is off.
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
            // With drag 1 and dt 0.02, a step should scale velocity by 1 / 1.02 = 0.9804; raised
            // to the power 50 that is about 0.3715, so d is about 0.6285. The result depends on
            // dt, hence dampingStep in the check above.
            return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
        };
        body->setDamping(damping(b.drag), damping(b.angularDrag));
    }
    if (fresh || rb->constraints != b.constraints) {
        RigidbodyConstraints c = rb->constraints;
        // A fresh build also enters this block, but only a real change of constraints wakes the
        // body here.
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
            // Removes motion already present along newly frozen axes: freezing position Y gives
            // the factor (1, 0, 1) and drops the vertical velocity.
            body->setLinearVelocity(body->getLinearVelocity() * lf);
            body->setAngularVelocity(body->getAngularVelocity() * af);
        }
    }
}

// Cheap when the matrix is unchanged. Otherwise it touches only built colliders whose mask
// differs; the unbuilt ones take theirs in Resolve.
void PhysicsWorld::Impl::RefreshFilters() {
    if (settings->matrixVersion() == matrixVersion) return;
    matrixVersion = settings->matrixVersion();
    for (auto& c : colliders) {
        if (!c->built) continue;
        uint32_t mask = settings->CollisionMask(c->layer);
        if (mask == c->mask) continue;
        c->mask = mask;
        if (c->object) {
            // Bullet stores the filter bits when an object is added, so a new mask takes removing
            // and adding it again. A body's child shares the body's filter, so there the body is
            // rebuilt.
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
            // Only dynamic bodies are woken; static colliders, followers and kinematic bodies pass
            // by. Returning true lets the search go on to the next overlap.
            if (o->getUserIndex() == kOwnerBody && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    // Widens the box by 0.1 on each side, so bodies resting with a small gap are found too.
    btVector3 slack(0.1f, 0.1f, 0.1f);
    broadphase.aabbTest(lo - slack, hi + slack, waker);
}

// Forgets each remembered trigger and touch pair that has this id on either side. It only erases
// and delivers no events itself.
void PhysicsWorld::Impl::DropPairs(uint64_t id) {
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
        it = it->first.first == id || it->first.second == id ? triggerPairs.erase(it) : std::next(it);
    touchPairs.erase(std::remove_if(touchPairs.begin(), touchPairs.end(),
                                    [id](const PairKey& k) { return k.first == id || k.second == id; }),
                     touchPairs.end());
}

}  // namespace engine
