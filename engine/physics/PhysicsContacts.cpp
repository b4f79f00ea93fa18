// Trigger enter/exit and collision enter, found after each step and delivered to components.
#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Contact points closer than this, or pushed apart by the solver this step, count as touching.
constexpr float kTouchSlop = 0.005f;  // metres

PairKey KeyOf(const ColliderState* a, const ColliderState* b) {
    return a->id < b->id ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
}

bool LayersTouch(const ColliderState* a, const ColliderState* b) {
    return (a->layerBit & b->mask) != 0 && (b->layerBit & a->mask) != 0;
}

// The penetrating collider pairs of one narrow-phase pair test. Only points with a negative
// distance count: Bullet also reports near misses up to its contact threshold.
struct PenetrationProbe : btCollisionWorld::ContactResultCallback {
    std::vector<std::pair<ColliderState*, ColliderState*>> pairs;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (!(cp.getDistance() < 0)) return 0;
        ColliderState* a = ColliderOfWrapper(w0);
        ColliderState* b = ColliderOfWrapper(w1);
        if (!a || !b || a == b) return 0;
        std::pair<ColliderState*, ColliderState*> p{a, b};
        if (std::find(pairs.begin(), pairs.end(), p) == pairs.end()) pairs.push_back(p);
        return 0;
    }
};

Ref<GameObject> BodyObjectOf(const ColliderState* s) {
    if (!s->body) return {};
    GameObject* go = s->body->rb->gameObject();
    return go == s->collider->gameObject() ? Ref<GameObject>() : Ref<GameObject>(go);
}

Collision SeenFrom(const ColliderState* self, const ColliderState* other) {
    Collision c;
    c.collider = other->ref;
    c.gameObject = Ref<GameObject>(other->collider->gameObject());
    if (other->body) {
        c.rigidbody = other->body->ref;
        c.transform = Ref<Transform>(other->body->rb->transform());
    } else {
        c.transform = Ref<Transform>(other->collider->transform());
    }
    Vec3 vs = self->body ? self->body->preStepVelocity : Vec3(0.0f);
    Vec3 vo = other->body ? other->body->preStepVelocity : Vec3(0.0f);
    c.relativeVelocity = vs - vo;
    return c;
}

}  // namespace

ColliderState* PhysicsWorld::Impl::ColliderAt(const btCollisionObject* obj, int childIndex) const {
    if (obj->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<BodyState*>(obj->getUserPointer());
        if (b->children.size() == 1) return b->children[0];
        if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)];
        return nullptr;
    }
    return OwnColliderOf(obj);
}

// Contact points keep the friction and bounce they were made with; after a material change the
// points already touching take the new values too.
void PhysicsWorld::Impl::RecombineMaterials() {
    materialsChanged = false;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            btScalar friction = pt.m_combinedFriction, bounce = pt.m_combinedRestitution;
            CombineMaterials(pt, ColliderAt(m->getBody0(), pt.m_index0), m->getBody0(), ColliderAt(m->getBody1(), pt.m_index1),
                             m->getBody1());
            if (pt.m_combinedFriction != friction || pt.m_combinedRestitution != bounce) {
                // a body resting on the old values may have to move now
                const_cast<btCollisionObject*>(m->getBody0())->activate(true);
                const_cast<btCollisionObject*>(m->getBody1())->activate(true);
            }
        }
    }
}

// Trigger candidates are the broadphase pairs with a trigger in them; each is confirmed with a
// fresh narrow-phase test of the poses this step produced.
void PhysicsWorld::Impl::FindTriggerPairs() {
    std::map<PairKey, PairEntry> now;
    if (triggerObjects > 0) {
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& p = pairs[i];
            auto* a = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
            if (!IsTriggerObject(a) && !IsTriggerObject(b)) continue;
            if (!filter.needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1)) continue;
            btVector3 amin, amax, bmin, bmax;
            a->getCollisionShape()->getAabb(a->getWorldTransform(), amin, amax);
            b->getCollisionShape()->getAabb(b->getWorldTransform(), bmin, bmax);
            if (!TestAabbAgainstAabb2(amin, amax, bmin, bmax)) continue;  // a stale pair
            PenetrationProbe probe;
            world.contactPairTest(a, b, probe);
            for (auto& [x, y] : probe.pairs) {
                if (!LayersTouch(x, y)) continue;
                if (x->body && x->body == y->body) continue;
                PairKey k = KeyOf(x, y);
                if (!now.count(k)) now.emplace(k, PairEntry{x->ref, y->ref});
            }
        }
    }
    for (auto& [k, e] : triggerPairs)
        if (!now.count(k)) {
            ColliderState* x = Access::State(*e.a.get());
            ColliderState* y = Access::State(*e.b.get());
            events.push_back({PendingEvent::TriggerExit, e.a, e.b, BodyObjectOf(x), {}});
            events.push_back({PendingEvent::TriggerExit, e.b, e.a, BodyObjectOf(y), {}});
        }
    for (auto& [k, e] : now)
        if (!triggerPairs.count(k)) {
            ColliderState* x = Access::State(*e.a.get());
            ColliderState* y = Access::State(*e.b.get());
            events.push_back({PendingEvent::TriggerEnter, e.a, e.b, BodyObjectOf(x), {}});
            events.push_back({PendingEvent::TriggerEnter, e.b, e.a, BodyObjectOf(y), {}});
        }
    triggerPairs = std::move(now);
}

// Solid contacts from the step's manifolds; a pair that starts touching gets OnCollisionEnter.
// Pairs that go on touching cost a key each: the Collision is only made for new ones.
void PhysicsWorld::Impl::FindTouches() {
    std::vector<TouchKey>& now = touchScratch;
    now.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (IsTriggerObject(o0) || IsTriggerObject(o1)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!(pt.getDistance() <= kTouchSlop || pt.getAppliedImpulse() > 0)) continue;
            ColliderState* a = ColliderAt(o0, pt.m_index0);
            ColliderState* b = ColliderAt(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            now.push_back({KeyOf(a, b), a, b, i});
        }
    }
    std::sort(now.begin(), now.end(), [](const TouchKey& x, const TouchKey& y) { return x.key < y.key; });
    now.erase(std::unique(now.begin(), now.end(), [](const TouchKey& x, const TouchKey& y) { return x.key == y.key; }),
              now.end());
    for (const TouchKey& t : now) {
        if (std::binary_search(touchPairs.begin(), touchPairs.end(), t.key)) continue;
        Collision fromA = SeenFrom(t.a, t.b), fromB = SeenFrom(t.b, t.a);
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(t.manifold);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!(pt.getDistance() <= kTouchSlop || pt.getAppliedImpulse() > 0)) continue;
            ColliderState* a = ColliderAt(m->getBody0(), pt.m_index0);
            ColliderState* b = ColliderAt(m->getBody1(), pt.m_index1);
            bool forward = a == t.a && b == t.b;
            if (!forward && !(a == t.b && b == t.a)) continue;  // another child pair of the same bodies
            Vec3 point = Gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            Vec3 normalOnA = Gl(pt.m_normalWorldOnB);  // points from body 1 towards body 0
            if (!forward) normalOnA = -normalOnA;
            Vec3 push = normalOnA * pt.getAppliedImpulse();
            fromA.contacts.push_back({point, normalOnA, pt.getDistance(), t.a->ref, t.b->ref});
            fromB.contacts.push_back({point, -normalOnA, pt.getDistance(), t.b->ref, t.a->ref});
            fromA.impulse += push;
            fromB.impulse -= push;
        }
        events.push_back({PendingEvent::CollisionEnter, t.a->ref, t.b->ref, BodyObjectOf(t.a), std::move(fromA)});
        events.push_back({PendingEvent::CollisionEnter, t.b->ref, t.a->ref, BodyObjectOf(t.b), std::move(fromB)});
    }
    touchPairs.clear();
    for (const TouchKey& t : now) touchPairs.push_back(t.key);
}

// Each event goes to every awoken component of the collider's object and of its Rigidbody's
// object, disabled ones included (they may enable themselves in response). An event whose
// colliders left the simulation in an earlier callback is dropped.
void PhysicsWorld::Impl::DeliverEvents() {
    auto pending = std::move(events);
    events.clear();
    static const char* kNames[] = {"OnTriggerEnter", "OnTriggerExit", "OnCollisionEnter"};
    for (PendingEvent& e : pending) {
        auto live = [&] { return e.self && e.other && Access::State(*e.self) && Access::State(*e.other); };
        if (!live()) continue;
        GameObject* targets[2] = {e.self->gameObject(), e.bodyObject.get()};
        for (GameObject* go : targets) {
            if (!go || !live()) continue;
            std::vector<Ref<Component>> receivers;
            for (auto& c : go->components())
                if (c->awoken()) receivers.emplace_back(c.get());
            for (auto& r : receivers) {
                if (!live()) break;
                Component* c = r.get();
                if (!c) continue;
                std::string what = std::string(kNames[e.kind]) + " of " + c->TypeName() + " on '" +
                                   go->transform()->Path() + "'";
                Guarded(what, [&] {
                    switch (e.kind) {
                        case PendingEvent::TriggerEnter: c->OnTriggerEnter(*e.other); break;
                        case PendingEvent::TriggerExit: c->OnTriggerExit(*e.other); break;
                        case PendingEvent::CollisionEnter: c->OnCollisionEnter(e.collision); break;
                    }
                });
            }
        }
    }
}

}  // namespace engine
