#pragma once
// --autoplay: the level-testing bot plays the running mission through the input kit.
#include <memory>

#include "engine/core/Engine.h"
#include "game/bot/AutoplayBot.h"

namespace app {

// Owns the bot for the run; the engine must outlive it (it is created after the engine).
class Autoplay {
public:
    Autoplay(engine::Engine& engine, int levels) : engine_(engine) {
        bot_.levelsToPlay = levels;
        bot_.Install(engine);
    }
    ~Autoplay() { bot_.Uninstall(engine_); }
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
    // 0, or the bot's non-zero code when it gave up or the mission failed.
    int exitCode() const { return bot_.exitCode(); }

private:
    engine::Engine& engine_;
    game::AutoplayBot bot_;
};

}  // namespace app
