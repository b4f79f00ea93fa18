#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// A trigger volume that turns its onlookers toward a visitor with a listed tag as it enters.
class LookAtTrigger : public engine::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    std::vector<engine::Ref<engine::Transform>> Looker;
    engine::EventList OnTriggerEnterEvent;  // empty: nobody turns
    engine::EventList OnTriggerExitEvent;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Yaw-only turn of looker toward t, from this trigger's own rotation (full at 0.01 s frames).
    void LookAt(engine::Transform* t, engine::Transform* looker);
    static bool CheckTags(const engine::Collider& other, const std::string& tag);
};

}  // namespace game
