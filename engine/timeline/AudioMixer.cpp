/*
 * Plays the sound of the strongest audio clip on the bound component, reaching its fields and
 * methods by name through reflection. ProcessFrame compares that clip with the one playing and
 * stops, loads and starts only when they differ, while the volume follows the clip's weight every
 * frame.
 */
#include "engine/timeline/AudioMixer.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {
// Null when the field is missing or of another kind. The kind check is what makes the callers'
// casts from void* valid.
void* FieldOf(Component* c, const char* name, FieldKind kind) {
    const TypeInfo* t = c->typeInfo();
    const FieldInfo* f = t ? t->FindField(name) : nullptr;
    if (!f || f->type->kind != kind) return nullptr;
    return f->address(static_cast<Object*>(c));
}

// Calls the first overload that takes no argument; false means there was none.
bool CallNoArg(Component* c, const char* name) {
    const TypeInfo* t = c->typeInfo();
    if (!t) return false;
    for (const MethodInfo* m : t->FindMethods(name))
        if (m->arg == ArgKind::None) {
            m->call(static_cast<Object*>(c), Value::None());
            return true;
        }
    return false;
}

void SetVolume(Component* c, float v) {
    if (auto* f = static_cast<float*>(FieldOf(c, "volume", FieldKind::Float))) *f = v;
}
}  // namespace

void AudioMixer::ProcessFrame(const MixerFrame& frame) {
    auto* source = dynamic_cast<Component*>(frame.binding);
    if (!source) return;
    if (source_.get() != source) {
        // After a rebind the old source must be stopped here, since source_ is the only link to
        // it.
        if (Component* old = source_.get(); old && playing_) CallNoArg(old, "Stop");
        source_.Reset(source);
        playing_ = nullptr;
    }
    const MixerInput* strongest = nullptr;
    // The strict comparison lets the earlier clip win when weights are equal.
    for (const MixerInput& in : frame.inputs)
        if (in.weight > 0 && in.clip->audio && (!strongest || in.weight > strongest->weight)) strongest = &in;
    const TimelineClip* now = strongest ? strongest->clip : nullptr;
    if (now != playing_) {
        if (playing_) CallNoArg(source, "Stop");
        playing_ = now;
        if (now) {
            const TypeInfo* t = source->typeInfo();
            const FieldInfo* clipField = t ? t->FindField("clip") : nullptr;
            if (!clipField || clipField->type->kind != FieldKind::AssetRef ||
                !clipField->type->setAsset(clipField->address(static_cast<Object*>(source)), now->audio)) {
                Log::Warning("Timeline audio track '" + frame.track->name + "': '" + source->DisplayName() +
                             "' cannot play '" + now->audio->assetPath() + "'");
                playing_ = nullptr;
                return;
            }
            if (auto* loop = static_cast<bool*>(FieldOf(source, "loop", FieldKind::Bool))) *loop = now->loop;
            // Set before Play so that the sound does not start at the previous clip's volume.
            SetVolume(source, now->volume * strongest->weight);
            CallNoArg(source, "Play");
            if (auto* time = static_cast<float*>(FieldOf(source, "time", FieldKind::Float)))
                *time = float(strongest->localTime);  // joined mid-clip (a skip): start where the clip is
        }
    }
    // Repeated each frame because the weight changes during eases: volume 0.8 at weight 0.5 gives
    // 0.4.
    if (now) SetVolume(source, now->volume * strongest->weight);
}

void AudioMixer::OnGraphStop(PlayableDirector&, const TimelineTrack&, Object*) {
    if (Component* s = source_.get(); s && playing_) CallNoArg(s, "Stop");
    playing_ = nullptr;
}

}  // namespace engine
