/*
 * Drives one text label from the weighted clips of a subtitle track. The first frame of a play
 * remembers the label's resting look, later frames overwrite it or put it to rest, and stopping
 * the graph restores it and clears the first-frame flag.
 */
#include "game/cutscenes/SubtitleMixerBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/cutscenes/SubtitleBehaviour.h"

namespace game {

using namespace engine;

void SubtitleMixerBehaviour::ProcessFrame(const MixerFrame& frame) {
    auto* label = dynamic_cast<ui::Text*>(frame.binding);
    if (!label) return;
    // The capture must come before the loop writes to the label, or a clip's text would be
    // remembered as the default.
    if (!m_FirstFrameHappened) {
        m_TrackBinding.Reset(label);
        m_DefaultColor = label->color;
        m_DefaultText = label->text;
        picture_.Reset(label->gameObject()->GetComponentInParent<ui::Image>());
        m_DefaultSprite = picture_ ? picture_->sprite : nullptr;
        m_DefaultFontSize = kFontSize;
        m_FirstFrameHappened = true;
    }
    Color blended{0, 0, 0, 0};
    float total = 0;
    float greatest = 0;
    int weighted = 0;
    for (const MixerInput& in : frame.inputs) {
        const SubtitleBehaviour* sub = in.Data<SubtitleBehaviour>();
        if (!sub) continue;
        blended.r += sub->color.r * in.weight;
        blended.g += sub->color.g * in.weight;
        blended.b += sub->color.b * in.weight;
        total += in.weight;
        if (std::fabs(in.weight) > 1e-6f) ++weighted;
        // Strictly greater, so the earlier clip wins a tie and a clip at weight 0 never shows.
        if (in.weight > greatest) {
            label->gameObject()->SetActive(true);
            label->text = sub->text;
            label->color = Color{blended.r, blended.g, blended.b, in.weight};
            currentAlpha = in.weight;
            if (sub->Background && picture_) {
                picture_->setEnabled(true);
                picture_->color = Color{1, 1, 1, in.weight};
                picture_->sprite = sub->Background;
            }
            greatest = in.weight;
        }
    }
    if (weighted == 1) return;
    // Reached with no weighted clip or several. Weights 0.3 and 0.7 leave 0, not above 0.7, so the
    // label stays; 0.2 and 0.3 leave 0.5, above 0.3, so it is hidden.
    if (1 - total <= greatest) return;
    // No clip dominates: the label goes back to rest.
    label->text = m_DefaultText;
    if (picture_) {
        picture_->setEnabled(false);
        picture_->sprite = m_DefaultSprite;
    }
    label->gameObject()->SetActive(false);
}

void SubtitleMixerBehaviour::OnGraphStop(PlayableDirector&, const TimelineTrack&, Object*) {
    if (m_TrackBinding) {
        m_TrackBinding->color = m_DefaultColor;
        m_TrackBinding->fontSize = kFontSize;
        m_TrackBinding->text = m_DefaultText;
    }
    m_FirstFrameHappened = false;  // the next play remembers afresh
}

}  // namespace game
