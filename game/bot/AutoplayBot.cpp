/*
 * Plays levels unattended: a late frame hook calls Step, which reads the mission, hero and camera
 * and answers with virtual axes, buttons and mouse events. Step goes through its concerns in a
 * fixed order (level menu, end panels, story, HUD action, combat and spraying, route hints, then a
 * target in the mission), and the first that applies ends the frame. Drive moves the hero only
 * when none does. Presses meant to last one frame are released at the top of the next Step, and
 * after GiveUp or Quit, Step does nothing more.
 */
#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/frontend/LevelSelection.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/OnMouseDownEvents.h"
#include "game/missions/PathTarget.h"
#include "game/missions/Timer.h"
#include "game/missions/TriggerEvents.h"
#include "game/player/CharacterController.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {

constexpr int kBotHookOrder = 1000;  // after the camera brain: the pose it reads is this frame's
constexpr uint32_t kWallLayers = 1u;  // Default: what the city is built of

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a - b)); }

// The collider that makes an object tappable or a trigger volume, if it has one that is live.
Collider* LiveCollider(GameObject* go, bool trigger) {
    // The first pass wants an exact match of the trigger flag.
    for (Collider* c : go->GetComponents<Collider>())
        if (c->isActiveAndEnabled() && c->isTrigger == trigger) return c;
    // A tap can also land on a trigger, so one is accepted when there is no solid collider; a
    // trigger volume gets no such fallback.
    if (!trigger)
        for (Collider* c : go->GetComponents<Collider>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Updates best and bestDistance only for a strictly closer object, so the first found wins a tie.
// Objects without a fitting live collider are passed over, since they could not be entered or
// tapped.
template <class T>
void Nearest(GameObject* root, const Vec3& hero, bool needTrigger, AutoplayBot::Kind kind, AutoplayBot::Target& best,
             float& bestDistance) {
    for (T* c : root->GetComponentsInChildren<T>()) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject* go = c->gameObject();
        if (!LiveCollider(go, needTrigger)) continue;
        const Vec3 p = go->transform()->position();
        const float d = FlatDistance(p, hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = {kind, go, p};
        }
    }
}

}  // namespace

void AutoplayBot::Install(Engine& engine) {
    // A negative hook_ means not installed, so a second call adds no second hook.
    if (hook_ >= 0) return;
    // The hook captures this, so the bot must outlive it or be uninstalled first. Unscaled time
    // keeps the waits running while the game's time is stopped.
    hook_ = engine.AddHook(FramePhase::Late, [this] { Step(Time::unscaledDeltaTime()); }, kBotHookOrder);
    Log::Info("Autoplay: the bot plays the running mission");
}

void AutoplayBot::Uninstall(Engine& engine) {
    if (hook_ < 0) return;
    engine.RemoveHook(hook_);
    hook_ = -1;
    // Otherwise the last stick and button values would stay set with nobody to clear them.
    Release();
}

// Searches in order of preference, not purely by distance: an active PathTarget, then the nearest
// trigger volume, then the nearest tappable object. The kind stays None if the root is null,
// inactive or holds none of these.
AutoplayBot::Target AutoplayBot::FindTarget(GameObject* root, const Vec3& hero) {
    Target best;
    if (!root || !root->activeInHierarchy()) return best;
    for (PathTarget* t : root->GetComponentsInChildren<PathTarget>()) {
        if (!t->isActiveAndEnabled()) continue;
        GameObject* go = t->gameObject();
        const bool tappable = go->GetComponent<OnMouseDownEvents>() && LiveCollider(go, false);
        // The first active PathTarget in the hierarchy is taken without measuring its distance.
        return {tappable ? Kind::Tappable : Kind::PathTarget, go, t->transform()->position()};
    }
    float bestDistance = std::numeric_limits<float>::infinity();
    Nearest<TriggerEvents>(root, hero, true, Kind::Trigger, best, bestDistance);
    // A trigger wins even over a nearer tappable object. Past this point bestDistance is still
    // infinite, so the next search starts afresh.
    if (best.kind != Kind::None) return best;
    Nearest<OnMouseDownEvents>(root, hero, false, Kind::Tappable, best, bestDistance);
    return best;
}

// Tells a mission that will change by itself from one with nothing to do, by walking the active
// hierarchy for running routines, pending invokes and timers.
bool AutoplayBot::SomethingPending(GameObject* root) {
    if (!root || !root->activeInHierarchy()) return false;
    for (auto& c : root->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->routineCount() > 0 || c->IsInvoking()) return true;  // a delay, a countdown, a scripted step
        if (auto* t = dynamic_cast<Timer*>(c.get()); t && t->timerIsRunning) return true;
    }
    Transform* tr = root->transform();
    for (int i = 0; i < tr->childCount(); ++i)
        if (SomethingPending(tr->GetChild(i)->gameObject())) return true;
    return false;
}

// Turns a world direction into stick axes relative to the camera, on the ground plane, so the
// camera's pitch has no effect.
Vec2 AutoplayBot::StickFor(const Vec3& dir, const Vec3& camForward, const Vec3& camRight) {
    const Vec3 d = math::SafeNormalize(Flat(dir));
    const Vec3 f = math::SafeNormalize(Flat(camForward));
    const Vec3 r = math::SafeNormalize(Flat(camRight));
    Vec2 stick(glm::dot(d, r), glm::dot(d, f));
    const float m = std::max(std::abs(stick.x), std::abs(stick.y));
    // Scaled until the larger axis is full: with the camera along +z, a direction of (3, 0, 4)
    // gives (0.6, 0.8) and then (0.75, 1). A direction too short to matter centres the stick.
    return m > 1e-4f ? stick / m : Vec2(0.0f);
}

void AutoplayBot::Release() {
    Input::SetVirtualAxis("Horizontal", 0);
    Input::SetVirtualAxis("Vertical", 0);
    Input::SetVirtualButton("Run", false);
    Input::SetVirtualButton("Jump", false);
    Input::SetVirtualButton("Rise", false);
    Input::SetVirtualButton("Sink", false);
    jumpHeld_ = false;
    combat_.Release();
    spray_.Release();
}

// For a run that cannot go on: keeps the reason in status_, while Quit below is for a run that
// reached its end. Both act once.
void AutoplayBot::GiveUp(const std::string& why) {
    if (gaveUp_) return;
    gaveUp_ = true;
    status_ = why;
    Release();
    Log::Error("Autoplay: giving up: " + why);
    Application::Quit();
}

AutoplayBot::Ending AutoplayBot::PanelOpen() const {
    UIManager* ui = UIManager::Instance();
    if (!ui) return Ending::None;
    // Completion is tested first and wins if both panels are up.
    if (GameObject* p = ui->MissionCompletePanel.get(); p && p->activeInHierarchy()) return Ending::Complete;
    if (GameObject* p = ui->MissionFailedPanel.get(); p && p->activeInHierarchy()) return Ending::Failed;
    return Ending::None;
}

// Returns a flat, unnormalised vector to the next path corner, or to the goal when there is no
// path.
Vec3 AutoplayBot::Steer(const Vec3& hero, const Vec3& goal) {
    repath_ -= Time::unscaledDeltaTime();
    // Repaths four times a second to follow a moving goal; with no corners it tries again on each
    // call.
    if (repath_ <= 0 || path_.corners.empty()) {
        repath_ = 0.25f;
        // Cleared before the search, so a failed one leaves no old corners to follow.
        path_.Clear();
        corner_ = 0;
        NavMeshHit from, to;
        // Both ends are first moved onto the navmesh; the goal gets the wider search, since it may
        // stand off the walkable ground.
        if (NavMesh::HasData() && NavMesh::SamplePosition(hero, from, 2.0f) && NavMesh::SamplePosition(goal, to, 4.0f))
            NavMesh::CalculatePath(from.position, to.position, NavArea::kAllAreas, path_);
        if (!NavMesh::HasData() && !warnedNoNavMesh_) {
            warnedNoNavMesh_ = true;
            Log::Warning("Autoplay: no navmesh is baked; steering straight at the targets");
        }
    }
    while (corner_ < path_.corners.size() && FlatDistance(path_.corners[corner_], hero) < kArriveDistance) ++corner_;
    // Off the end of the path (or without one): straight at the goal.
    const Vec3 aim = corner_ < path_.corners.size() ? path_.corners[corner_] : goal;
    return Flat(aim - hero);
}

// Taps a world object through the mouse. Returns true only if the click was sent; in the other
// cases the caller keeps moving, which may bring the object into range or view.
bool AutoplayBot::TryTap(const Target& t, const Vec3& hero) {
    if (tapWait_ > 0 || FlatDistance(t.position, hero) > kTapRange) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(t.position);
    // A point behind the near plane can still project to coordinates within the screen, hence the
    // depth test.
    if (s.z <= cam->nearClipPlane || s.x < 0 || s.y < 0 || s.x >= Screen::width() || s.y >= Screen::height())
        return false;
    const Vec2 screen(s.x, s.y);
    // The UI would take the click instead of the object.
    if (ui::UISystem* ui = ui::UISystem::Find(); ui && ui->IsPointerOverUI(screen)) return false;
    // Only when the press would land on it: nothing else in front along the camera ray.
    Ray ray = cam->ScreenPointToRay(screen);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Collide))
        return false;
    // The collider must sit on the target object itself; one on a child does not count.
    if (!hit.collider || hit.collider->gameObject() != t.object) return false;
    Input::FeedMouseMove(screen, Vec2(0.0f));
    Input::FeedMouseButton(0, true);
    // Press and release go out in the same frame here, unlike in TapButton.
    Input::FeedMouseButton(0, false);
    tapWait_ = kTapCooldown;
    char from[32];
    std::snprintf(from, sizeof from, "%.1f", FlatDistance(t.position, hero));
    Log::Info("Autoplay: tap '" + t.object->transform()->Path() + "' from " + from + " m");
    return true;
}

// quit_ is set before anything else, so only the first reason is logged and only it can set
// failed_.
void AutoplayBot::Quit(const std::string& line, bool failed) {
    if (quit_) return;
    quit_ = true;
    Release();
    if (failed) {
        failed_ = true;
        Log::Error(line);
    } else {
        Log::Info(line);
    }
    Application::Quit();
}

// Presses a UI button at its centre. Null, disabled or non-interactable buttons return false, so
// callers can offer candidates without checking them first.
bool AutoplayBot::TapButton(ui::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    auto* rect = button->GetComponent<ui::RectTransform>();
    if (!rect || rect->layoutFrame() == 0) return false;  // not laid out yet
    const Vec2 at = rect->screenRect().Normalized().center();
    Input::FeedMouseMove(at, Vec2(0.0f));
    Input::FeedMouseButton(0, true);
    mouseHeld_ = true;  // released next frame: the UI sees a press and then a release over the button
    Log::Info("Autoplay: press '" + button->transform()->Path() + "'");
    return true;
}

// The level-selection screen: tap the furthest open level. True while the screen is up.
bool AutoplayBot::LevelSelect(float dt) {
    LevelSelection* menu = nullptr;
    if (Engine::HasCurrent())
        for (LevelSelection* l : Engine::Current().FindObjectsOfType<LevelSelection>())
            if (l->isActiveAndEnabled()) menu = l;
    if (!menu) {
        menu_.Reset();
        return false;
    }
    // A newly opened menu restarts the delay; menu_ remembers which one it was started for.
    if (menu->gameObject() != menu_.get()) {
        menu_.Reset(menu->gameObject());
        pressWait_ = kPressDelay;  // let the screen open its buttons first
    }
    // Being in the menu is not a missing mission, so that clock starts over.
    noMission_ = 0;
    if ((pressWait_ -= dt) > 0 || menu->levels.empty()) return true;
    // Keeps the index in the list: with 10 levels, an unlockedLevel of 10 becomes 9. The empty
    // list has already returned above.
    const int level = std::clamp(menu->unlockedLevel(), 0, int(menu->levels.size()) - 1);
    if (TapButton(menu->levels[size_t(level)].get())) pressWait_ = 3.0f;  // the scene change takes a moment
    return true;
}

// The end panels: credit, then next (or quit after the levels asked for); a failure ends the run.
void AutoplayBot::Panels(float dt, bool complete) {
    Activity* mission = mission_.get();
    const std::string name = mission ? mission->gameObject()->name() : std::string("?");
    // Runs once per mission, since finished_ is cleared only when Step sees a new one; completed_
    // therefore counts each mission once.
    if (!finished_) {
        finished_ = true;
        Release();
        panelStep_ = 0;
        pressWait_ = kPressDelay;
        if (!complete) {
            Quit("Autoplay: '" + name + "' failed", true);
            return;
        }
        ++completed_;
        Log::Info("Autoplay: '" + name + "' complete");
    }
    // Leaves a pause before each press so the panel can react to the last one.
    if (!complete || quit_ || (pressWait_ -= dt) > 0) return;
    UIManager* hud = UIManager::Instance();
    GameObject* panel = hud ? hud->MissionCompletePanel.get() : nullptr;
    if (!panel) return;
    pressWait_ = kPressDelay;
    if (panelStep_ == 0) {  // every credit button on offer, one a press
        // Starts from the first button on each pass and stays in this step until no button whose
        // name begins with "Collect" takes a press.
        for (ui::Button* b : panel->GetComponentsInChildren<ui::Button>())
            if (b->gameObject()->name().rfind("Collect", 0) == 0 && TapButton(b)) return;
        panelStep_ = 1;
        return;
    }
    // Zero or less means no limit. With levelsToPlay at 2, the second completed mission ends the
    // run instead of loading a third.
    if (levelsToPlay > 0 && completed_ >= levelsToPlay) {
        Quit("Autoplay: played " + std::to_string(completed_) + (completed_ == 1 ? " level" : " levels"), false);
        return;
    }
    // The random level is the fallback when the next-level button cannot be pressed.
    for (ui::Button* b : {hud->NextLevelBtn.get(), hud->RandomLevelBtn.get()})
        if (TapButton(b)) return;
}

// Decides whether to travel by air and presses the fly toggle when that changes. The result tells
// Drive which controls to use this frame.
bool AutoplayBot::Fly(const Target& target, const Vec3& hero, CharacterController* character) {
    if (!character) return false;
    const float flat = FlatDistance(target.position, hero);
    const bool flying = character->Fly();
    const bool wanted = target.position.y - hero.y > kMaxJumpRise;
    // The same button takes off and lands, so a second press before the wait is over could undo
    // the first.
    if (flyWait_ > 0) return flying;
    // Take off for a high target; over it and not far above, stop flying and drop onto it.
    if ((!flying && wanted) || (flying && flat < kLandRadius && hero.y - target.position.y < kCruiseHeight + 1.0f)) {
        Input::SetVirtualButton("Fly", true);
        flyHeld_ = true;
        flyWait_ = kJumpCooldown;
        Log::Info(std::string("Autoplay: ") + (flying ? "land" : "take off") + " towards '" + target.object->transform()->Path() + "'");
        // The press has only just been made, so this reports the state it leads to, not the one
        // read above.
        return !flying;
    }
    return flying;
}

// Moves the hero towards the target for one frame, either flying straight at it or walking along
// the navmesh path.
void AutoplayBot::Drive(const Target& target, const Vec3& hero, CharacterController* character) {
    Camera* cam = Camera::main();
    const Vec3 camF = cam ? cam->transform()->forward() : math::kForward;
    const Vec3 camR = cam ? cam->transform()->right() : math::kRight;
    const float distance = FlatDistance(target.position, hero);

    if (Fly(target, hero, character)) {
        // Straight at it through the air, cruising above it until over it.
        const float cruise = target.position.y + (distance > 3.0f ? kCruiseHeight : 0.5f);
        // Almost above the target the stick is centred, so the hero does not circle over it.
        const Vec2 stick = distance > kLandRadius * 0.5f ? StickFor(Flat(target.position - hero), camF, camR) : Vec2(0.0f);
        Input::SetVirtualAxis("Horizontal", stick.x);
        Input::SetVirtualAxis("Vertical", stick.y);
        Input::SetVirtualButton("Run", false);  // boost overshoots
        // Between 0.3 below the cruise height and 1.5 above it neither button is held, which stops
        // the hero bobbing: for a cruise height of 10, that is 9.7 to 11.5.
        Input::SetVirtualButton("Rise", hero.y < cruise - 0.3f);
        Input::SetVirtualButton("Sink", hero.y > cruise + 1.5f);
        return;
    }
    // Walking never sets these two, so they are cleared in case the last frame was flown.
    Input::SetVirtualButton("Rise", false);
    Input::SetVirtualButton("Sink", false);

    const Vec3 dir = Steer(hero, target.position);
    const Vec2 stick = StickFor(dir, camF, camR);
    Input::SetVirtualAxis("Horizontal", stick.x);
    Input::SetVirtualAxis("Vertical", stick.y);
    Input::SetVirtualButton("Run", distance > kRunDistance);

    // A wall at knee height along the heading: jump it.
    const Vec3 heading = math::SafeNormalize(dir);
    // A heading close to zero means the hero is on the spot, with no direction to probe.
    if (jumpWait_ <= 0 && glm::length(heading) > 0.5f) {
        RaycastHit hit;
        if (Physics::Raycast(hero + Vec3(0, 0.5f, 0), heading, hit, kJumpRay, kWallLayers, QueryTriggerInteraction::Ignore) &&
            std::abs(hit.normal.y) < 0.5f) {
            // Reached only for a steep face, whose normal is nearly level; ramps and floors do not
            // trigger a jump.
            Input::SetVirtualButton("Jump", true);
            jumpHeld_ = true;
            jumpWait_ = kJumpCooldown;
        }
    }
}

// One frame of play. The early returns matter: each leaves the later, less urgent concerns
// untouched, and those that must stop the hero call Release first.
void AutoplayBot::Step(float dt) {
    if (gaveUp_ || quit_) return;
    tapWait_ = std::max(0.0f, tapWait_ - dt);
    jumpWait_ = std::max(0.0f, jumpWait_ - dt);
    flyWait_ = std::max(0.0f, flyWait_ - dt);
    actionWait_ = std::max(0.0f, actionWait_ - dt);
    // Presses of one frame end here.
    if (jumpHeld_) {
        Input::SetVirtualButton("Jump", false);
        jumpHeld_ = false;
    }
    if (flyHeld_) {
        Input::SetVirtualButton("Fly", false);
        flyHeld_ = false;
    }
    if (mouseHeld_) {
        // Completes the press TapButton began a frame earlier.
        Input::FeedMouseButton(0, false);
        mouseHeld_ = false;
        return;  // the release frame: nothing else is pressed on top of it
    }

    ActivityManager* am = ActivityManager::Instance();
    Activity* mission = am ? am->currentActivity.get() : nullptr;
    if (!mission || !mission->gameObject()->activeInHierarchy()) {
        // No mission is normal while the level menu is up; otherwise the time without one adds up
        // until the bot gives up.
        if (LevelSelect(dt)) return;
        noMission_ += dt;
        if (noMission_ > kNoMissionSeconds) GiveUp("no mission is running (is this the gameplay scene?)");
        return;
    }
    noMission_ = 0;
    // What was remembered about the last mission must not carry over, above all finished_, which
    // would suppress the credit for this one.
    if (mission != mission_.get()) {
        mission_.Reset(mission);
        missionAge_ = 0;
        noTarget_ = 0;
        waitingLogged_ = false;
        finished_ = false;
        pathFor_.Reset();
        route_.Reset();
    }
    missionAge_ += dt;

    // Checked before the start delay and the Player lookup, so an end panel is handled even when
    // there is no hero to drive.
    if (const Ending ending = PanelOpen(); ending != Ending::None) {
        Panels(dt, ending == Ending::Complete);
        return;
    }
    // The mission places the hero and fires its start list after its delay; act after that.
    if (missionAge_ < mission->OnInitDelayTimer + 0.25f) return;

    GameManager* gm = GameManager::Instance();
    Animator* heroAnim = gm ? gm->Player.get() : nullptr;
    if (!heroAnim) {
        GiveUp("the game manager has no Player to drive");
        return;
    }
    const Vec3 hero = heroAnim->transform()->position();

    // A cut-scene or a dialogue: watch it, read it through line by line.
    if (story_.Step(dt, [this](ui::Button* b) { return TapButton(b); })) {
        Release();
        return;
    }

    // The HUD offers an action: take it.
    if (UIManager* hud = UIManager::Instance(); hud && actionWait_ <= 0 && TapButton(hud->ActionButton.get())) {
        // Gives the action a second to take effect before the button is tried again.
        actionWait_ = 1.0f;
        return;
    }

    // Spraying is only tried when combat has nothing to do. Either one counts as progress, so the
    // no-target clock is reset.
    if (combat_.Step(mission->gameObject(), heroAnim->transform(), dt) || spray_.Step(mission->gameObject())) {
        noTarget_ = 0;
        return;
    }
    const StealthRoute::Step hint = route_.Next(mission->gameObject(), hero, dt);
    if (hint.active && !hint.point) {  // waiting at a route hint
        Release();
        return;
    }
    // An active route hint replaces the search and is treated as a trigger: something to walk
    // into, not to tap.
    Target target = hint.active ? Target{Kind::Trigger, hint.point, hint.position} : FindTarget(mission->gameObject(), hero);
    if (target.kind == Kind::None) {
        // Nothing to go to, so the hero stops instead of keeping the last stick direction.
        Release();
        // A countdown or a delay under the mission will change what it shows: wait for it.
        if (SomethingPending(mission->gameObject())) {
            if (!waitingLogged_) Log::Info("Autoplay: waiting on '" + mission->gameObject()->name() + "'");
            waitingLogged_ = true;
            noTarget_ = 0;
            return;
        }
        // Counts only while nothing is pending; any target or pending step sets it back to zero.
        noTarget_ += dt;
        if (noTarget_ > kGiveUpSeconds)
            GiveUp("mission '" + mission->gameObject()->name() +
                   "' shows no target (no active PathTarget, trigger volume or tappable object under it) for " +
                   std::to_string(int(kGiveUpSeconds)) + " s");
        return;
    }
    noTarget_ = 0;
    waitingLogged_ = false;
    // A new target needs its own path and stuck clock. The infinite closest_ makes its first
    // measured distance count as headway.
    if (target.object != pathFor_.get()) {
        pathFor_.Reset(target.object);
        path_.Clear();
        repath_ = 0;
        closest_ = std::numeric_limits<float>::infinity();
        stuck_ = 0;
    }

    // A target that is too far, hidden or on cooldown falls through to driving, and the stuck
    // clock keeps running meanwhile.
    if (target.kind == Kind::Tappable && TryTap(target, hero)) {
        Release();
        return;
    }

    // No headway towards the target for a while: the level cannot be played this way.
    const float distance = glm::length(target.position - hero);
    // Measured with height, so climbing counts as headway. Only beating the closest distance so
    // far by kHeadway resets the clock; pacing to and fro does not.
    if (distance < closest_ - kHeadway) {
        closest_ = distance;
        stuck_ = 0;
    } else if ((stuck_ += dt) > kStuckSeconds) {
        char d[32];
        std::snprintf(d, sizeof d, "%.1f", distance);
        GiveUp("stuck " + std::string(d) + " m from '" + target.object->transform()->Path() + "' for " +
               std::to_string(int(kStuckSeconds)) + " s");
        return;
    }

    // A hero without a CharacterController is still driven, but only on foot, as Fly returns false
    // for null.
    Drive(target, hero, heroAnim->GetComponent<CharacterController>());
}

}  // namespace game
