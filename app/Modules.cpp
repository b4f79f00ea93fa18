/*
 * Turns the build's feature flags into a running set of modules, in two stages. The first adds
 * types to the registry and needs no engine; the second installs services into one engine, and
 * main runs it before the input script, the bot and the first scene. Links between two modules
 * come last, because they look up services that the earlier calls installed.
 */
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
#ifdef QV_HAS_PHYSICS
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#endif
#ifdef QV_HAS_NAVIGATION
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/services/DataDir.h"
#endif
#ifdef QV_HAS_RENDER
#include "engine/render/ColliderPointer.h"
#include "engine/render/RenderModule.h"
#endif
#if defined(QV_HAS_ANIMATION)
#include "engine/animation/AnimationService.h"
#endif

namespace app {

// Each optional block has a twin under the same flag in InstallServices, so a module added here
// needs both. Rendering is the exception: its types are registered here, but InstallRender is
// called later by main or RunWindowed, which choose its options.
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
#ifdef QV_HAS_PHYSICS
    engine::RegisterPhysicsTypes();
#endif
#ifdef QV_HAS_NAVIGATION
    engine::RegisterNavigationTypes();
#endif
#ifdef QV_HAS_RENDER
    engine::RegisterRenderTypes();
#endif
    game::RegisterGameTypes();
}

void InstallServices(engine::Engine& engine, bool headless) {
    engine::SceneManager::Install(engine);
    engine::InstallMainThreadQueue(engine);
    // A headless run keeps both configs at their defaults; only a windowed run changes them, so a
    // new setting that must differ for players belongs in the branch below.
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
    // The second argument is true for a windowed run and false for a headless one.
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
#ifdef QV_HAS_PHYSICS
    engine::InstallPhysics(engine);
#endif
#ifdef QV_HAS_NAVIGATION
    engine::InstallNavigation(engine);
    // The path is built once, here. main therefore applies --data-dir before it calls this
    // function; a data directory set afterwards would not move the cache.
    engine::NavMesh::SetCacheDirectory(engine::DataDir::Get() + "/navmesh");
#endif
#if defined(QV_HAS_RENDER) && defined(QV_HAS_PHYSICS)
    engine::InstallColliderPointer(engine);  // taps on 3D objects, also for scripted pointers headless
#endif
#if defined(QV_HAS_ANIMATION) && defined(QV_HAS_PHYSICS)
    // Feet stand on what physics says is ground.
    if (auto* anim = engine::AnimationService::Of(engine))
        anim->SetGroundRaycast([](const engine::Vec3& o, const engine::Vec3& d, float maxDistance, uint32_t mask,
                                  engine::GroundHit& out) {
            // Copies the physics hit into the animation module's own type, so neither module has
            // to know the other. On a miss it returns false and leaves out untouched. The lambda
            // captures nothing, so it can be kept after this function returns.
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(o, d, hit, maxDistance, mask)) return false;
            out.point = hit.point;
            out.normal = hit.normal;
            out.distance = hit.distance;
            return true;
        });
#endif
}

}  // namespace app
