#pragma once

namespace game {

// The designer's choice of top banner; stored in the "banner" preference as 1 and 2.
enum class BannerType { Banner = 0, SmartBanner = 1 };

}  // namespace game
