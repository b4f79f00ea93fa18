#pragma once
#include <cstddef>

#include "engine/core/Component.h"
#include "game/story/Dialogues.h"

namespace game {

// One conversation placed in the scene; an event list starts it with TriggerDialogue. At its first
// frame it checks the lines once (no lines, no speaker, an unreadable portrait, invalid UTF-8, an
// overlong line: one line in the log each, naming the scene file and the line) and hides the close-up.
class DialogueTrigger : public engine::Component {
public:
    static constexpr size_t kMaxLineCharacters = 400;  // code points a line keeps; the box holds about four rows

    bool isPlayer = false;  // the hero speaks (its HumanoidBehavior, when dialogues.Human is empty)
    Dialogues dialogues;

    void Start() override;
    void TriggerDialogue();

private:
    void CheckLines();
};

}  // namespace game
