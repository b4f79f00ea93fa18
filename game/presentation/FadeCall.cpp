/*
 * Runs a timed dip on the shared fader: Fade checks that a fader exists, then Dip covers, waits
 * and uncovers at the same speed.
 */
#include "game/presentation/FadeCall.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/presentation/Fading.h"

namespace game {

using namespace engine;

void FadeCall::Fade(float t) {
    if (!Fading::Instance()) {
        Log::Error("FadeCall.Fade on '" + name() + "': there is no Fading in the loaded scenes");
        return;
    }
    StartRoutine(Dip(t));
}

Routine FadeCall::Dip(float t) {
    if (auto* f = Fading::Instance()) f->DoFadeIn(Speed);
    co_await WaitForSeconds{t};
    // The fader is looked up again because it may have gone away during the wait.
    if (auto* f = Fading::Instance()) f->DoFadeOut(Speed);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FadeCall", [](engine::TypeRegistry& r) {
    r.Component<FadeCall>("FadeCall").Field("Speed", &FadeCall::Speed).Method("Fade", &FadeCall::Fade);
});
}  // namespace

}  // namespace game
