#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputScript.h"

namespace engine {

struct InputConfig {
    InputBindings bindings;  // the named axes and buttons and what drives them
};

// The input kit has no component types; kept for the uniform module interface. Idempotent.
void RegisterInputTypes();

// Adds the input service and its FramePhase::Input hook (sampling). Once per engine; later
// calls keep the first configuration.
void InstallInput(Engine& engine, InputConfig config = {});

// Plays a parsed script from the next frame on (its time 0 is that frame's start), merged with
// the devices. Installs input with the default bindings if needed.
void PlayInputScript(Engine& engine, InputScript script);

// Records this run's input to file from the next frame on, in the script format. False, with a
// reason in *error, when the file cannot be created.
bool RecordInput(Engine& engine, const std::filesystem::path& file, std::string* error = nullptr);
void StopRecordingInput(Engine& engine);

}  // namespace engine
