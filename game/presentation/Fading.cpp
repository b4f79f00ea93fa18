/*
 * Animates the opacity of a cover through two kinds of fade. DoFading cancels the cover's running
 * routines, holds the start opacity for a delay, blocks raycasts meanwhile and fires OnFadeEnd;
 * DoFadeIn and DoFadeOut just move the opacity and cancel nothing. The coroutines are started on
 * the cover rather than on this component, so the cover's game object is activated first. Init
 * runs either through the game manager's list or from Start, depending on InitFromGameManager.
 */
#include "game/presentation/Fading.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

Fading* Fading::Instance() {
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<Fading>());
    return _Instance.get();
}

void Fading::Awake() {
    if (!_Instance) _Instance.Reset(this);
    if (InitFromGameManager) RegisterInit(this, this);
}

void Fading::Start() {
    if (!InitFromGameManager) Init();
}

void Fading::Init() {
    // Holds the cover for one second, then clears it over another second.
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

bool Fading::CheckFader(const char* op) {
    if (Fader) return true;
    Log::Error(std::string("Fading.") + op + " on '" + name() + "': no Fader set");
    return false;
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    if (!CheckFader("DoFading")) return;
    Fader->StopAllRoutines();
    Fader->gameObject()->SetActive(true);  // routines need an active cover
    Fader->StartRoutine(FadeRoutine(Mode, Speed, wait));
}

void Fading::DoFadeIn(float speed) {
    if (!CheckFader("DoFadeIn")) return;
    Fader->gameObject()->SetActive(true);
    Fader->StartRoutine(PlainRoutine(0, 1, speed));
}

void Fading::DoFadeOut(float speed) {
    if (!CheckFader("DoFadeOut")) return;
    Fader->gameObject()->SetActive(true);
    Fader->StartRoutine(PlainRoutine(1, 0, speed));
}

Routine Fading::FadeRoutine(FadingMode mode, float speed, float wait) {
    Ref<ui::CanvasGroup> fader = Fader;
    // The routine belongs to the cover and can outlive this component, so the event is raised
    // through a reference that is tested first.
    Ref<Fading> self(this);
    const float target = mode == FadingMode::FadeOut ? 0.0f : 1.0f;
    fader->blocksRaycasts = true;
    // The start is the opposite of the target, set before the wait: FadeOut starts at 1 and heads
    // for 0.
    fader->alpha = 1.0f - target;
    co_await WaitForSeconds{wait};
    while (fader) {
        if (math::Approximately(fader->alpha, target)) {
            fader->alpha = target;
            fader->blocksRaycasts = false;
            if (self) self->OnFadeEnd.Invoke();
            co_return;
        }
        // The step is speed times the frame time, so speed 2 needs half a second for a full fade.
        fader->alpha = math::MoveTowards(fader->alpha, target, Time::deltaTime() * speed);
        co_await NextFrame{};
    }
}

Routine Fading::PlainRoutine(float from, float to, float speed) {
    Ref<ui::CanvasGroup> fader = Fader;
    fader->alpha = from;
    while (fader && !math::Approximately(fader->alpha, to)) {
        fader->alpha = math::MoveTowards(fader->alpha, to, Time::deltaTime() * speed);
        co_await NextFrame{};
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Fading", [](engine::TypeRegistry& r) {
    r.Component<Fading>("Fading")
        .Field("InitFromGameManager", &Fading::InitFromGameManager)
        .Field("Fader", &Fading::Fader)
        .Field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .Field("OnFadeEnd", &Fading::OnFadeEnd)
        .Method("Init", &Fading::Init)
        .Method("DoFadingDo", &Fading::DoFadingDo)
        .Method("DoFadeIn", &Fading::DoFadeIn)
        .Method("DoFadeOut", &Fading::DoFadeOut);
});
}  // namespace

}  // namespace game
