#pragma once
#include <string>

namespace game {

// Calls an operation of the persistent ad facade ("Ads") by name, without a compile-time tie to
// the ads module. Returns false (and logs one warning) when no facade is loaded or it lacks the
// operation: a missing facade fails only that call.
bool CallAds(const std::string& method);
bool CallAds(const std::string& method, const std::string& arg);

}  // namespace game
