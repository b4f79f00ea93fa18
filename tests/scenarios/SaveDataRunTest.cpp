// What a finished level leaves on disk: the cash and the unlock in the preferences and in the save
// file, both still there for the next start of the game.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"

namespace {

using namespace scenario;


// The save file of a data dir, decoded; false with the reason when it cannot be read.
bool ReadSave(const std::string& dir, game::GameData& out, std::string& error) {
    std::ifstream in(dir + "/Quorvalin.Data", std::ios::binary);
    if (!in) {
        error = "no save file";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::nrbf::Graph graph;
    if (!engine::nrbf::Decode(bytes, graph, error)) return false;
    return game::GameDataFromGraph(graph, out, error) == game::GraphRead::Ok;
}

TEST(SaveData, ACompletedAndCollectedLevelIsInThePreferencesAndTheSaveFileAtTheNextStart) {
    const std::string dir = TempDir("save");
    RunResult play = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --autoplay --autoplay-levels 1 --seconds 90 --seed 5 --data-dir " + dir);
    ASSERT_EQ(play.code, 0) << play.out;
    ASSERT_NE(play.out.find("[info] Autoplay: press 'Panels/Complete/Card/Collect0'\n"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("[info] Default\n"), std::string::npos) << "the first start made the save file\n" << play.out;

    RunResult next = Quorvalin("--headless --content " + kShipped + " --frames 5 --data-dir " + dir);
    ASSERT_EQ(next.code, 0) << next.out;
    EXPECT_NE(next.out.find("[info] Load From file\n"), std::string::npos) << next.out;
    EXPECT_EQ(next.out.find("[error]"), std::string::npos) << next.out;

    EXPECT_EQ(StoredPref(dir, "Cash"), 150);
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 1);
    game::GameData saved;
    std::string error;
    ASSERT_TRUE(ReadSave(dir, saved, error)) << error;
    EXPECT_EQ(saved.m_PlayerData.PlayerCoins, 150) << "the credit button also paid into the save file";
    ASSERT_GE(saved.m_EpisodeData.size(), 1u);
    ASSERT_GE(saved.m_EpisodeData[0].m_LevelData.size(), 3u);
    EXPECT_TRUE(saved.m_EpisodeData[0].m_LevelData[0].Unlock);
    EXPECT_TRUE(saved.m_EpisodeData[0].m_LevelData[1].Unlock) << "completing level 0 opened level 1";
    EXPECT_FALSE(saved.m_EpisodeData[0].m_LevelData[2].Unlock);
}

}  // namespace
