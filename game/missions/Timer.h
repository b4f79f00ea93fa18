#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine::ui {
class Text;
}

namespace game {

// A mission countdown with an "mm:ss" clock; fires OnTimerEndEvents once per start when it runs out.
class Timer : public engine::Component {
public:
    float TotalTime = 10;  // seconds of scaled time
    bool timerIsRunning = false;
    engine::Ref<engine::ui::Text> timeText;  // its parent object is the clock's frame
    engine::EventList OnTimerEndEvents;

    void StartTimer(bool state);
    void Update() override;
    void DisplayTime(float timeToDisplay);
    // The clock text for t seconds left: the running second rounded up, "{0:00}:{1:00}".
    static std::string ClockText(float timeToDisplay);
    float remaining() const { return timeRemaining; }

private:
    float timeRemaining = 0;  // seconds
};

}  // namespace game
