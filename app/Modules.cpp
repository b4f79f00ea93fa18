#include "app/Modules.h"

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/services/AdSdk.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/RateDialog.h"
#include "engine/services/ScreenTransition.h"
#include "game/GameModule.h"
#ifdef QV_HAS_ANIMATION
#include "engine/animation/AnimationModule.h"
#endif
#ifdef QV_HAS_INPUT
#include "engine/input/InputModule.h"
#endif
#ifdef QV_HAS_AUDIO
#include "engine/audio/AudioModule.h"
#endif
#ifdef QV_HAS_EFFECTS
#include "engine/effects/EffectsModule.h"
#endif
#ifdef QV_HAS_CAMERA
#include "engine/camera/CameraModule.h"
#endif
#ifdef QV_HAS_TIMELINE
#include "engine/timeline/TimelineModule.h"
#endif
#ifdef QV_HAS_UI
#include "engine/ui/UIModule.h"
#endif

namespace app {

void RegisterAllTypes() {
    engine::RegisterContentTypes();
    engine::RegisterScreenTransitionTypes();
    engine::ads::RegisterAdSdkTypes();
#ifdef QV_HAS_ANIMATION
    engine::RegisterAnimationTypes();
#endif
#ifdef QV_HAS_INPUT
    engine::RegisterInputTypes();
#endif
#ifdef QV_HAS_AUDIO
    engine::RegisterAudioTypes();
#endif
#ifdef QV_HAS_EFFECTS
    engine::RegisterEffectsTypes();
#endif
#ifdef QV_HAS_CAMERA
    engine::RegisterCameraTypes();
#endif
#ifdef QV_HAS_TIMELINE
    engine::RegisterTimelineTypes();
#endif
#ifdef QV_HAS_UI
    engine::ui::RegisterUITypes();
#endif
    game::RegisterGameTypes();
}

void InstallServices(engine::Engine& engine, bool headless) {
    engine::SceneManager::Install(engine);
    engine::InstallMainThreadQueue(engine);
    engine::ads::AdSdkConfig ads;
    engine::RateDialogConfig rate;
    if (!headless) {
        ads.autoCloseAfter = -1;  // a player closes ads and answers the dialog
        rate.answerAutomatically = false;
    }
    engine::ads::InstallAdSdk(engine, ads);
    engine::InstallRateDialog(engine, rate);
#ifdef QV_HAS_INPUT
    engine::InstallInput(engine);
#endif
#ifdef QV_HAS_AUDIO
    engine::InstallAudio(engine, !headless);
#endif
#ifdef QV_HAS_ANIMATION
    engine::InstallAnimation(engine);
#endif
#ifdef QV_HAS_EFFECTS
    engine::InstallEffects(engine);
#endif
#ifdef QV_HAS_CAMERA
    engine::InstallCamera(engine);
#endif
#ifdef QV_HAS_TIMELINE
    engine::InstallTimeline(engine);
#endif
#ifdef QV_HAS_UI
    engine::ui::InstallUI(engine);
#endif
}

}  // namespace app
