#pragma once
#include "engine/core/Component.h"

namespace game {

// Put on a screen: the large custom banner replaces the top banner while the screen is open.
class NativeAds_Controller : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
