/*
 * Sends a signal track's markers to the receivers of its object as playback reaches their times.
 * OnGraphStart clears the per-marker fired flags for a new play. ProcessFrame then decides, for
 * each evaluated frame, which markers are due and passes them to Fire, which sets the flags that
 * later hold back emitOnce and retroactive markers.
 */
#include "engine/timeline/SignalMixer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"

namespace engine {

void SignalMixer::OnGraphStart(PlayableDirector&, const TimelineTrack& track, Object*) {
    fired_.assign(track.markers.size(), 0);
}

void SignalMixer::Fire(const MixerFrame& frame, size_t i) {
    const TimelineMarker& m = frame.track->markers[i];
    if (m.emitOnce && fired_[i]) return;
    fired_[i] = 1;
    GameObject* target = dynamic_cast<GameObject*>(frame.binding);
    if (!target) target = frame.director->gameObject();
    bool received = false;
    for (SignalReceiver* r : target->GetComponents<SignalReceiver>())
        if (r->isActiveAndEnabled()) received |= r->Receive(m.signal);
    if (!received)
        Log::Warning("Signal '" + m.signal + "' of track '" + frame.track->name + "' has no receiver on '" +
                     target->transform()->Path() + "'");
}

void SignalMixer::ProcessFrame(const MixerFrame& frame) {
    const auto& markers = frame.track->markers;
    if (fired_.size() != markers.size()) fired_.assign(markers.size(), 0);
    for (size_t i = 0; i < markers.size(); ++i) {
        const double at = markers[i].time;
        // In plain playback the window excludes its start and includes its end: going from 1.0 to
        // 1.5, a marker at 1.0 is left to the frame before and one at 1.5 fires now.
        bool due;
        if (frame.jumped)  // a fresh start or a jump: from where it landed, and what a retroactive marker missed
            due = (at >= frame.previousTime && at <= frame.time) ||
                  (at < frame.previousTime && markers[i].retroactive && !fired_[i]);
        else if (frame.wrapped)  // a new lap: from the start up to now
            due = at <= frame.time;
        else
            due = at > frame.previousTime && at <= frame.time;
        if (due) Fire(frame, i);
        // Reactions run arbitrary listeners, which may destroy the director, so the loop ends
        // before touching it again.
        if (!frame.director->alive()) return;
    }
}

}  // namespace engine
