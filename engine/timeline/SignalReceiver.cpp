/*
 * Maps signal names to event lists and runs them on request. Receive compares the name with each
 * entry of reactions, and AddReaction lets code add listeners to the same list the designer fills.
 */
#include "engine/timeline/SignalReceiver.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TimelineModule.h"

namespace engine {

bool SignalReceiver::Receive(const std::string& signal) {
    bool any = false;
    // The size is read again on each pass, so an entry with the same name appended by a reaction
    // also runs within this call.
    for (size_t i = 0; i < reactions.size(); ++i)  // by index: a reaction may add reactions
        if (reactions[i].signal == signal) {
            any = true;
            EventList copy = reactions[i].reaction;  // a reaction may change the list it runs from
            copy.Invoke();
        }
    return any;
}

// Joins the first entry with that name, or appends a new one if there is none.
void SignalReceiver::AddReaction(const std::string& signal, EventList::Listener listener) {
    for (auto& r : reactions)
        if (r.signal == signal) {
            r.reaction.AddListener(std::move(listener));
            return;
        }
    reactions.push_back({signal, {}});
    reactions.back().reaction.AddListener(std::move(listener));
}

namespace {
const TypeRegistrar registrar(kTimelineTypes, "SignalReceiver", [](TypeRegistry& r) {
    r.Record<SignalReaction>("SignalReaction")
        .Field("signal", &SignalReaction::signal)
        .Field("reaction", &SignalReaction::reaction);
    r.Component<SignalReceiver>("SignalReceiver").Field("reactions", &SignalReceiver::reactions);
});
}  // namespace

}  // namespace engine
