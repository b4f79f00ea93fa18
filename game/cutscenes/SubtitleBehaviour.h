#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine::ui {
class Sprite;
}

namespace game {

// One subtitle clip's data on a "SubtitleTrack" (bound to a Text label): a line of text with an
// optional background picture. Clips only blend (their eases); the mixer picks the strongest.
struct SubtitleBehaviour {
    engine::Color color{1, 1, 1, 1};
    int fontSize = 50;  // kept for the data; the label's size is not changed by clips
    std::string text;
    std::shared_ptr<engine::ui::Sprite> Background;  // none: the label's own picture stays off
};

}  // namespace game
