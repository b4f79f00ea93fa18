// The shipped gameplay HUD as the renderer gets it (the UI's draw list), at the phone and tablet
// shapes the game runs on: the controls a touch player sees never overlap, and a keyboard, mouse
// or pad player sees none of the touch-only ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/camera/CameraModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {
namespace {

using namespace engine;

// Holds copies of the path and rectangle, so a list does not depend on the draw list after it is
// built.
struct Control {
    std::string path;
    ui::UIRect rect;
};

class HudLayout : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        RegisterRenderTypes();  // the scene's meshes
        RegisterNavigationTypes();
        RegisterAudioTypes();
        // The singletons are static and could still refer to the previous test's engine, so they
        // are cleared before the scene creates new ones.
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
        // The modules go in before LoadScene, so the scene's components find their systems from
        // the first frame.
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallInput(engine);
        InstallCamera(engine);
        ui::InstallUI(engine);
        Content::LoadScene(engine, "Gameplay");
        engine.Frame(1.0f / 60);
    }

    // Every hero-mode control up at once, as in flight on a level that offers it.
    void ShowEveryControl() {
        UIManager* ui = UIManager::Instance();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(ui, nullptr);
        ui->FireModeSwitch(true);
        ui->FireHeroModeUI(true);
        ui->ActionButton->gameObject()->SetActive(true);
    }
    // A whole tap within one frame. No finger stays down afterwards, so the controls stay up
    // because of the last device used and not because of a held touch.
    void Touch() {
        Input::FeedTouch(7, {640, 700}, TouchPhase::Began);
        Input::FeedTouch(7, {640, 700}, TouchPhase::Ended);
        engine.Frame(1.0f / 60);
    }
    // The drawn widgets under the HUD that take presses, with their screen rectangles.
    std::vector<Control> DrawnControls() {
        ui::UISystem* u = ui::UISystem::Find();
        // Laying out here makes the rectangles follow the current screen size and active flags
        // without running a frame.
        u->Layout();
        std::vector<Control> out;
        for (const ui::UIDrawItem& item : u->drawList()) {
            const GameObject* go = item.object;
            // The handler must sit on the drawn object itself, so a label or icon drawn by a child
            // without one is not counted as a second control.
            if (!go || !go->GetComponent<ui::PointerHandler>()) continue;
            const std::string path = go->transform()->Path();
            if (path.rfind("HUD/", 0) != 0) continue;
            if (item.rect.size.x <= 0 || item.rect.size.y <= 0) continue;  // scaled shut (the closed dialogue box): nothing to press
            out.push_back({path, item.rect});
        }
        return out;
    }

    Engine engine;
};

// The comparisons are strict, so controls that only share an edge do not overlap: with x ranges 0
// to 100 and 100 to 200, the test 100 < 100 fails.
bool Overlap(const ui::UIRect& a, const ui::UIRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST_F(HudLayout, NoTwoControlsOverlapAtSixteenByNineFourByThreeAndNineteenAndAHalfByNine) {
    ShowEveryControl();
    // The touch-only controls are hidden until a touch arrives, so without this tap they would be
    // missing from the overlap check.
    Touch();
    struct Shape {
        const char* name;
        int width, height;
    };
    for (Shape s : {Shape{"16:9", 1280, 720}, Shape{"4:3", 1024, 768}, Shape{"19.5:9", 2340, 1080}}) {
        Screen::SetSize(s.width, s.height);
        const std::vector<Control> drawn = DrawnControls();
        // The lower bound keeps the loops below from passing on an empty or half-hidden HUD.
        EXPECT_GE(drawn.size(), 12u) << s.name << ": the stick, the buttons and the hero-mode buttons";
        for (size_t i = 0; i < drawn.size(); ++i) {
            const ui::UIRect& r = drawn[i].rect;
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= float(s.width) && r.max().y <= float(s.height))
                << s.name << ": " << drawn[i].path << " leaves the screen";
            // Starting at i + 1 checks each pair once and never a control against itself; 12
            // controls make 66 pairs.
            for (size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_FALSE(Overlap(r, drawn[j].rect)) << s.name << ": " << drawn[i].path << " overlaps " << drawn[j].path;
        }
    }
}

TEST_F(HudLayout, TouchControlsShowForATouchAndHideAfterKeyboardMouseOrPadInput) {
    ShowEveryControl();
    auto touchOnlyDrawn = [&] {
        int n = 0;
        // The comparison is true only for a path that starts with the prefix, and adds 1 to the
        // count.
        for (const Control& c : DrawnControls()) n += c.path.rfind("HUD/Controls/Touch/", 0) == 0;
        return n;
    };
    auto drawn = [&](const std::string& path) {
        for (const Control& c : DrawnControls())
            if (c.path == path) return true;
        return false;
    };
    EXPECT_EQ(touchOnlyDrawn(), 0) << "a desktop shows none before any input";
    EXPECT_TRUE(drawn("HUD/Controls/Action")) << "the context action is the mouse's too";
    EXPECT_TRUE(drawn("HUD/Pause"));

    struct Case {
        const char* device;
        // The lambdas capture nothing, so they convert to plain function pointers and fit in the
        // table.
        void (*feed)();
    } cases[] = {
        {"keyboard", [] { Input::FeedKey(KeyCode::W, true); }},
        {"mouse", [] { Input::FeedMouseMove({100, 100}, {4, 0}); }},
        {"pad", [] { Input::FeedGamepadButton(GamepadButton::A, true); }},
    };
    for (const Case& c : cases) {
        // Each case starts with the touch controls up; otherwise the zero after the device input
        // would prove nothing.
        Touch();
        EXPECT_EQ(touchOnlyDrawn(), 9) << "after a touch, before the " << c.device;
        c.feed();
        engine.Frame(1.0f / 60);
        // The release comes after the frame that read the input, so a held W or pad button cannot
        // leak into the next case. The controls must stay hidden after it.
        Input::FeedReleaseAll();
        EXPECT_EQ(touchOnlyDrawn(), 0) << "after the " << c.device;
    }
    // The pad was the last device used. Having a touch screen is not enough to bring the controls
    // back without a touch.
    Input::SetTouchScreen(true);
    EXPECT_EQ(touchOnlyDrawn(), 0) << "a pad player on a touch screen keeps them hidden";
}

}  // namespace
}  // namespace game
