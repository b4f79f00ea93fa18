#pragma once
#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace game {

// The autoplay bot's audience: it watches a cut-scene (one line naming it) and presses its skip
// button when it offers one, and while a dialogue is open it
// lets each line finish typing, waits as a reader would, and presses the box's continue button
// (the first active button in the box).
class StoryBot {
public:
    static constexpr float kReadSeconds = 0.6f;  // unscaled seconds after a line is typed out
    static constexpr float kSkipAfterSeconds = 1.0f;  // unscaled seconds a skippable cut-scene is watched, and between presses

    // True while a cut-scene plays or a dialogue is open (the bot then does nothing else); press taps a button.
    bool Step(float dt, const std::function<bool(engine::ui::Button*)>& press);

private:
    float read_ = 0;
    float skipWait_ = 0;
    engine::Ref<engine::GameObject> watching_;  // the cut-scene logged last
};

}  // namespace game
