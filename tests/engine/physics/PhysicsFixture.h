/*
 * Gives each test its own engine with physics installed, and builders that create an object, place
 * it and attach a collider or body. Ball builds on Sphere, and Sphere and Box build on Object, so
 * a test can reach the game object from whatever a builder returns. Steps then runs frames as long
 * as the fixed step, which lets physics advance and callbacks arrive. A ContactLog added to an
 * object keeps those callbacks, with step numbers for triggers.
 */
#pragma once
// A fresh engine with physics, and small builders for bodies and colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

// Records the contact callbacks an object receives, as "enter Other" / "exit Other" / "hit Other".
class ContactLog : public Component {
public:
    std::vector<std::string> lines;
    std::vector<long> enterSteps, exitSteps;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override {
        lines.push_back("enter " + other.name());
        enterSteps.push_back(steps());
    }
    void OnTriggerExit(Collider& other) override {
        lines.push_back("exit " + other.name());
        exitSteps.push_back(steps());
    }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("hit " + c.gameObject->name());
        // The collision is copied into the list, so a test can inspect it after the callback has
        // returned.
        collisions.push_back(c);
    }
    // Adding a half before the cast rounds to the nearest step. If the division gives 2.9999,
    // plain truncation would say 2, while this says 3.
    static long steps() { return long(Time::fixedTime() / Time::fixedDeltaTime() + 0.5f); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Physics has to be installed before the world is asked for, since the world is a service of
    // this engine.
    PhysicsTest() {
        InstallPhysics(engine);
        world = engine.GetService<PhysicsWorld>();
    }

    // position is local to parent when there is one.
    GameObject* Object(const std::string& name, const Vec3& position = Vec3(0.0f), Transform* parent = nullptr) {
        GameObject* go = engine.CreateGameObject(name, parent);
        go->transform()->setLocalPosition(position);
        return go;
    }
    BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f)) {
        auto* c = Object(name, position)->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    SphereCollider* Sphere(const std::string& name, const Vec3& position, float radius = 0.5f) {
        auto* c = Object(name, position)->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    }
    // A dynamic ball without gravity unless asked.
    Rigidbody* Ball(const std::string& name, const Vec3& position, float radius = 0.5f, bool gravity = false) {
        SphereCollider* c = Sphere(name, position, radius);
        auto* rb = c->gameObject()->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Time::fixedDeltaTime());
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
};

}  // namespace engine::test
