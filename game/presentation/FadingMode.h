#pragma once

namespace game {

// The value is also the target opacity of the fade.
enum class FadingMode {
    FadeOut = 0,  // start covered, end uncovered
    FadeIn = 1,   // start uncovered, end covered
};

}  // namespace game
