// The ads of the shipped game from the splash on: the rate prompt, the menu's links and the
// interstitial at the start of a level (tests/scenarios/input/menu_ads.txt).
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


// Runs the real executable headless with a fixed seed and scripted input, then judges the ads from
// two outputs: the log shows which links were opened and in what order, and the dump of the
// persistent scene shows which overlay objects exist and are active at the last frame. The second
// test reads banner sizes from the same kind of dump, through ShownBanners.
TEST(AdsRun, TheFacadeMadeAtTheSplashServesTheMenusLinksAndTheLevelStartInterstitial) {
    const std::string dir = TempDir("ads");
    // 14.5 s: a second after the level card was pressed.
    RunResult run = Quorvalin("--headless --content " + kShipped + " --frames 870 --seed 3 --input " + kInput +
                              "/menu_ads.txt --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("no ad facade is loaded"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[info] Remind Button pressed\n"), std::string::npos) << "the rate prompt came and was answered\n" << run.out;
    const size_t more = run.out.find("[info] Open link: https://play.google.com/store/apps/developer?id=");
    const size_t privacy = run.out.find("[info] Open link: https://quorvalin.example/privacy\n");
    const size_t rate = run.out.find("[info] Open link: https://play.google.com/store/apps/details?id=com.quorvalin.game\n");
    // All three have to be found before they are compared: npos is the largest size_t, so a
    // missing later link would pass the order checks.
    ASSERT_NE(more, std::string::npos) << run.out;
    ASSERT_NE(privacy, std::string::npos) << run.out;
    ASSERT_NE(rate, std::string::npos) << run.out;
    EXPECT_LT(more, privacy);
    EXPECT_LT(privacy, rate);

    auto persistent = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "DontDestroyOnLoad");
    // Checked with count first, since indexing the map with a missing path would insert an empty
    // node.
    ASSERT_TRUE(persistent.count("AdsManager/AdOverlay/FullScreen")) << "the facade lives on past the splash";
    EXPECT_TRUE(persistent["AdsManager/AdOverlay/FullScreen"]["active"].as<bool>()) << "the level start shows an interstitial";
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix and leaves the rest of the label open.
    EXPECT_EQ(Fields(persistent["AdsManager/AdOverlay/FullScreen/Label"], "Text")["text"].as<std::string>().rfind("Test ad: ", 0), 0u);
    EXPECT_TRUE(persistent.count("AdmobController"));
    EXPECT_TRUE(persistent.count("SaveData"));
}

// Sizes (pixels) of the banners the overlay shows, from a dump of the persistent scene.
std::vector<std::pair<int, int>> ShownBanners(const std::string& dump) {
    std::vector<std::pair<int, int>> shown;
    auto persistent = SceneObjects(YAML::LoadFile(dump), "DontDestroyOnLoad");
    // The prefix also matches the labels beneath the banners, so those are filtered out.
    // activeInHierarchy is used because a banner that is itself active is still not shown when a
    // parent is hidden.
    for (auto& [path, node] : persistent)
        if (path.rfind("AdsManager/AdOverlay/Banners/Banner", 0) == 0 && path.find("/Label") == std::string::npos &&
            node["activeInHierarchy"].as<bool>()) {
            auto size = Fields(node, "RectTransform")["sizeDelta"];
            shown.emplace_back(size[0].as<int>(), size[1].as<int>());
        }
    return shown;
}

// The level selection carries the top banner; the complete panel swaps it for the large one.
TEST(AdsRun, TheLevelSelectionShowsTheTopBannerAndTheCompletePanelTheLargeOneInItsPlace) {
    const std::string select = TempDir("ads-select");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --frames 800 --seed 3 --input " + kInput +
                              "/menu_play.txt --data-dir " + select + " --dump " + select + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    // Makes sure the run ended in the expected scene; otherwise a banner mismatch would say little
    // about the level selection.
    ASSERT_FALSE(SceneObjects(YAML::LoadFile(select + "/dump.yaml"), "LevelSelect").empty()) << "the level selection is open";
    // Comparing the whole list also rules out any second banner being shown at the same time.
    EXPECT_EQ(ShownBanners(select + "/dump.yaml"), (std::vector<std::pair<int, int>>{{320, 50}}));

    // A data directory of its own keeps the saved state of the first run out of this one.
    const std::string complete = TempDir("ads-complete");
    run = Quorvalin("--headless --content " + kShipped + " --seconds 90 --seed 3 --input " + kInput + "/menu_play.txt --autoplay-levels 1 --data-dir " +
                    complete + " --dump " + complete + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    auto gameplay = SceneObjects(YAML::LoadFile(complete + "/dump.yaml"), "Gameplay");
    ASSERT_TRUE(gameplay["Panels/Complete"]["active"].as<bool>()) << "the bot quit at the complete panel";
    // Had the top banner stayed up, its 320 by 50 would be a second entry and the comparison would
    // fail.
    EXPECT_EQ(ShownBanners(complete + "/dump.yaml"), (std::vector<std::pair<int, int>>{{300, 250}})) << "the large banner only";
}

}  // namespace
