#pragma once
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

namespace engine {

class InputService;

// Feeds a parsed script into the input service, in the Input phase just before sampling.
// Its clock starts at 0 with the first frame after Start and counts unscaled time.
class InputScriptPlayer : public EngineService {
public:
    // Events this close before a frame's start time still apply in that frame (float frame times drift).
    static constexpr double kTimeTolerance = 1e-5;

    void Start(InputScript script);
    void Step(InputService& input, float dt);
    bool playing() const { return active_; }
    bool finished() const { return active_ && next_ >= script_.events().size(); }

private:
    void Apply(InputService& input, const InputEvent& e);
    InputScript script_;
    size_t next_ = 0;
    double clock_ = 0;
    bool active_ = false;
};

}  // namespace engine
