#pragma once

namespace game {

// The store a build is made for: it picks the store links and whether ShowAds shows interstitials.
enum class APKFor { Android = 0, Amazon = 1 };

const char* ToString(APKFor store);  // "Android", "Amazon"

}  // namespace game
