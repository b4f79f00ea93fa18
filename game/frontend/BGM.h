#pragma once
#include "engine/core/Component.h"

namespace game {

// The one music object across scenes: later copies remove themselves at creation, and restart the
// surviving music when a level's own music had stopped it.
class BGM : public engine::Component {
public:
    static BGM* instance() { return _instance.get(); }
    static void ResetInstance() { _instance.Reset(); }

    void Awake() override;
    void Start() override;

private:
    static inline engine::Ref<BGM> _instance;
};

}  // namespace game
