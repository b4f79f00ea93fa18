/*
 * Hands timeline destinations to the bound AI. OnGraphStart resolves a transform per clip and
 * resets the sent flags, and ProcessFrame writes a clip's transform into the AI's target, which
 * AIController then steers to.
 */
#include "game/ai/AIDestinationMixer.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/ai/AIController.h"
#include "game/ai/AIDestinationBehaviour.h"

namespace game {

using namespace engine;

void AIDestinationMixer::OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object*) {
    // Both lists are sized to the clips, so one index serves clip, destination and flag. Clips
    // without a resolvable name keep an empty entry and are skipped later.
    destinations_.assign(track.clips.size(), {});
    destinationSet_.assign(track.clips.size(), false);
    for (size_t i = 0; i < track.clips.size(); ++i) {
        const auto* d = track.clips[i].Data<AIDestinationBehaviour>();
        if (!d || d->destination.empty()) continue;
        if (GameObject* go = director.ResolveReference(d->destination)) destinations_[i].Reset(go->transform());
    }
}

void AIDestinationMixer::ProcessFrame(const MixerFrame& frame) {
    auto* ai = dynamic_cast<AIController*>(frame.binding);
    if (!ai) return;
    for (size_t i = 0; i < frame.inputs.size() && i < destinations_.size(); ++i) {
        if (frame.inputs[i].weight <= 0.5f || destinationSet_[i] || !destinations_[i]) continue;
        // The flag is not yet set here, so a clip whose agent is off the navmesh is tried again
        // next frame.
        if (!ai->agent || !ai->agent->isOnNavMesh()) continue;
        ai->target = destinations_[i];
        destinationSet_[i] = true;
    }
}

}  // namespace game
