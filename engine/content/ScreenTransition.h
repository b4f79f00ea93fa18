#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/TransitionSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// What the renderer draws over everything while a transition runs.
struct TransitionOverlay {
    bool visible = false;
    float alpha = 0;           // 0..1 overlay opacity (times color.a)
    Color color{0, 0, 0, 1};
};

enum class TransitionPhase { Waiting, Covering, Loading, Holding, Uncovering, Done };

// A scene change behind a cover: waits its delay, covers the screen, loads the scene in single
// mode, uncovers and removes itself. Lives on its own object in the persistent scene, so it
// survives the change, and runs in real time, so it completes at time scale 0.
class ScreenTransition : public Component {
public:
    // The one request of the running game: returns at once; false (and one log line) when the
    // scene is unknown or a transition is already under way. No settings: the defaults.
    static bool Request(const std::string& sceneName, std::shared_ptr<TransitionSettings> settings, float delay = 0);
    static ScreenTransition* Active();      // the transition under way, or null
    static TransitionOverlay Overlay();     // for the renderer
    static bool BlocksInput();              // for UI input: true while the overlay is up

    const std::string& sceneName() const { return scene_; }
    TransitionPhase phase() const { return phase_; }
    float alpha() const { return alpha_; }
    const TransitionSettings& settings() const { return *settings_; }

    void Update() override;
    void OnDestroy() override;

private:
    void Enter(TransitionPhase p, double now);

    std::string scene_;
    std::shared_ptr<TransitionSettings> settings_;
    TransitionPhase phase_ = TransitionPhase::Waiting;
    double phaseStart_ = 0;   // real seconds
    double delay_ = 0;        // seconds
    int handleBefore_ = -1;   // newest scene handle when the load was asked for
    float alpha_ = 0;
};

// Registers TransitionSettings and ScreenTransition. Idempotent.
void RegisterScreenTransitionTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kScreenTransitionTypes = "ScreenTransition";

}  // namespace engine
