/*
 * Runs one rescue as two steps called from outside, RescueGirl and then DropAtRescuePoint, around
 * state prepared in Start. Start must come first, because it finds the carry point that both
 * Update and RescueGirl depend on and launches the CallForHelp routine. The two flags do different
 * jobs: isRescued says the person is being carried now, so it stops Update and permits a drop,
 * while pickedUp ends the routine's loop and stays true after the drop. The carry point's child
 * list also acts as state, since a child there blocks another pick-up.
 */
#include "game/story/RescueAI.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/core/KelMethods.h"
#include "game/story/ActionTrigger.h"

namespace game {

using namespace engine;

namespace {
std::string PathOf(const Component& c) { return c.gameObject()->transform()->Path(); }
}  // namespace

void RescueAI::Start() {
    actionTrigger.Reset(GetComponent<ActionTrigger>());
    audiosos.Reset(GetComponent<AudioSource>());
    StartRoutine(CallForHelp());
    GameManager* gm = GameManager::Instance();
    // A carry point set in the scene survives when there is no manager or it has no
    // pickupContainer, so the error below means both sources were empty.
    if (gm && gm->pickupContainer) playerContainer = gm->pickupContainer;
    if (!playerContainer)
        Log::Error("RescueAI on '" + PathOf(*this) +
                   "': no carry point (the game manager's pickupContainer); this person cannot be picked up");
    if (gm && gm->Player) {
        if (auto* heroAction = gm->Player->GetComponent<ActionTrigger>())
            heroAction->SetAction("Scared");
        else
            Log::Warning("RescueAI on '" + PathOf(*this) + "': the hero has no ActionTrigger to be scared with");
    }
}

void RescueAI::Update() {
    // While carried, the pose comes from the carry point as parent, and turning here would spoil
    // the local rotation RescueGirl sets.
    if (isRescued || !playerContainer) return;
    KelMethods::LookAt(playerContainer->transform()->position(), transform());
}

void RescueAI::Play(const AssetRef<AudioClip>& clip) {
    if (audiosos && clip) audiosos->PlayOneShot(clip);
}

Routine RescueAI::CallForHelp() {
    // This early return also skips the rescuedSound at the end of the routine, so a person without
    // calls plays that sound only at the drop-off.
    if (audioclip.empty()) {
        Log::Warning("RescueAI on '" + PathOf(*this) + "' has no calls for help (audioclip is empty); it waits in silence");
        co_return;
    }
    // The flag is tested only between rounds. If the pick-up comes 1 s into a wait, the chosen
    // call still sounds 2 s later, then the loop ends and rescuedSound starts at once without
    // another wait.
    while (!pickedUp) {
        const int t = Random::Range(0, int(audioclip.size()));
        co_await WaitForSeconds{kCallInterval};
        Play(audioclip[size_t(t)]);  // a call already chosen sounds even if the person was picked up meanwhile
    }
    Play(rescuedSound);
}

void RescueAI::HeroRescueBool(bool value) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Player) gm->Player->SetBool("Rescue", value);
}

void RescueAI::RescueGirl() {
    if (!playerContainer) {
        Log::Error("RescueAI on '" + PathOf(*this) + "': no carry point to pick this person up with");
        return;
    }
    Transform* carry = playerContainer->transform();
    // This also stops a repeated call for a person already being carried, since that person is
    // then the child found here.
    if (carry->childCount() > 0) return;  // the hero already carries someone
    if (actionTrigger) actionTrigger->SetAction(action);
    // Parent first: the zero position and identity rotation that follow are relative to the carry
    // point and put the person exactly on it.
    transform()->SetParent(carry, false);
    transform()->setLocalPosition(Vec3(0.0f));
    transform()->setLocalRotation(Quat(1, 0, 0, 0));
    HeroRescueBool(true);
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->setEnabled(false);
    if (rescueTrigger) rescueTrigger->SetActive(false);
    if (rescuePos) rescuePos->SetActive(true);
    // Both flags are set before the event fires, so a listener sees the finished pick-up and could
    // even call DropAtRescuePoint, which returns early unless isRescued is true.
    isRescued = true;
    pickedUp = true;
    isRescuedSuccessfully.Invoke();
}

void RescueAI::DropAtRescuePoint() {
    if (!isRescued) return;
    if (actionTrigger) actionTrigger->SetAction(actionAfterRescued);
    // Leaving the carry point empties it for the next person. It comes before the world pose is
    // set; without a rescuePos the person is only detached.
    transform()->SetParent(nullptr, true);
    if (rescuePos) transform()->SetPositionAndRotation(rescuePos->transform()->position(), rescuePos->transform()->rotation());
    Play(rescuedSound);
    HeroRescueBool(false);
    isRescued = false;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "RescueAI", [](engine::TypeRegistry& r) {
    r.Component<RescueAI>("RescueAI")
        .Field("playerContainer", &RescueAI::playerContainer)
        .Field("action", &RescueAI::action)
        .Field("rescueTrigger", &RescueAI::rescueTrigger)
        .Field("audioclip", &RescueAI::audioclip)
        .Field("rescuePos", &RescueAI::rescuePos)
        .Field("actionAfterRescued", &RescueAI::actionAfterRescued)
        .Field("rescuedSound", &RescueAI::rescuedSound)
        .Field("isRescuedSuccessfully", &RescueAI::isRescuedSuccessfully)
        .Method("RescueGirl", &RescueAI::RescueGirl)
        .Method("DropAtRescuePoint", &RescueAI::DropAtRescuePoint);
});
}  // namespace

}  // namespace game
