// Ray casts and sphere overlaps against the physics world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Also turns the default infinite maxDistance into a finite end point, which hit fractions need.
constexpr float kMaxRayLength = 1e5f;  // metres: "unlimited" rays stop here (and at the world's bounds)

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Which colliders a query may report: layer bits and trigger volumes.
struct QueryFilter {
    // Layer bits in the engine's numbering; Object converts Bullet's filter group back before
    // comparing.
    uint32_t mask;
    bool triggers;
    // Coarse test on a whole Bullet object, made before any shape is tested. A body can hold
    // several colliders, so a result still has to pass Collider below.
    bool Object(const btBroadphaseProxy* p) const {
        if ((FromBtBits(p->m_collisionFilterGroup) & mask) == 0) return false;
        return triggers || !IsTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    // Exact test on the one collider that was hit. Null, which ColliderAt gives for a child index
    // it can't resolve, is refused here, so callers need no check of their own.
    bool Collider(const ColliderState* c) const { return c && (c->layerBit & mask) != 0 && (triggers || !c->trigger); }
};

bool HitsTriggers(const PhysicsSettings& s, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
}

// The collider a ray result stands for, and its triangle when it is a mesh.
ColliderState* RayCollider(const PhysicsWorld::Impl& w, const btCollisionWorld::LocalRayResult& r, int& triangle) {
    // Bullet puts a compound's child index in the same field as a mesh's triangle index. The value
    // therefore always goes to ColliderAt, but is passed on as a triangle only when the collider
    // found is a mesh.
    triangle = -1;
    const btCollisionObject* obj = r.m_collisionObject;
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = w.ColliderAt(obj, index);
    if (c && c->input.kind == ShapeKind::Mesh) triangle = index;
    return c;
}

// The fraction runs from 0 at the ray's start to 1 at its end; MakeHit turns it into metres.
struct RayHitRecord {
    ColliderState* collider = nullptr;
    float fraction = 1;
    btVector3 normal{0, 1, 0};
    int triangle = -1;
};

// Box hits from WorldRay arrive already in world space, while Bullet's own tests may give the
// normal in the object's frame. A near-zero normal is returned as it is, since normalizing it
// would divide by about zero.
btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return n.fuzzyZero() ? n : n.normalized();
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    QueryFilter filter;
    RayHitRecord best;
    ClosestRay(const PhysicsWorld::Impl& world, QueryFilter f) : w(world), filter(f) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Object(p); }
    // Lowering m_closestHitFraction lets later tests skip whatever lies farther away. The strict
    // comparison keeps the first of two equally near hits.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle;
        ColliderState* c = RayCollider(w, r, triangle);
        if (!filter.Collider(c) || !(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = {c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), triangle};
        return r.m_hitFraction;
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& w;
    QueryFilter filter;
    std::vector<RayHitRecord> hits;
    AllRay(const PhysicsWorld::Impl& world, QueryFilter f) : w(world), filter(f) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Object(p); }
    // Keeps one record per collider. m_closestHitFraction is left at its starting value of 1, so a
    // near hit never hides the colliders behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle;
        ColliderState* c = RayCollider(w, r, triangle);
        if (!filter.Collider(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        auto it = std::find_if(hits.begin(), hits.end(), [c](const RayHitRecord& h) { return h.collider == c; });
        RayHitRecord rec{c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), triangle};
        if (it == hits.end())
            hits.push_back(rec);
        else if (rec.fraction < it->fraction)
            *it = rec;  // a mesh reports each triangle: keep its nearest
        return m_closestHitFraction;
    }
};

// dir must be the unit direction and length the clipped length the ray was cast with, both from
// PrepareRay. A fraction of 0.25 on a 40 m ray gives a distance of 10 m; using the caller's
// maxDistance instead would give a wrong distance.
RaycastHit MakeHit(const RayHitRecord& r, const Vec3& origin, const Vec3& dir, float length) {
    RaycastHit h;
    h.distance = r.fraction * length;
    h.point = origin + dir * h.distance;
    h.normal = Gl(r.normal);
    h.collider = r.collider->ref;
    h.triangleIndex = r.triangle;
    if (BodyState* b = r.collider->body) {
        h.rigidbody = b->ref;
        h.transform = Ref<Transform>(b->rb->transform());
    } else {
        h.transform = Ref<Transform>(r.collider->collider->transform());
    }
    return h;
}

// Length of the part of the ray that can meet anything: up to maxDistance and inside the
// bounds of everything in the world. 0 when the ray misses those bounds.
float UsableLength(btBroadphaseInterface& bp, const Vec3& origin, const Vec3& dir, float maxDistance) {
    float far = std::min(maxDistance, kMaxRayLength);
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    float near = 0;
    for (int a = 0; a < 3; ++a) {
        float o = origin[a], d = dir[a], mn = lo[a] - 0.1f, mx = hi[a] + 0.1f;
        // A ray parallel to this pair of planes can't be divided by d: it either misses outright
        // or is not limited by this axis.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn || o > mx) return 0;
            continue;
        }
        float t0 = (mn - o) / d, t1 = (mx - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        // near starts at 0, so bounds wholly behind the origin end up with far below near and
        // count as a miss.
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return 0;
    }
    return far;
}

// Sets dir and length only as far as it gets, so callers may use them only when it returns true.
// The negated comparison also turns away a NaN maxDistance, and the length check stops a zero
// direction before the division.
bool PrepareRay(btBroadphaseInterface& bp, const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir,
                float& length) {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    dir = direction / len;
    length = UsableLength(bp, origin, dir, maxDistance);
    return length > 0;
}

// A ray against the world's objects: the broadphase finds the candidates, a box (the static city,
// trigger volumes) is met by a slab test in its own frame, everything else by Bullet's
// rayTestSingle, which for a box would run a general convex cast (support points, many steps).
struct WorldRay : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& cb;
    WorldRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& result)
        : from(f), to(t), fromT(btQuaternion::getIdentity(), f), toT(btQuaternion::getIdentity(), t), cb(result) {
        // The broadphase reads the three inherited fields filled in below during its walk, so they
        // must be set before rayTest. A zero component gets a huge inverse instead of a division
        // by zero.
        btVector3 d = (t - f).normalized();
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] = d[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0.0;
        }
        // d is a unit vector, so this is the ray's length in metres, not a fraction.
        m_lambda_max = d.dot(t - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so the remaining candidates are
        // passed over.
        if (cb.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The broadphase does not apply the query's filter here, so layers and triggers are
        // checked before the costlier shape test.
        if (!cb.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && BoxHit(obj, static_cast<const btBoxShape*>(shape))) return true;
        btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, obj->getWorldTransform(), cb);
        return true;
    }
    // True when settled here (hit reported or surely missed); false when the ray starts inside
    // the box, which Bullet's own test decides.
    bool BoxHit(const btCollisionObject* obj, const btBoxShape* box) {
        const btVector3 he = box->getHalfExtentsWithMargin();
        const btTransform& pose = obj->getWorldTransform();
        const btTransform inv = pose.inverse();
        // d is the whole ray, not a unit vector, so every t below is directly a hit fraction. With
        // half extent 1, o.x = -5 and d.x = 10, the ray enters at 0.4 and leaves at 0.6.
        const btVector3 o = inv * from, d = inv * to - o;
        btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
        int axis = -1;
        btScalar side = 0;
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(d[a]) < btScalar(1e-12)) {
                if (std::fabs(o[a]) > he[a]) return true;
                continue;
            }
            btScalar t1 = (-he[a] - o[a]) / d[a], t2 = (he[a] - o[a]) / d[a];
            // A ray moving in the positive direction enters through the negative face, so the
            // outward normal there is -1. This is chosen by direction, before t1 and t2 may be
            // swapped.
            btScalar enter = d[a] > 0 ? btScalar(-1) : btScalar(1);
            if (t1 > t2) std::swap(t1, t2);
            // The latest entry over the axes is where the ray really enters the box, and its axis
            // gives the face normal.
            if (t1 > tNear) {
                tNear = t1;
                axis = a;
                side = enter;
            }
            tFar = std::min(tFar, t2);
            // The ray leaves one slab before it enters another, so it passes beside the box.
            if (tNear > tFar) return true;
        }
        // The box lies wholly behind the start or beyond the end of the ray.
        if (tFar < 0 || tNear > 1) return true;
        if (tNear < 0 || axis < 0) return false;
        // For ClosestRay this drops boxes behind the best hit so far; for AllRay the limit stays
        // 1.
        if (!(tNear < cb.m_closestHitFraction)) return true;
        btVector3 n(0, 0, 0);
        n[axis] = side;
        // The normal is rotated to world space here and passed with true, so WorldNormal doesn't
        // rotate it again. Without shape info the index becomes -1, which ColliderAt resolves to a
        // body's only child.
        btCollisionWorld::LocalRayResult r(obj, nullptr, pose.getBasis() * n, tNear);
        cb.addSingleResult(r, true);
        return true;
    }
};

// Results arrive in cb, which ends the call unchanged when nothing passes its filter.
void CastRay(PhysicsWorld::Impl& w, const Vec3& origin, const Vec3& end, btCollisionWorld::RayResultCallback& cb) {
    WorldRay ray(Bt(origin), Bt(end), cb);
    w.broadphase.rayTest(ray.from, ray.to, ray);
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    // These calls come before PrepareRay, which already reads the broadphase bounds.
    w.Flush();
    w.RefreshFilters();
    Vec3 dir;
    float length;
    if (!PrepareRay(w.broadphase, origin, direction, maxDistance, dir, length)) return false;
    // The bit is cleared here, so even a caller passing kAllLayers can't hit that layer.
    QueryFilter f{layerMask & ~(1u << Layers::kIgnoreRaycast), HitsTriggers(*w.settings, triggers)};
    ClosestRay cb(w, f);
    CastRay(w, origin, origin + dir * length, cb);
    if (!cb.best.collider) return false;
    // On a miss the caller's hit is left untouched.
    if (hit) *hit = MakeHit(cb.best, origin, dir, length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    w.Flush();
    w.RefreshFilters();
    std::vector<RaycastHit> out;
    Vec3 dir;
    float length;
    if (!PrepareRay(w.broadphase, origin, direction, maxDistance, dir, length)) return out;
    QueryFilter f{layerMask & ~(1u << Layers::kIgnoreRaycast), HitsTriggers(*w.settings, triggers)};
    AllRay cb(w, f);
    CastRay(w, origin, origin + dir * length, cb);
    // Candidates come in no useful order; equal fractions are ordered by collider id so that the
    // same scene gives the same list.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id < b.collider->id;
    });
    out.reserve(cb.hits.size());
    for (auto& h : cb.hits) out.push_back(MakeHit(h, origin, dir, length));
    return out;
}

namespace {
// Colliders touching a probe object: contact points at or below zero distance.
struct OverlapProbe : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    QueryFilter filter;
    std::vector<ColliderState*> found;
    OverlapProbe(const btCollisionObject* p, QueryFilter f) : probe(p), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Object(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either side of the pair, so the other object is found by
        // comparison.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        ColliderState* c = ColliderOfWrapper(other);
        // Comparing with the last entry cheaply drops runs of points on one collider;
        // OverlapSphere removes the repeats that remain.
        if (filter.Collider(c) && (found.empty() || found.back() != c)) found.push_back(c);
        return 0;
    }
};

float ProbeRadius(float radius) { return std::max(radius, 1e-4f); }  // 0 tests the point itself
}  // namespace

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const Vec3& position, float radius, uint32_t layerMask,
                                                       QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    w.Flush();
    w.RefreshFilters();
    std::vector<Ref<Collider>> out;
    // The negated comparison rejects NaN as well as negative radii; infinity needs its own test.
    if (!Finite(position) || !(radius >= 0) || !std::isfinite(radius)) return out;
    btSphereShape sphere(ProbeRadius(radius));
    // The probe is never added to the world. It only points to the sphere, which must therefore
    // live as long as the probe.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    OverlapProbe cb(&probe, {layerMask, HitsTriggers(*w.settings, triggers)});
    w.world.contactTest(&probe, cb);
    // Sorting by id also brings repeats of a collider together, which std::unique needs to remove
    // them.
    std::sort(cb.found.begin(), cb.found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    out.reserve(cb.found.size());
    for (ColliderState* c : cb.found) out.push_back(c->ref);
    return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    w.Flush();
    w.RefreshFilters();
    if (!Finite(position) || !(radius >= 0) || !std::isfinite(radius)) return false;
    btSphereShape sphere(ProbeRadius(radius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    QueryFilter filter{layerMask, HitsTriggers(*w.settings, triggers)};
    // Candidates from the broadphase, tested one by one until the first real overlap.
    struct Candidates : btBroadphaseAabbCallback {
        PhysicsWorld::Impl& w;
        btCollisionObject& probe;
        QueryFilter filter;
        bool hit = false;
        Candidates(PhysicsWorld::Impl& world, btCollisionObject& p, QueryFilter f) : w(world), probe(p), filter(f) {}
        bool process(const btBroadphaseProxy* proxy) override {
            // After the first overlap the remaining candidates cost only this flag check.
            // contactPairTest doesn't ask needsCollision, so the object filter has to be applied
            // here.
            if (hit || !filter.Object(proxy)) return true;
            // A new probe for each candidate, so that found speaks for this one alone.
            OverlapProbe one(&probe, filter);
            w.world.contactPairTest(&probe, static_cast<btCollisionObject*>(proxy->m_clientObject), one);
            hit = !one.found.empty();
            return true;
        }
    } candidates(w, probe, filter);
    btVector3 lo, hi;
    // The sphere's bounding box only gathers candidates; one that touches just a corner of it is
    // turned down by the contact test.
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    w.broadphase.aabbTest(lo, hi, candidates);
    return candidates.hit;
}

}  // namespace engine
