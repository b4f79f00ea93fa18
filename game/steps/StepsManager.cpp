/*
 * Decides whether a foot's contact becomes a step, then places its effects and sound. EnterStep is
 * the way in: it starts the shared interval, swaps particle templates for live copies, and casts a
 * ray for ground and then water. The surface found selects both the particles and the clip list.
 * The waitrack flag ties the feet together, since one foot's step holds back the others.
 */
#include "game/steps/StepsManager.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Physics.h"
#include "game/GameModule.h"
#include "game/steps/StepTrigger.h"

namespace game {

using namespace engine;

namespace {

// The shortest rotation taking direction a onto direction b (both non-zero).
Quat FromTo(const Vec3& a, const Vec3& b) { return glm::rotation(glm::normalize(a), glm::normalize(b)); }

}  // namespace

// With 0.2 seconds, a contact 0.1 seconds after an accepted step is ignored, whichever foot makes
// it.
Routine StepsManager::WaitForStep(float seconds) {
    waitrack = true;
    co_await WaitForSeconds{seconds};
    waitrack = false;
}

void StepsManager::LiveCopy(Ref<ParticleSystem>& system, bool scaled) {
    if (!system || system->gameObject()->activeInHierarchy()) return;
    GameObject* source = system->gameObject();
    Transform* t = source->transform();
    Vec3 pos = t->localPosition();
    Quat rot = t->localRotation();
    GameObject* copy = gameObject()->engine()->Instantiate(source, nullptr, nullptr, transform());
    if (!copy) return;
    // The template's local pose is set again under this manager, so the copy keeps the template's
    // offset.
    copy->transform()->setLocalPosition(pos);
    copy->transform()->setLocalRotation(rot);
    if (scaled) copy->transform()->setLocalScale(Scale);
    copy->SetActive(true);
    // From here the field refers to the copy, which returns early above while it is active in the
    // hierarchy.
    system = copy->GetComponent<ParticleSystem>();
}

void StepsManager::EnterStep(StepTrigger& foot, float wait) {
    if (waitrack) return;
    waitforNextStep = wait;
    StartRoutine(WaitForStep(wait));

    LiveCopy(Tracks, true);
    LiveCopy(Dust, true);
    LiveCopy(WaterSplash, false);

    // The interval is already running here, so a contact with effects off uses it up too.
    if (!active || foot.HasTrack()) return;

    Transform* f = foot.transform();
    const Vec3 origin = f->position();
    const Vec3 down = -transform()->up();
    // The ray starts kRayLift above the foot: a foot pressed to the ground sits within the
    // surface's collision margin, where a ray from the foot itself finds nothing.
    const Vec3 start = origin - down * kRayLift;
    // The lift is added back so the ray still ends 1 metre below the foot: 1.0 + 0.25 = 1.25 from
    // the raised start.
    const float reach = kRayLength + kRayLift;
    const std::vector<AssetRef<AudioClip>>* sounds = nullptr;
    RaycastHit hit;
    if (Physics::Raycast(start, down, hit, reach, GroundLayer, QueryTriggerInteraction::Ignore)) {
        const Vec3 at{origin.x, hit.point.y + trackOffset, origin.z};
        // The shortest turn that lays the foot's backward axis on the surface normal goes on top
        // of the foot's rotation, so the print lies on a slope and still follows the foot's
        // heading.
        const Quat r = FromTo(-f->forward(), hit.normal) * f->rotation();
        if (Tracks) {
            EmitParams p;
            bool local = Tracks->simulationSpace == ParticleSimulationSpace::Local;
            Transform* tt = Tracks->transform();
            // A locally simulated system takes particles in its own space, so the world position
            // and rotation are converted for it.
            p.position = local ? tt->InverseTransformPoint(at) : at;
            p.rotation3D = math::ToEuler(local ? glm::inverse(tt->rotation()) * r : r);
            Tracks->Emit(p, 1);
        }
        if (Dust) {
            Transform* d = Dust->transform();
            d->SetPositionAndRotation(at, r);
            d->Rotate(Vec3{-90, 0, 0});
            Dust->Emit(DustParticles);
        }
        // Water is tried only when no ground is in reach. That second ray also accepts trigger
        // colliders, which the ground ray ignores.
        sounds = &clips;
    } else if (Physics::Raycast(start, down, hit, reach, WaterMask, QueryTriggerInteraction::Collide)) {
        if (WaterSplash) {
            WaterSplash->transform()->setPosition(Vec3{origin.x, hit.point.y + trackOffset, origin.z});
            WaterSplash->Emit(DustParticles);
        }
        sounds = &WaterClips;
    } else {
        return;
    }

    // An empty list has no index to pick. With 3 clips the call is Range(0, 3), and the pick has
    // to be 0, 1 or 2.
    if (foot.StepAudio && !sounds->empty()) {
        foot.StepAudio->clip = (*sounds)[Random::Range(0, int(sounds->size()))];
        foot.StepAudio->Play();
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "StepsManager", [](engine::TypeRegistry& r) {
    r.Component<StepsManager>("StepsManager")
        .Field("Tracks", &StepsManager::Tracks)
        .Field("Dust", &StepsManager::Dust)
        .Field("WaterSplash", &StepsManager::WaterSplash)
        .Field("StepsVolume", &StepsManager::StepsVolume)
        .Field("waitforNextStep", &StepsManager::waitforNextStep)
        .Field("DustParticles", &StepsManager::DustParticles)
        .Field("GroundLayer", &StepsManager::GroundLayer)
        .Field("WaterMask", &StepsManager::WaterMask)
        .Field("Scale", &StepsManager::Scale)
        .Field("clips", &StepsManager::clips)
        .Field("WaterClips", &StepsManager::WaterClips)
        .Field("trackOffset", &StepsManager::trackOffset)
        .Method("EnableSteps", &StepsManager::EnableSteps);
});
}  // namespace

}  // namespace game
