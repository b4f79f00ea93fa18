#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Fires OnClick when the player presses (pointer or touch) on this object's collider.
class OnMouseDownEvents : public engine::Component {
public:
    engine::EventList OnClick;

    void OnMouseDown() override { OnClick.Invoke(); }
};

}  // namespace game
