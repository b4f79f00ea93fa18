/*
 * Switches the bound object on while any clip has weight and off otherwise. The state found at the
 * start, or when a new object is first seen, is kept for OnGraphStop to restore.
 */
#include "engine/timeline/ActivationMixer.h"

#include "engine/core/GameObject.h"

namespace engine {

void ActivationMixer::OnGraphStart(PlayableDirector&, const TimelineTrack&, Object* binding) {
    if (auto* go = dynamic_cast<GameObject*>(binding)) {
        seen_.Reset(go);
        initialActive_ = go->activeSelf();
    }
}

void ActivationMixer::ProcessFrame(const MixerFrame& frame) {
    auto* go = dynamic_cast<GameObject*>(frame.binding);
    if (!go) return;
    if (seen_.get() != go) {  // bound (or rebound) after the start: remember what to revert to now
        seen_.Reset(go);
        initialActive_ = go->activeSelf();
    }
    bool active = false;
    for (const MixerInput& in : frame.inputs)
        if (in.weight > 0) {
            active = true;
            break;
        }
    // Set only on a change, so SetActive is not called every frame.
    if (go->activeSelf() != active) go->SetActive(active);
}

void ActivationMixer::OnGraphStop(PlayableDirector&, const TimelineTrack& track, Object*) {
    // Works on the object last driven, not on the binding passed in; if it is gone there is
    // nothing to restore.
    GameObject* go = seen_.get();
    if (!go) return;
    switch (track.postPlaybackState) {
        case PostPlaybackState::Active: go->SetActive(true); break;
        case PostPlaybackState::Inactive: go->SetActive(false); break;
        case PostPlaybackState::Revert: go->SetActive(initialActive_); break;
        case PostPlaybackState::LeaveAsIs: break;
    }
}

}  // namespace engine
