#pragma once
#include <memory>
#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/story/Dialogue.h"

namespace engine {
class VirtualCameraBase;
}
namespace engine::ui {
class Sprite;
}

namespace game {

class HumanoidBehavior;

// One conversation with one speaker, framed by its close-up camera.
struct Dialogues {
    engine::Ref<HumanoidBehavior> Human;              // the speaker; its CharacterName is shown
    std::shared_ptr<engine::ui::Sprite> CharacterImage;  // the portrait; empty: none shown
    bool AtEndDefaultState = true;                    // the speaker goes back to its default action after the last line
    std::vector<Dialogue> dialogue;                   // the lines in order
    engine::EventList DialogueEndEvent;               // fired after the box closes
    engine::Ref<engine::VirtualCameraBase> Focus;     // the close-up; required
    float FiledOfview = 22;                           // degrees, given to Focus
    engine::CameraBlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
    engine::CameraBlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
};

}  // namespace game
