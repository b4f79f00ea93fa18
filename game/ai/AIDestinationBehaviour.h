#pragma once
#include <string>

namespace game {

// One clip's data on an "AIDestinationTrack" (bound to an AIController): the exposed name of the
// object the AI is sent to once the clip's weight passes one half.
struct AIDestinationBehaviour {
    std::string destination;  // a name in the director's references
};

}  // namespace game
