#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class InputService;

// Writes, frame by frame, what the input service took in, as an input script: key changes,
// pointer moves, touches and scrolls as fed, and the value each named axis and button got from
// sources other than keys (pads, on-screen controls, scripts). Replaying the file with the same
// frame times gives the same input state in every frame. Each frame's lines are flushed at once,
// so a crash loses nothing already sampled.
class InputRecorder : public EngineService {
public:
    ~InputRecorder() override;
    // False, with a reason, when the file cannot be created.
    bool Open(const std::filesystem::path& file, std::string* error);
    void Step(const InputService& input, float dt);  // after sampling
    void Close();
    bool recording() const { return out_.is_open(); }

private:
    std::ofstream out_;
    std::filesystem::path file_;
    double clock_ = 0;
    bool started_ = false;
    std::vector<float> axes_;
    std::vector<char> buttons_;
    Vec2 mouse_{0, 0};
};

}  // namespace engine
