// The one place the camera reads named input axes.
#include "engine/camera/CameraAxis.h"
#include "engine/input/Input.h"

namespace engine {

float ReadInputAxis(const std::string& name) { return Input::GetAxis(name); }

}  // namespace engine
