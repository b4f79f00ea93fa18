#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"
#include "game/bot/CombatBot.h"
#include "game/bot/SprayBot.h"
#include "game/bot/StealthRoute.h"
#include "game/bot/StoryBot.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {
class Button;
}

namespace game {

class Activity;
class CharacterController;

// A level tester that plays the game the way a person would, through the input kit only: the
// stick ("Horizontal"/"Vertical", relative to the camera), "Run", "Jump", the flight buttons
// ("Fly", "Rise", "Sink") and pointer taps. It is a tool, not a component of the game; Install
// hooks it into the frame.
//
// On the level-selection screen it taps the furthest open level. In a running mission its target
// each frame, searched under the mission's root among active objects, is:
//   1. a PathTarget (the objective the path guide shows): tapped when it is tappable, else walked to;
//   2. else the nearest trigger volume with TriggerEvents, walked into;
//   3. else the nearest tappable object (OnMouseDownEvents on a collider), walked towards and
//      tapped through the pointer once it is within tap range and the camera sees it unblocked.
// A mission with BotRouteHints is walked along them first (StealthRoute), waiting where they say.
// It follows the navmesh path (straight at the target without one), jumps when a knee-high ray
// along its heading hits a wall, flies when the target is higher than a jump reaches (rising and
// sinking to stay above it, landing on it), and taps the HUD's action button whenever it shows.
// When the complete panel opens it taps the panel's credit buttons (active buttons named
// "Collect..."), then the next button; after levelsToPlay completed levels it quits instead.
// A failed mission is one error line, a quit request and a non-zero exit code. While a mission
// shows no target but a countdown, a delay or a delayed call under it is running, the bot waits
// (one "waiting on" line). It watches a cut-scene to its end and reads a dialogue line by line,
// pressing the box's continue button (StoryBot). A running mission that offers no target and has nothing pending for
// kGiveUpSeconds, no mission at all, or no headway towards the target
// for kStuckSeconds makes it give up: one error line, a quit request and a non-zero exit code.
class AutoplayBot {
public:
    static constexpr float kGiveUpSeconds = 5.0f;      // unscaled seconds without a target
    static constexpr float kNoMissionSeconds = 15.0f;  // unscaled seconds without a mission or menu
    static constexpr float kTapRange = 8.0f;           // metres (flat) from the hero to tap a target
    static constexpr float kArriveDistance = 0.6f;     // metres: a path corner this close is passed
    static constexpr float kRunDistance = 4.0f;        // hold "Run" while the target is farther
    static constexpr float kJumpRay = 0.9f;            // metres ahead of the hero checked for walls
    static constexpr float kJumpCooldown = 1.0f;
    static constexpr float kMaxJumpRise = 3.0f;        // metres: a target higher above the feet is flown to
    static constexpr float kCruiseHeight = 2.5f;       // metres above the target while flying towards it
    static constexpr float kLandRadius = 1.0f;         // metres (flat): over the target, stop flying
    static constexpr float kTapCooldown = 0.4f;
    static constexpr float kPressDelay = 0.5f;         // unscaled seconds between taps on menus and panels
    static constexpr float kStuckSeconds = 10.0f;      // unscaled seconds without kHeadway of progress
    static constexpr float kHeadway = 0.5f;            // metres closer to the target that count as progress
    static constexpr int kExitGaveUp = 3;
    static constexpr int kExitFailed = 4;  // the mission's failed panel opened

    int levelsToPlay = 0;  // quit after this many completed levels; 0 = go on with the next one

    enum class Kind { None, PathTarget, Trigger, Tappable };
    struct Target {
        Kind kind = Kind::None;
        engine::GameObject* object = nullptr;
        engine::Vec3 position{0.0f};
    };

    // Adds the bot to the engine's frame (late phase: it reads this frame's camera and feeds the next).
    void Install(engine::Engine& engine);
    void Uninstall(engine::Engine& engine);
    // One frame of decisions; dt is unscaled seconds.
    void Step(float dt);

    bool gaveUp() const { return gaveUp_; }
    bool failed() const { return failed_; }
    int levelsCompleted() const { return completed_; }
    int exitCode() const { return gaveUp_ ? kExitGaveUp : failed_ ? kExitFailed : 0; }
    const std::string& status() const { return status_; }

    // The target rule above, for a mission root and the hero's position.
    static Target FindTarget(engine::GameObject* missionRoot, const engine::Vec3& hero);
    // A running routine, pending delayed call or running Timer on an active object under root.
    static bool SomethingPending(engine::GameObject* root);
    // Stick values (h, v) that move along the flat world direction `dir` for a camera heading.
    static engine::Vec2 StickFor(const engine::Vec3& dir, const engine::Vec3& camForward, const engine::Vec3& camRight);

private:
    void GiveUp(const std::string& why);
    void Release();
    void Quit(const std::string& line, bool failed);
    bool LevelSelect(float dt);
    void Panels(float dt, bool complete);
    bool TapButton(engine::ui::Button* button);
    void Drive(const Target& target, const engine::Vec3& hero, CharacterController* character);
    bool Fly(const Target& target, const engine::Vec3& hero, CharacterController* character);
    engine::Vec3 Steer(const engine::Vec3& hero, const engine::Vec3& goal);
    bool TryTap(const Target& t, const engine::Vec3& hero);
    enum class Ending { None, Complete, Failed };
    Ending PanelOpen() const;

    int hook_ = -1;
    bool gaveUp_ = false;
    bool finished_ = false;
    bool failed_ = false;
    bool quit_ = false;
    bool jumpHeld_ = false;
    bool flyHeld_ = false;
    bool mouseHeld_ = false;
    bool warnedNoNavMesh_ = false;
    int completed_ = 0;
    int panelStep_ = 0;
    float closest_ = 0, stuck_ = 0;
    float noTarget_ = 0, noMission_ = 0, missionAge_ = 0;
    bool waitingLogged_ = false;
    float jumpWait_ = 0, tapWait_ = 0, repath_ = 0, flyWait_ = 0, pressWait_ = 0, actionWait_ = 0;
    engine::Ref<Activity> mission_;
    engine::Ref<engine::GameObject> pathFor_;
    engine::Ref<engine::GameObject> menu_;  // the level-selection object the bot last saw
    engine::NavMeshPath path_;
    CombatBot combat_;  // robots under the mission come first
    SprayBot spray_;    // then a spray challenge
    StoryBot story_;  // watches cut-scenes, reads dialogues through their continue button
    size_t corner_ = 0;
    std::string status_;
    StealthRoute route_;  // the mission's route hints, when it has them
};

}  // namespace game
