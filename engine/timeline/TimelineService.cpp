#include "engine/timeline/TimelineService.h"

#include <algorithm>

#include "engine/timeline/PlayableDirector.h"

namespace engine {

// Timelines run before the camera brains (order 0) so a camera track's choice shows this frame.
constexpr int kTimelineLateOrder = -10;

TimelineService::TimelineService(Engine& engine) : engine_(engine) {
    hook_ = engine.AddHook(FramePhase::Late, [this] { Late(); }, kTimelineLateOrder);
}

TimelineService::~TimelineService() { engine_.RemoveHook(hook_); }

TimelineService& TimelineService::Of(Engine& engine) {
    if (auto* s = engine.GetService<TimelineService>()) return *s;
    return engine.AddService<TimelineService>(engine);
}

void TimelineService::Add(PlayableDirector* d) {
    Remove(d);
    directors_.emplace_back(d);
}

void TimelineService::Remove(PlayableDirector* d) {
    std::erase_if(directors_, [&](const Ref<PlayableDirector>& r) { return !r || r.get() == d; });
}

void TimelineService::Late() {
    auto run = directors_;  // content may enable or disable directors while they play
    for (auto& d : run)
        if (d) d->Tick();
}

}  // namespace engine
