#include "game/GameModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/camera/CameraModule.h"
#include "engine/content/Content.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsModule.h"
#include "engine/model/ModelModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UIModule.h"
#include "game/ads/AdsModule.h"

namespace game {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The engine types the game's components name in their fields and bases.
    engine::RegisterContentTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterCameraTypes();
    engine::RegisterEffectsTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterScreenTransitionTypes();
    engine::ui::RegisterUITypes();
    engine::RegisterModelTypes();  // the characters' bodies in the prefabs
    engine::RunTypeRegistrars(kGameTypes);
    RegisterAdsTypes();
}

}  // namespace game
