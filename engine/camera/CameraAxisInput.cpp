// The one place the camera reads named input axes.
#include "engine/camera/CameraAxis.h"

#if defined(QV_HAVE_INPUT) && __has_include("engine/input/Input.h")
#include "engine/input/Input.h"
#define QV_READ_INPUT 1
#endif

namespace engine {

float ReadInputAxis(const std::string& name) {
#ifdef QV_READ_INPUT
    return Input::GetAxis(name);
#else
    (void)name;
    return 0.0f;
#endif
}

}  // namespace engine
