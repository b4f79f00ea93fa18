/*
 * Brings an engine up in two steps: type registration, which takes no engine, then the services
 * attached to the one passed in. The program's main runs them in that order, before it loads the
 * first scene. The second step also joins animation to physics through a callback.
 */
#include "app/Modules.h"

#include "engine/ads/AdSdk.h"
#include "engine/ads/RateDialog.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationService.h"
#include "engine/audio/AudioModule.h"
#include "engine/camera/CameraModule.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/content/ScreenTransition.h"
#include "engine/effects/EffectsModule.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/picking/ColliderPointer.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/model/ModelModule.h"
#include "engine/render/RenderModule.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"

namespace app {

void RegisterAllTypes() {
    engine::RegisterContentTypes();
    engine::RegisterScreenTransitionTypes();
    engine::ads::RegisterAdSdkTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterInputTypes();
    engine::RegisterAudioTypes();
    engine::RegisterEffectsTypes();
    engine::RegisterCameraTypes();
    engine::RegisterTimelineTypes();
    engine::ui::RegisterUITypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterRenderTypes();
    engine::RegisterModelTypes();
    game::RegisterGameTypes();
}

void InstallServices(engine::Engine& engine, bool headless) {
    engine::SceneManager::Install(engine);
    engine::InstallMainThreadQueue(engine);
    // Both configs are passed to the installs below, so changes must be made before those calls; a
    // headless run keeps their defaults.
    engine::ads::AdSdkConfig ads;
    engine::RateDialogConfig rate;
    if (!headless) {
        ads.autoCloseAfter = -1;  // a player closes ads and answers the dialog
        rate.answerAutomatically = false;
    }
    engine::ads::InstallAdSdk(engine, ads);
    engine::InstallRateDialog(engine, rate);
    engine::InstallInput(engine);
    engine::InstallAudio(engine, !headless);
    // Has to precede the AnimationService::Of lookup at the end of this function: if that finds no
    // service, the ground raycast is skipped without an error.
    engine::InstallAnimation(engine);
    engine::InstallEffects(engine);
    engine::InstallCamera(engine);
    engine::InstallTimeline(engine);
    engine::ui::InstallUI(engine);
    engine::InstallPhysics(engine);
    engine::InstallNavigation(engine);
    // The path is built here, once, so the data directory must already be chosen; main sets it
    // from --data-dir before calling this.
    engine::NavMesh::SetCacheDirectory(engine::DataDir::Get() + "/navmesh");
    engine::InstallColliderPointer(engine);  // taps on 3D objects, also for scripted pointers headless
    // Feet stand on what physics says is ground.
    if (auto* anim = engine::AnimationService::Of(engine))
        anim->SetGroundRaycast([](const engine::Vec3& o, const engine::Vec3& d, float maxDistance, uint32_t mask,
                                  engine::GroundHit& out) {
            // Translates between the physics hit type and the animation one. The lambda captures
            // nothing, so it can outlive this function.
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(o, d, hit, maxDistance, mask)) return false;
            // Filled in only on a hit; on a miss the caller's struct is left as it was.
            out.point = hit.point;
            out.normal = hit.normal;
            out.distance = hit.distance;
            return true;
        });
}

}  // namespace app
