// Bullet shapes for colliders, and the small stateless callbacks Bullet calls for filtering
// and surface materials (they read everything from the objects' user pointers).
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "internal/BulletWorld.h"

namespace engine::physics_detail {

namespace {
constexpr float kBoxMargin = 0.04f;          // Bullet's default convex margin, metres
constexpr float kStaticFrictionSpeed = 0.05f;  // m/s: slower tangential motion counts as resting

float MaterialCombine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb) {
    return PhysicsMaterial::Combine(a, ma, b, mb);
}

Vec3 VelocityAt(const btCollisionObject* obj, const btVector3& point) {
    const btRigidBody* rb = btRigidBody::upcast(obj);
    if (!rb) return Vec3(0.0f);
    return Gl(rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition()));
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                    int, int) {
    CombineMaterials(cp, ColliderOfWrapper(w0), w0->getCollisionObject(), ColliderOfWrapper(w1),
                     w1->getCollisionObject());
    return true;
}

bool LayersTouch(const ColliderState* a, const ColliderState* b) {
    if (!a || !b) return true;
    return (a->layerBit & b->mask) != 0 && (b->layerBit & a->mask) != 0;
}

// Children of one compound may sit on different layers: filter each child pair.
bool ChildPairWanted(const btCollisionShape* s0, const btCollisionShape* s1) {
    return LayersTouch(ShapeOwner(s0), ShapeOwner(s1));
}
}  // namespace

// Friction and bounce of a contact point from the two colliders' materials. A contact at rest
// uses the static friction, a sliding one the dynamic friction.
void CombineMaterials(btManifoldPoint& cp, const ColliderState* a, const btCollisionObject* objA, const ColliderState* b,
                      const btCollisionObject* objB) {
    MaterialValues ma = a ? a->material : MaterialValues{};
    MaterialValues mb = b ? b->material : MaterialValues{};
    btVector3 p = cp.getPositionWorldOnB();
    Vec3 rel = VelocityAt(objA, p) - VelocityAt(objB, p);
    Vec3 n = Gl(cp.m_normalWorldOnB);
    Vec3 tangential = rel - n * glm::dot(rel, n);
    bool resting = glm::length(tangential) < kStaticFrictionSpeed;
    cp.m_combinedFriction = std::max(
        0.0f, MaterialCombine(resting ? ma.staticFriction : ma.dynamicFriction, ma.frictionCombine,
                              resting ? mb.staticFriction : mb.dynamicFriction, mb.frictionCombine));
    cp.m_combinedRestitution =
        std::clamp(MaterialCombine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine), 0.0f, 1.0f);
}

void InstallBulletCallbacks() {
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairWanted;
    gCompoundCompoundChildShapePairCallback = &ChildPairWanted;
}

void BuildShape(ColliderState& s) {
    const ScaledShape& sh = s.scaled;
    s.meshArray.reset();
    switch (sh.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(Bt(sh.halfExtents));
            float smallest = std::min({sh.halfExtents.x, sh.halfExtents.y, sh.halfExtents.z});
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));  // thin boxes keep their outer size
            s.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: s.shape = std::make_unique<btSphereShape>(sh.radius); break;
        case ShapeKind::Capsule: {
            float straight = 2 * sh.halfHeight;
            if (sh.direction == 0)
                s.shape = std::make_unique<btCapsuleShapeX>(sh.radius, straight);
            else if (sh.direction == 2)
                s.shape = std::make_unique<btCapsuleShapeZ>(sh.radius, straight);
            else
                s.shape = std::make_unique<btCapsuleShape>(sh.radius, straight);
            break;
        }
        case ShapeKind::Mesh: {
            // glm::vec3 is three packed floats, so the arrays are handed to Bullet as they are.
            static_assert(sizeof(Vec3) == 3 * sizeof(float));
            s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(sh.indices.size() / 3), const_cast<int*>(sh.indices.data()), int(3 * sizeof(int)),
                int(sh.vertices.size()), const_cast<float*>(&sh.vertices[0].x), int(sizeof(Vec3)));
            s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
            break;
        }
    }
    s.shape->setUserPointer(&s);
}

float ShapeVolume(const ScaledShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeKind::Sphere: return 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius;
        case ShapeKind::Capsule:
            return 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius +
                   math::kPi * s.radius * s.radius * 2 * s.halfHeight;
        case ShapeKind::Mesh: return 0;
    }
    return 0;
}

ColliderState* ShapeOwner(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderState*>(shape->getUserPointer()) : nullptr;
}

BodyState* BodyOf(const btCollisionObject* obj) {
    switch (obj->getUserIndex()) {
        case kOwnerBody: return static_cast<BodyState*>(obj->getUserPointer());
        case kOwnerCollider: return static_cast<ColliderState*>(obj->getUserPointer())->body;
        default: return nullptr;
    }
}

ColliderState* OwnColliderOf(const btCollisionObject* obj) {
    return obj->getUserIndex() == kOwnerCollider ? static_cast<ColliderState*>(obj->getUserPointer()) : nullptr;
}

bool IsTriggerObject(const btCollisionObject* obj) {
    const ColliderState* s = OwnColliderOf(obj);
    return s && s->trigger;
}

ColliderState* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (ColliderState* s = ShapeOwner(p->getCollisionShape())) return s;
    return OwnColliderOf(w->getCollisionObject());
}

uint64_t ChainKey(const Transform* t, const Transform* stop) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (; t && t != stop; t = t->parent()) {
        mix(reinterpret_cast<uintptr_t>(t));
        mix(t->version());
    }
    return h;
}

// Both directions of the layer test, on the unsigned bits, then the pair rules: parts of one
// body never meet; two static colliders never meet; two solid colliders meet only when one of
// them is a dynamic body (static and kinematic solids pass through each other).
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    uint32_t g0 = FromBtBits(p0->m_collisionFilterGroup), m0 = FromBtBits(p0->m_collisionFilterMask);
    uint32_t g1 = FromBtBits(p1->m_collisionFilterGroup), m1 = FromBtBits(p1->m_collisionFilterMask);
    if ((g0 & m1) == 0 || (g1 & m0) == 0) return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    BodyState* ba = BodyOf(a);
    BodyState* bb = BodyOf(b);
    if (!ba && !bb) return false;
    if (ba == bb) return false;
    if (IsTriggerObject(a) || IsTriggerObject(b)) return true;
    return (ba && !ba->kinematic) || (bb && !bb->kinematic);
}

}  // namespace engine::physics_detail
