#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

namespace game {

class ActionTrigger;

// A person in danger: calls for help every 3 s until picked up, watches the hero, rides the hero's
// carry point once RescueGirl is called and is set down at rescuePos by DropAtRescuePoint.
class RescueAI : public engine::Component {
public:
    static constexpr float kCallInterval = 3.0f;  // seconds between calls for help

    engine::Ref<engine::GameObject> playerContainer;  // the hero's carry point; the game manager's pickupContainer replaces it at the first frame
    std::string action;                               // the person's action when picked up
    engine::Ref<engine::GameObject> rescueTrigger;    // the pick-up volume, hidden on pick-up
    std::vector<engine::AssetRef<engine::AudioClip>> audioclip;  // calls for help, one at random each time
    engine::Ref<engine::GameObject> rescuePos;        // the drop-off point: shown on pick-up, the pose on drop-off
    std::string actionAfterRescued;                   // the person's action when set down
    engine::AssetRef<engine::AudioClip> rescuedSound; // after the last call, and at the drop-off
    engine::EventList isRescuedSuccessfully;          // fired on pick-up

    // Run-time state.
    engine::Ref<ActionTrigger> actionTrigger;  // the person's own, found at the first frame
    bool isRescued = false;                    // true while carried
    bool pickedUp = false;                     // once carried the calls never resume

    void Start() override;
    void Update() override;  // watches the carry point while not carried

    void RescueGirl();
    void DropAtRescuePoint();

private:
    engine::Routine CallForHelp();
    void Play(const engine::AssetRef<engine::AudioClip>& clip);
    void HeroRescueBool(bool value);
    engine::Ref<engine::AudioSource> audiosos;
};

}  // namespace game
