/*
 * Runs a spraying contest in fixed steps. This object is the aim point: it glides between the
 * children of AimPoints while the stream turns to face it, and a ray from the stream through it
 * decides hit or miss. While the button is held, each step spends supply, and a hit also adds
 * damage. The step ends by checking both totals, which fires the failed or complete events and
 * switches the object off. hasArrived links the steps with the MoveTo routine.
 */
#include "game/combat/GunMechanics.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/GameModule.h"
#include "game/presentation/CameraManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float kSoundGap = 1.5f;  // seconds between hit or dodge sounds
}  // namespace

void GunMechanics::CalculatePoint() {
    // hasArrived is true from the start of a move until the wait after it ends, so only one MoveTo
    // started from here runs at a time.
    if (hasArrived) return;
    Transform* spots = AimPoints.get();
    if (!spots || spots->childCount() == 0) return;  // reported at load
    currentPoint = Random::Range(0, spots->childCount());
    // A repeat of the last spot leaves hasArrived false, so the next fixed step draws again.
    if (currentPoint == oldPoint) {
        currentPoint = Random::Range(0, spots->childCount());  // drawn again; this step sprays nothing
        return;
    }
    hasArrived = true;
    oldPoint = currentPoint;
    Transform* spot = spots->GetChild(currentPoint);
    StartRoutine(MoveTo(spot->position(), spot->rotation()));
}

// Position and rotation are taken by value because the routine outlives the call that started it;
// references to the caller's temporaries would dangle.
Routine GunMechanics::MoveTo(Vec3 position, Quat rotation) {
    const Vec3 fromP = transform()->position();
    const Quat fromR = transform()->rotation();
    float timer = 0;
    while (timer < movementDuration) {
        timer += Time::deltaTime();
        // The clamp makes the last step land exactly on the spot: with a duration of 0.5, a timer
        // of 0.52 gives 1, not 1.04.
        const float t = movementDuration > 0 ? std::min(timer / movementDuration, 1.0f) : 1.0f;
        transform()->setLocalPosition(glm::mix(fromP, position, t));
        // A plain lerp of two quaternions comes out shorter than unit length, so it is normalized
        // before use as a rotation.
        transform()->setLocalRotation(glm::normalize(glm::lerp(fromR, rotation, t)));
        co_await NextFrame{};
    }
    if (ParticleSystem* p = Impact.get()) p->Stop();
    co_await WaitForSeconds{waitBeforeMoving};
    // Spraying goes on during the wait; only this line lets the next spot be drawn.
    hasArrived = false;
}

void GunMechanics::FixedUpdate() {
    if (!hasArrived) {
        Transform* spots = AimPoints.get();
        if (!spots || spots->childCount() == 0) {
            if (!warnedNoSpots) Log::Warning("GunMechanics on '" + transform()->Path() + "': AimPoints has no spots to move between");
            warnedNoSpots = true;
            return;
        }
        CalculatePoint();
        if (!hasArrived) return;  // the drawn spot was the last one: nothing else this step
    }
    // From here on the step runs both during the glide and during the wait at a spot.
    m_Input = Input::GetButton("Pee");
    if (ParticleSystem* stream = PeeParticle.get()) {
        if (m_Input && !stream->isPlaying()) stream->Play();
        if (!m_Input && stream->isPlaying()) stream->Stop();
    }
    Progress();
    if (m_Input) {
        Fire();
        // canPlaySound allows one voice clip per press; it is set again only on release.
        if (AudioSource* voice = BabyAudioSource.get(); voice && canPlaySound && !voice->isPlaying() && !BabySfx.empty()) {
            voice->PlayOneShot(BabySfx[size_t(Random::Range(0, int(BabySfx.size())))]);
            canPlaySound = false;
        }
    } else {
        Dodge = Hit = false;
        // Clearing the gap on release lets the next press sound without waiting out the rest of
        // it.
        WaitForNextSound = 0;
        canPlaySound = true;
    }
    if (Animator* a = Target.get()) {
        a->SetBool("Hit", Hit);
        a->SetBool("Dodge", Dodge);
    }
    if (ParticleSystem* stream = PeeParticle.get()) stream->transform()->LookAt(transform()->position());
    CheckStatus();
    // Counts down in fixed time to match this callback: with 0.02 s steps, a 1.5 s gap lasts about
    // 75 steps.
    if (WaitForNextSound > 0) WaitForNextSound -= Time::fixedDeltaTime();
}

// Casts from the stream through this object with no length limit, so a target behind the aim point
// still counts. hitpoint changes only on a hit.
bool GunMechanics::RayCheck() {
    ParticleSystem* stream = PeeParticle.get();
    if (!stream) return false;
    const Vec3 from = stream->transform()->position();
    RaycastHit hit;
    if (!Physics::Raycast(from, transform()->position() - from, hit, Physics::kInfinity, layerMask)) return false;
    hitpoint = hit.point;
    return true;
}

void GunMechanics::Progress() {
    const bool on = RayCheck();
    if (ui::Image* cross = CrossHair.get()) cross->color = on ? onTarget : offTarget;
}

void GunMechanics::Fire() {
    // Casts its own ray, so Fire can be called by its registered name without Progress before it,
    // and SprayHit gets a fresh hitpoint.
    if (RayCheck()) {
        SprayHit();
    } else {
        SprayMiss();
    }
}

void GunMechanics::Supply() {
    // Hits and misses both pay. The gauge takes a fraction of 100: 80 less 0.5 shows as 0.795.
    TotalAmount -= AttackAmount;
    if (ui::Slider* s = AttackGuage.get()) s->SetValue(TotalAmount / 100.0f);
}

void GunMechanics::SprayHit() {
    Dodge = false;
    Hit = true;
    // Added once per fixed step on target, so a Damage of 0.5 needs 200 such steps to reach the
    // 100 that CheckStatus looks for.
    currentDamageStatus += Damage;
    if (ui::Slider* s = EnemyDamageGuage.get()) s->SetValue(currentDamageStatus / 100.0f);
    Supply();
    if (ParticleSystem* p = Impact.get()) {
        p->transform()->setPosition(hitpoint);
        if (!p->isPlaying()) p->Play();
    }
    if (CameraManager* cm = CameraManager::Instance()) cm->Shake();
    Sound(HitSfx);
}

void GunMechanics::SprayMiss() {
    Dodge = true;
    Hit = false;
    Supply();
    if (ParticleSystem* p = Impact.get()) p->Stop();
    Sound(DodgeSfx);
}

void GunMechanics::Sound(const std::vector<AssetRef<AudioClip>>& clips) {
    AudioSource* s = _audioSource.get();
    // Hit and dodge clips share one source and one gap, so switching between hitting and missing
    // neither cuts a clip short nor starts another early.
    if (!s || clips.empty() || s->isPlaying() || WaitForNextSound > 0) return;
    s->clip = clips[size_t(Random::Range(0, int(clips.size())))];
    s->Play();
    WaitForNextSound = kSoundGap;
}

void GunMechanics::CheckStatus() {
    // Tested before damage: if one step both empties the supply and fills the damage, only the
    // failed events fire.
    if (TotalAmount <= 0) {
        OnFailedEvents.Invoke();
        gameObject()->SetActive(false);
        return;
    }
    if (currentDamageStatus >= 100) {
        OnCompleteEvents.Invoke();
        gameObject()->SetActive(false);
    }
}

std::string GunMechanics::MissingSetUp() const {
    // Both cases are reported because FixedUpdate does no spraying without a spot to move to.
    if (AimPoints && AimPoints->childCount() == 0) return "AimPoints '" + AimPoints->Path() + "' has no children to aim at";
    if (!AimPoints) return "no AimPoints";
    return {};
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "GunMechanics", [](engine::TypeRegistry& r) {
    r.Component<GunMechanics>("GunMechanics")
        .Field("TotalAmount", &GunMechanics::TotalAmount)
        .Field("AttackAmount", &GunMechanics::AttackAmount)
        .Field("Cooltime", &GunMechanics::Cooltime)
        .Field("FireRate", &GunMechanics::FireRate)
        .Field("Impact", &GunMechanics::Impact)
        .Field("PeeParticle", &GunMechanics::PeeParticle)
        .Field("AttackGuage", &GunMechanics::AttackGuage)
        .Field("CrossHair", &GunMechanics::CrossHair)
        .Field("movementDuration", &GunMechanics::movementDuration)
        .Field("waitBeforeMoving", &GunMechanics::waitBeforeMoving)
        .Field("AimPoints", &GunMechanics::AimPoints)
        .Field("onTarget", &GunMechanics::onTarget)
        .Field("offTarget", &GunMechanics::offTarget)
        .Field("TargetTag", &GunMechanics::TargetTag)
        .Field("Target", &GunMechanics::Target)
        .Field("layerMask", &GunMechanics::layerMask)
        .Field("Damage", &GunMechanics::Damage)
        .Field("EnemyDamageGuage", &GunMechanics::EnemyDamageGuage)
        .Field("OnCompleteEvents", &GunMechanics::OnCompleteEvents)
        .Field("OnFailedEvents", &GunMechanics::OnFailedEvents)
        .Field("_audioSource", &GunMechanics::_audioSource)
        .Field("BabyAudioSource", &GunMechanics::BabyAudioSource)
        .Field("HitSfx", &GunMechanics::HitSfx)
        .Field("DodgeSfx", &GunMechanics::DodgeSfx)
        .Field("BabySfx", &GunMechanics::BabySfx)
        .Check(&GunMechanics::MissingSetUp)
        .Method("Fire", &GunMechanics::Fire)
        .Method("Progress", &GunMechanics::Progress)
        .Method("CheckStatus", &GunMechanics::CheckStatus)
        .Method("CalculatePoint", &GunMechanics::CalculatePoint);
});
}  // namespace

}  // namespace game
