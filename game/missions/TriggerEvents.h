#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

class ConditionalTriggerEvents;

// A trigger volume that fires its lists when an object with a listed tag enters or leaves.
class TriggerEvents : public engine::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;
    engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;  // optional, swappable at run time
    engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events);
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events);
    void RemoveOnEnterConditionalEvent();
    void RemoveOnExitConditionalEvent();
    static bool CheckTags(const engine::Collider& other, const std::string& tag);
};

}  // namespace game
