/*
 * Places models in a scene, mostly through YAML, and checks the objects, renderers, bones and log
 * lines that come out. The fixture points the content root at the test content, so a name such as
 * models/robot resolves to a file there, and loading a scene builds the placed models. Tests then
 * look objects up by name or path and compare transforms by pointer, which shows that a skin or an
 * animator uses the scene's own objects. Where log lines are counted, a LogCapture is opened just
 * before the step under test.
 */
#include "engine/model/ModelInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/model/ModelClip.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/ModelModule.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "TinyGlb.h"

using namespace engine;

namespace {

class ModelContent : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a scene is loaded, so that the ModelInstance entries in the YAML name
        // a known type.
        RegisterModelTypes();
        // The content root is shared by the whole process, so it is kept here and put back in
        // TearDown; otherwise later tests would look for their content in this folder.
        saved_ = Content::root();
        Content::SetRoot(std::string(QV_TEST_DIR) + "/content");
    }
    void TearDown() override { Content::SetRoot(saved_); }
    Scene* Load(const std::string& yaml) { return Content::LoadSceneFromString(engine_, yaml, "Test", "test.yaml"); }
    Engine engine_;
    std::filesystem::path saved_;
};

}  // namespace

TEST_F(ModelContent, APlacedModelBecomesObjectsWithASkinBoundToItsJoints) {
    Load(R"(
objects:
  - name: Robot
    position: [5, 0, 0]
    components:
      - {type: ModelInstance, model: models/robot}
)");
    GameObject* robot = engine_.Find("Robot");
    ASSERT_NE(robot, nullptr);
    Transform* knee = robot->transform()->Find("Hips/LeftUpperLeg/LeftLowerLeg");
    ASSERT_NE(knee, nullptr);
    auto* skin = robot->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->ready());
    EXPECT_EQ(skin->bones().size(), 20u);
    // The knee sits where the skeleton puts it, 0.5 m below the hips, under the placed object.
    EXPECT_NEAR(knee->position().y, 0.5f, 1e-4f);
    // The object is placed at x = 5 and the leg is 0.1 to the side, so the knee is at 4.9. A model
    // imported without the mirror would give 5.1.
    EXPECT_NEAR(knee->position().x, 5.0f - 0.1f, 1e-4f);  // the left leg on the -X side
    std::vector<Mat4> palette;
    skin->ComputePalette(palette);
    // Column 3, row 0 is the x translation. In the rest pose a joint's transform and its inverse
    // bind cancel, which leaves the 5 of the placement.
    EXPECT_NEAR(palette[0][3][0], 5.0f, 1e-4f);  // at rest each palette entry is the placement
}

TEST_F(ModelContent, AnOutfitWearsTheSkeletonItIsPointedAtInsteadOfBringingItsOwn) {
    Load(R"(
objects:
  - name: Hero
    children:
      - name: Hips
        position: [0, 1, 0]
        children:
          - name: Spine
            position: [0, 0.1, 0]
      - name: Outfit
        components:
          - {type: ModelInstance, model: models/robot, bones: Hero}
)");
    Transform* hero = engine_.Find("Hero")->transform();
    // The two are Hips and Outfit, as written in the YAML.
    EXPECT_EQ(hero->childCount(), 2);  // no second Hips
    auto* skin = hero->Find("Outfit")->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // Comparing pointers proves that the skin follows the Hips already in the scene and not a copy
    // with the same name. The first joint of the robot's skin is Hips.
    EXPECT_EQ(skin->bones()[0].get(), hero->Find("Hips"));
    // Bones the skeleton lacks are added to it, under the bone they hang from.
    EXPECT_NE(hero->Find("Hips/Spine/Chest/UpperChest/Neck/Head"), nullptr);
    EXPECT_TRUE(skin->ready());
}

TEST_F(ModelContent, ARigidModelGetsMeshRenderersWithItsTexture) {
    Load(R"(
objects:
  - name: Crate
    components:
      - {type: ModelInstance, model: models/BoxTextured}
)");
    auto* r = engine_.Find("Crate")->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->material, nullptr);
    EXPECT_NE(r->material->pixels, nullptr);
    // The filter is fetched from the renderer's own object, as the two work as a pair.
    EXPECT_EQ(r->GetComponent<MeshFilter>()->sharedMesh()->triangleCount(), 12u);
}

TEST_F(ModelContent, AModelClipNamesAModelsAnimationAndKeepsItsOwnEvents) {
    // The curve and the duration come from the model's animation, the event from the clip's own
    // file.
    auto clip = Content::Load<AnimationClip>("clips/bend");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->curves.size(), 1u);
    EXPECT_EQ(clip->curves[0].bone, "Node0/Node1/Node2");
    EXPECT_FLOAT_EQ(clip->duration(), 5.5f);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].functionName, "Bent");

    // Opened after the good clip has loaded, so the single warning counted below belongs to the
    // misspelt one.
    LogCapture log;
    EXPECT_EQ(Content::Load<AnimationClip>("clips/typo"), nullptr);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("typo.yaml"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("has no animation 'Animaton0' (did you mean 'Animation0'?)"), std::string::npos) << warnings[0];
}

TEST_F(ModelContent, AHostileModelFileIsOneErrorLineAndThePlacementDrawsNothing) {
    std::filesystem::path bad = std::filesystem::path(QV_TEST_DIR) / "content/assets/models/bad_truncated.glb";
    {
        std::ifstream in(std::filesystem::path(QV_TEST_DIR) / "content/assets/models/robot.glb", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(bad, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    }
    LogCapture log;
    Load(R"(
objects:
  - name: Broken
    components:
      - {type: ModelInstance, model: models/bad_truncated}
)");
    // Removed before the first ASSERT, which would leave the test early and the broken file in the
    // content folder.
    std::filesystem::remove(bad);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad_truncated.glb: truncated: the header says"), std::string::npos) << errors[0];
    // The object itself still exists; only its drawing parts are absent.
    EXPECT_EQ(engine_.Find("Broken")->GetComponentInChildren<SkinnedMeshRenderer>(), nullptr);
}

TEST_F(ModelContent, AnAnimatorOnAPlacedModelFindsItsHumanBonesByName) {
    Load(R"(
objects:
  - name: Robot
    components:
      - {type: ModelInstance, model: models/robot}
      - {type: Animator}
)");
    GameObject* robot = engine_.Find("Robot");
    auto* animator = robot->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Each path is the full chain from the placed object, so a bone of the right name in the wrong
    // place would not pass.
    for (auto [bone, path] : {std::pair{HumanBodyBones::LeftLowerLeg, "Hips/LeftUpperLeg/LeftLowerLeg"},
                              {HumanBodyBones::Head, "Hips/Spine/Chest/UpperChest/Neck/Head"},
                              {HumanBodyBones::RightHand, "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm/RightHand"}})
        EXPECT_EQ(animator->GetBoneTransform(bone), robot->transform()->Find(path)) << path;
}

TEST_F(ModelContent, ASkinWhoseJointsAreOutsideTheFilesSceneIsLeftOutWithAWarning) {
    modeltest::TinyGlb g;
    // Node 0 carries the mesh, and the joints are nodes 1 and 2. With node 1 gone from the scene's
    // roots, both joints fall outside it, yet the file still imports; the problem shows only when
    // objects are built.
    g.Edit(R"("scenes":[{"nodes":[0,1]}])", R"("scenes":[{"nodes":[0]}])");
    auto bytes = g.Bytes();
    std::string error;
    auto model = ImportModelFromMemory(bytes.data(), bytes.size(), "tiny.glb", {}, error);
    ASSERT_NE(model, nullptr) << error;
    LogCapture log;
    GameObject* go = engine_.CreateGameObject("Loose");
    auto* mi = go->AddComponent<ModelInstance>();  // wakes without a model: one warning, nothing built
    mi->model = model;
    // Called by hand because the model was assigned after the component had woken.
    mi->Build();
    EXPECT_EQ(go->GetComponentInChildren<SkinnedMeshRenderer>(), nullptr);
    auto warnings = log.Texts(LogLevel::Warning);
    // The first warning comes from waking without a model, the second from this Build, which is
    // why index 1 is checked.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("skins 'Body' to joints outside its scene"), std::string::npos) << warnings[1];
}
