#pragma once
#include <string>

namespace engine {

// One input-driven camera axis (an orbit camera's heading or height). The value moves by
// inputAxisValue x maxSpeed per second; the input is read from the named axis each update when a
// name is set, otherwise whatever code wrote stays. No recentring.
struct CameraAxis {
    float value = 0.0f;
    std::string inputAxisName;   // e.g. "Mouse X"; empty: inputAxisValue is written by code
    float inputAxisValue = 0.0f;  // -1..1 typically
    bool invertInput = false;
    float maxSpeed = 300.0f;   // value units per second at input 1 (degrees for a heading)
    float accelTime = 0.0f;    // seconds from rest to full speed; 0 = at once
    float decelTime = 0.0f;    // seconds from full speed to rest; 0 = at once
    float minValue = -180.0f;
    float maxValue = 180.0f;
    bool wrap = true;          // past one end continue from the other, else clamp

    // Reads the named input (if any) and moves the value for dt seconds. True when it changed.
    bool Update(float dt);
    // Brings value into range (wrapping or clamping).
    void Normalize();

    float speed = 0.0f;  // current speed (value units per second), run-time state
};

// The raw value of a named input axis; 0 when the input library is not built in.
float ReadInputAxis(const std::string& name);

}  // namespace engine
