// Keeping Bullet in step with the transforms, and the fixed step itself.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "internal/BulletWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- keeping Bullet in step with the transforms -------------------------------------------------

// Queued once however often it moves between two syncs.
void ColliderState::OnTransformChanged(Transform&) {
    if (moved) return;
    moved = true;
    world->movedColliders.push_back(this);
}

// Poses only of the colliders whose transform chain changed since the last sync (the watchers
// queued them); the designer fields, which plain assignments change, are compared for all.
void PhysicsWorld::Impl::SyncColliders() {
    std::vector<ColliderState*> moved;
    moved.swap(movedColliders);
    for (ColliderState* s : moved) {
        s->moved = false;
        if (!s->dirty) SyncPose(*s);
    }
    moved.clear();
    if (movedColliders.empty()) movedColliders.swap(moved);  // keep the capacity
    ScanFields();
}

// The layer is a setter that touches the transform, so it is checked with the pose.
void PhysicsWorld::Impl::SyncLayer(ColliderState& s) {
    GameObject* go = s.collider->gameObject();
    if (!s.built || go->layer() == s.layer) return;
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

void PhysicsWorld::Impl::SyncPose(ColliderState& s) {
    ++poseSyncs;
    GameObject* go = s.collider->gameObject();
    Transform* t = go->transform();
    uint64_t key = ChainKey(t, s.body ? s.body->rb->transform() : nullptr);
    if (key == s.poseKey) {
        SyncLayer(s);
        return;
    }
    BodyState* owner = s.input.kind == ShapeKind::Mesh ? nullptr : FindBody(go);
    if (owner != s.body || !s.built || t->lossyScale() != s.lossyScale) {
        Resolve(s);  // reparented, rescaled or coming back from a bad pose
        return;
    }
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    if (!Finite(pos) || !std::isfinite(rot.w) || !std::isfinite(rot.x)) {
        Resolve(s);  // logs the bad pose and leaves it out
        return;
    }
    s.poseKey = key;
    btTransform worldPose = Bt(pos + rot * s.scaled.offset, rot);
    if (s.body) {
        Transform* bt = s.body->rb->transform();
        s.local = Bt(bt->position(), bt->rotation()).inverse() * worldPose;
        if (s.childIndex >= 0 && s.body->compound && !s.body->needsBuild)
            s.body->compound->updateChildTransform(s.childIndex, Offset(-s.body->com) * s.local);
    } else {
        s.local = worldPose;
        s.object->setWorldTransform(worldPose);
        world.updateSingleAabb(s.object.get());
        WakeAround(*s.object);
    }
    SyncLayer(s);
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
    if (!b.kinematic) {
        DropUndoneVelocity(b, shift);
        b.body->activate(true);
    }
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

// Code that holds a dynamic body in place (an agent on the ground, a tween in the air) moves it
// back against the last step's motion; the velocity behind that motion goes too, per axis and in
// the share undone, or gravity piles up under the held body and each step sinks it further.
// Moves along the motion, or across it, keep the velocity (a turn, a push, a falling teleport).
void PhysicsWorld::Impl::DropUndoneVelocity(BodyState& b, const Vec3& shift) {
    const Vec3 moved = b.currPos - b.prevPos;  // the last step's own motion
    Vec3 v = Gl(b.body->getLinearVelocity());
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (moved[axis] == 0 || shift[axis] == 0 || (moved[axis] > 0) == (shift[axis] > 0)) continue;
        const float undone = std::min(1.0f, -shift[axis] / moved[axis]);
        if ((v[axis] > 0) != (moved[axis] > 0)) continue;  // already turned back by the solver
        v[axis] *= 1.0f - undone;
        changed = true;
    }
    if (changed) b.body->setLinearVelocity(Bt(v));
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
