/*
 * Registers the timeline's reflected types and its built-in track types. Builtin ties a track
 * type's name to a mixer class and to the type of object it binds, which is what the director
 * looks up when it builds a graph.
 */
#include "engine/timeline/TimelineModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/ActivationMixer.h"
#include "engine/timeline/AnimationMixer.h"
#include "engine/timeline/AudioMixer.h"
#include "engine/timeline/SignalMixer.h"
#include "engine/timeline/TimelineService.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {

void InstallTimeline(Engine& engine) { TimelineService::Of(engine); }

namespace {
template <class M>
void Builtin(const char* name, const char* binding, bool optional = false) {
    TrackTypeInfo t;
    t.name = name;
    t.bindingType = binding;
    t.bindingOptional = optional;
    // Makes a new mixer on each call, so tracks never share mixer state.
    t.makeMixer = [] { return std::unique_ptr<TrackMixer>(new M()); };
    TrackTypes::Get().Register(std::move(t));
}
}  // namespace

void RegisterTimelineTypes() {
    RegisterCoreTypes();
    RegisterAnimationTypes();  // clips name animation clips; animation tracks bind animators
    // A count of 0 ends it here, so the built-in tracks are added only by a call that ran
    // registrars.
    if (RunTypeRegistrars(kTimelineTypes) == 0) return;

    Builtin<ActivationMixer>("Activation", "GameObject");
    Builtin<AnimationMixer>("Animation", "Animator");
    Builtin<AudioMixer>("Audio", "AudioSource");
    Builtin<SignalMixer>("Signal", "GameObject", true);
}

}  // namespace engine
