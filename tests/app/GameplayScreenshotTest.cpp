// The shipped game from its first scene to the first mission, played by the executable with a
// scripted input file (input/splash_to_gameplay.txt: the splash, PLAY on the main menu, the first
// level's card), then checked on the screenshot of its last frame: the city, the hero and the HUD
// must be on it.
//
// The checks sample rectangles, not single pixels, and ask most of a rectangle's pixels to match,
// so that an edge, a text's anti-aliasing or a small change of lighting does not fail them, while
// a missing city (the camera's sky colour instead of the streets), a missing hero or a missing
// HUD does. They sample only what does not depend on the mission's content: the streets and the
// plaza the hero starts on, the hero at its start, the HUD's frame and its fixed controls.
// Positions are screen pixels of the 1280 x 720 picture, rows from the top (the canvas reference
// is 1280 x 720, so a widget's anchored position maps to the same pixels; see the comments at the
// top of content/scenes/Gameplay.yaml).
#include <gtest/gtest.h>
#include "tests/common/SkipWithoutGl.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/render/Image.h"
#include "../scenarios/ScenarioRun.h"

using namespace engine;
using scenario::Quorvalin;
using scenario::RunResult;

namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
const std::string kScript = std::string(QV_TEST_DIR) + "/input/splash_to_gameplay.txt";
constexpr int kWidth = 1280, kHeight = 720;
// 20 s of fixed 1/60 s frames: the level card is tapped at 13.5 s, and by 20 s the scene change,
// the cover's fade and the HUD's fade-in are long over.
constexpr int kFrames = 1200;

struct Rgb {
    int r, g, b;
};

std::string Describe(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A rectangle of the picture: left, top, right and bottom edges (right and bottom excluded).
struct Box {
    int x0, y0, x1, y1;
};

using PixelTest = std::function<bool(const Rgb&)>;

PixelTest Near(Rgb want, int tolerance) {
    return [=](const Rgb& c) {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    };
}
// The HUD's frame panels: a dark blue-grey at 78% over the scene, so no channel is bright.
PixelTest Dark() {
    return [](const Rgb& c) { return std::max({c.r, c.g, c.b}) <= 100; };
}
PixelTest White() {
    return [](const Rgb& c) { return std::min({c.r, c.g, c.b}) >= 225; };
}
// The plaza's pale paving around the hero's start spot, lit.
PixelTest Paving() { return Near({255, 233, 195}, 30); }
PixelTest NotPaving() {
    return [](const Rgb& c) { return !Paving()(c); };
}
// The hero's jeans (0.2, 0.31, 0.48), lit or in their own shade.
PixelTest Jeans() {
    return [](const Rgb& c) { return c.b > c.r + 30 && c.b > c.g; };
}

class GameplayScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = (std::filesystem::temp_directory_path() / ("qv-gameplay-shot-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        shot_ = dir_ + "/gameplay.png";
        // No --scene: the run starts where a player starts, at the splash.
        run_ = Quorvalin("--headless --content " + kContent + " --seed 3 --frames " + std::to_string(kFrames) +
                         " --input " + kScript + " --data-dir " + dir_ + "/data --screenshot " + shot_);
        if (run_.code == 0) loaded_ = LoadPng(shot_, image_, &loadError_);
    }
    static void TearDownTestSuite() {
        // A failing run keeps its folder (the screenshot) for a look.
        if (!::testing::UnitTest::GetInstance()->Failed()) std::filesystem::remove_all(dir_);
    }

    void SetUp() override {
        if (run_.code != 0 && run_.out.find("cannot create an OpenGL") != std::string::npos)
            QV_SKIP_WITHOUT_GL("no offscreen GL for the screenshot: " << run_.out);
        ASSERT_EQ(run_.code, 0) << run_.out;
        ASSERT_TRUE(loaded_) << loadError_;
        ASSERT_EQ(image_.width, kWidth);
        ASSERT_EQ(image_.height, kHeight);
    }

    static Rgb Pixel(int x, int y) {
        const uint8_t* p = image_.at(x, y);
        return {p[0], p[1], p[2]};
    }
    // The share of the box's pixels that pass the test, with the box's mean colour for messages.
    static double Share(const Box& b, const PixelTest& test, Rgb* mean = nullptr) {
        long n = 0, pass = 0, r = 0, g = 0, bl = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                Rgb c = Pixel(x, y);
                pass += test(c) ? 1 : 0;
                r += c.r;
                g += c.g;
                bl += c.b;
                ++n;
            }
        if (mean) *mean = n ? Rgb{int(r / n), int(g / n), int(bl / n)} : Rgb{0, 0, 0};
        return n ? double(pass) / double(n) : 0.0;
    }
    // Expects at least `least` of the box's pixels to pass.
    static void ExpectMostly(const char* what, const Box& b, const PixelTest& test, double least) {
        Rgb mean{};
        double share = Share(b, test, &mean);
        EXPECT_GE(share, least) << what << ": box (" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", " << b.y1
                                << "), mean colour " << Describe(mean) << "; screenshot " << shot_;
    }

    static inline std::string dir_, shot_, loadError_;
    static inline RunResult run_;
    static inline Image image_;
    static inline bool loaded_ = false;
};

}  // namespace

// The log shows the way: the main menu came up and the level selection read the unlocked level.
TEST_F(GameplayScreenshot, TheRunWentFromTheSplashThroughTheMenusIntoTheFirstMission) {
    for (const char* line : {"[info] MainMenu\n", "[info] Unlocked Level : 0\n"})
        EXPECT_NE(run_.out.find(line), std::string::npos) << "missing log line " << line << run_.out;
    EXPECT_EQ(run_.out.find("[error]"), std::string::npos) << run_.out;
}

// The city around the start spot: the street across the bottom of the picture and the plaza's
// pale paving left of the hero. Without the city they would be the camera's sky-blue background.
TEST_F(GameplayScreenshot, ShowsTheCityStreetsAndThePlaza) {
    const Rgb asphalt{70, 72, 78}, paving{255, 233, 195};
    ExpectMostly("the street across the bottom", {300, 690, 900, 716}, Near(asphalt, 24), 0.9);
    ExpectMostly("the plaza's paving left of the hero", {340, 560, 560, 640}, Near(paving, 24), 0.8);
    ExpectMostly("the plaza's paving right of the hero", {700, 560, 900, 640}, Near(paving, 24), 0.8);
    const Rgb sky{140, 173, 214};  // the camera's background, (0.55, 0.68, 0.84)
    EXPECT_LT(Share({0, 120, kWidth, kHeight}, Near(sky, 12)), 0.05) << "the background shows where the city should be";
}

// The hero stands at its start spot below the centre of the picture, seen from behind, about 60
// pixels tall: a figure with a head narrower than its shoulders, a white top, arms hanging apart
// from the body and two legs in jeans with the paving between them.
TEST_F(GameplayScreenshot, ShowsTheHeroAsAFigureWithAHeadArmsAndLegsBelowTheCentre) {
    ExpectMostly("the head", {637, 462, 643, 467}, NotPaving(), 0.9);
    ExpectMostly("left of the head", {626, 462, 632, 467}, Paving(), 0.9);
    ExpectMostly("right of the head", {648, 462, 654, 467}, Paving(), 0.9);
    ExpectMostly("the white top", {639, 476, 646, 488}, White(), 0.8);
    ExpectMostly("the left arm", {628, 474, 631, 481}, NotPaving(), 0.9);
    ExpectMostly("the right arm", {649, 474, 652, 481}, NotPaving(), 0.9);
    ExpectMostly("between the left arm and the body", {629, 484, 632, 489}, Paving(), 0.8);
    ExpectMostly("between the right arm and the body", {647, 484, 651, 489}, Paving(), 0.8);
    ExpectMostly("the left leg", {634, 506, 637, 518}, Jeans(), 0.8);
    ExpectMostly("the right leg", {642, 506, 645, 518}, Jeans(), 0.8);
    ExpectMostly("between the legs", {639, 506, 641, 518}, Paving(), 0.8);
}

// The HUD's frame at its anchored places: the pause button (top right, 72 px, two white bars),
// the clock (top centre) and the objective and cash panels (top left and right), dark panels over
// the scene; and no touch controls, since the run was played with the mouse.
TEST_F(GameplayScreenshot, ShowsTheHudFrameAndItsControlsAtTheirAnchoredPlaces) {
    // Pause: centred (-60, -60) from the top-right corner, bars 12 x 36 at +-10 from its centre.
    ExpectMostly("the pause button's left bar", {1206, 45, 1214, 75}, White(), 0.95);
    ExpectMostly("the pause button's right bar", {1226, 45, 1234, 75}, White(), 0.95);
    ExpectMostly("the pause button between its bars", {1218, 45, 1222, 75}, Dark(), 0.95);
    ExpectMostly("the pause button above its bars", {1188, 28, 1252, 38}, Dark(), 0.95);

    // The clock: 170 x 60 hanging 24 px from the top centre; its digits are light on the dark frame.
    ExpectMostly("the clock frame's left end", {558, 28, 585, 80}, Dark(), 0.95);
    ExpectMostly("the clock frame's right end", {695, 28, 722, 80}, Dark(), 0.95);
    EXPECT_GT(Share({585, 28, 695, 80}, White()), 0.03) << "the clock shows no digits";

    // The objective panel (360 x 92 at (24, 24) from the top left) below its texts, and the cash
    // panel (170 x 72 ending 112 px from the right) left of its right-aligned amount.
    ExpectMostly("the objective panel's lower edge", {28, 106, 310, 114}, Dark(), 0.95);
    ExpectMostly("the cash panel", {1002, 28, 1090, 94}, Dark(), 0.95);

    // The run was played with the mouse: the touch controls (jump in blue, attack in red and run
    // in green at the bottom right) are not drawn, and the scene shows where they would be.
    EXPECT_LT(Share({1120, 545, 1220, 565}, Near({81, 133, 211}, 32)), 0.05) << "the jump button is drawn for a mouse player";
    EXPECT_LT(Share({970, 590, 1060, 610}, Near({223, 89, 72}, 36)), 0.05) << "the attack button is drawn for a mouse player";
    EXPECT_LT(Share({1125, 400, 1215, 420}, Near({45, 137, 125}, 32)), 0.05) << "the run button is drawn for a mouse player";
}

namespace {

// The same way into the first mission, then the stick held forward: the hero walks into the bench
// in front of its start spot and, blocked, walks on the spot (the animator still gets the stick's
// forward amount). Two pictures 0.5 s apart, half of the walk cycle, show it in the same place
// with its legs the other way round.
class WalkingScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = (std::filesystem::temp_directory_path() / ("qv-walking-shots-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string script = std::string(QV_TEST_DIR) + "/input/splash_to_walk.txt";
        for (int i = 0; i < 2; ++i) {
            std::string shot = dir_ + "/walk" + std::to_string(i) + ".png";
            runs_[i] = Quorvalin("--headless --content " + kContent + " --seed 3 --frames " + std::to_string(1260 + 30 * i) +
                                 " --input " + script + " --data-dir " + dir_ + "/data" + std::to_string(i) +
                                 " --screenshot " + shot);
            if (runs_[i].code == 0) loaded_[i] = LoadPng(shot, images_[i], &errors_[i]);
        }
    }
    static void TearDownTestSuite() {
        if (!::testing::UnitTest::GetInstance()->Failed()) std::filesystem::remove_all(dir_);
    }
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            if (runs_[i].code != 0 && runs_[i].out.find("cannot create an OpenGL") != std::string::npos)
                GTEST_SKIP() << "no offscreen GL for the screenshots: " << runs_[i].out;
            ASSERT_EQ(runs_[i].code, 0) << runs_[i].out;
            ASSERT_TRUE(loaded_[i]) << errors_[i];
        }
    }
    static bool Figure(const Image& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return !Paving()({p[0], p[1], p[2]});
    }
    // Below the bench: not paving, and not the footprints walking on the spot leaves there (the
    // paving's warm tint, darkened); the shoes are near black and the jeans blue.
    static bool Foot(const Image& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        const bool print = p[0] > p[2] + 15 && p[0] > 70;
        return Figure(img, x, y) && !print;
    }
    // The lowest row of the figure in columns x0..x1 (excluded) below the bench's front edge.
    static int LowestRow(const Image& img, int x0, int x1) {
        int low = -1;
        for (int y = 515; y < 540; ++y)
            for (int x = x0; x < x1; ++x)
                if (Foot(img, x, y)) low = y;
        return low;
    }
    static inline std::string dir_;
    static inline RunResult runs_[2];
    static inline Image images_[2];
    static inline bool loaded_[2] = {false, false};
    static inline std::string errors_[2];
};

}  // namespace

TEST_F(WalkingScreenshots, HalfAStrideApartTheLegsDifferAndTheRestOfTheHeroDoesNot) {
    // Feet: the foot set forward is further from the camera, so it ends higher in the picture.
    int leftA = LowestRow(images_[0], 630, 639), rightA = LowestRow(images_[0], 641, 650);
    int leftB = LowestRow(images_[1], 630, 639), rightB = LowestRow(images_[1], 641, 650);
    ASSERT_GT(std::min({leftA, rightA, leftB, rightB}), 0) << "no feet below the bench's edge";
    EXPECT_GE(std::abs(leftA - rightA), 2) << leftA << " / " << rightA;
    EXPECT_GE(std::abs(leftB - rightB), 2) << leftB << " / " << rightB;
    EXPECT_LT((leftA - rightA) * (leftB - rightB), 0) << "the same foot leads half a stride later";

    // The legs' pixels differ; the head above them (the arms swing too) hardly does.
    auto differing = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Figure(images_[0], x, y) != Figure(images_[1], x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GE(differing(628, 514, 652, 530), 12);
    EXPECT_LE(differing(630, 455, 650, 470), 3);
}

// Into the first mission, then F: flying, the hero wears the suit over his clothes (hero mode
// shows it with the flight flag), so around him the red of the suit shows and none of the white
// top does.
TEST(FlyingScreenshot, InFlightTheHeroWearsTheRedSuitOverHisClothes) {
    std::string dir = (std::filesystem::temp_directory_path() / ("qv-flying-shot-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    test::MadeDirs::Remember(dir);
    RunResult run = Quorvalin("--headless --content " + kContent + " --seed 3 --frames 1230 --input " +
                              std::string(QV_TEST_DIR) + "/input/splash_to_flight.txt --data-dir " + dir +
                              "/data --screenshot " + dir + "/fly.png");
    if (run.code != 0 && run.out.find("cannot create an OpenGL") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL for the screenshot: " << run.out;
    ASSERT_EQ(run.code, 0) << run.out;
    Image img;
    std::string error;
    ASSERT_TRUE(LoadPng(dir + "/fly.png", img, &error)) << error;
    int red = 0, white = 0;
    for (int y = 380; y < 560; ++y)
        for (int x = 590; x < 690; ++x) {
            const uint8_t* p = img.at(x, y);
            red += p[0] > 150 && p[1] < 80 && p[2] < 90 ? 1 : 0;
            white += std::min({p[0], p[1], p[2]}) >= 225 ? 1 : 0;
        }
    EXPECT_GE(red, 100);
    EXPECT_EQ(white, 0);
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
