#include "game/bot/AutoplayBot.h"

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
#include "engine/services/Application.h"
#include "engine/services/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/OnMouseDownEvents.h"
#include "game/missions/PathTarget.h"
#include "game/missions/TriggerEvents.h"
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
    for (Collider* c : go->GetComponents<Collider>())
        if (c->isActiveAndEnabled() && c->isTrigger == trigger) return c;
    if (!trigger)
        for (Collider* c : go->GetComponents<Collider>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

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
    if (hook_ >= 0) return;
    hook_ = engine.AddHook(FramePhase::Late, [this] { Step(Time::unscaledDeltaTime()); }, kBotHookOrder);
    Log::Info("Autoplay: the bot plays the running mission");
}

void AutoplayBot::Uninstall(Engine& engine) {
    if (hook_ < 0) return;
    engine.RemoveHook(hook_);
    hook_ = -1;
    Release();
}

AutoplayBot::Target AutoplayBot::FindTarget(GameObject* root, const Vec3& hero) {
    Target best;
    if (!root || !root->activeInHierarchy()) return best;
    for (PathTarget* t : root->GetComponentsInChildren<PathTarget>())
        if (t->isActiveAndEnabled()) return {Kind::PathTarget, t->gameObject(), t->transform()->position()};
    float bestDistance = std::numeric_limits<float>::infinity();
    Nearest<TriggerEvents>(root, hero, true, Kind::Trigger, best, bestDistance);
    if (best.kind != Kind::None) return best;
    Nearest<OnMouseDownEvents>(root, hero, false, Kind::Tappable, best, bestDistance);
    return best;
}

Vec2 AutoplayBot::StickFor(const Vec3& dir, const Vec3& camForward, const Vec3& camRight) {
    const Vec3 d = math::SafeNormalize(Flat(dir));
    const Vec3 f = math::SafeNormalize(Flat(camForward));
    const Vec3 r = math::SafeNormalize(Flat(camRight));
    Vec2 stick(glm::dot(d, r), glm::dot(d, f));
    const float m = std::max(std::abs(stick.x), std::abs(stick.y));
    return m > 1e-4f ? stick / m : Vec2(0.0f);
}

void AutoplayBot::Release() {
    Input::SetVirtualAxis("Horizontal", 0);
    Input::SetVirtualAxis("Vertical", 0);
    Input::SetVirtualButton("Run", false);
    Input::SetVirtualButton("Jump", false);
    jumpHeld_ = false;
}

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
    if (GameObject* p = ui->MissionCompletePanel.get(); p && p->activeInHierarchy()) return Ending::Complete;
    if (GameObject* p = ui->MissionFailedPanel.get(); p && p->activeInHierarchy()) return Ending::Failed;
    return Ending::None;
}

Vec3 AutoplayBot::Steer(const Vec3& hero, const Vec3& goal) {
    repath_ -= Time::unscaledDeltaTime();
    if (repath_ <= 0 || path_.corners.empty()) {
        repath_ = 0.25f;
        path_.Clear();
        corner_ = 0;
        NavMeshHit from, to;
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

bool AutoplayBot::TryTap(const Target& t, const Vec3& hero) {
    if (tapWait_ > 0 || FlatDistance(t.position, hero) > kTapRange) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(t.position);
    if (s.z <= cam->nearClipPlane || s.x < 0 || s.y < 0 || s.x >= Screen::width() || s.y >= Screen::height())
        return false;
    const Vec2 screen(s.x, s.y);
    if (ui::UISystem* ui = ui::UISystem::Find(); ui && ui->IsPointerOverUI(screen)) return false;
    // Only when the press would land on it: nothing else in front along the camera ray.
    Ray ray = cam->ScreenPointToRay(screen);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Collide))
        return false;
    if (!hit.collider || hit.collider->gameObject() != t.object) return false;
    Input::FeedMouseMove(screen, Vec2(0.0f));
    Input::FeedMouseButton(0, true);
    Input::FeedMouseButton(0, false);
    tapWait_ = kTapCooldown;
    char from[32];
    std::snprintf(from, sizeof from, "%.1f", FlatDistance(t.position, hero));
    Log::Info("Autoplay: tap '" + t.object->transform()->Path() + "' from " + from + " m");
    return true;
}

void AutoplayBot::Step(float dt) {
    if (gaveUp_) return;
    tapWait_ = std::max(0.0f, tapWait_ - dt);
    jumpWait_ = std::max(0.0f, jumpWait_ - dt);
    if (jumpHeld_) {  // a jump is one frame of the button
        Input::SetVirtualButton("Jump", false);
        jumpHeld_ = false;
    }

    ActivityManager* am = ActivityManager::Instance();
    Activity* mission = am ? am->currentActivity.get() : nullptr;
    if (!mission || !mission->gameObject()->activeInHierarchy()) {
        noMission_ += dt;
        if (noMission_ > kNoMissionSeconds) GiveUp("no mission is running (is this the gameplay scene?)");
        return;
    }
    noMission_ = 0;
    if (mission != mission_.get()) {
        mission_.Reset(mission);
        missionAge_ = 0;
        noTarget_ = 0;
        finished_ = false;
    }
    missionAge_ += dt;

    if (const Ending ending = PanelOpen(); ending != Ending::None) {
        if (!finished_) {
            finished_ = true;
            Release();
            if (ending == Ending::Complete) {
                Log::Info("Autoplay: '" + mission->gameObject()->name() + "' complete");
            } else {
                failed_ = true;
                Log::Error("Autoplay: '" + mission->gameObject()->name() + "' failed");
            }
        }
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

    Target target = FindTarget(mission->gameObject(), hero);
    if (target.kind == Kind::None) {
        Release();
        noTarget_ += dt;
        if (noTarget_ > kGiveUpSeconds)
            GiveUp("mission '" + mission->gameObject()->name() +
                   "' shows no target (no active PathTarget, trigger volume or tappable object under it) for " +
                   std::to_string(int(kGiveUpSeconds)) + " s");
        return;
    }
    noTarget_ = 0;
    if (target.object != pathFor_.get()) {
        pathFor_.Reset(target.object);
        path_.Clear();
        repath_ = 0;
        closest_ = std::numeric_limits<float>::infinity();
        stuck_ = 0;
    }

    if (target.kind == Kind::Tappable && TryTap(target, hero)) {
        Release();
        return;
    }

    // No headway towards the target for a while: the level cannot be played this way.
    const float distance = FlatDistance(target.position, hero);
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

    const Vec3 dir = Steer(hero, target.position);
    Camera* cam = Camera::main();
    const Vec3 camF = cam ? cam->transform()->forward() : math::kForward;
    const Vec3 camR = cam ? cam->transform()->right() : math::kRight;
    const Vec2 stick = StickFor(dir, camF, camR);
    Input::SetVirtualAxis("Horizontal", stick.x);
    Input::SetVirtualAxis("Vertical", stick.y);
    Input::SetVirtualButton("Run", distance > kRunDistance);

    // A wall at knee height along the heading: jump it.
    const Vec3 heading = math::SafeNormalize(dir);
    if (jumpWait_ <= 0 && glm::length(heading) > 0.5f) {
        RaycastHit hit;
        if (Physics::Raycast(hero + Vec3(0, 0.5f, 0), heading, hit, kJumpRay, kWallLayers, QueryTriggerInteraction::Ignore) &&
            std::abs(hit.normal.y) < 0.5f) {
            Input::SetVirtualButton("Jump", true);
            jumpHeld_ = true;
            jumpWait_ = kJumpCooldown;
        }
    }
}

}  // namespace game
