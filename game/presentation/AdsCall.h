#pragma once
#include <string>

namespace game {

// Calls an operation of the registered ad facade (Ads::Calling) by name, as an event list would.
// Returns false (and logs one warning) when no facade is loaded or it lacks the operation: a
// missing facade fails only that call.
bool CallAds(const std::string& method);
bool CallAds(const std::string& method, const std::string& arg);

}  // namespace game
