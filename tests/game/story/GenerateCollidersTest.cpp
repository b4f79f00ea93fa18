// The props' collider tool: meshes without a collider get one of their own shape (a ray meets the
// prop), those with one keep it, and RemoveColliders strips every collider; the tool goes either way.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "game/story/GenerateColliders.h"
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

// Both boxes are centred at z 15, Bare straight ahead and Boxed three units to the side. Boxed
// carries two colliders, so a removal that stops after the first one found is caught.
const char* kProps = R"(  - name: Props
    components: [{type: GenerateColliders}]
    children:
      - name: Bare
        position: [0, 0.5, 15]
        components: [{type: MeshFilter, mesh: Box}, {type: MeshRenderer}]
      - name: Boxed
        position: [3, 0.5, 15]
        components: [{type: MeshFilter, mesh: Box}, {type: MeshRenderer}, {type: BoxCollider}, {type: SphereCollider}]
)";

class GenerateCollidersTest : public HeroTest {};

TEST_F(GenerateCollidersTest, ABareMeshGetsAColliderOfItsShapeAndOneWithAColliderKeepsItsOwn) {
    Load(kProps);
    Frames(1);
    engine.Find("Props")->GetComponent<GenerateColliders>()->GanerateColliders();
    // The checks look at the props one frame after the call, when the tool itself must be gone as
    // well.
    Frames(1);
    GameObject* bare = engine.Find("Props")->transform()->Find("Bare")->gameObject();
    GameObject* boxed = engine.Find("Props")->transform()->Find("Boxed")->gameObject();
    ASSERT_NE(bare->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(boxed->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(engine.Find("Props")->GetComponent<GenerateColliders>(), nullptr) << "the tool removed itself";
    RaycastHit hit;
    // The ray starts at z 12 at the height of the box's centre and travels along z. The box
    // reaches half a unit either way from 15, so the hit is at 14.5, after 2.5 of the 10 units
    // allowed. Boxed, at x 3, is out of its path.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 12}, {0, 0, 1}, hit, 10.0f)) << "the new collider stops a ray";
    EXPECT_NEAR(hit.point.z, 14.5f, 0.01f) << "at the box's own face";
}

TEST_F(GenerateCollidersTest, RemoveCollidersStripsEveryColliderOfEveryProp) {
    Load(kProps);
    Frames(1);
    engine.Find("Props")->GetComponent<GenerateColliders>()->RemoveColliders();
    Frames(1);
    // The search covers Props and everything below it, so one collider left on either box fails
    // the test.
    EXPECT_TRUE(engine.Find("Props")->GetComponentsInChildren<Collider>().empty()) << "both of Boxed's went";
    EXPECT_EQ(engine.Find("Props")->GetComponent<GenerateColliders>(), nullptr);
}

}  // namespace
}  // namespace herotest
