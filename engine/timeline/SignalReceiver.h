#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {

// A signal name and what it does.
struct SignalReaction {
    std::string signal;
    EventList reaction;
};

// Runs the reactions of the signals a timeline's signal track sends to its object.
class SignalReceiver : public Component {
public:
    std::vector<SignalReaction> reactions;

    // Invokes every reaction registered for the name; false when there is none.
    bool Receive(const std::string& signal);
    void AddReaction(const std::string& signal, EventList::Listener listener);
};

}  // namespace engine
