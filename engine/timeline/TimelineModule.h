#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

// Registers TimelineAsset, PlayableDirector, SignalReceiver, their records and enums, and the
// built-in track types (Activation, Animation, Audio, Signal); registers the animation types too.
// Safe to call more than once.
void RegisterTimelineTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kTimelineTypes = "Timeline";
// Adds the timeline service (directors advanced in the late phase) to an engine (idempotent;
// directors also install it on first use).
void InstallTimeline(Engine& engine);

}  // namespace engine
