#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IUpdateOptimizer.h"

namespace game {

class CharacterController;

// The hero's input reader: once per frame (through the game manager's frame list) it turns the
// stick, "Jump", "Run", F and Q/E (or the "Fly", "Sink" and "Rise" buttons of pads and on-screen
// controls) into one CharacterController::Move, relative to the camera.
class ControllerInputManager : public engine::Component, public IUpdateOptimizer {
public:
    bool CanControl = true;  // false: the hero ignores the player's input and gets an empty move

    // Run-time state.
    engine::Ref<CharacterController> m_Character;  // on the same object, found at the first frame
    engine::Ref<engine::Transform> m_Cam;          // heading for camera-relative moves; none: world axes
    engine::Vec3 m_CamForward{0.0f};               // last flattened, unit camera heading
    engine::Vec3 m_Move{0.0f};                     // last world move handed to the character
    bool m_Jump = false;                           // jump request, latched until the next Move
    bool m_Run = false;                            // "Run" held this frame
    bool m_Fly = false;                            // a flight toggle was requested this frame
    float FlyUp = 0;                               // -1..1, smoothed vertical flight input

    static constexpr float kWalkScale = 0.5f;      // move length without "Run"
    static constexpr float kFlyUpRate = 5;         // FlyUp units per second

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void Start() override { Init(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override { InputHandler(); }

    void Init();
    void InputHandler();
    // Stores val as the flight request; true toggles the character's flight (the HUD is left alone).
    void CustomFly(bool val);
    // Flips the hero character's flight flag (walk -> fly, fly -> walk).
    void ToggleCharacterFly();

private:
    bool warnedNoCharacter_ = false;
};

}  // namespace game
