/*
 * These tests pin down how a Transform combines its local pose with its parents' poses, and what
 * happens when the hierarchy is changed. Each test builds a small tree of game objects in an
 * engine of its own, moves or re-parents some of them, and reads back poses, sibling order, active
 * flags or watcher calls. Poses are compared through one helper with a tolerance, pointers and
 * indices exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// Rotations leave small float residue, so each component may differ by 1e-4 instead of matching
// exactly.
void ExpectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, LocalAndWorldConvertThroughTheHierarchy) {
    Engine engine;
    Transform* parent = engine.CreateGameObject("P")->transform();
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    Transform* child = engine.CreateGameObject("C", parent)->transform();
    child->setLocalPosition({0, 0, 1});
    // The local point (0,0,1) is scaled by 2, turned by the 90 degree yaw from +z to +x, then
    // moved by 10: (2,0,0) + (10,0,0).
    ExpectVec(child->position(), {12, 0, 0});
    ExpectVec(child->forward(), {1, 0, 0});
    ExpectVec(parent->InverseTransformPoint(child->position()), {0, 0, 1});
    child->setPosition({10, 4, 0});
    // Setting a world position solves for the local one: (10,4,0) less the parent's (10,0,0) is
    // (0,4,0), halved by the parent's scale.
    ExpectVec(child->localPosition(), {0, 2, 0});
}

TEST(Transform, SetParentKeepsOrDropsTheWorldPose) {
    Engine engine;
    Transform* p = engine.CreateGameObject("P")->transform();
    p->setPosition({0, 5, 0});
    Transform* a = engine.CreateGameObject("A")->transform();
    a->setPosition({1, 0, 0});
    a->SetParent(p, true);
    ExpectVec(a->position(), {1, 0, 0});
    // Keeping the world pose rewrites the local one: 0 - 5 gives the local y of -5.
    ExpectVec(a->localPosition(), {1, -5, 0});
    Transform* b = engine.CreateGameObject("B")->transform();
    b->setPosition({1, 0, 0});
    b->SetParent(p, false);
    // Dropping it keeps the local (1,0,0), which the new parent lifts by 5.
    ExpectVec(b->position(), {1, 5, 0});
    a->SetParent(nullptr, true);
    ExpectVec(a->position(), {1, 0, 0});
    EXPECT_EQ(a->parent(), nullptr);
}

struct CountingWatcher final : TransformWatcher {
    int calls = 0;
    void OnTransformChanged(Transform&) override { ++calls; }
};

TEST(Transform, WatchersHearOfTheirOwnAndTheirParentsChangesOnly) {
    Engine engine;
    Transform* street = engine.CreateGameObject("Street")->transform();
    Transform* car = engine.CreateGameObject("Car", street)->transform();
    Transform* wheel = engine.CreateGameObject("Wheel", car)->transform();
    Transform* lamp = engine.CreateGameObject("Lamp", street)->transform();
    Transform* elsewhere = engine.CreateGameObject("Elsewhere")->transform();
    CountingWatcher w;
    wheel->AddWatcher(&w);
    wheel->setLocalPosition({1, 0, 0});
    car->setLocalRotation(math::Euler({0, 90, 0}));
    street->setLocalScale(Vec3(2.0f));
    // One call for the wheel's own change, one for its parent's and one for its grandparent's.
    EXPECT_EQ(w.calls, 3);
    lamp->setLocalPosition({0, 5, 0});  // a sibling's change is not ours
    elsewhere->setLocalPosition({1, 1, 1});
    EXPECT_EQ(w.calls, 3);
    car->SetParent(elsewhere);  // re-parenting tells, and the new parent's changes tell from now on
    // The number of calls a re-parenting makes is left open, so later checks count from afterMove.
    EXPECT_GE(w.calls, 4);
    int afterMove = w.calls;
    street->setLocalPosition({9, 0, 0});
    EXPECT_EQ(w.calls, afterMove);
    elsewhere->setLocalPosition({2, 2, 2});
    EXPECT_EQ(w.calls, afterMove + 1);
    wheel->RemoveWatcher(&w);
    elsewhere->setLocalPosition({3, 3, 3});
    EXPECT_EQ(w.calls, afterMove + 1);
}

TEST(Transform, SiblingIndexOrdersChildren) {
    Engine engine;
    Transform* p = engine.CreateGameObject("P")->transform();
    Transform* a = engine.CreateGameObject("A", p)->transform();
    Transform* b = engine.CreateGameObject("B", p)->transform();
    Transform* c = engine.CreateGameObject("C", p)->transform();
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetAsLastSibling();
    // From a, b, c the first move gives c, a, b and the second c, b, a.
    EXPECT_EQ(p->children(), (std::vector<Transform*>{c, b, a}));
    EXPECT_EQ(p->Find("B"), b);
    EXPECT_EQ(p->Find("Nope"), nullptr);
}

TEST(Transform, ReparentingUnderAnInactiveParentDisablesTheChild) {
    Engine engine;
    GameObject* hidden = engine.CreateGameObject("Hidden");
    hidden->SetActive(false);
    GameObject* a = engine.CreateGameObject("A");
    a->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(a->activeInHierarchy());
    // The child's own flag is untouched; just the state inherited from its parents changes.
    EXPECT_TRUE(a->activeSelf());
}
}  // namespace
