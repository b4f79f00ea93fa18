#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

// Transform and smoothing helpers shared by the hero, cameras, cut-scenes and rescue.
class KelMethods {
public:
    // target takes AlighTo's world position and rotation in one step.
    static void Align(Transform* target, Transform* AlighTo);
    // Linear interpolation by k = 1 - e^(-speed*dt), k clamped to [0, 1].
    static float Damp(float source, float target, float speed, float dt);
    static Vec3 Damp(const Vec3& source, const Vec3& target, float speed, float dt);
    static Quat Damp(const Quat& source, const Quat& target, float speed, float dt);
    // Turns t about the vertical axis only to face target; a zero direction keeps the rotation.
    static void LookAt(const Vec3& target, Transform* t);
    static void LookAt(const Vec3& target, Transform* t, float Smoothness);
    // Nearest entry (strictly nearer replaces; the first wins ties); nullptr for an empty list.
    static Transform* GetClosestTranfrom(const std::vector<Transform*>& obj, Transform* from);
    static Transform* GetClosestTranfrom(const std::vector<Transform*>& obj, const Vec3& from);
    // Colliders (from an overlap query) or any other components: the nearest one's transform.
    template <class C, class = std::enable_if_t<std::is_base_of_v<engine::Component, C>>>
    static Transform* GetClosestTranfrom(const std::vector<C*>& obj, Transform* from) {
        std::vector<Transform*> ts;
        ts.reserve(obj.size());
        for (C* c : obj) ts.push_back(c->transform());
        return GetClosestTranfrom(ts, from->position());
    }

    static float DampFactor(float speed, float dt);
    static Quat YawToward(const Vec3& target, const Transform* t, bool& valid);
};

}  // namespace game
