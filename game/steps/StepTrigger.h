#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/steps/SoundType.h"

namespace game {

class StepsManager;

// A foot's small trigger volume: each new contact asks the character's StepsManager for a step.
class StepTrigger : public engine::Component {
public:
    SoundType m_SoundType = SoundType::TwoDimensionSound;
    engine::Ref<engine::AudioSource> StepAudio;  // the foot's own source; found or added when it wakes
    float Wait = 0.2f;                           // seconds this foot asks for between steps

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool HasTrack() const { return hastrack; }
    StepsManager* Manager() const { return _StepsManager.get(); }

    // Run-time state
    engine::Ref<StepsManager> _StepsManager;  // the first one on this object or above
    bool hastrack = false;                    // in contact: between an entry and the next exit
};

}  // namespace game
