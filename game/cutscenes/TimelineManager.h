#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/IGameManagerInit.h"

namespace engine {
class LookAtIK;
class PlayableDirector;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

class TimelineHandler;

// One per gameplay scene: starts cut-scenes, offers the skip button, and hands the player over
// to a cut-scene and back (HUD faded and input off, look-at IK off, the timeline's animation in
// place of the state machine, the camera brain in smart mode).
class TimelineManager : public engine::Component, public IGameManagerInit {
public:
    bool InitFromGameManager = true;  // true: Init from the game manager's init list; false: at the first frame
    engine::Ref<engine::ui::Button> SkipButton;
    engine::Ref<engine::PlayableDirector> playableDirector;  // the cut-scene started last

    // Run-time state.
    bool IsTimelinePlaying = false;  // between the hand-over to a cut-scene and the hand-back
    engine::Ref<TimelineHandler> Player;
    engine::Ref<engine::LookAtIK> LIK;

    // Only a manager that registered itself; never searched for.
    static TimelineManager* Instance() { return _Instance.get(); }
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    void Init() override;

    void SkipButtonHandler(bool skiable);
    void PlayFromTimelines(engine::PlayableDirector* m_Director);
    // Jumps to 0.1 s before the end, so the cut-scene's own ending (its switch-off) still plays.
    void SkipCutscene();
    void isTimeLine(bool status);

private:
    bool initQueued_ = false;
    engine::Ref<engine::PlayableDirector> refused_;  // the last cut-scene refused, logged once
    static inline engine::Ref<TimelineManager> _Instance;
};

}  // namespace game
