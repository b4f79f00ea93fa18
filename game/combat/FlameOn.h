#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Material;
}  // namespace engine

namespace game {

// The flame look: while Flame is on, the body materials' "_Flame" (and the hair's "_FlameHair")
// read 1, the child animator's bool "Flame" is set and Particles show.
class FlameOn : public engine::Component {
public:
    std::shared_ptr<engine::Material> Eyes, Hairs, Head, Body;  // any may be empty
    engine::Ref<engine::GameObject> Particles;
    bool Flame = false;

    // Run-time state.
    engine::Ref<engine::Animator> m_Animator;  // the first animator among its children

    void Start() override;
    void Update() override;
    void FlameOnFunc(bool v) { Flame = v; }
};

}  // namespace game
