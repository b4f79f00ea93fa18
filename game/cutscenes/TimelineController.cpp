/*
 * Starts a cut-scene by handing its director to the timeline manager, after optionally pointing
 * tracks at objects of the running scene. Play does the checks and the hand-over; PlayerSet does
 * the binding and can also be called by name on its own.
 */
#include "game/cutscenes/TimelineController.h"

#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/cutscenes/TimelineManager.h"
#include "game/player/CharacterController.h"
#include "game/presentation/CameraManager.h"

namespace game {

using namespace engine;

void TimelineController::Play() {
    if (!playableDirector) {
        Log::Error("TimelineController on '" + transform()->Path() + "' has no playableDirector; nothing plays");
        return;
    }
    // Binding comes before the hand-over so that the director already has its targets when it
    // starts. A failed binding is logged but does not stop the cut-scene.
    if (SetPlayer) PlayerSet();
    TimelineManager* tm = TimelineManager::Instance();
    if (!tm) {
        Log::Error("TimelineController on '" + transform()->Path() + "': no TimelineManager in the scene; the cut-scene does not play");
        return;
    }
    tm->PlayFromTimelines(playableDirector.get());
}

// Repeats the director check because it can be called without going through Play.
void TimelineController::PlayerSet() {
    if (!playableDirector) return;
    for (const std::string& track : playableDirector->trackNames()) {
        // Track names must match exactly, case included; other tracks keep the bindings they have.
        if (track == "Player") {
            GameManager* gm = GameManager::Instance();
            // The chain stops at the first missing link, so no manager, no Player and no
            // CharacterController all end in the same error. The track is bound to the
            // controller's m_Character, not to the Player animator.
            CharacterController* cc = gm && gm->Player ? gm->Player->gameObject()->GetComponent<CharacterController>() : nullptr;
            if (cc && cc->m_Character)
                playableDirector->SetGenericBinding(track, cc->m_Character.get());
            else
                Log::Error("TimelineController on '" + transform()->Path() + "': no player model for the \"Player\" track");
        } else if (track == "Camera") {
            CameraManager* cm = CameraManager::Instance();
            if (cm && cm->CameraBrain)
                playableDirector->SetGenericBinding(track, cm->CameraBrain.get());
            else
                Log::Error("TimelineController on '" + transform()->Path() + "': no camera brain for the \"Camera\" track");
        }
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TimelineController", [](engine::TypeRegistry& r) {
    r.Component<TimelineController>("TimelineController")
        .Field("SetPlayer", &TimelineController::SetPlayer)
        .Field("playableDirector", &TimelineController::playableDirector)
        .Method("Play", &TimelineController::Play)
        .Method("PlayerSet", &TimelineController::PlayerSet);
});
}  // namespace

}  // namespace game
