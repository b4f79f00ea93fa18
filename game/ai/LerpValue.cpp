/*
 * Fades an IK solver's weight over time. The public overloads only choose the solver and the two
 * end weights; Fade rejects a null solver and starts FadeRoutine, which writes the weight once a
 * frame until Duration has passed.
 */
#include "game/ai/LerpValue.h"

#include <algorithm>

#include "engine/animation/FullBodyBipedIK.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

// The one overload that takes its solver from the IK field; the others get it from the caller.
void LerpValue::Lerp(int start, int end) { Fade(IK.get(), float(start), float(end)); }
void LerpValue::Lerp(LookAtIK* ik) { Fade(ik, 0, 1); }
void LerpValue::Lerp(FullBodyBipedIK* ik) { Fade(ik, 0, 1); }
void LerpValue::Unlerp(LookAtIK* ik) { Fade(ik, 1, 0); }
void LerpValue::Unlerp(FullBodyBipedIK* ik) { Fade(ik, 1, 0); }

void LerpValue::Fade(IKSolver* ik, float from, float to) {
    if (!ik) {
        Log::Warning("LerpValue on '" + gameObject()->DisplayName() + "': no IK solver to fade");
        return;
    }
    // Held through a Ref because the routine outlives this call.
    StartRoutine(FadeRoutine(Ref<IKSolver>(ik), from, to));
}

// The first step runs at the call; the last sets the weight exactly to `to`.
Routine LerpValue::FadeRoutine(Ref<IKSolver> ik, float from, float to) {
    float timer = 0;
    while (timer < Duration) {
        timer += Time::deltaTime();
        // Tested again after each wait, as the solver can go away between frames.
        if (!ik) co_return;
        // Fading 1 to 0 over 0.5 s, a timer of 0.2 gives 1 - 0.4 = 0.6; at 0.52 the ratio is
        // capped at 1 and the weight lands on 0.
        ik->weight = from + (to - from) * std::min(1.0f, timer / Duration);
        co_await NextFrame{};
    }
}

namespace {
const TypeRegistrar registrar(kGameTypes, "LerpValue", [](TypeRegistry& r) {
    // The casts pick one overload each; the two-int Lerp is not registered.
    r.Component<LerpValue>("LerpValue")
        .Field("IK", &LerpValue::IK)
        .Field("Duration", &LerpValue::Duration)
        .Method("Lerp", static_cast<void (LerpValue::*)(LookAtIK*)>(&LerpValue::Lerp))
        .Method("Lerp", static_cast<void (LerpValue::*)(FullBodyBipedIK*)>(&LerpValue::Lerp))
        .Method("Unlerp", static_cast<void (LerpValue::*)(LookAtIK*)>(&LerpValue::Unlerp))
        .Method("Unlerp", static_cast<void (LerpValue::*)(FullBodyBipedIK*)>(&LerpValue::Unlerp));
});
}  // namespace

}  // namespace game
