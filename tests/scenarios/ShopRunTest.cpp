// The character shop in the shipped game: cash earned by the bot in level 0 buys the second
// character in the main menu, and level 1 starts with her as the hero, then again after a restart;
// the wardrobe dresses the hero on show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <yaml-cpp/yaml.h>

#include "ScenarioRun.h"

using namespace scenario;

namespace {

// False both for an inactive object and for a path the dump does not have, so a negative check
// proves little unless a positive one on the same dump stands beside it.
bool Active(std::map<std::string, YAML::Node>& objects, const std::string& path) {
    return objects.count(path) && objects[path]["active"].as<bool>();
}
}  // namespace

TEST(ShopRun, CashFromLevelZeroBuysVelraWhoThenPlaysLevelOneAlsoAfterARestart) {
    // All three runs share this folder, which is how the cash, the purchase and the chosen
    // character pass from one to the next. Calling TempDir again with the same name would empty
    // it.
    const std::string dir = TempDir("shop");
    RunResult earn = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --autoplay --autoplay-levels 1 --seconds 90 --seed 5 --data-dir " + dir);
    ASSERT_EQ(earn.code, 0) << earn.out;
    // Read before the purchase, since the price is checked as a difference: 150 earned must leave
    // 0, 200 would leave 50.
    const int cash = StoredPref(dir, "Cash");
    ASSERT_GE(cash, 150) << "level 0's reward pays for her";
    // An absent key reads as 0 and an unreadable store as -1, so this also shows that the store
    // could be opened.
    ASSERT_EQ(StoredPref(dir, "Velra"), 0);

    RunResult buy = Quorvalin("--headless --content " + kShipped + " --scene MainMenu --seconds 12 --seed 5 --input " + kInput +
                              "/shop_buy_velra.txt --data-dir " + dir + " --dump " + dir + "/buy.yaml");
    ASSERT_EQ(buy.code, 0) << buy.out;
    EXPECT_EQ(StoredPref(dir, "Velra"), 1) << buy.out;
    EXPECT_EQ(StoredPref(dir, "Cash"), cash - 150);
    EXPECT_EQ(StoredPref(dir, "Character"), 1);
    EXPECT_EQ(StoredPref(dir, "HintShop"), 1) << "the shop's hint was shown once";
    EXPECT_EQ(StoredPref(dir, "Activity"), 1);
    // The run starts in MainMenu but is searched for Gameplay: if the input never got as far as
    // the level, the map has no Player and the next check stops the test.
    auto played = SceneObjects(YAML::LoadFile(dir + "/buy.yaml"), "Gameplay");
    ASSERT_TRUE(played.count("Player")) << "level 1 did not start\n" << buy.out;
    EXPECT_TRUE(Active(played, "Player/Characters/Velra"));
    EXPECT_FALSE(Active(played, "Player/Characters/FirstHero"));
    EXPECT_NE(buy.out.find("[info] startinggggggg1\n"), std::string::npos) << buy.out;
    EXPECT_EQ(buy.out.find("[error]"), std::string::npos) << buy.out;

    // Neither input nor --set-pref is given here, so the level and the hero have to come from what
    // the last run stored.
    RunResult again = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --frames 30 --data-dir " + dir +
                                " --dump " + dir + "/again.yaml");
    ASSERT_EQ(again.code, 0) << again.out;
    auto restarted = SceneObjects(YAML::LoadFile(dir + "/again.yaml"), "Gameplay");
    EXPECT_TRUE(Active(restarted, "Player/Characters/Velra"));
    EXPECT_FALSE(Active(restarted, "Player/Characters/FirstHero"));
    EXPECT_EQ(again.out.find("[warning] CharacterPrefCheck"), std::string::npos) << again.out;
}

TEST(WardrobeRun, OutfitDressesTheHeroOnShowInTheSuitAndItsHintShowsOnce) {
    // Made once, outside the loop: the second visit must find the hint preference the first one
    // stored.
    const std::string dir = TempDir("wardrobe");
    // Both visits replay the same input. On visit 0 the tap goes to the hint and Settings stays
    // closed; on visit 1 it opens Settings.
    for (int visit = 0; visit < 2; ++visit) {
        RunResult run = Quorvalin("--headless --content " + kShipped + " --scene MainMenu --seconds 2.5 --input " + kInput +
                                  "/menu_wardrobe.txt --data-dir " + dir + " --dump " + dir + "/dump.yaml");
        ASSERT_EQ(run.code, 0) << run.out;
        auto menu = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "MainMenu");
        EXPECT_TRUE(Active(menu, "Stage/Hero/Suit")) << visit;
        EXPECT_FALSE(Active(menu, "Stage/Hero/Classic")) << visit;
        EXPECT_FALSE(Active(menu, "Canvas/WardrobeHint")) << visit;
        // The hint's OK sits over SETTINGS: the second time no hint takes the tap, SETTINGS does.
        EXPECT_EQ(Active(menu, "Canvas/Settings"), visit == 1) << visit;
        EXPECT_EQ(StoredPref(dir, "HintWardrobe"), 1);
    }
}
