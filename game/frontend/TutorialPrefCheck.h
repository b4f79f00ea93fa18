#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// A first-time hint's gate: fires IfFirstTime the first time Check runs, then never again until
// the hint's preference key is cleared.
class TutorialPrefCheck : public engine::Component {
public:
    std::string Pref;            // the preference key of this hint's seen flag
    engine::EventList IfFirstTime;

    void Check();
    void ChangeStatus(int status);  // 1 marks the hint seen, 0 makes it show again
};

}  // namespace game
