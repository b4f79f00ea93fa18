#include "game/frontend/BackKey.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

namespace {
long nextOrder = 0;  // only compared, never reset: orders of different engines never meet
}

void BackKey::OnEnable() {
    shownOrder = ++nextOrder;
    shownFrame = Time::frameCount();
}

void BackKey::OnDisable() { hiddenFrame = Time::frameCount(); }

// Shown and not below another shown one; one hidden this frame by the same press still counts,
// so a press that closes a panel does not also reach the one under it.
bool BackKey::OnTop() const {
    const long frame = Time::frameCount();
    for (BackKey* other : gameObject()->engine()->FindObjectsOfType<BackKey>(true)) {
        if (other == this) continue;
        const bool live = other->isActiveAndEnabled() || other->hiddenFrame == frame;
        if (live && other->shownOrder > shownOrder) return false;
    }
    return true;
}

void BackKey::Update() {
    if (shownFrame == Time::frameCount()) return;
    bool pressed = false;
    for (const std::string& b : Buttons) pressed = pressed || Input::GetButtonDown(b);
    if (pressed && OnTop()) OnBack.Invoke();
}

void BackKey::OnApplicationPause(bool paused) {
    if (paused && OnFocusLoss && isActiveAndEnabled() && OnTop()) OnBack.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BackKey", [](engine::TypeRegistry& r) {
    r.Component<BackKey>("BackKey")
        .Field("Buttons", &BackKey::Buttons)
        .Field("OnFocusLoss", &BackKey::OnFocusLoss)
        .Field("OnBack", &BackKey::OnBack);
});
}  // namespace

}  // namespace game
