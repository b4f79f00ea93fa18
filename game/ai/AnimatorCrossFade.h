#pragma once
#include <string_view>

namespace engine {
class Animator;
}

namespace game {

// The AI's cross-fades: 0.1 of normalised time (0.1 s for the fixed-time ones) on the default layer.
inline constexpr float kAICrossFade = 0.1f;

// Cross-fades the animator to state unless layer 0 already plays it (compared by name).
void CrossFadeUnlessCurrent(engine::Animator& animator, std::string_view state);

}  // namespace game
