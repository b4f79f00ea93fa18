#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"
#include "game/core/IGameManagerInit.h"
#include "game/presentation/FadingMode.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

// The in-scene fader: animates the opacity of a full-screen cover in scaled game time. Its
// routines run on the cover's group, so a new DoFading cancels every fade of the cover.
class Fading : public engine::Component, public IGameManagerInit {
public:
    bool InitFromGameManager = true;  // true: Init from the game manager's init list; false: at the first frame
    engine::Ref<engine::ui::CanvasGroup> Fader;  // the cover (required)
    bool FadeOutOnLoad = false;                  // uncover the scene when it starts
    engine::EventList OnFadeEnd;                 // a DoFading fade ended

    static Fading* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    void Init() override;

    void DoFading(FadingMode Mode, float Speed, float wait);
    void DoFadingDo() { DoFading(FadingMode::FadeOut, 1, 1); }
    void DoFadeIn(float speed);   // plain cover: no input change, no OnFadeEnd
    void DoFadeOut(float speed);  // plain uncover

private:
    bool CheckFader(const char* op);
    engine::Routine FadeRoutine(FadingMode mode, float speed, float wait);
    engine::Routine PlainRoutine(float from, float to, float speed);
    static inline engine::Ref<Fading> _Instance;
};

}  // namespace game
