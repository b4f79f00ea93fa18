/*
 * Moves an input-driven value at a speed that ramps towards the input's target, then brings it
 * back into range. Update reads the input, adjusts speed, advances the value and calls Normalize,
 * in that order. The speed persists between calls, so the ramps depend on earlier updates.
 */
#include "engine/camera/CameraAxis.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraModule.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void CameraAxis::Normalize() {
    // An empty or reversed range leaves nothing to wrap or clamp within, so the value settles on
    // minValue.
    if (!(maxValue > minValue)) {
        value = minValue;
        return;
    }
    if (wrap) {
        const float range = maxValue - minValue;
        // With -180..180, a value of 190 becomes -180 + Repeat(370, 360) = -170. Values already in
        // range are left alone, so exactly 180 does not jump to -180.
        if (value < minValue || value > maxValue) value = minValue + math::Repeat(value - minValue, range);
    } else {
        value = std::clamp(value, minValue, maxValue);
    }
}

bool CameraAxis::Update(float dt) {
    if (!inputAxisName.empty()) inputAxisValue = ReadInputAxis(inputAxisName);
    const float before = value;
    const float input = invertInput ? -inputAxisValue : inputAxisValue;
    const float target = input * maxSpeed;
    if (dt > 0) {
        // Speeding up uses accelTime, slowing down (or reversing) decelTime, each from rest to full.
        const bool accelerating = std::abs(target) > std::abs(speed) && target * speed >= 0;
        const float time = accelerating ? accelTime : decelTime;
        // With maxSpeed 300, a time of 0.5 s and dt 0.1, speed changes by at most 60. Without a
        // positive time the target speed applies at once.
        if (time > 0 && maxSpeed > 0)
            speed = math::MoveTowards(speed, target, std::abs(maxSpeed) * dt / time);
        else
            speed = target;
        value += speed * dt;
    }
    Normalize();
    // Compared after Normalize, so pushing against a clamped end reports no change.
    return value != before;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "CameraAxis", [](TypeRegistry& r) {
    r.Record<CameraAxis>("CameraAxis")
        .Field("value", &CameraAxis::value)
        .Field("inputAxisName", &CameraAxis::inputAxisName)
        .Field("inputAxisValue", &CameraAxis::inputAxisValue)
        .Field("invertInput", &CameraAxis::invertInput)
        .Field("maxSpeed", &CameraAxis::maxSpeed)
        .Field("accelTime", &CameraAxis::accelTime)
        .Field("decelTime", &CameraAxis::decelTime)
        .Field("minValue", &CameraAxis::minValue)
        .Field("maxValue", &CameraAxis::maxValue)
        .Field("wrap", &CameraAxis::wrap)
        .RunTimeMember(&CameraAxis::speed);
});
}  // namespace

}  // namespace engine
