// 500 widgets under nested canvas groups: layout, opacity resolution and one pointer hit test per
// frame. Floor (an ingredient, interleaved): the same rectangle and alpha arithmetic over a packed array of 500 records plus a
// back-to-front containment scan, with no engine objects. Target: under 0.2 ms per frame.
#include <vector>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Time step handed to engine.Frame in the whole-frame benchmark, both for the warm-up frame and
// for the measured ones.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPanels = 10, kRowsPerPanel = 5, kWidgetsPerRow = 8;  // 10 + 50 + 400 widgets, + 40 labels
// The same rectangle and alpha arithmetic over packed records, then the containment scan: the
// floor (an ingredient).
struct PackedRectsAndAlpha {
    // parent is an index into recs, or -1 for a record placed directly on the screen. size is
    // added to the span between the anchors, so negative values shrink a stretched rectangle. rect
    // and alpha are results that Step overwrites.
    struct Rec {
        int parent;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        float groupAlpha;
        UIRect rect;
        float alpha;
    };
    std::vector<Rec> recs;
    // Must match the Screen::SetSize(1280, 720) calls in the benchmarks, or the floor and the
    // engine would lay out different areas.
    const UIRect screen{{0, 0}, {1280, 720}};
    // Pushes each parent before its children, which Step relies on. The total is 10 panels + 50
    // rows + 10 * 5 * 9 leaf records = 510.
    PackedRectsAndAlpha() {
        for (int p = 0; p < kPanels; ++p) {
            int panel = int(recs.size());
            recs.push_back({-1, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, 0.9f, {}, 1});
            for (int r = 0; r < kRowsPerPanel; ++r) {
                int row = int(recs.size());
                recs.push_back({panel, {0, 0.2f * r}, {1, 0.2f * (r + 1)}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0.8f, {}, 1});
                // The extra pass stands for the row's label, so each row gets nine leaf records.
                for (int w = 0; w < kWidgetsPerRow + 1; ++w)
                    recs.push_back({row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {w * 20.0f, 0}, {18, 18}, 1, {}, 1});
            }
        }
    }
    void Step() {
        // One forward pass is enough because a parent's rect and alpha are already updated when
        // its children read them.
        for (Rec& r : recs) {
            const UIRect& pr = r.parent < 0 ? screen : recs[size_t(r.parent)].rect;
            const float pa = r.parent < 0 ? 1.0f : recs[size_t(r.parent)].alpha;
            // For a panel, lo is (0, 0) and hi is (1280, 720). Its size of -10 gives 1270 x 710,
            // and the centred pivot puts min at 640 - 635 = 5 and 360 - 355 = 5.
            const Vec2 lo = pr.min + pr.size * r.anchorMin, hi = pr.min + pr.size * r.anchorMax;
            r.rect.size = hi - lo + r.size;
            r.rect.min = lo + (hi - lo) * r.pivot + r.pos - r.rect.size * r.pivot;
            // Opacity multiplies down the tree: a leaf gets 0.9 * 0.8 * 1 = 0.72.
            r.alpha = pa * r.groupAlpha;
        }
        int hit = -1;
        // Later records count as being on top, so the scan runs from the back and stops at the
        // first match. The point (3, 3) lies outside the panels, which start at (5, 5), so hit
        // stays -1 and the whole array is scanned.
        for (int i = int(recs.size()) - 1; i >= 0 && hit < 0; --i)
            if (recs[size_t(i)].rect.Contains({3, 3})) hit = i;
        benchmark::DoNotOptimize(hit);
        benchmark::ClobberMemory();
    }
};

// Builds the engine-side twin of PackedRectsAndAlpha. Counts, anchors, sizes and alphas appear in
// both places, so change them together to keep the comparison fair.
void BuildHud(Engine& engine) {
    GameObject* root = engine.CreateGameObject("HUD");
    root->AddComponent<Canvas>();
    for (int p = 0; p < kPanels; ++p) {
        GameObject* panel = engine.CreateGameObject("Panel", root->transform());
        auto* prt = panel->AddComponent<RectTransform>();
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};
        prt->sizeDelta = {-10, -10};
        panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
        panel->AddComponent<Image>();
        for (int r = 0; r < kRowsPerPanel; ++r) {
            GameObject* row = engine.CreateGameObject("Row", panel->transform());
            auto* rrt = row->AddComponent<RectTransform>();
            rrt->anchorMin = {0, 0.2f * r};
            rrt->anchorMax = {1, 0.2f * (r + 1)};
            rrt->sizeDelta = {0, 0};
            row->AddComponent<CanvasGroup>()->alpha = 0.8f;
            row->AddComponent<Image>();
            for (int w = 0; w < kWidgetsPerRow; ++w) {
                GameObject* widget = engine.CreateGameObject("Button", row->transform());
                auto* wrt = widget->AddComponent<RectTransform>();
                // Only position and size are set here; anchors and pivot stay at the RectTransform
                // defaults, where the packed records spell out 0.5.
                wrt->anchoredPosition = {w * 20.0f, 0};
                wrt->sizeDelta = {18, 18};
                widget->AddComponent<Image>();
                widget->AddComponent<Button>();
            }
            // The ninth child of the row, matched by the extra leaf record in the floor.
            GameObject* label = engine.CreateGameObject("Label", row->transform());
            label->AddComponent<RectTransform>();
            label->AddComponent<Text>()->text = "Row";
        }
    }
}

void BM_Layout500Widgets_FloorIngredientPackedRects(benchmark::State& state) {
    Engine engine;
    Screen::SetSize(1280, 720);
    InstallUI(engine);
    BuildHud(engine);
    UISystem& ui = *engine.GetService<UISystem>();
    // Lays out once before measuring, so first-time work on the new tree stays out of the timed
    // loop.
    ui.Layout();
    PackedRectsAndAlpha floor;
    bench::Interleaved(state, 4, "ms_per_frame", 1e6, [&] { floor.Step(); },
                       [&] {
                           ui.Layout();
                           // Tests the same point as the floor's scan, and the result is consumed
                           // so the call cannot be optimised away.
                           benchmark::DoNotOptimize(ui.HitTest({3, 3}));
                       });
    state.counters["widgets"] = double(ui.nodeCount());
    state.counters["drawn"] = double(ui.drawList().size());
}
BENCHMARK(BM_Layout500Widgets_FloorIngredientPackedRects);

// The whole engine frame: input sampling, the pointer pass (with its own layout) and the late layout.
void BM_EngineFrame500Widgets_FloorIngredientPackedRects(benchmark::State& state) {
    Engine engine;
    Screen::SetSize(1280, 720);
    InstallInput(engine);
    InstallUI(engine);
    BuildHud(engine);
    // A first frame outside the measurement absorbs start-up work.
    engine.Frame(kFrame);
    // The floor does one layout and one scan, while the engine frame lays out twice and samples
    // input, so the ratio here is not comparable one to one with the layout benchmark.
    PackedRectsAndAlpha floor;
    bench::Interleaved(state, 4, "ms_per_frame", 1e6, [&] { floor.Step(); }, [&] { engine.Frame(kFrame); });
}
BENCHMARK(BM_EngineFrame500Widgets_FloorIngredientPackedRects);

}  // namespace
