/*
 * Exercises the guide line drawn from the player to the objective, over navigation ground baked
 * for each test. A path request finds corners on the ground, raises them by an offset and hands
 * them to a line object, which then either fades out or follows a moving object that carries a
 * particle trail. While a guide found this way is showing, further requests are refused until it
 * ends. The fixture bakes the ground and clears the shared PathManager instance before Load
 * creates the scene, and the tests then step frames and read the line, its material and the trail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationModule.h"
#include "game/GameModule.h"
#include "game/missions/PathManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kPathDt = 1.0f / 60;

// A hero and an objective 16 m apart on open ground, and a follower with its trail.
const char* kPathScene = R"(
objects:
  - name: Guide
    components:
      - type: PathManager
        pathOffset: 0.1
        pathWidth: 0.6
        pathMaterial: city/materials/path_guide
        textreMode: Tile
        followObject: Follower
        GradientColor:
          colorKeys: [{color: [0, 1, 0], time: 0}, {color: [0, 0, 1], time: 1}]
  - name: Hero
    tag: Player
    position: [-8, 0, 0]
  - name: Objective
    position: [8, 0, 0]
    components:
      - type: PathTarget
  - name: Follower
    active: false
    children:
      - name: Trail
        components:
          - type: ParticleSystem
            playOnAwake: false
)";

class PathManagerTest : public ::testing::Test {
protected:
    // Navigation is installed before the bake, which makes a flat square from -20 to 20 on x and
    // z. Resetting the instance drops one kept from an earlier test, so that Load gets the guide
    // of its own scene.
    void SetUp() override {
        RegisterGameTypes();
        RegisterNavigationTypes();
        InstallNavigation(engine);
        NavGeometry floor;
        floor.AppendQuad({-20, 0, -20}, {20, 0, 20});
        NavMeshBuildSettings s;
        s.tileSize = 64;
        ASSERT_TRUE(NavMesh::Bake(floor, s).ok);
        PathManager::ResetInstance();
    }
    void Load(const std::string& yaml = kPathScene) {
        scene = Content::LoadSceneFromString(engine, yaml, "Gameplay", "path.yaml");
        guide = PathManager::Instance();
        ASSERT_NE(guide, nullptr);
        engine.Frame(kPathDt);  // Start: the first line object
    }
    GameObject* Object(const std::string& path) const { return engine.Find(path); }
    // Needed for Follower, which starts inactive and is looked up through the scene's root list.
    GameObject* Root(const std::string& name) const {  // active or not
        for (GameObject* r : scene->roots())
            if (r->name() == name) return r;
        return nullptr;
    }
    // Reads the material of the line itself, whose opacity changes while the loaded asset keeps
    // its value.
    float Alpha() const { return guide->lineMaterial()->GetFloat("_Alpha"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kPathDt);
    }
    Engine engine;
    Scene* scene = nullptr;
    PathManager* guide = nullptr;
};

TEST_F(PathManagerTest, TheLineExistsFromTheFirstFrameFlatAndWithoutShadows) {
    Load();
    LineRenderer* line = guide->line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->gameObject()->name(), "PathLine");
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(line->alignment, LineAlignment::TransformZ);
    EXPECT_EQ(line->textureMode, LineTextureMode::Tile);
    EXPECT_EQ(line->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(line->receiveShadows);
    // The absolute value accepts either direction along the vertical, since only the flatness of
    // the strip matters.
    EXPECT_NEAR(std::abs((line->transform()->rotation() * math::kForward).y), 1.0f, 1e-5f) << "the strip faces up or down";
}

TEST_F(PathManagerTest, FindPathDrawsARaisedLineFromTheHeroToTheTargetThenFadesOutInExactSteps) {
    Load();
    guide->FindPath();
    LineRenderer* line = guide->line();
    // Open ground gives a straight path, so the corners are just the two ends, each raised by the
    // pathOffset of 0.1.
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_NEAR(glm::length(line->GetPosition(0) - Vec3(-8, 0.1f, 0)), 0, 0.05f);
    EXPECT_NEAR(glm::length(line->GetPosition(1) - Vec3(8, 0.1f, 0)), 0, 0.05f);
    EXPECT_EQ(line->startWidth, 0.6f);
    EXPECT_EQ(line->endWidth, 0.6f);
    EXPECT_FALSE(guide->canFind());

    // Every distinct opacity the line shows, and when it first showed it.
    std::vector<std::pair<float, double>> shown{{Alpha(), Time::timeAsDouble()}};
    double start = Time::timeAsDouble();
    double reopened = -1;
    // 200 frames are about 3.3 s, enough to pass the end of the fade and show that nothing changes
    // after it.
    for (int i = 0; i < 200; ++i) {
        engine.Frame(kPathDt);
        // Records only changes of opacity, so a step that sets the same value again adds no entry.
        if (Alpha() != shown.back().first) shown.push_back({Alpha(), Time::timeAsDouble() - start});
        if (reopened < 0 && guide->canFind()) reopened = Time::timeAsDouble() - start;
    }
    // Eleven values are 0.5, then ten steps of 0.05 down to 0; entry 3, for example, is 0.35.
    ASSERT_EQ(shown.size(), 11u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i].first, 0.5f - 0.05f * float(i), 1e-5f) << i;
    // Full opacity for pathTime; the first step re-sets 0.5 at 2.05 s, then one step every 0.05 s.
    EXPECT_NEAR(shown[1].second, 2.10, 0.02);
    // Step i lands at 2.05 + 0.05 * i, so the tenth is at 2.55 s, and the guide reopens at that
    // same moment. The tolerance of 0.02 s is a little more than one frame.
    EXPECT_NEAR(shown.back().second, 2.55, 0.02);
    EXPECT_NEAR(reopened, 2.55, 0.02);
    EXPECT_EQ(Content::Load<Material>("city/materials/path_guide")->GetFloat("_Alpha"), 0.5f)
        << "the shared material asset is never animated";
}

TEST_F(PathManagerTest, ASecondFindPathWaitsForTheFadeToEnd) {
    Load();
    guide->FindPath();
    // The Ref turns false once the line object is destroyed, which shows whether a later call
    // rebuilt the line or left it alone.
    Ref<LineRenderer> first(guide->line());
    Object("Hero")->transform()->setPosition({-4, 0, 4});
    Frames(60);
    guide->FindPath();
    EXPECT_TRUE(first) << "still the first guide";
    // With the 60 frames before, this makes 155 frames or about 2.58 s.
    Frames(95);  // past 2.55 s
    guide->FindPath();
    EXPECT_FALSE(first) << "the line object is rebuilt";
    // The new line starts from where the hero stands now, not from the -8 of the first guide.
    EXPECT_NEAR(guide->line()->GetPosition(0).x, -4, 0.05f);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
}

TEST_F(PathManagerTest, MissingHeroOrTargetIsOneErrorLineAndLeavesTheGuideOpen) {
    struct Case {
        const char* removed;
        const char* error;
    };
    for (Case c : {Case{"Hero", "No Player TAG Found"}, Case{"Objective", "No Path Found"}}) {
        SCOPED_TRACE(c.removed);
        Load();
        // Removed at once rather than at the end of a frame, so the FindPath below already misses
        // it.
        engine.DestroyImmediate(Object(c.removed));
        LogCapture log;
        guide->FindPath();
        EXPECT_EQ(log.Lines(), std::vector<std::string>{std::string("[error] ") + c.error});
        EXPECT_EQ(guide->line()->positionCount(), 0);
        EXPECT_TRUE(guide->canFind());
        guide->FindPath();
        EXPECT_EQ(log.Count(std::string("[error] ") + c.error), 2) << "may be called again at once";
        // Each pass loads its own scene; without this unload and reset, the next Load could meet
        // objects or the instance from this one.
        engine.UnloadScene(scene);
        PathManager::ResetInstance();
    }
}

TEST_F(PathManagerTest, WithNoPathThePreviousLineIsDrawnAgainAtTheSameHeight) {
    Load();
    Transform* hero = Object("Hero")->transform();
    Transform* target = Object("Objective")->transform();
    // The ground ends at 20, so a target at 100 is out of reach.
    Object("Objective")->transform()->setPosition({100, 0, 0});
    guide->AssignPath(hero, target);
    EXPECT_EQ(guide->line()->positionCount(), 0) << "nothing found and nothing before";

    target->setPosition({8, 0, 0});
    guide->AssignPath(hero, target);
    // Held as a copy, so the later calls cannot change what the line is compared with.
    std::vector<Vec3> found = guide->pathCorners();
    ASSERT_EQ(found.size(), 2u);
    target->setPosition({100, 0, 0});
    // Repeated because an offset added again on each redraw would lift the line by 0.1 per call;
    // the comparison below is exact.
    for (int i = 0; i < 3; ++i) guide->AssignPath(hero, target);
    ASSERT_EQ(guide->line()->positionCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(guide->line()->GetPosition(i), found[size_t(i)]) << i;
}

TEST_F(PathManagerTest, TheFollowerRunsFromTheHeroToTheTargetAndItsTrailStopsOnArrival) {
    Load();
    guide->hasFollowTrail = true;
    guide->followSpeed = 8;
    GameObject* follower = Root("Follower");
    // Follower is still inactive here, so the search has to include inactive objects.
    ParticleSystem* ps = follower->GetComponentInChildren<ParticleSystem>(true);

    guide->FindPath();
    EXPECT_TRUE(follower->activeSelf());
    EXPECT_TRUE(ps->isPlaying());
    // No frame has run since FindPath, yet the follower is already one step along: 8 * 1/60 is
    // about 0.13 m.
    EXPECT_NEAR(follower->transform()->position().x, -8 + 8 * kPathDt, 0.05f) << "starts at the hero's end, moving";

    // The hero walks along while the follower runs: the line starts at the hero every frame.
    int frames = 0;
    // The frame limit ends the loop if the trail never stops, and the check after it then fails.
    while (ps->isPlaying() && frames < 400) {
        Object("Hero")->transform()->setPosition({-8 + 2 * frames * kPathDt, 0, 0});
        engine.Frame(kPathDt);
        ++frames;
        if (ps->isPlaying()) {
            // The hero was placed using the frame number before it was increased, hence frames -
            // 1. The frame on which the trail stops is left out.
            EXPECT_NEAR(guide->line()->GetPosition(0).x, -8 + 2 * (frames - 1) * kPathDt, 0.05f) << frames;
        }
    }
    EXPECT_FALSE(ps->isPlaying());
    // 16 m at 8 m/s, ending within 1 m of the target: about 1.875 s.
    EXPECT_NEAR(frames * kPathDt, 15.0f / 8, 0.1f);
    EXPECT_GT(follower->transform()->position().x, 7.0f);
    EXPECT_EQ(guide->line()->colorGradient.colorKeys.size(), 2u) << "the follower's line wears GradientColor";
    // The key at time 0 is green and gives no alpha, which reads back as 1.
    EXPECT_EQ(guide->line()->ColorAt(0), Color(0, 1, 0, 1));
}

TEST_F(PathManagerTest, AssignPathWithoutArgumentsJoinsTheDesignerNodesAndClosesFindPath) {
    Load();
    LogCapture log;
    // With neither node set, the call logs one error and leaves FindPath available.
    guide->AssignPath();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[error] PathManager on 'Guide': AssignPath needs m_PlayerNode and m_TargetNode"});
    EXPECT_TRUE(guide->canFind());

    guide->m_PlayerNode = Object("Hero")->transform();
    guide->m_TargetNode = Object("Objective")->transform();
    guide->AssignPath();
    EXPECT_EQ(guide->line()->positionCount(), 2);
    EXPECT_FALSE(guide->canFind());
    EXPECT_TRUE(Root("Follower")->GetComponentInChildren<ParticleSystem>(true)->isPlaying());
    // No frame runs after this call, so the line object must be gone by the time it returns.
    guide->DeletePath();
    EXPECT_EQ(guide->line(), nullptr);
    EXPECT_EQ(engine.Find("PathLine"), nullptr) << "destroyed at once";
}

TEST_F(PathManagerTest, AFollowerWhosePathLosesCornersHeadsForItsEnd) {
    NavGeometry g;
    g.AppendQuad({-20, 0, -20}, {20, 0, 20});
    // The wall stands at x = 0 across the straight line between hero and objective, which forces
    // the path to bend round its end.
    g.AppendBox({0, 1.5f, 0}, {1, 3, 10}, NavArea::kNotWalkable);
    NavMeshBuildSettings s;
    s.tileSize = 64;
    ASSERT_TRUE(NavMesh::Bake(g, s).ok);
    Load();
    guide->hasFollowTrail = true;
    guide->FindPath();
    ASSERT_GE(guide->pathCorners().size(), 3u) << "round the wall";
    Frames(130);  // past the first corner round the wall end, heading for the second
    // The new path has only a start and an end, fewer corners than the follower was counting on.
    // It must then make for the last corner instead of using a position in the list that no longer
    // exists.
    Object("Hero")->transform()->setPosition({6, 0, 0});  // past the wall: a two-corner path
    ParticleSystem* trail = Root("Follower")->GetComponentInChildren<ParticleSystem>(true);
    int frames = 0;
    while (trail->isPlaying() && frames < 600) {
        engine.Frame(kPathDt);
        ++frames;
    }
    EXPECT_FALSE(trail->isPlaying());
    // The follower counts as arrived within 1 m of the target; the extra 0.1 is slack.
    EXPECT_LT(glm::length(Root("Follower")->transform()->position() - Vec3(8, 0, 0)), 1.1f);
}

}  // namespace
