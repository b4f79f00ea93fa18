/*
 * Turns a foot's trigger contacts into step requests. Awake finds the manager on this object or
 * above and readies the audio source. An entry then calls EnterStep, which reads the contact flag
 * that entry and exit keep.
 */
#include "game/steps/StepTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/steps/StepsManager.h"

namespace game {

using namespace engine;

void StepTrigger::Awake() {
    _StepsManager = gameObject()->GetComponentInParent<StepsManager>();
    if (!StepAudio) {
        AudioSource* own = GetComponent<AudioSource>();
        if (!own) {
            own = gameObject()->AddComponent<AudioSource>();
            // Leaves playing to EnterStep, which picks the clip first.
            own->playOnAwake = false;
        }
        StepAudio = own;
    }
    StepAudio->spatialBlend = m_SoundType == SoundType::ThreeDimensionSound ? 1.0f : 0.0f;
    // Copied once here, so a later change of StepsVolume does not reach a foot that is already
    // awake.
    if (_StepsManager) StepAudio->volume = _StepsManager->StepsVolume;
}

void StepTrigger::OnTriggerEnter(Collider&) {
    if (_StepsManager) _StepsManager->EnterStep(*this, Wait);
    hastrack = true;  // after the step, so the entry counts as a fresh contact
}

void StepTrigger::OnTriggerExit(Collider&) { hastrack = false; }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "StepTrigger", [](engine::TypeRegistry& r) {
    r.Component<StepTrigger>("StepTrigger")
        .Field("m_SoundType", &StepTrigger::m_SoundType)
        .Field("StepAudio", &StepTrigger::StepAudio)
        .Field("Wait", &StepTrigger::Wait);
});
}  // namespace

}  // namespace game
