#include "engine/timeline/AnimationMixer.h"

#include <cmath>

#include "engine/animation/Animator.h"

namespace engine {

void AnimationMixer::OnGraphStart(PlayableDirector&, const TimelineTrack&, Object*) { current_ = nullptr; }

void AnimationMixer::ProcessFrame(const MixerFrame& frame) {
    auto* animator = dynamic_cast<Animator*>(frame.binding);
    if (!animator) return;
    const MixerInput* strongest = nullptr;
    float total = 0;  // weight of the clips that pose bones
    for (const MixerInput& in : frame.inputs) {
        if (in.weight <= 0) continue;
        if (!strongest || in.weight > strongest->weight) strongest = &in;
        if (in.clip->animation) total += in.weight;
    }
    // Sampling goes over the pose so far; each clip's share w / (1 - W + weights so far) leaves
    // exactly weight w to every clip and 1 - W to the animator's own pose (W = total, at most 1).
    const float scale = total > 1 ? 1.0f / total : 1.0f;
    const float all = total * scale;
    float sofar = 0;
    for (const MixerInput& in : frame.inputs) {
        const AnimationClip* clip = in.weight > 0 ? in.clip->animation.get() : nullptr;
        if (!clip) continue;
        const float w = in.weight * scale;
        sofar += w;
        const float length = clip->duration();
        float t = float(in.localTime);
        if (in.clip->loop && length > 0) t = std::fmod(t, length);
        animator->SampleClip(*clip, t, w / (1.0f - all + sofar));
    }
    const TimelineClip* now = strongest ? strongest->clip : nullptr;
    if (now != current_) {
        if (now && !now->state.empty()) {
            if (current_ && now->easeIn > 0)
                animator->CrossFadeInFixedTime(now->state, now->easeIn, -1, float(strongest->localTime));
            else
                animator->Play(now->state, -1, 0.0f);
        }
        current_ = now;
    }
}

}  // namespace engine
