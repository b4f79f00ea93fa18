#pragma once
#include "engine/camera/CameraPath.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Watches a path-follower cart; near the end of its path (10 m before) it fires OnFall, once.
class CheckFalling : public engine::Component {
public:
    engine::Ref<engine::CameraPathCart> GirlFall;
    engine::EventList OnFall;

    void Update() override;
    bool fell() const { return IsFall; }

private:
    bool IsFall = false;
};

}  // namespace game
