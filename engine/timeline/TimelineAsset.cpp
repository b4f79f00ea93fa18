/*
 * Holds the timing rules and the data handling of timelines. WeightAt turns a clip's start,
 * duration and eases into a weight for one instant, and Duration finds where a timeline ends.
 * Copying a clip clones its custom data through the function stored in each slot, since the slots
 * themselves do not know their type. Validate checks the tracks against the registered track types
 * and reports the first problem it meets.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {
namespace {
// Smoothstep: flat at both ends, so fades start and stop gently. 0.25 gives 0.0625 * 2.5, about
// 0.156, and 0.5 gives 0.5.
float Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return float(t * t * (3 - 2 * t));
}
}  // namespace

TimelineClip::TimelineClip(const TimelineClip& o) { *this = o; }

// Written out by hand because of data_, so a new field of TimelineClip must be added here too or
// copies lose it. The self-check matters: data_ is cleared before the source's slots are read.
TimelineClip& TimelineClip::operator=(const TimelineClip& o) {
    if (this == &o) return *this;
    name = o.name;
    start = o.start;
    duration = o.duration;
    easeIn = o.easeIn;
    easeOut = o.easeOut;
    clipIn = o.clipIn;
    speed = o.speed;
    state = o.state;
    animation = o.animation;
    audio = o.audio;
    volume = o.volume;
    loop = o.loop;
    reference = o.reference;
    data_.clear();
    for (auto& d : o.data_) data_.push_back({d.type, d.clone(d.value.get()), d.clone});  // deep: copies never share
    return *this;
}

void* TimelineClip::FindData(const std::type_info& t) const {
    for (auto& d : data_)
        if (d.type == std::type_index(t)) return d.value.get();
    return nullptr;
}

std::vector<std::type_index> TimelineClip::dataTypes() const {
    std::vector<std::type_index> out;
    for (auto& d : data_) out.push_back(d.type);
    return out;
}

// The end is exclusive, so of two clips that meet at 5 only the later one counts there; atEnd
// lifts this for the last instant. For a clip at 2 lasting 4 with easeIn 1, time 2.5 gives 0.5.
// Where both fades overlap, their weights multiply. A clip with an easeOut still has weight 0 at
// its very end, even with atEnd.
float TimelineClip::WeightAt(double t, bool atEnd) const {
    const double s = start, e = end();
    if (t < s || t > e || (t == e && !atEnd) || !(duration > 0)) return 0.0f;
    float w = 1.0f;
    if (easeIn > 0 && t - s < easeIn) w *= Smooth((t - s) / easeIn);
    if (easeOut > 0 && e - t < easeOut) w *= Smooth((e - t) / easeOut);
    return w;
}

// A duration set above 0 wins, even if clips run past it. Otherwise clips ending at 4 and a marker
// at 6 give 6, and an empty timeline gives 0.
double TimelineAsset::Duration() const {
    if (duration > 0) return duration;
    double end = 0;
    for (auto& t : tracks) {
        for (auto& c : t.clips) end = std::max(end, double(c.end()));
        for (auto& m : t.markers) end = std::max(end, double(m.time));
    }
    return end;
}

const TimelineTrack* TimelineAsset::FindTrack(const std::string& n) const {
    for (auto& t : tracks)
        if (t.name == n) return &t;
    return nullptr;
}

// Returns an empty string when nothing is wrong. Tracks and clips are numbered from 1 in the
// messages.
std::string TimelineAsset::Validate() {
    auto& types = TrackTypes::Get();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& t = tracks[i];
        const std::string where = "track " + std::to_string(i + 1) + " '" + t.name + "'";
        const TrackTypeInfo* info = types.Find(t.type);
        if (!info) {
            std::string msg = "unknown track type '" + t.type + "' in " + where;
            std::string near = TypeRegistry::NearestOf(t.type, types.Names());
            if (!near.empty()) msg += " (did you mean '" + near + "'?)";
            return msg;
        }
        if (!t.markers.empty() && t.type != "Signal") return where + " has markers but is not a Signal track";
        for (size_t c = 0; c < t.clips.size(); ++c) {
            const TimelineClip& clip = t.clips[c];
            const std::string cw = "clip " + std::to_string(c + 1) + " of " + where;
            // Written as a negated comparison so that NaN fails too.
            if (!(clip.duration > 0)) return cw + ": duration must be above 0";
            if (clip.start < 0) return cw + ": start must not be negative";
            // The small margin forgives float rounding when the two fades together fill the whole
            // clip.
            if (clip.easeIn < 0 || clip.easeOut < 0 || clip.easeIn + clip.easeOut > clip.duration + 1e-4f)
                return cw + ": easeIn and easeOut must be positive and fit in the clip";
            if (!(clip.speed > 0)) return cw + ": speed must be above 0";
            // A clip may hold only the data type its track type declares; a track type without
            // clipData accepts none.
            for (std::type_index d : clip.dataTypes())
                if (!info->clipData || d != std::type_index(*info->clipData)) {
                    const TrackTypeInfo* owner = types.FindByClipData(d);
                    return cw + ": '" + (owner ? owner->clipField : std::string("?")) + "' data belongs to " +
                           (owner ? owner->name : std::string("another")) + " tracks, not " + t.type;
                }
        }
    }
    return {};
}

namespace {
// The enum numbers must match the order of the enumerators in the header. The clip's custom data_
// is not among the fields listed here.
const TypeRegistrar registrar(kTimelineTypes, "TimelineAsset", [](TypeRegistry& r) {
    r.Enum<PostPlaybackState>("PostPlaybackState", {{"Active", 0}, {"Inactive", 1}, {"Revert", 2}, {"LeaveAsIs", 3}});
    r.Record<TimelineClip>("TimelineClip")
        .Field("name", &TimelineClip::name)
        .Field("start", &TimelineClip::start)
        .Field("duration", &TimelineClip::duration)
        .Field("easeIn", &TimelineClip::easeIn)
        .Field("easeOut", &TimelineClip::easeOut)
        .Field("clipIn", &TimelineClip::clipIn)
        .Field("speed", &TimelineClip::speed)
        .Field("state", &TimelineClip::state)
        .Field("animation", &TimelineClip::animation)
        .Field("audio", &TimelineClip::audio)
        .Field("volume", &TimelineClip::volume)
        .Field("loop", &TimelineClip::loop)
        .Field("reference", &TimelineClip::reference);
    r.Record<TimelineMarker>("TimelineMarker")
        .Field("time", &TimelineMarker::time)
        .Field("signal", &TimelineMarker::signal)
        .Field("retroactive", &TimelineMarker::retroactive)
        .Field("emitOnce", &TimelineMarker::emitOnce);
    r.Record<TimelineTrack>("TimelineTrack")
        .Field("name", &TimelineTrack::name)
        .Field("type", &TimelineTrack::type)
        .Field("muted", &TimelineTrack::muted)
        .Field("postPlaybackState", &TimelineTrack::postPlaybackState)
        .Field("clips", &TimelineTrack::clips)
        .Field("markers", &TimelineTrack::markers);
    r.Asset<TimelineAsset>("TimelineAsset")
        .Field("duration", &TimelineAsset::duration)
        .Field("tracks", &TimelineAsset::tracks);
});
}  // namespace

}  // namespace engine
