#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class PlayableDirector;

// Per-engine timeline state: the enabled directors, advanced in the late phase.
class TimelineService : public EngineService {
public:
    explicit TimelineService(Engine& engine);
    ~TimelineService() override;
    static TimelineService& Of(Engine& engine);  // installed on first use

    void Add(PlayableDirector* d);
    void Remove(PlayableDirector* d);
    size_t directorCount() const { return directors_.size(); }

private:
    void Late();
    Engine& engine_;
    std::vector<Ref<PlayableDirector>> directors_;
    int hook_ = 0;
};

}  // namespace engine
