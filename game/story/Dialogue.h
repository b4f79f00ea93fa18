#pragma once
#include <string>

#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace game {

class ActionTrigger;

// One line of a conversation.
struct Dialogue {
    std::string sentences;               // the line's text, UTF-8
    engine::Ref<ActionTrigger> Actions;  // what the speaker does as the line starts; may be empty
    engine::EventList TriggerEvents;     // fired as the line starts
};

}  // namespace game
