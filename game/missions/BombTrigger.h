#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui

namespace game {

// The blast control: in range of the bomb the button shows CanBlastImage and animates, and a
// press fires InRangeEvents; out of range OutRangeEvents.
class BombTrigger : public engine::Component {
public:
    engine::Ref<engine::Transform> Bomb;
    float Range = 0;  // world units; exactly at Range is out of range
    std::shared_ptr<engine::ui::Sprite> CanBlastImage;
    std::shared_ptr<engine::ui::Sprite> CannotBlastImage;
    engine::Ref<engine::ui::Image> BlastButton;  // its object carries an Animator
    engine::EventList InRangeEvents;
    engine::EventList OutRangeEvents;

    void Update() override;
    void Blast();
    bool canBlastNow() const { return canBlast; }

private:
    bool canBlast = false;
    bool warned_ = false;
};

}  // namespace game
