/*
 * Exercises the game's data manager, one instance that outlives scene changes and holds an
 * optional record in memory, backed by a save file. Each test gets its own engine and data
 * directory, brings the manager up by loading a small menu scene, and checks the record in memory,
 * the file, the coin label or the exact log lines. To decide what the manager starts from, a test
 * must write the file before LoadMenu, because loading the scene reads or creates it.
 * UnlockNextLevel changes memory alone, while the other operations that change the record also
 * save it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serialization/Nrbf.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/frontend/DataManager.h"
#include "game/frontend/SaveLoadData.h"
#include "tests/game/frontend/TempDataDir.h"

using namespace engine;
using namespace game;

namespace {

const char* kMenu = R"(
objects:
  - name: Data
    components:
      - type: DataManager
  - name: Canvas
    children:
      - name: Coins
        components:
          - {type: Text, text: X0}
)";

// A later scene that brings its own copy of the manager, on an object with a child.
const char* kLevel = R"(
objects:
  - name: LevelData
    components:
      - type: DataManager
    children:
      - name: Extra
  - name: Ground
)";

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
    }
    // The manager reads or creates its file during the load itself, so no frame is needed before
    // the instance is used.
    DataManager* LoadMenu() {
        Content::LoadSceneFromString(engine, kMenu, "MainMenu", "menu.yaml");
        return DataManager::Instance();
    }
    ui::Text* CoinsLabel() const { return engine.Find("Canvas/Coins")->GetComponent<ui::Text>(); }
    void WriteFile(const std::string& bytes) {
        std::ofstream(dir.File(SaveLoadData::fileName), std::ios::binary | std::ios::trunc) << bytes;
    }

    Engine engine;
    TempDataDir dir;  // the engine's data directory
};

TEST_F(DataManagerTest, TheFirstRunCreatesTheFileWithTheDefaultRecord) {
    LogCapture log;
    DataManager* data = LoadMenu();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] Default"}));
    EXPECT_TRUE(SaveLoadData::FileCheck());
    // LoadData gives an optional, which equals a GameData only when it holds a value, so a failed
    // read fails here too.
    EXPECT_EQ(SaveLoadData::LoadData(), GameData());
    EXPECT_TRUE(data->LevelIsUnlock(0, 0));
    EXPECT_FALSE(data->LevelIsUnlock(0, 1));
    EXPECT_EQ(data->CurrentLevelScene(), "Level1");
    EXPECT_EQ(data->GetCoins(), 0);
}

TEST_F(DataManagerTest, ALaterRunLoadsTheFile) {
    GameData saved;
    saved.m_PlayerData.PlayerCoins = 99;
    // Levels count from 0, so stored level 4 is the scene "Level5".
    saved.CurrentLevel = 4;
    ASSERT_TRUE(SaveLoadData::SaveData(saved));
    LogCapture log;
    DataManager* data = LoadMenu();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] Load From file"}));
    EXPECT_EQ(data->Data, saved);
    EXPECT_EQ(data->CurrentLevelScene(), "Level5");
}

TEST_F(DataManagerTest, TheManagerSurvivesSceneChangesAndALaterCopyDestroysItsWholeObject) {
    DataManager* first = LoadMenu();
    EXPECT_TRUE(first->gameObject()->scene()->persistent());
    // The manager's object lives in the persistent scene, so unloading the menu scene it came from
    // leaves it alone.
    engine.UnloadScene(engine.FindScene("MainMenu"));
    EXPECT_EQ(DataManager::Instance(), first);

    LogCapture log;
    Scene* level = Content::LoadSceneFromString(engine, kLevel, "Gameplay", "gameplay.yaml");
    EXPECT_TRUE(log.Lines().empty()) << "the copy neither loads nor logs";
    // The copy's object goes away in this frame together with its child Extra; of the level's two
    // roots only Ground is left.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(engine.Find("LevelData"), nullptr);
    EXPECT_EQ(engine.Find("LevelData/Extra"), nullptr);
    EXPECT_NE(engine.Find("Ground"), nullptr);
    ASSERT_EQ(level->roots().size(), 1u);
    EXPECT_EQ(DataManager::Instance(), first);
    EXPECT_EQ(engine.FindObjectsOfType<DataManager>().size(), 1u);
}

TEST_F(DataManagerTest, SetCoinsShowsTheNewAmountAndSurvivesAFreshLoad) {
    DataManager* data = LoadMenu();
    data->SetCoins(30, CoinsLabel());
    EXPECT_EQ(data->GetCoins(), 30);
    EXPECT_EQ(CoinsLabel()->text, "X30");
    // The record is dropped first, so the 30 found after Load can only have come from the file.
    data->Data.reset();
    data->Load();
    EXPECT_EQ(data->GetCoins(), 30);
    EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 30);

    // The amount is added to the coins already there, not put in their place: 30 - 12 = 18.
    data->SetCoins(-12, nullptr);  // no label: only the record changes
    EXPECT_EQ(CoinsLabel()->text, "X30");
    EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 18);
}

TEST_F(DataManagerTest, UnlockAllWeaponsWritesEveryWeaponUnlockedToTheFile) {
    LoadMenu()->UnlockAllWeapons();
    std::optional<GameData> file = SaveLoadData::LoadData();
    ASSERT_TRUE(file);
    int unlocked = 0;
    for (const auto& category : file->m_WeaponData.m_Weapons)
        for (const auto& w : category.Weapon) unlocked += w.unlock;
    // Two categories of five weapons make 10.
    EXPECT_EQ(unlocked, 10);
}

TEST_F(DataManagerTest, UnlockNextLevelChangesOnlyMemoryAndStopsAtTheLastLevel) {
    DataManager* data = LoadMenu();
    data->UnlockNextLevel();
    EXPECT_TRUE(data->LevelIsUnlock(0, 1));
    EXPECT_FALSE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[1].Unlock) << "not saved by this operation";
    data->SaveAndLoad();
    EXPECT_TRUE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[1].Unlock);

    // Level 9 is the last of ten, so there is no next one to open: the call leaves the record as
    // it is and logs nothing.
    data->Data->CurrentLevel = 9;
    const GameData before = *data->Data;
    LogCapture log;
    data->UnlockNextLevel();
    EXPECT_EQ(*data->Data, before);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataManagerTest, UnlockAllLevelsOpensTheEpisodeAndSavesIt) {
    DataManager* data = LoadMenu();
    data->UnlockAllLevels(0);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[size_t(i)].Unlock) << i;
}

TEST_F(DataManagerTest, BadIndicesWarnAndChangeNothing) {
    DataManager* data = LoadMenu();
    const std::vector<uint8_t> fileBefore = [&] {
        std::ifstream in(dir.File(SaveLoadData::fileName), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        int episode, level;
    };
    // The default record has one episode with levels 0 to 9; each case lies just outside one of
    // these limits.
    for (Case c : {Case{-1, 0}, Case{1, 0}, Case{0, 10}, Case{0, -1}}) {
        LogCapture log;
        EXPECT_FALSE(data->LevelIsUnlock(c.episode, c.level));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[warning] DataManager.LevelIsUnlock: no level " + std::to_string(c.level) +
                                                          " in episode " + std::to_string(c.episode)}));
    }
    // The copy is taken while both current indices are 0. They are put out of range below and set
    // back to 0, so the comparison shows only what the calls themselves changed.
    const GameData before = *data->Data;
    LogCapture log;
    data->UnlockAllLevels(1);
    data->Data->CurrentLevel = 10;
    EXPECT_EQ(data->CurrentLevelScene(), "");
    data->Data->CurrentLevel = 0;
    data->Data->CurrentEpisode = 2;
    data->UnlockNextLevel();
    data->Data->CurrentEpisode = 0;
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[warning] DataManager.UnlockAllLevels: no episode 1",
                                                      "[warning] DataManager.CurrentLevelScene: no level 10 in episode 0",
                                                      "[warning] DataManager.UnlockNextLevel: no episode 2"}));
    EXPECT_EQ(*data->Data, before);
    std::ifstream in(dir.File(SaveLoadData::fileName), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), fileBefore);
}

TEST_F(DataManagerTest, WithoutARecordEveryOperationWarnsAndReturnsASafeValue) {
    WriteFile("not a save file");
    LogCapture log;
    DataManager* data = LoadMenu();
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "the unreadable file is reported";
    EXPECT_FALSE(log.Contains("[info] Load From file"));
    ASSERT_FALSE(data->Data);
    log.Clear();
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"SetCoins", [&] { data->SetCoins(5, CoinsLabel()); }},
        {"GetCoins", [&] { EXPECT_EQ(data->GetCoins(), 0); }},
        {"Save", [&] { EXPECT_FALSE(data->Save()); }},
        {"LevelIsUnlock", [&] { EXPECT_FALSE(data->LevelIsUnlock(0, 0)); }},
        {"CurrentLevelScene", [&] { EXPECT_EQ(data->CurrentLevelScene(), ""); }},
        {"UnlockNextLevel", [&] { data->UnlockNextLevel(); }},
        {"UnlockAllLevels", [&] { data->UnlockAllLevels(0); }},
        {"UnlockAllWeapons", [&] { data->UnlockAllWeapons(); }},
    };
    for (auto& [name, op] : ops) {
        log.Clear();
        op();
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("[warning] DataManager.") + name + ": no game data is loaded"}));
    }
    EXPECT_EQ(CoinsLabel()->text, "X0");
    std::ifstream in(dir.File(SaveLoadData::fileName));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save file") << "nothing overwrote the file";
}

TEST_F(DataManagerTest, AnUnreadableFileKeepsTheRecordInMemoryAndAnotherRootClearsIt) {
    DataManager* data = LoadMenu();
    data->Data->m_PlayerData.PlayerCoins = 7;
    const GameData before = *data->Data;
    // The length is given because a string built from the literal alone would stop at its first
    // zero byte and be empty. These five bytes begin like a real save and then break off.
    WriteFile(std::string("\0\1\0\0\0", 5));
    LogCapture log;
    data->Load();
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(data->Data, before);

    nrbf::Graph g;
    // This stream decodes properly but holds a string where the record should be. That clears the
    // record, whereas bytes that cannot be decoded leave it in place.
    g.objects[1] = nrbf::StringObject{"hello"};
    const std::vector<uint8_t> bytes = nrbf::Encode(g);
    WriteFile(std::string(bytes.begin(), bytes.end()));
    log.Clear();
    data->Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(data->Data) << "a file of another record loads as none";
}

TEST_F(DataManagerTest, AFailedSaveKeepsTheChangeInsteadOfReloadingTheOldFile) {
    DataManager* data = LoadMenu();
    // A directory under the temporary name makes the save fail before the real file is replaced.
    std::filesystem::create_directory(dir.File(std::string(SaveLoadData::fileName) + ".tmp"));
    LogCapture log;
    data->SetCoins(5, CoinsLabel());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // After a failed save the file is not loaded again, or the 5 coins would fall back to the 0
    // still on disk.
    EXPECT_EQ(data->GetCoins(), 5);
    EXPECT_EQ(CoinsLabel()->text, "X5");
    EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 0);
}

TEST_F(DataManagerTest, CoinsStopAtTheEdgeOfTheIntegerRange) {
    DataManager* data = LoadMenu();
    data->SetCoins(2147483000, nullptr);
    // 2147483000 + 1000 would pass the largest int, 2147483647, so the sum stops there instead of
    // wrapping to a negative amount.
    data->SetCoins(1000, CoinsLabel());
    EXPECT_EQ(data->GetCoins(), 2147483647);
    EXPECT_EQ(CoinsLabel()->text, "X2147483647");
}

}  // namespace
