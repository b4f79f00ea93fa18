/*
 * Checks the cash facade that sits between the stored preferences and the labels of a shop scene.
 * A test loads the small scene, changes cash through the SaveManager or behind its back in Prefs,
 * and compares the stored number with the text of the labels. The store holds the truth and the
 * labels are copies, refreshed when the manager is created, changes the cash or is told to. One
 * separate test reads the game's own source files to see that they use the shared key names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/SaveManager.h"

using namespace engine;
using namespace game;

namespace {

// A shop scene: two cash labels (and an empty slot) that start with stale text.
const char* kShop = R"(
objects:
  - name: Managers
    components:
      - type: SaveManager
        Cashtxt: [Canvas/TopCash:Text, Canvas/ShopCash:Text]
  - name: Canvas
    children:
      - name: TopCash
        components:
          - {type: Text, text: stale}
      - name: ShopCash
        components:
          - {type: Text, text: stale}
)";

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be registered before a scene is loaded, because the scene text refers
        // to components such as SaveManager by name.
        RegisterGameTypes();
    }
    SaveManager* LoadShop() {
        scene = Content::LoadSceneFromString(engine, kShop, "Shop", "shop.yaml");
        return SaveManager::Instance();
    }
    // Gathers the text of every Text in the engine, not just those the manager refers to. The
    // scene's labels should all show the same amount, so the order of the search does not matter.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (Text* t : engine.FindObjectsOfType<ui::Text>()) out.push_back(t->text);
        return out;
    }
    using Text = ui::Text;
    Engine engine;
    Scene* scene = nullptr;
};

// A key spelled out again is a key that can drift from the table ("EnironmentIndex" is easy to
// "correct"): the game's code reads and writes the fixed keys through PrefKeys only.
TEST(PrefKeyUse, NoGameSourceSpellsOutAFixedKey) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (auto& f : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / "game")) {
        if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
        // The table itself is the one place allowed to spell the keys.
        if (f.path().filename() == "PrefKeys.h") continue;
        std::ifstream in(f.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (std::string_view key : PrefKeys::All)
                for (const char* call : {"Prefs::GetInt(\"", "Prefs::SetInt(\""})
                    if (line.find(std::string(call) + std::string(key) + "\"") != std::string::npos)
                        found.push_back(f.path().string() + ":" + std::to_string(n) + ": " + line);
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST_F(SaveManagerTest, AFirstRunReadsZeroForEveryStoredKey) {
    for (std::string_view key : PrefKeys::All) {
        EXPECT_EQ(Prefs::GetInt(std::string(key)), 0) << key;
        // Asked after the read on purpose: reading an absent key gives 0 and must not create it.
        EXPECT_FALSE(Prefs::HasKey(std::string(key))) << key;
    }
    EXPECT_EQ(LoadShop()->Cash(), 0);
}

TEST_F(SaveManagerTest, TheLabelsShowTheStoredCashFromCreation) {
    // Stored before the scene is loaded, and no frame is run afterwards, so the labels must have
    // been filled during creation.
    Prefs::SetInt(PrefKeys::Cash, 75);
    LoadShop();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$75", "$75"}));
}

TEST_F(SaveManagerTest, AddingAndSpendingCashStoresTheSumAndRefreshesEveryLabel) {
    SaveManager* cash = LoadShop();
    cash->AddCash(250);
    cash->AddCash(-100);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Cash), 150);
    EXPECT_EQ(cash->Cash(), 150);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$150", "$150"}));
}

TEST_F(SaveManagerTest, WritingThePropertyAddsRatherThanReplaces) {
    SaveManager* cash = LoadShop();
    cash->AddCash(150);
    // Despite looking like a setter, the overload with an argument adds: 150 + 50 = 200.
    cash->Cash(50);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Cash), 200);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$200", "$200"}));
}

TEST_F(SaveManagerTest, HaveCashGuardsASpendButTheStoreHasNoLowerBound) {
    SaveManager* cash = LoadShop();
    cash->AddCash(150);
    // The limit is inclusive: 150 covers a price of 150 but not 151. A negative amount is always
    // covered by a balance that is not negative.
    EXPECT_TRUE(cash->HaveCash(150));
    EXPECT_FALSE(cash->HaveCash(151));
    EXPECT_TRUE(cash->HaveCash(-5));
    // AddCash does not ask HaveCash, so 150 - 170 is stored as -20. A caller that must not
    // overspend has to ask first.
    cash->AddCash(-170);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Cash), -20);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$-20", "$-20"})) << "the minus sign follows the dollar";
}

TEST_F(SaveManagerTest, SumsStopAtTheEdgesOfTheIntegerRange) {
    SaveManager* cash = LoadShop();
    // 2147483000 + 1000 would be 353 above the largest int, so the sum stops there instead of
    // wrapping to a negative balance. The negative sum below passes the other edge by 352.
    Prefs::SetInt(PrefKeys::Cash, 2147483000);
    cash->AddCash(1000);
    EXPECT_EQ(cash->Cash(), 2147483647);
    Prefs::SetInt(PrefKeys::Cash, -2147483000);
    cash->AddCash(-1000);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(cash->Cash(), -2147483647 - 1);
}

TEST_F(SaveManagerTest, InitAndEventListsRefreshLabelsChangedOutsideTheFacade) {
    SaveManager* cash = LoadShop();
    Prefs::SetInt(PrefKeys::Cash, 9);  // not through the facade: the labels keep the old text
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$0", "$0"}));
    cash->Init();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$9", "$9"}));
    const auto* type = TypeRegistry::Get().Find("SaveManager");
    ASSERT_NE(type, nullptr);
    // Event lists name their methods as text, so these must be found in the type registry;
    // renaming one in the class alone would break the scenes that call it.
    for (const char* method : {"Init", "AddCash", "UpdateCashText"}) EXPECT_FALSE(type->FindMethods(method).empty()) << method;
}

TEST_F(SaveManagerTest, InstanceIsTheFirstManagerAndASearchReplacesADestroyedOne) {
    SaveManager* first = LoadShop();
    ASSERT_NE(first, nullptr);
    // A later manager does not take over while the first one lives. Once the first is destroyed
    // and a frame has passed, Instance has to find this one, and with both gone it gives null.
    auto* second = engine.CreateGameObject("OtherShop")->AddComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance(), first);
    engine.Destroy(first->gameObject());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(SaveManager::Instance(), second);
    engine.Destroy(second->gameObject());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(SaveManager::Instance(), nullptr);
}

TEST_F(SaveManagerTest, ALabelDestroyedMeanwhileIsSkipped) {
    SaveManager* cash = LoadShop();
    // The manager's list still refers to this label after it is gone; the next refresh must pass
    // over it and still reach the other one.
    engine.Destroy(engine.Find("Canvas/TopCash"));
    engine.Frame(1.0f / 60);
    cash->AddCash(5);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$5"}));
}

}  // namespace
