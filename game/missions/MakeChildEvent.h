#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Carries what enters (the hero on a moving platform): visitors become children while inside.
class MakeChildEvent : public engine::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static bool CheckTags(const engine::Collider& other, const std::string& tag);
};

}  // namespace game
