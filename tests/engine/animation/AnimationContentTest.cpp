/*
 * Loads animation assets from YAML through Content and checks how they behave in a running engine.
 * The fixture registers the engine's content types and two test types by name; a test then picks
 * its folder with Use before it loads anything. Two tests read the shipped content folder, the
 * other two read fixtures, with broken files among them. Loaded controllers drive an Animator over
 * a fixed number of frames, and captured log lines show what loading reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "AnimationTestSupport.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/content/Content.h"
#include "engine/core/Reflection.h"

using namespace animtest;

namespace {

// Sets a bool on entering a state (the shape of the game's state helpers).
struct SetBoolOnState : StateMachineBehaviour {
    // Loading fills these two fields by the names registered in SetUp, so the YAML keys must match
    // those strings, not the C++ identifiers.
    std::string BoolString;
    bool BoolEnterValue = false;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override { a.SetBool(BoolString, BoolEnterValue); }
};

struct ActionListener : Component {
    std::vector<std::string> heard;
    void ActionEvents(std::string s) { heard.push_back(std::move(s)); }
};

class ContentRoot : public AnimationTest {
protected:
    void SetUp() override {
        RegisterContentTypes();
        auto& r = TypeRegistry::Get();
        // The registered strings are what YAML and clip events use to find the test types. The
        // Base link lets the asset stand where a StateMachineBehaviour is expected.
        r.Asset<SetBoolOnState>("SetBoolOnState")
            .Base<StateMachineBehaviour>()
            .Field("BoolString", &SetBoolOnState::BoolString)
            .Field("BoolEnterValue", &SetBoolOnState::BoolEnterValue);
        r.Component<ActionListener>("ActionListener").Method("ActionEvents", &ActionListener::ActionEvents);
    }
    // Paths handed to Content::Load are resolved below this root, so this call comes before the
    // first load.
    void Use(const char* folder) { Content::SetRoot(std::string(QV_TEST_DIR) + "/" + folder); }
};

}  // namespace

TEST_F(ContentRoot, TheHumanoidPrefabLoadsWithItsControllerAvatarAndIK) {
    Use("content");
    LogCapture log;
    GameObject* hero = Content::InstantiatePrefab("humanoid");
    ASSERT_NE(hero, nullptr) << ::testing::PrintToString(log.Lines());
    Animator* a = hero->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller, nullptr);
    int bones = 0;
    // Adds one for each bone that resolves to a transform; an unmapped bone gives null and adds
    // nothing.
    for (int b = 0; b < kHumanBoneCount; ++b) bones += a->GetBoneTransform(HumanBodyBones(b)) != nullptr;
    EXPECT_EQ(bones, 20);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->transform()->Path(), "Humanoid/Hips/Spine/Chest/UpperChest/Neck/Head");
    EXPECT_EQ(a->layerCount(), 2);

    Frames(2);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    a->SetFloat("Walk", 1);
    // Twenty frames give the transition out of Idle time to finish, so the reported state is Walk.
    Frames(20);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Walk");
    // The position is copied before more frames run, so the later distance measures real movement
    // of the hand.
    Vec3 hand = a->GetBoneTransform(HumanBodyBones::LeftHand)->position();
    Frames(15);
    EXPECT_GT(glm::length(a->GetBoneTransform(HumanBodyBones::LeftHand)->position() - hand), 0.05f) << "the arms swing";
    // The capture began before the prefab was loaded, so a line logged while loading or animating
    // fails here too.
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

TEST_F(ContentRoot, EveryShippedClipAndTheControllerValidate) {
    Use("content");
    int clips = 0;
    for (auto& f : std::filesystem::directory_iterator(std::string(QV_TEST_DIR) + "/content/assets/animation/clips")) {
        // Load paths leave out the assets folder and the extension, so the stem is used. A file in
        // this folder that is not a clip fails the test.
        std::string path = "animation/clips/" + f.path().stem().string();
        auto clip = Content::Load<AnimationClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_FALSE(clip->curves.empty()) << path;
        ++clips;
    }
    // A lower bound, so new clips can be added without touching the test.
    EXPECT_GE(clips, 18);
    auto c = Content::Load<AnimatorController>("animation/humanoid");
    ASSERT_NE(c, nullptr);
    // The set allows additional states in the first layer; only a missing name from the list
    // fails.
    std::set<std::string> names;
    for (auto& s : c->layers[0].states) names.insert(s.name);
    for (const char* state : {"Idle", "Walk", "Run", "Jump", "Fall", "Land", "Fly", "Dash", "AttackA", "AttackB", "AttackC", "Fire",
                              "Hit", "Die", "Scared", "LookAround", "Detect", "DetectFromBack", "TargetLost", "Caught", "None"})
        EXPECT_TRUE(names.count(state)) << state;
}

TEST_F(ContentRoot, ABehaviourAssetOnAStateAndAClipEventWorkFromYaml) {
    Use("fixtures");
    auto c = Content::Load<AnimatorController>("guard");
    ASSERT_NE(c, nullptr);
    GameObject* guard = MakeCharacter("Guard", c);
    // The listener sits on the same object as the Animator, where the clip event finds its
    // ActionEvents method.
    auto* ears = guard->AddComponent<ActionListener>();
    Animator* a = guard->GetComponent<Animator>();
    Frames(1);
    // The test never sets this bool, so after one frame it must come from the loaded controller.
    EXPECT_TRUE(a->GetBool("StickToGround"));
    a->SetTrigger("Alert");
    Frames(40);
    // Comparing the whole list also fails if the event fires twice within the 40 frames.
    EXPECT_EQ(ears->heard, std::vector<std::string>{"Nod"});
}

TEST_F(ContentRoot, ABrokenControllerIsALoadErrorWithFileAndLine) {
    Use("fixtures");
    struct Case {
        const char* path;
        std::string error;
    };
    const std::string dir = std::string(QV_TEST_DIR) + "/fixtures/assets/";
    const Case cases[] = {
        {"bad/unknown_state",
         dir + "bad/unknown_state.yaml:1:1: AnimatorController 'bad/unknown_state': layer 'Base Layer', transition 1 (Idle -> Sprint): "
               "unknown state 'Sprint'"},
        {"bad/unknown_mode",
         dir + "bad/unknown_mode.yaml:1:1: AnimatorController 'bad/unknown_mode': layer 'Base Layer', transition 1 (Idle -> Run), "
               "condition 1: unknown mode 'Above' (If, IfNot, Greater, Less, Equals or NotEqual)"},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps the warning of one file out of the next comparison.
        LogCapture log;
        EXPECT_EQ(Content::Load<AnimatorController>(c.path), nullptr);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"[warning] " + c.error});
    }
    LogCapture log;
    EXPECT_EQ(Content::Load<Avatar>("bad/unknown_bone"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("unknown_bone.yaml:3:"), std::string::npos) << log.Lines()[0];
}
