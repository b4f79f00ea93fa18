// 10,000 running tweens advanced for one frame. Floor (an ingredient, interleaved): the same out-quad ease and lerp written
// into a packed array of 10,000 positions. Target: under 1 ms per frame.
#include <vector>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TweenRunner.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
// The same ease and lerp over a packed array: the floor (an ingredient).
struct PackedEaseAndLerp {
    struct T {
        Vec3 from, to, value;
        double elapsed;
        float duration;
    };
    std::vector<T> ts = std::vector<T>(kTweens, T{Vec3(0.0f), Vec3(1, 2, 3), Vec3(0.0f), 0, 1e6f});
    void Step() {
        for (T& t : ts) {
            t.elapsed += kFrame;
            const float p = float(t.elapsed / t.duration);
            t.value = t.from + (t.to - t.from) * Evaluate(Ease::OutQuad, p);
        }
        benchmark::DoNotOptimize(ts.data());
        benchmark::ClobberMemory();
    }
};

// The engine frame with only the tween runner installed: 10,000 objects, one endless tween each.
void BM_EngineFrame10kTweens_FloorIngredientPackedEase(benchmark::State& state) {
    Engine engine;
    InstallTweens(engine);
    const bool world = state.range(0) == 1, fade = state.range(0) == 2;
    GameObject* parent = engine.CreateGameObject("Parent");
    for (int i = 0; i < kTweens; ++i) {
        GameObject* go = engine.CreateGameObject("T", world ? parent->transform() : nullptr);
        TweenSettings s;
        s.loops = -1;
        s.loopType = LoopType::Yoyo;
        if (fade)
            Tweens::Fade(*go->AddComponent<CanvasGroup>(), 0.0f, 2.0f, s);
        else if (world)
            Tweens::Move(*go->transform(), {1, 2, 3}, 2.0f, s);
        else
            Tweens::MoveLocal(*go->transform(), {1, 2, 3}, 2.0f, s);
    }
    engine.Frame(kFrame);
    PackedEaseAndLerp floor;
    bench::Interleaved(state, 1, "ms_per_frame", 1e6, [&] { floor.Step(); }, [&] { engine.Frame(kFrame); });
    state.counters["running"] = double(TweenRunner::Current().runningCount());
}
BENCHMARK(BM_EngineFrame10kTweens_FloorIngredientPackedEase)->Arg(0)->Arg(1)->Arg(2)->ArgName("local0_worldUnderParent1_groupFade2");

}  // namespace
