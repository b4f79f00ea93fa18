#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace engine {

// Every loaded scene's objects (path, active flags, world position) and each component's designer
// fields, as YAML. Scenario tests and bug reports read this.
std::string DumpScenes(const Engine& engine);
bool WriteDump(const Engine& engine, const std::string& file);  // false + one error line on failure

}  // namespace engine
