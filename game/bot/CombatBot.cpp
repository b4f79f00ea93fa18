/*
 * Fights for the autoplay bot by feeding stick, key and pointer input. Each Step first lets go of
 * what the previous one pressed, then picks the nearest living enemy under the mission and strikes
 * in an open focus combo, clicks a blast button, or walks, turns and attacks. The held flags
 * record which inputs are down, so that Step and Release undo just those. One timer, tapWait_,
 * spaces out the presses of all kinds. The two watchers serve the log only.
 */
#include "game/bot/CombatBot.h"

#include <algorithm>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/bot/AutoplayBot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/AbilityTest.h"
#include "game/combat/ProjectileShooting.h"
#include "game/presentation/UIManager.h"
#include "game/enemies/BossHelicopter.h"
#include "game/enemies/EnemyAiTutorial.h"
#include "game/enemies/RobotHealthScript.h"
#include "game/missions/BombTrigger.h"
#include "game/player/RagDoll.h"

namespace game {

using namespace engine;

namespace {
// Drops the height so that ranges are measured on the ground: an enemy 3 m to the side, 4 m ahead
// and 20 m up is 5 m away.
Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }
}  // namespace

void CombatBot::Release() {
    if (fireHeld_) Input::FeedMouseButton(2, false);
    if (tapHeld_) Input::FeedMouseButton(0, false);
    if (comboHeld_) Input::SetVirtualButton("ComboAttack", false);
    tapHeld_ = comboHeld_ = false;
    if (reloadHeld_) Input::FeedKey(KeyCode::R, false);
    fireHeld_ = reloadHeld_ = false;
    // The stick is zeroed only while this class is steering, since other parts of the bot write
    // the same axes and would lose their values.
    if (holding_) {
        Input::SetVirtualAxis("Horizontal", 0);
        Input::SetVirtualAxis("Vertical", 0);
        Input::SetVirtualButton("Run", false);
    }
    holding_ = false;
}

void CombatBot::WatchWrecks(Engine& engine) {
    for (RagDoll* r : engine.FindObjectsOfType<RagDoll>()) {
        auto* anim = r->GetComponent<Animator>();
        // The up vector's y is the cosine of the tilt, so a body counts as toppled from 60 degrees
        // off upright.
        if (!anim || anim->enabled() || r->transform()->up().y > 0.5f) continue;  // standing, or still held
        if (std::any_of(toppled_.begin(), toppled_.end(), [&](const Ref<GameObject>& w) { return w.get() == r->gameObject(); })) continue;
        toppled_.emplace_back(r->gameObject());
        Log::Info("Autoplay: '" + r->transform()->Path() + "' went limp and toppled");
    }
}

// Logs each change of isStatic once: lifted_ remembers who is up, so a robot that stays in the air
// adds no second line.
void CombatBot::WatchKnockUps(GameObject* root) {
    for (EnemyAiTutorial* e : root->GetComponentsInChildren<EnemyAiTutorial>()) {
        auto was = std::find_if(lifted_.begin(), lifted_.end(), [&](const Ref<GameObject>& r) { return r.get() == e->gameObject(); });
        if (e->isStatic && was == lifted_.end()) {
            lifted_.emplace_back(e->gameObject());
            Log::Info("Autoplay: '" + e->transform()->Path() + "' knocked into the air");
        } else if (!e->isStatic && was != lifted_.end()) {
            lifted_.erase(was);
            Log::Info("Autoplay: '" + e->transform()->Path() + "' landed and walks again");
        }
    }
}

bool CombatBot::PressBlast(GameObject* root) {
    for (BombTrigger* bomb : root->GetComponentsInChildren<BombTrigger>()) {
        ui::Image* button = bomb->BlastButton.get();
        if (!bomb->isActiveAndEnabled() || !bomb->canBlastNow() || !button || !button->isActiveAndEnabled()) continue;
        auto* rect = button->GetComponent<ui::RectTransform>();
        if (!rect || rect->layoutFrame() == 0) continue;
        // The pointer has to be over the button before the press; tapHeld_ then makes the next
        // Step release it.
        Input::FeedMouseMove(rect->screenRect().Normalized().center(), Vec2(0.0f));
        Input::FeedMouseButton(0, true);
        tapHeld_ = true;
        tapWait_ = kTapInterval;
        Log::Info("Autoplay: blast '" + bomb->Bomb->Path() + "'");
        return true;
    }
    return false;
}

bool CombatBot::Step(GameObject* root, Transform* hero, float dt) {
    tapWait_ -= dt;
    // Presses last one frame.
    if (fireHeld_) {
        Input::FeedMouseButton(2, false);
        fireHeld_ = false;
    }
    if (reloadHeld_) {
        Input::FeedKey(KeyCode::R, false);
        reloadHeld_ = false;
    }
    if (comboHeld_) {
        Input::SetVirtualButton("ComboAttack", false);
        comboHeld_ = false;
    }
    // Comes before the null checks below, so the button goes up even when the mission is gone.
    // Blast and dash clicks both end here, and the early return gives the release a frame of its
    // own.
    if (tapHeld_) {
        Input::FeedMouseButton(0, false);
        tapHeld_ = false;
        return true;  // the release frame of the dash button
    }
    if (!root || !hero) return false;
    WatchKnockUps(root);
    WatchWrecks(*hero->gameObject()->engine());
    const Vec3 at = hero->position();
    Component* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    auto consider = [&](Component* e, bool down) {
        if (!e->isActiveAndEnabled() || down) return;
        const float d = glm::length(Flat(e->transform()->position() - at));
        if (d < best) {
            best = d;
            nearest = e;
        }
    };
    for (EnemyAiTutorial* e : root->GetComponentsInChildren<EnemyAiTutorial>()) consider(e, e->aiDestroyed);
    for (BossHelicopter* e : root->GetComponentsInChildren<BossHelicopter>()) consider(e, e->aiDestroyed);
    for (RobotHealthScript* e : root->GetComponentsInChildren<RobotHealthScript>()) consider(e, e->isDestroyed);
    if (!nearest) {
        if (holding_) Release();
        target_.Reset();
        return false;
    }
    // target_ serves the log only; the nearest enemy is chosen afresh each frame, with no lock on
    // the previous one.
    if (nearest->gameObject() != target_.get()) {
        target_.Reset(nearest->gameObject());
        Log::Info("Autoplay: fight '" + nearest->transform()->Path() + "'");
    }
    holding_ = true;

    // A focus combo under way: stand and strike whenever the last strike has landed.
    auto* ability = hero->gameObject()->GetComponent<AbilityTest>();
    if (tapWait_ <= 0 && !(ability && ability->focusAttackTarget) && PressBlast(root)) return true;
    if (ability && ability->focusAttackTarget) {
        Input::SetVirtualAxis("Horizontal", 0);
        Input::SetVirtualAxis("Vertical", 0);
        // AbilityTest::ContinueCombo clears isPerformingCombo and raises ComboNum, so strikes go
        // out at counts 0, 1 and 2. At 3 the bot just stands until BreakCombo clears the target.
        if (!ability->isPerformingCombo && ability->ComboNum < 3 && tapWait_ <= 0) {
            Input::SetVirtualButton("ComboAttack", true);
            comboHeld_ = true;
            tapWait_ = kTapInterval;
            Log::Info("Autoplay: strike " + std::to_string(ability->ComboNum + 1));
        }
        return true;
    }
    UIManager* hud = UIManager::Instance();
    ui::Button* dash = hud ? hud->abilityBtn.get() : nullptr;
    const bool dashReady = ability && !ability->isDashing && dash && dash->isActiveAndEnabled() && dash->IsInteractable();
    // With the dash ready, a hero 8 m away keeps closing in to 3 m without shooting; with the dash
    // cooling down he may fire from there.
    const float range = dashReady ? kDashRange : kFireRange;
    const Vec3 dir = math::SafeNormalize(Flat(nearest->transform()->position() - at));
    Camera* cam = Camera::main();
    const Vec3 camF = cam ? cam->transform()->forward() : math::kForward;
    const Vec3 camR = cam ? cam->transform()->right() : math::kRight;
    // Aimed when the gun's line passes close enough to the target's middle to hit it (an angle
    // alone is too loose up close, where the muzzle's offset from the hero's middle matters).
    auto* gun = hero->gameObject()->GetComponent<ProjectileShooting>();
    const Vec3 heading = math::SafeNormalize(Flat(hero->forward()));
    const Vec3 muzzle = gun && gun->attackPoint ? gun->attackPoint->position() : at;
    const Vec3 toTarget = Flat(nearest->transform()->position() - muzzle);
    // heading has unit length, so the cross product's length is the distance by which the gun's
    // line misses. With the target 5 m ahead of the hero and the muzzle 0.4 m to one side, that is
    // 0.4, over the 0.3 allowed, and he goes on turning.
    const bool onLine = glm::dot(heading, toTarget) > 0 && glm::length(glm::cross(heading, toTarget)) < kAimMiss;
    // Off the line the value is capped at 0.984, just under kAimCos, so a good angle alone never
    // passes the tests below.
    const float facing = onLine ? 1.0f : std::min(glm::dot(heading, dir), kAimCos - 1e-3f);
    Vec2 stick = AutoplayBot::StickFor(dir, camF, camR);
    if (best <= range) stick *= facing >= kAimCos ? 0.0f : 0.35f;  // in range: only turn to face it
    Input::SetVirtualAxis("Horizontal", stick.x);
    Input::SetVirtualAxis("Vertical", stick.y);
    Input::SetVirtualButton("Run", best > kRunRange);
    if (best > range || facing < kAimCos || tapWait_ > 0) return true;
    tapWait_ = kTapInterval;
    if (dashReady) {  // close enough to dash into it: press the HUD's DASH button
        auto* rect = dash->GetComponent<ui::RectTransform>();
        if (rect && rect->layoutFrame() != 0) {
            const Vec2 p = rect->screenRect().Normalized().center();
            Input::FeedMouseMove(p, Vec2(0.0f));
            Input::FeedMouseButton(0, true);
            tapHeld_ = true;
            Log::Info("Autoplay: dash at '" + nearest->transform()->Path() + "'");
            return true;
        }
    }
    // During a reload the fire key is tapped instead of R, so a running reload is not asked for
    // again.
    if (gun && gun->bulletsLeft <= 0 && !gun->reloading) {
        Input::FeedKey(KeyCode::R, true);
        reloadHeld_ = true;
    } else {
        Input::FeedMouseButton(2, true);
        fireHeld_ = true;
    }
    return true;
}

}  // namespace game
