#pragma once
#include "engine/core/Component.h"

namespace game {

// Put on a screen: the top banner shows while the screen is open.
class Admob_Banner : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
