/*
 * Forwards the static input queries and device feeds to the input service of whichever engine is
 * current, so callers need no engine reference. Each call looks the service up again through one
 * helper and keeps no state here, so the answer follows a change of current engine. A missing
 * engine and a missing service take the same path: queries return a neutral value and writes do
 * nothing. Mouse button queries are first turned into key queries.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"

namespace engine {
namespace {
// HasCurrent() is tested first because Current() is dereferenced straight away. The result can be
// null, so callers test it before use.
InputService* Service() { return Engine::HasCurrent() ? Engine::Current().GetService<InputService>() : nullptr; }
}  // namespace

float Input::GetAxis(const std::string& name) {
    auto* s = Service();
    return s ? s->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(const std::string& name) {
    auto* s = Service();
    return s ? s->GetAxisRaw(name) : 0.0f;
}
bool Input::GetButton(const std::string& name) {
    auto* s = Service();
    // The && stops at a null service, so it reads as not held instead of being dereferenced.
    return s && s->GetButton(name);
}
bool Input::GetButtonDown(const std::string& name) {
    auto* s = Service();
    return s && s->GetButtonDown(name);
}
bool Input::GetButtonUp(const std::string& name) {
    auto* s = Service();
    return s && s->GetButtonUp(name);
}
bool Input::GetKey(KeyCode key) {
    auto* s = Service();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = Service();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = Service();
    return s && s->GetKeyUp(key);
}
bool Input::anyKey() {
    auto* s = Service();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    auto* s = Service();
    return s && s->anyKeyDown();
}
Vec2 Input::mousePosition() {
    auto* s = Service();
    return s ? s->mousePosition() : Vec2{0, 0};
}
// The button index becomes a key code and goes through the key query, which brings its null check
// along. FeedMouseButton, in contrast, hands the raw index to the service.
bool Input::GetMouseButton(int button) { return GetKey(MouseButtonKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseButtonKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseButtonKey(button)); }
Vec2 Input::mouseScrollDelta() {
    auto* s = Service();
    return s ? s->mouseScrollDelta() : Vec2{0, 0};
}
int Input::touchCount() {
    auto* s = Service();
    return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    auto* s = Service();
    return s ? s->GetTouch(index) : Touch{};
}
void Input::SetVirtualAxis(const std::string& name, float value) {
    // A write without a service is dropped, not queued, so it must be repeated once the service
    // exists.
    if (auto* s = Service()) s->SetVirtualAxis(name, value);
}
void Input::SetVirtualButton(const std::string& name, bool down) {
    if (auto* s = Service()) s->SetVirtualButton(name, down);
}
InputDevice Input::lastDevice() {
    auto* s = Service();
    return s ? s->lastDevice() : InputDevice::None;
}
bool Input::touchScreen() {
    auto* s = Service();
    return s && s->touchScreen();
}
void Input::SetTouchScreen(bool on) {
    if (auto* s = Service()) s->SetTouchScreen(on);
}
void Input::FeedKey(KeyCode key, bool down) {
    if (auto* s = Service()) s->FeedKey(key, down);
}
void Input::FeedMouseMove(Vec2 position, Vec2 delta) {
    if (auto* s = Service()) s->FeedMouseMove(position, delta);
}
void Input::FeedMouseButton(int button, bool down) {
    if (auto* s = Service()) s->FeedMouseButton(button, down);
}
void Input::FeedScroll(Vec2 delta) {
    if (auto* s = Service()) s->FeedScroll(delta);
}
void Input::FeedTouch(int fingerId, Vec2 position, TouchPhase phase) {
    if (auto* s = Service()) s->FeedTouch(fingerId, position, phase);
}
void Input::FeedGamepadAxis(GamepadAxis axis, float value) {
    if (auto* s = Service()) s->FeedGamepadAxis(axis, value);
}
void Input::FeedGamepadButton(GamepadButton button, bool down) {
    if (auto* s = Service()) s->FeedGamepadButton(button, down);
}
void Input::FeedReleaseAll() {
    if (auto* s = Service()) s->FeedReleaseAll();
}

}  // namespace engine
