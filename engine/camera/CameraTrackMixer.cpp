/*
 * Turns the playing clips of a track into a single camera override on the bound brain. Starting
 * the graph resolves one camera per clip; each frame then picks at most two of them and sends
 * their blend weight. The override id is kept from frame to frame, with -1 for none, and is given
 * back when no clip plays, the binding changes or the graph stops.
 */
#include "engine/camera/CameraTrackMixer.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {

void RegisterCameraTrack() {
    TrackTypeInfo t;
    t.name = "Camera";
    t.bindingType = "CameraBrain";
    t.makeMixer = [] { return std::unique_ptr<TrackMixer>(new CameraTrackMixer()); };
    TrackTypes::Get().Register(std::move(t));
}

void CameraTrackMixer::OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object*) {
    cameras_.clear();
    for (const TimelineClip& clip : track.clips) {
        VirtualCameraBase* cam = nullptr;
        if (GameObject* go = director.ResolveReference(clip.reference)) {
            cam = go->GetComponent<VirtualCameraBase>();
            if (!cam)
                Log::Warning("Camera track '" + track.name + "': '" + go->transform()->Path() + "' has no virtual camera");
        }
        // A clip without a camera still adds an empty entry, because ProcessFrame matches cameras
        // to inputs by index.
        cameras_.emplace_back(cam);
    }
}

void CameraTrackMixer::ProcessFrame(const MixerFrame& frame) {
    auto* brain = dynamic_cast<CameraBrain*>(frame.binding);
    // An override id belongs to the brain that issued it, so it is released there before the new
    // brain is stored.
    if (brain != brain_.get()) {
        Release();
        brain_.Reset(brain);
    }
    if (!brain) return;
    const MixerInput* in[2] = {nullptr, nullptr};  // the two latest-starting clips that play now
    VirtualCameraBase* cam[2] = {nullptr, nullptr};
    for (size_t i = 0; i < frame.inputs.size() && i < cameras_.size(); ++i) {
        const MixerInput& m = frame.inputs[i];
        VirtualCameraBase* c = cameras_[i].get();
        if (m.weight <= 0 || !c) continue;
        // Slot 1 keeps the latest start and slot 0 the one before: starts of 0, 2 and 5 leave 2
        // and 5. On equal starts the later input wins.
        if (!in[1] || m.clip->start >= in[1]->clip->start) {
            in[0] = in[1];
            cam[0] = cam[1];
            in[1] = &m;
            cam[1] = c;
        } else if (!in[0] || m.clip->start >= in[0]->clip->start) {
            in[0] = &m;
            cam[0] = c;
        }
    }
    if (!in[1]) {
        Release();
        return;
    }
    float weight = in[1]->weight;
    // Weights of 0.2 and 0.6 give 0.75. A lone clip keeps its own weight and blends from a null
    // camera.
    if (in[0]) weight = in[1]->weight / (in[0]->weight + in[1]->weight);
    override_ = brain->SetCameraOverride(override_, cam[0], cam[1], weight);
}

void CameraTrackMixer::Release() {
    if (CameraBrain* b = brain_.get(); b && override_ >= 0) b->ReleaseCameraOverride(override_);
    override_ = -1;
}

void CameraTrackMixer::OnGraphStop(PlayableDirector&, const TimelineTrack&, Object*) { Release(); }

}  // namespace engine
