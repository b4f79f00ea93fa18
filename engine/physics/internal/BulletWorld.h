#pragma once
// The Bullet side of PhysicsWorld. Private to engine/physics: no other folder includes it.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Bt(const Vec3& p, const Quat& q) { return btTransform(Bt(q), Bt(p)); }
inline btTransform Offset(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), Bt(v)); }

// Layer bits are unsigned; Bullet keeps group and mask as signed int. Always go through these.
inline int ToBtBits(uint32_t bits) { return std::bit_cast<int>(bits); }
inline uint32_t FromBtBits(int bits) { return std::bit_cast<uint32_t>(bits); }

// btCollisionObject::getUserIndex() tells what getUserPointer() points at.
enum OwnerKind : int { kOwnerNone = 0, kOwnerCollider = 1, kOwnerBody = 2 };

struct MaterialValues {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;
    bool operator==(const MaterialValues&) const = default;
};

// What the collider's material asks for; the defaults without one.
inline MaterialValues MaterialOf(const Collider& c) {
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

struct BodyState;

struct ColliderState final : TransformWatcher {
    Collider* collider = nullptr;  // valid while registered
    PhysicsWorld::Impl* world = nullptr;
    Transform* watched = nullptr;  // the collider's own transform, watched while registered
    bool moved = false;            // queued in Impl::movedColliders
    Ref<Collider> ref;
    uint64_t id = 0;    // the collider's instance id: the stable order of query results
    size_t slot = 0;    // index in Impl::colliders
    bool dirty = true;  // where it belongs must be worked out again

    BodyState* body = nullptr;  // the body it is part of (compound child) or follows (trigger)
    int childIndex = -1;        // in body->compound when a compound child
    std::unique_ptr<btCollisionObject> object;  // its own object: static colliders and triggers
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;  // points into scaled's arrays
    ScaledShape scaled;
    bool built = false;  // false while degenerate: nothing of it is in the simulation

    // Inputs it was last built from, to notice changes.
    ColliderShape input;
    unsigned meshVersion = 0;
    bool trigger = false;
    Vec3 lossyScale{1.0f};
    uint64_t poseKey = 0;  // transforms from the collider up to its body (or the root)
    btTransform local = btTransform::getIdentity();  // shape pose in its body's object frame

    int layer = 0;
    uint32_t layerBit = 1;
    uint32_t mask = ~0u;
    MaterialValues material;
    bool warnedMeshOnBody = false;

    bool inOwnObject() const { return object != nullptr; }
    void OnTransformChanged(Transform&) override;
};

struct BodyState {
    Rigidbody* rb = nullptr;  // valid while registered
    Ref<Rigidbody> ref;
    uint64_t id = 0;
    size_t slot = 0;
    bool needsBuild = true;  // the compound or the mass properties must be rebuilt

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> children;   // compound order
    std::vector<ColliderState*> followers;  // attached triggers
    bool inWorld = false;
    uint32_t group = 0, mask = 0;
    Vec3 com{0.0f};  // centre of mass in the body object's frame, metres

    // Properties as applied to Bullet.
    float mass = 0;
    bool kinematic = false;
    bool useGravity = true;
    float drag = -1, angularDrag = -1;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vec3 gravity{0.0f};
    float dampingStep = -1;  // the step the damping factors were computed for
    bool warnedMass = false;

    // Pose bookkeeping (the body object's pose, not the centre of mass).
    uint64_t poseKey = 0;
    Vec3 writtenPos{0.0f};
    Quat writtenRot{1, 0, 0, 0};
    Vec3 prevPos{0.0f}, currPos{0.0f};
    Quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
    bool movedByStep = false;  // the pose written last came from a step (not from code)
    Vec3 preStepVelocity{0.0f};
    Vec3 frozenPos{0.0f};
    Quat frozenRot{1, 0, 0, 0};
};

// The designer fields a collider was last built from, packed one after another for every
// collider so that the per-step check for plain field assignments is a linear scan.
struct FieldSnapshot {
    const Collider* collider = nullptr;
    ColliderState* state = nullptr;
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
    bool customMaterial = false;  // a material asset: its values are compared too
    int direction = 1;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    float radius = 0.5f, height = 2.0f;
    unsigned version = 0;  // mesh
};

// Pair of collider states by instance id, lower first: the key of trigger and touch tables.
using PairKey = std::pair<uint64_t, uint64_t>;
struct PairEntry {
    Ref<Collider> a, b;
};

struct TouchKey {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
    int manifold;  // index in the dispatcher this step
};

struct PendingEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Ref<Collider> self, other;
    Ref<GameObject> bodyObject;  // self's Rigidbody object when not self's own object
    Collision collision;
};

// The world's view of the components' private bookkeeping.
struct Access {
    static ColliderState*& State(Collider& c) { return c.state_; }
    static PhysicsWorld*& World(Collider& c) { return c.world_; }
    static BodyState*& State(Rigidbody& r) { return r.state_; }
    static PhysicsWorld*& World(Rigidbody& r) { return r.world_; }
    // Pending inputs and step results of a Rigidbody.
    struct Inputs {
        Rigidbody& r;
        Vec3& velocity() { return r.velocity_; }
        Vec3& angularVelocity() { return r.angularVelocity_; }
        bool& velocitySet() { return r.velocitySet_; }
        bool& angularVelocitySet() { return r.angularVelocitySet_; }
        Vec3& force() { return r.force_; }
        Vec3& acceleration() { return r.acceleration_; }
        Vec3& impulse() { return r.impulse_; }
        Vec3& velocityChange() { return r.velocityChange_; }
        Vec3& torque() { return r.torque_; }
        Vec3& angularAcceleration() { return r.angularAcceleration_; }
        Vec3& angularImpulse() { return r.angularImpulse_; }
        Vec3& angularVelocityChange() { return r.angularVelocityChange_; }
        bool& hasMovePosition() { return r.hasMovePosition_; }
        bool& hasMoveRotation() { return r.hasMoveRotation_; }
        Vec3& movePosition() { return r.movePosition_; }
        Quat& moveRotation() { return r.moveRotation_; }
        bool& sleeping() { return r.sleeping_; }
        bool& sleepRequest() { return r.sleepRequest_; }
        bool& wakeRequest() { return r.wakeRequest_; }
        bool& simulated() { return r.simulated_; }
        Vec3& bodyPosition() { return r.bodyPosition_; }
        Quat& bodyRotation() { return r.bodyRotation_; }
        Vec3& centerOfMass() { return r.centerOfMass_; }
    };
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    std::shared_ptr<PhysicsSettings> settings;
    uint32_t matrixVersion = ~0u;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    physics_detail::PairFilter filter;

    std::vector<std::unique_ptr<physics_detail::ColliderState>> colliders;
    std::vector<physics_detail::FieldSnapshot> fields;  // fields[i] belongs to colliders[i]
    std::vector<std::unique_ptr<physics_detail::BodyState>> bodies;
    std::vector<physics_detail::ColliderState*> dirtyColliders;
    std::vector<physics_detail::ColliderState*> movedColliders;  // pose may have changed since the last sync
    size_t poseSyncs = 0;  // colliders whose pose the syncs have looked at, ever
    std::vector<physics_detail::BodyState*> newBodies;
    int triggerObjects = 0;    // triggers in the simulation
    bool bodiesDirty = false;  // some body waits for BuildBody
    bool materialsChanged = false;  // a collider's material changed: recombine existing contacts

    std::map<physics_detail::PairKey, physics_detail::PairEntry> triggerPairs;  // overlapping now
    std::vector<physics_detail::PairKey> touchPairs;  // touching now, sorted
    std::vector<physics_detail::TouchKey> touchScratch;
    std::vector<physics_detail::PendingEvent> events;

    // structure (PhysicsStructure.cpp)
    void Flush();
    void Resolve(physics_detail::ColliderState& s);
    void Detach(physics_detail::ColliderState& s);
    void AddOwnObject(physics_detail::ColliderState& s);
    void RemoveOwnObject(physics_detail::ColliderState& s);
    void BuildBody(physics_detail::BodyState& b);
    void AddBodyToWorld(physics_detail::BodyState& b);
    void RemoveBodyFromWorld(physics_detail::BodyState& b);
    void ApplyBodyProperties(physics_detail::BodyState& b, float dt, bool fresh = false);
    void MarkRebuild(physics_detail::BodyState& b);
    physics_detail::BodyState* FindBody(GameObject* go) const;
    void RefreshFilters();
    void WakeAround(const btCollisionObject& obj);
    void DropPairs(uint64_t colliderId);
    btTransform BodyObjectPose(const physics_detail::BodyState& b) const;
    bool ShapeInputsChanged(const physics_detail::ColliderState& s) const;

    // keeping Bullet in step with the transforms (PhysicsStep.cpp)
    void SyncColliders();
    void SyncPose(physics_detail::ColliderState& s);
    void SyncLayer(physics_detail::ColliderState& s);
    bool FieldsChanged(const physics_detail::FieldSnapshot& f) const;
    void ScanFields();  // every collider's designer fields against its snapshot
    void TakeSnapshot(const physics_detail::ColliderState& s);
    void SyncBodies();
    void ApplyInputs(physics_detail::BodyState& b, float dt);
    void FoldCodeMove(physics_detail::BodyState& b);
    void DropUndoneVelocity(physics_detail::BodyState& b, const Vec3& shift);
    void WriteBack(physics_detail::BodyState& b);
    void PlaceFollowers(physics_detail::BodyState& b);

    // contacts (PhysicsContacts.cpp)
    void RecombineMaterials();
    void FindTriggerPairs();
    void FindTouches();
    void DeliverEvents();

    physics_detail::ColliderState* ColliderAt(const btCollisionObject* obj, int childIndex) const;
};

}  // namespace engine

namespace engine::physics_detail {

// Shapes (BulletShapes.cpp).
void BuildShape(ColliderState& s);
float ShapeVolume(const ScaledShape& s);
ColliderState* ShapeOwner(const btCollisionShape* shape);
// The collider a wrapper stands for: the compound child, the static or trigger collider, or
// the mesh collider a triangle came from.
ColliderState* ColliderOfWrapper(const btCollisionObjectWrapper* w);
BodyState* BodyOf(const btCollisionObject* obj);
ColliderState* OwnColliderOf(const btCollisionObject* obj);
bool IsTriggerObject(const btCollisionObject* obj);
uint64_t ChainKey(const Transform* t, const Transform* stop);
void InstallBulletCallbacks();
void CombineMaterials(btManifoldPoint& cp, const ColliderState* a, const btCollisionObject* objA, const ColliderState* b,
                      const btCollisionObject* objB);

}  // namespace engine::physics_detail
