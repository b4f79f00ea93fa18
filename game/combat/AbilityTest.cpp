/*
 * Runs the hero's dash and the three-strike combo that can follow it. UseAbilityDash starts the
 * movement; DashFx lands the blow, lifts enemies in range and, with one in focus, slows time and
 * opens the combo. Each accepted press plays a strike through ComboAttack1, and ContinueCombo then
 * counts it, deals the damage and readies the next press. BreakCombo clears the state after the
 * third strike or when the target is gone. focusAttackTarget marks an open combo, and ComboNum
 * holds the strikes landed so far.
 */
#include "game/combat/AbilityTest.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Tween.h"
#include "game/GameModule.h"
#include "game/core/KelMethods.h"
#include "game/player/CharacterController.h"
#include "game/player/IDamageable.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float kDashTime = 0.8f;      // seconds the dash and the lift take
constexpr float kStrikeMove = 0.3f;    // seconds to close in on the strike spot
constexpr float kBreakAfter = 1.3f;    // seconds from the third strike's start to the combo's end
constexpr float kPush = 10000;         // m/s² away along the target's back, once a strike
// 0.5 is exact in binary, which lets BreakCombo compare the time scale with ==.
constexpr float kFocusTimeScale = 0.5f;

// The receiver is the first component in the list that implements the interface; null when none
// does.
IDamageable* ReceiverOn(GameObject* go) {
    for (auto& c : go->components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}
}  // namespace

void AbilityTest::Awake() {
    playeranim.Reset(GetComponent<Animator>());
    if (Animator* a = playeranim.get()) attackPoint.Reset(a->GetBoneTransform(HumanBodyBones::RightHand));
    playerRb.Reset(GetComponent<Rigidbody>());
    charController.Reset(GetComponent<CharacterController>());
    // Both are registered fields, so a value set before Awake is dropped here: a leftover target
    // would count as an open combo.
    attackPosition.Reset();
    focusAttackTarget.Reset();
}

// The IsInvoking test keeps the check below from cutting short the ending that the third strike
// has scheduled. BreakCombo clears the flags tested there, so it is not repeated every frame.
void AbilityTest::Update() {
    // The target went (killed, removed) before the third strike: end the combo, or the hero
    // would stay kinematic, frozen in place, with time slowed.
    if (!focusAttackTarget && (isTargetFound || ComboNum > 0 || isPerformingCombo) && !IsInvoking("BreakCombo")) BreakCombo();
    if (Input::GetButtonDown("ComboAttack")) ComboAttack1();
}

void AbilityTest::UseAbilityDash() {
    CharacterController* cc = charController.get();
    if (!isDashing && cc && cc->m_IsGrounded) {
        StartRoutine(Dash());
    } else {
        Log::Info("wait for dash cooldown!");
    }
}

Routine AbilityTest::Dash() {
    isDashing = true;
    if (UIManager* ui = UIManager::Instance()) ui->AbilityCooldownStart(true);
    if (Animator* a = playeranim.get()) a->CrossFadeInFixedTime("Dash", 0.1f);
    // dashForce is a length here: at 5, the hero ends 5 m ahead of where he stood, along his
    // heading at the start.
    ui::Tweens::Move(*transform(), transform()->position() + transform()->forward() * dashForce, kDashTime);
    // isDashing spans dashCooldown and not kDashTime, so it is the lock on the next dash as well.
    co_await WaitForSeconds{dashCooldown};
    isDashing = false;
    if (!isPerformingCombo)
        if (Animator* a = playeranim.get()) a->SetBool("Dash", false);
}

// With a parent the copy is attached to it and the position is not used; without one it is placed
// at that position, unrotated.
void AbilityTest::Effect(GameObject* original, const Vec3* at, Transform* parent, float life) {
    if (!original) return;
    Engine* e = gameObject()->engine();
    const Quat identity(1, 0, 0, 0);
    GameObject* copy = parent ? e->Instantiate(original, nullptr, nullptr, parent) : e->Instantiate(original, at, &identity);
    if (!copy) return;
    copy->SetActive(true);
    e->Destroy(copy, life);
}

void AbilityTest::DashFx() {
    // Impact has to come first: it picks the focusAttackTarget that decides below whether a combo
    // opens.
    Impact();
    Transform* hand = attackPoint.get();
    const Vec3 at = hand ? hand->position() : transform()->position();
    Effect(dashfx.get(), &at, nullptr, 2.5f);
    if (CameraManager* cm = CameraManager::Instance()) cm->Shake();
    if (focusAttackTarget) StartFocusCombo();
}

void AbilityTest::Impact() {
    std::vector<Ref<Collider>> found = Physics::OverlapSphere(transform()->position(), abilityRange, enemyLayer);
    std::vector<Transform*> targets;
    for (auto& c : found)
        if (Collider* col = c.get()) targets.push_back(col->transform());
    if (targets.empty()) return;
    if (UIManager* ui = UIManager::Instance()) ui->FocusAttackHudFader(true);
    Transform* from = playeranim ? playeranim->transform() : transform();
    for (Transform* t : targets) {
        if (!t) continue;
        // The whole list is searched, so the focus goes to the enemy nearest to the hero,
        // whichever one is being lifted. Its first child, if it has one, becomes the strike spot.
        if (Transform* nearest = KelMethods::GetClosestTranfrom(targets, from)) {
            focusAttackTarget.Reset(nearest);
            attackPosition.Reset(nearest->childCount() > 0 ? nearest->GetChild(0) : nullptr);
        }
        ui::Tweens::Move(*t, t->position() + t->up() * dashForce, kDashTime);
        // The lift has already started by now. Of three enemies where the second has no receiver,
        // the first is lifted and hit, the second only lifted and the third left alone.
        IDamageable* d = ReceiverOn(t->gameObject());
        if (!d) break;  // the first enemy without a receiver ends the round
        // A robot soldier must leave navigation to be lifted; a receiver without ability hits
        // takes the same one hit as an ordinary one.
        if (d->TakesAbilityHits()) {
            d->IAbilityDamage();
        } else {
            d->IDamage();
        }
    }
}

void AbilityTest::StartFocusCombo() {
    // Tells BreakCombo that the slow motion was started here and may be its to end.
    isTargetFound = true;
    Time::setTimeScale(kFocusTimeScale);
    if (UIManager* ui = UIManager::Instance()) ui->FocusAttack(0);
}

void AbilityTest::Face() {
    Transform* spot = attackPosition.get();
    if (!spot) spot = focusAttackTarget.get();
    if (spot) KelMethods::LookAt(spot->position(), transform());
}

void AbilityTest::ComboAttack1() {
    // A press during a strike is dropped, not queued.
    if (!focusAttackTarget || isPerformingCombo) return;
    Animator* a = playeranim.get();
    switch (ComboNum) {
        case 0: {
            Time::setTimeScale(1);
            isPerformingCombo = true;
            // Kinematic, so that physics does not pull against the move to the strike spot;
            // GetBackOnGround undoes it.
            if (Rigidbody* body = playerRb.get()) body->isKinematic = true;
            if (a) a->SetBool("Combo", true);
            Face();
            if (Transform* spot = attackPosition.get()) ui::Tweens::Move(*transform(), spot->position(), kStrikeMove);
            if (a) a->CrossFadeInFixedTime("AttackA", 0.1f);
            break;
        }
        case 1:
            isPerformingCombo = true;
            Face();
            if (a) a->CrossFadeInFixedTime("AttackB", 0.1f);
            break;
        case 2:
            isPerformingCombo = true;
            Face();
            if (a) a->CrossFadeInFixedTime("AttackC", 0.1f);
            Invoke("BreakCombo", kBreakAfter);
            break;
        // At 3 further presses do nothing until BreakCombo sets the count back to 0.
        default:
            break;
    }
}

void AbilityTest::ContinueCombo() {
    isPerformingCombo = false;
    // Counted before the damage is dealt, so SendDamageMessage sees 1, 2 and 3, and 3 means the
    // last strike.
    ++ComboNum;
    SendDamageMessage();
}

void AbilityTest::SendDamageMessage() {
    Effect(combofx.get(), nullptr, attackPoint.get(), 1.0f);
    Transform* target = focusAttackTarget.get();
    if (!target) return;
    IDamageable* d = ReceiverOn(target->gameObject());
    if (!d) return;
    d->IDamage();
    // After the hit the raw pointer may dangle, so the Ref is asked again before target is used.
    if (!focusAttackTarget) return;  // the hit removed it
    auto* body = target->gameObject()->GetComponent<Rigidbody>();
    if (!body) return;
    if (ComboNum == 3) body->isKinematic = false;  // the last strike sends it flying
    // Acceleration mode ignores mass: over one physics step of 0.02 s, this would add 200 m/s to a
    // body that is not kinematic.
    body->AddForce(-target->forward() * kPush, ForceMode::Acceleration);
}

void AbilityTest::BreakCombo() {
    ComboNum = 0;
    isPerformingCombo = false;
    // A time scale set by something else in the meantime is left alone. The test needs
    // isTargetFound, so it has to come before the flag is cleared.
    if (isTargetFound && Time::timeScale() == kFocusTimeScale) Time::setTimeScale(1);  // no strike came
    isTargetFound = false;
    if (UIManager* ui = UIManager::Instance()) {
        ui->DisableAllFocusBtns();
        ui->FocusAttackHudFader(false);
    }
    if (Animator* a = playeranim.get()) a->SetBool("Combo", false);
    // Left set, this would keep the combo open, and the next press would strike the old target
    // again.
    focusAttackTarget.Reset();
    Invoke("GetBackOnGround", 0.3f);
    Log::Info("BreakCombo()>invok3d<!!!!!!");
}

void AbilityTest::GetBackOnGround() {
    if (Rigidbody* body = playerRb.get()) body->isKinematic = false;
}

namespace {
// "BreakCombo" and "GetBackOnGround" are also passed as strings to Invoke and IsInvoking, so a
// rename has to cover both places.
const engine::TypeRegistrar registrar(kGameTypes, "AbilityTest", [](engine::TypeRegistry& r) {
    r.Component<AbilityTest>("AbilityTest")
        .Field("playeranim", &AbilityTest::playeranim)
        .Field("attackPoint", &AbilityTest::attackPoint)
        .Field("playerRb", &AbilityTest::playerRb)
        .Field("attackPosition", &AbilityTest::attackPosition)
        .Field("focusAttackTarget", &AbilityTest::focusAttackTarget)
        .Field("dashForce", &AbilityTest::dashForce)
        .Field("dashCooldown", &AbilityTest::dashCooldown)
        .Field("enemyLayer", &AbilityTest::enemyLayer)
        .Field("dashfx", &AbilityTest::dashfx)
        .Field("combofx", &AbilityTest::combofx)
        .Field("comboChargefx", &AbilityTest::comboChargefx)
        .Field("bigAttackfx", &AbilityTest::bigAttackfx)
        .Field("abilityForce", &AbilityTest::abilityForce)
        .Field("abilityRange", &AbilityTest::abilityRange)
        .Field("isTargetFound", &AbilityTest::isTargetFound)
        .Field("ComboNum", &AbilityTest::ComboNum)
        .Field("isDashing", &AbilityTest::isDashing)
        .Field("isPerformingCombo", &AbilityTest::isPerformingCombo)
        .Field("charController", &AbilityTest::charController)
        .Method("UseAbilityDash", &AbilityTest::UseAbilityDash)
        .Method("DashFx", &AbilityTest::DashFx)
        .Method("Impact", &AbilityTest::Impact)
        .Method("StartFocusCombo", &AbilityTest::StartFocusCombo)
        .Method("ComboAttack1", &AbilityTest::ComboAttack1)
        .Method("ContinueCombo", &AbilityTest::ContinueCombo)
        .Method("BreakCombo", &AbilityTest::BreakCombo)
        .Method("GetBackOnGround", &AbilityTest::GetBackOnGround);
});
}  // namespace

}  // namespace game
