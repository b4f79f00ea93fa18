// Managers register with the game manager whatever the order of the roots in the scene file.
#include "engine/animation/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameManager.h"
#include "game/presentation/Fading.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// Each block of roots starts with a line break and is indented to follow "objects:", so the two
// can be joined in either order. The cover starts at alpha 1, which makes a fade that did not run
// visible as a wrong end value.
const char* kFaderRoots = R"(
  - name: Fader
    components:
      - type: Fading
        Fader: Cover
        FadeOutOnLoad: true
  - name: Cover
    components:
      - type: CanvasGroup
        alpha: 1
)";

const char* kManagerRoots = R"(
  - name: Hero
    components:
      - type: Animator
  - name: Managers
    components:
      - type: GameManager
        Player: Hero
)";

class SceneOrderTest : public GameSceneTest {
protected:
    void TearDown() override {
        GameManager::ResetInstance();
        Fading::ResetInstance();
        GameSceneTest::TearDown();
    }
};

TEST_F(SceneOrderTest, TheFaderIsInitialisedFromTheGameManagerWhereverItIsListed) {
    struct Case {
        const char* order;
        std::string roots;
    };
    const Case cases[] = {
        {"game manager first", std::string(kManagerRoots) + kFaderRoots},
        {"game manager last", std::string(kFaderRoots) + kManagerRoots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Both cases share one engine. Dropping the stored instances makes the lookups find this
        // case's objects and not those of the scene loaded before.
        GameManager::ResetInstance();
        Fading::ResetInstance();
        Scene* scene = Load(("objects:" + c.roots).c_str());
        auto* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->m_InitAllBehavior.size(), 1u) << "the fader joined the init list";
        Seconds(2.5f);
        EXPECT_EQ(Get<ui::CanvasGroup>("Cover")->alpha, 0.0f) << "the cover faded out";
        // The scene has to be gone before the next case loads the same names, since the instance
        // search and the lookup of Cover go by what is loaded.
        engine.UnloadScene(scene);
    }
}

}  // namespace
