#pragma once
#include "engine/core/Component.h"

namespace game {

// Idle pose variety: at the first frame hands the animator on this object its integer "pose";
// a designer's 1..12 stands, anything else is drawn at random from 1..11.
class poses : public engine::Component {
public:
    int pose = 0;  // 1..12 keeps; otherwise replaced at the first frame

    static constexpr int kLast = 12;       // the highest pose a designer may set
    static constexpr int kLastRandom = 11; // the highest pose drawn at random

    void Start() override;
};

}  // namespace game
