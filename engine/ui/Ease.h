#pragma once

namespace engine::ui {

// Easing curves (Penner's). Each maps 0 to 0 and 1 to 1; Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for linear progress t (clamped to 0..1).
float Evaluate(Ease ease, float t);

}  // namespace engine::ui
