#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Escape and the pad's B (the "Cancel" button) or Start ("Pause") step back: of every shown
// BackKey in the scenes, the one shown last fires OnBack, so the panel on top closes first. The
// HUD's carries the pause button's calls, and fires them as well when the window loses focus.
class BackKey : public engine::Component {
public:
    std::vector<std::string> Buttons{"Cancel"};  // named input buttons that step back here
    bool OnFocusLoss = false;                     // also fire when the game is sent to the background
    engine::EventList OnBack;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Run-time state
    long shownOrder = 0;    // when it was last shown, counting every BackKey's showing
    long shownFrame = -1;   // the frame it was last shown in: a press then belongs to the one before
    long hiddenFrame = -1;  // the frame it was last hidden in: that press was its own

private:
    bool OnTop() const;
};

}  // namespace game
