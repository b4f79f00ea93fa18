#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/timeline/TrackMixer.h"

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

namespace game {

// Shows the strongest subtitle clip on the bound label (its text, colour and picture at the
// clip's weight as alpha) and hides the label where no clip dominates.
class SubtitleMixerBehaviour : public engine::TrackMixer {
public:
    static constexpr int kFontSize = 93;  // what the label is given back, whatever it had

    void ProcessFrame(const engine::MixerFrame& frame) override;
    void OnGraphStop(engine::PlayableDirector& director, const engine::TimelineTrack& track,
                     engine::Object* binding) override;

    engine::Color m_DefaultColor{1, 1, 1, 1};
    int m_DefaultFontSize = kFontSize;
    std::string m_DefaultText;
    std::shared_ptr<engine::ui::Sprite> m_DefaultSprite;
    float currentAlpha = 0;
    engine::Ref<engine::ui::Text> m_TrackBinding;
    bool m_FirstFrameHappened = false;

private:
    engine::Ref<engine::ui::Image> picture_;  // the nearest picture on the label or above it
};

}  // namespace game
