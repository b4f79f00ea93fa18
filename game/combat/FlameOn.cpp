/*
 * Mirrors one switch, Flame, onto materials, animator and particles. FlameOnFunc only stores the
 * value; the next Update carries it to whichever of those are set.
 */
#include "game/combat/FlameOn.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/Material.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void FlameOn::Start() {
    // Overrides a Flame value loaded through the registered field, so the object starts unlit.
    Flame = false;
    m_Animator.Reset(gameObject()->GetComponentInChildren<Animator>());
}

void FlameOn::Update() {
    const float v = Flame ? 1.0f : 0.0f;
    // Materials are written only when the value differs, so a steady state costs reads alone.
    // Empty slots are skipped.
    for (auto* m : {Eyes.get(), Hairs.get(), Head.get(), Body.get()})
        if (m && m->GetFloat("_Flame") != v) m->SetFloat("_Flame", v);
    if (Hairs && Hairs->GetFloat("_FlameHair") != v) Hairs->SetFloat("_FlameHair", v);
    if (Animator* a = m_Animator.get()) a->SetBool("Flame", Flame);
    if (GameObject* p = Particles.get(); p && p->activeSelf() != Flame) p->SetActive(Flame);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FlameOn", [](engine::TypeRegistry& r) {
    r.Component<FlameOn>("FlameOn")
        .Field("Eyes", &FlameOn::Eyes)
        .Field("Hairs", &FlameOn::Hairs)
        .Field("Head", &FlameOn::Head)
        .Field("Body", &FlameOn::Body)
        .Field("Particles", &FlameOn::Particles)
        .Field("Flame", &FlameOn::Flame)
        .Method("FlameOnFunc", &FlameOn::FlameOnFunc);
});
}  // namespace

}  // namespace game
