// The character shop and wardrobe: buying the second character with stored cash, the chosen
// character shown in every scene (and after a restart), outfits, and first-time hints.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/LoadError.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/frontend/BuyCharacter.h"
#include "game/frontend/CharacterPrefCheck.h"
#include "game/frontend/ClothesManager.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/TutorialPrefCheck.h"
#include "game/frontend/TutorialUI.h"
#include "tests/game/frontend/TempDataDir.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// The shop as the main menu wires it, with the price as the test's.
std::string ShopYaml(const std::string& price) {
    return R"(objects:
  - name: Menu
    components:
      - type: MainMenu
  - name: Shop
    components:
      - {type: SaveManager, Cashtxt: [Canvas/Wallet:Text]}
      - type: BuyCharacter
        BuyTrigger: Velra/BuyArea:BoxCollider
        SelectTrigger: Velra/SelectArea:BoxCollider
        CharacterLock: Canvas/Lock:Image
        Price: )" + price + R"(
        NotEnoughCash: Canvas/NotEnoughCash
        BuyPanel: Canvas/BuyPanel
        PriceText: Canvas/Price
        Events: Shop/AfterPurchase:OnMouseDownEvents
    children:
      - name: AfterPurchase
        components:
          - {type: OnMouseDownEvents, OnClick: [Canvas/BuyPanel.SetActive(false), Menu:MainMenu.SelectCharacter(1)]}
  - name: Velra
    children:
      - name: BuyArea
        components:
          - {type: BoxCollider, size: [1, 2, 1]}
          - {type: OnMouseDownEvents, OnClick: [Canvas/BuyPanel.SetActive(true)]}
      - name: SelectArea
        components:
          - {type: BoxCollider, size: [1, 2, 1]}
          - {type: OnMouseDownEvents, OnClick: [Menu:MainMenu.SelectCharacter(1)]}
  - name: Canvas
    children:
      - name: Wallet
        components: [{type: Text, text: ""}]
      - name: Lock
        components: [{type: Image}]
      - name: Price
        components: [{type: Text, text: "$500"}]
      - name: BuyPanel
        active: false
      - name: NotEnoughCash
        active: false
)";
}

class CharacterShopTest : public GameSceneTest {
protected:
    // Each case in a menu of its own: the last one's objects are gone first.
    BuyCharacter* LoadShop(int cash, int bought = 0) {
        for (Scene* s : engine.loadedScenes())
            for (GameObject* root : s->roots()) engine.Destroy(root);
        Frames(1);
        // Both prefs are stored before the load, so the shop comes up with this wallet and
        // purchase state already in place.
        Prefs::SetInt("Cash", cash);
        Prefs::SetInt("Velra", bought);
        Load(ShopYaml("500").c_str(), "MainMenu");
        Frames(1);
        return Get<BuyCharacter>("Shop");
    }
    bool SelectWorks() const { return Get<BoxCollider>("Velra/SelectArea")->enabled(); }
};

}  // namespace

TEST_F(CharacterShopTest, OnTheFirstRunTheSecondCharacterShowsItsLockAndPriceAndOnlyItsBuyArea) {
    BuyCharacter* shop = LoadShop(0);
    EXPECT_TRUE(Shown("Canvas/Lock"));
    EXPECT_TRUE(Shown("Canvas/Price"));
    EXPECT_TRUE(Shown("Velra/BuyArea"));
    EXPECT_FALSE(SelectWorks());
    // Press on a character not yet bought opens the panel even with a wallet of 0; the cash is not
    // weighed until Buy.
    shop->Press();  // the pad's way: offers the purchase
    EXPECT_TRUE(Shown("Canvas/BuyPanel"));
    EXPECT_EQ(Prefs::GetInt("Character"), 0) << "the locked character cannot be chosen";
}

TEST_F(CharacterShopTest, BuyingSpendsThePriceOnlyWhenTheCashCoversItAndOnlyOnce) {
    struct Case {
        const char* what;
        int cash, bought;
        int cashAfter, boughtAfter;
        bool message;
    };
    // The cases sit on both sides of the limit: 500 against a price of 500 buys and leaves 0,
    // while 499 buys nothing and brings up the message. With the character already bought the 1000
    // stays whole, so Buy does not charge again.
    const Case cases[] = {
        {"exactly the price", 500, 0, 0, 1, false},
        {"one short", 499, 0, 499, 0, true},
        {"already bought", 1000, 1, 1000, 1, false},
    };
    for (const Case& c : cases) {
        BuyCharacter* shop = LoadShop(c.cash, c.bought);
        // The panel is inactive in the YAML and Buy is called here without the press that opens
        // it, so it is opened by hand. Otherwise the check that Buy closes it would pass on its
        // own.
        Obj("Canvas/BuyPanel")->SetActive(true);
        shop->Buy();
        EXPECT_EQ(Prefs::GetInt("Cash"), c.cashAfter) << c.what;
        EXPECT_EQ(Prefs::GetInt("Velra"), c.boughtAfter) << c.what;
        EXPECT_FALSE(Shown("Canvas/BuyPanel")) << c.what;
        EXPECT_EQ(Shown("Canvas/NotEnoughCash"), c.message) << c.what;
        EXPECT_EQ(Shown("Canvas/Lock"), c.boughtAfter == 0) << c.what;
        EXPECT_EQ(Shown("Canvas/Price"), c.boughtAfter == 0) << c.what;
        EXPECT_EQ(Shown("Velra/BuyArea"), c.boughtAfter == 0) << c.what;
        EXPECT_EQ(SelectWorks(), c.boughtAfter != 0) << c.what;
        EXPECT_EQ(Get<ui::Text>("Canvas/Wallet")->text, "$" + std::to_string(c.cashAfter)) << c.what;
    }
    // LoadShop resets Cash and Velra but not Character, so one check after the loop is enough. The
    // first case's purchase runs the AfterPurchase list named in Events, whose SelectCharacter(1)
    // stores the choice.
    EXPECT_EQ(Prefs::GetInt("Character"), 1) << "the purchase's list chose the new character";
}

TEST_F(CharacterShopTest, OnceBoughtPressingTheCharacterChoosesIt) {
    BuyCharacter* shop = LoadShop(0, 1);
    shop->Press();
    EXPECT_EQ(Prefs::GetInt("Character"), 1);
    EXPECT_FALSE(Shown("Canvas/BuyPanel"));
}

TEST_F(CharacterShopTest, APriceBelowZeroOrAboveTheLimitIsRejectedAtLoad) {
    for (const char* price : {"-1", "1000000"}) {
        try {
            Content::LoadSceneFromString(engine, ShopYaml(price), "MainMenu", "MainMenu.yaml");
            ADD_FAILURE() << price << " loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the start, so this is a prefix test. 12:16
            // is the line and column of the Price value in ShopYaml.
            EXPECT_EQ(what.rfind("MainMenu.yaml:12:16: BuyCharacter.Price: ", 0), 0u) << what;
            EXPECT_NE(what.find("is outside its range 0 .. 999999"), std::string::npos) << what;
        }
    }
}

namespace {

// CameraPivot comes before both characters and is not in the Characters list. Second therefore
// starts as child 2 and has to be moved to child 0 when it is chosen, not merely switched on.
const char* kHero = R"(objects:
  - name: Hero
    components:
      - {type: CharacterPrefCheck, Characters: [Hero/First, Hero/Second]}
    children:
      - name: CameraPivot
      - name: First
      - name: Second
        active: false
)";

}  // namespace

TEST_F(CharacterShopTest, TheStoredCharacterIsShownFirstAmongItsSiblingsAndTheOthersHidden) {
    Prefs::SetInt("Character", 1);
    Load(kHero);
    EXPECT_FALSE(Shown("Hero/First"));
    EXPECT_TRUE(Shown("Hero/Second"));
    EXPECT_EQ(Obj("Hero")->transform()->GetChild(0)->gameObject(), Obj("Hero/Second"));
}

TEST_F(CharacterShopTest, AStoredCharacterOutsideTheListFallsBackToTheFirstWithOneWarning) {
    // The list has 2 characters, so 0 and 1 are valid: -1 is just below, 2 is the first index past
    // the end and 7 is well beyond it.
    for (int stored : {-1, 2, 7}) {
        Prefs::SetInt("Character", stored);
        // Made before the load, because the warning is logged while the scene comes up. A new
        // capture each turn keeps the count at one per stored value.
        LogCapture log;
        Load(kHero);
        EXPECT_TRUE(Shown("Hero/First")) << stored;
        EXPECT_FALSE(Shown("Hero/Second")) << stored;
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << stored;
        EXPECT_TRUE(log.Contains("[warning] CharacterPrefCheck on 'Hero': stored Character " + std::to_string(stored) +
                                 " is not one of its 2 characters; showing character 0"));
        engine.Destroy(Obj("Hero"));
        Frames(1);
    }
}

TEST(CharacterChoice, SurvivesARestart) {
    // This test runs two engines one after the other without the fixture, so it registers the
    // component types itself before the YAML names CharacterPrefCheck.
    RegisterGameTypes();
    std::string file;
    {
        Engine first;
        TempDataDir dir;
        // The file lies beside the temporary directory, not in it, because it has to outlive the
        // block that owns dir. The process id keeps test processes running at the same time apart.
        file = (dir.path().parent_path() / ("qv-choice-" + std::to_string(::getpid()) + ".db")).string();
        ASSERT_TRUE(Prefs::Open(file));
        GameObject* menu = first.CreateGameObject("Menu");
        menu->AddComponent<MainMenu>()->SelectCharacter(1);
    }
    Engine second;
    ASSERT_TRUE(Prefs::Open(file));
    Content::LoadSceneFromString(second, kHero, "Gameplay", "Gameplay.yaml");
    // Hero/First is in the scene either way, so a null result means that it is inactive: Find
    // passes over inactive objects.
    EXPECT_FALSE(second.Find("Hero/First"));
    EXPECT_TRUE(second.Find("Hero/Second"));
    std::filesystem::remove(file);
    // These are the side files SQLite can leave next to a database in write-ahead mode. Removing a
    // file that does not exist is no error here, it just returns false.
    std::filesystem::remove(file + "-wal");
    std::filesystem::remove(file + "-shm");
}

TEST_F(CharacterShopTest, TheWardrobeShowsOneOutfitAndHidesTheOthers) {
    Load(R"(objects:
  - name: Model
    components:
      - type: ClothesManager
        Outfits:
          - {Clothes: [Model/Shirt, Model/Jeans]}
          - {Clothes: [Model/Suit]}
    children:
      - name: Shirt
      - name: Jeans
      - name: Suit
        active: false
)");
    auto* wardrobe = Get<ClothesManager>("Model");
    wardrobe->ChangeClothes(1);
    EXPECT_FALSE(Shown("Model/Shirt"));
    EXPECT_FALSE(Shown("Model/Jeans"));
    EXPECT_TRUE(Shown("Model/Suit"));
    wardrobe->NextClothes();  // wraps round to the first
    EXPECT_TRUE(Shown("Model/Shirt"));
    EXPECT_TRUE(Shown("Model/Jeans"));
    EXPECT_FALSE(Shown("Model/Suit"));

    LogCapture log;
    // Valid outfits are 0 and 1, so 2 is the first bad index.
    wardrobe->ChangeClothes(2);
    EXPECT_TRUE(log.Contains("[error] ClothesManager on 'Model': no outfit 2 (it has 2)"));
    EXPECT_TRUE(Shown("Model/Shirt")) << "a bad index changes nothing";
}

TEST_F(CharacterShopTest, AHintShowsTheFirstTimeOnlyUntilItIsReset) {
    Load(R"(objects:
  - name: Hint
    components:
      - {type: TutorialPrefCheck, Pref: HintShop, IfFirstTime: [Panel.SetActive(true)]}
  - name: Panel
    active: false
    components:
      - {type: TutorialUI, TutorialPanel: Panel}
)");
    auto* check = Get<TutorialPrefCheck>("Hint");
    check->Check();
    EXPECT_TRUE(Shown("Panel"));
    EXPECT_EQ(Prefs::GetInt("HintShop"), 1);
    EXPECT_EQ(Time::timeScale(), 0) << "the game stands still behind the hint";
    Get<TutorialUI>("Panel")->OnOkButton();
    EXPECT_FALSE(Shown("Panel"));
    EXPECT_EQ(Time::timeScale(), 1);

    check->Check();
    EXPECT_FALSE(Shown("Panel")) << "seen once: not again";
    // ChangeStatus(0) clears the mark that Check stored as 1 in HintShop, so the next Check counts
    // as the first again.
    check->ChangeStatus(0);
    check->Check();
    EXPECT_TRUE(Shown("Panel"));
    EXPECT_EQ(Time::timeScale(), 0) << "shown again, it pauses again";
}
