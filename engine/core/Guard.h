#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// Runs fn; an exception becomes one error line naming what failed, and the caller goes on.
// Returns false when fn threw.
template <class F>
bool Guarded(std::string_view what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + ": unknown exception");
    }
    return false;
}

}  // namespace engine
