/*
 * Keeps the process-wide table of track types, searched linearly by name or by clip data type.
 * RegisterCustom first extends the TimelineClip record through AddClipField, which makes sure the
 * timeline types exist, and then stores the type with Register.
 */
#include "engine/timeline/TrackTypes.h"

#include <cassert>

#include "engine/timeline/TimelineModule.h"

namespace engine {

TrackTypes& TrackTypes::Get() {
    static TrackTypes t;
    return t;
}

// Replacing assigns into the existing entry, and each entry has its own allocation, so pointers
// handed out by Find stay valid when types are added or replaced; after a replacement they show
// the new content.
void TrackTypes::Register(TrackTypeInfo info) {
    assert(info.makeMixer && "a track type needs a mixer");
    for (auto& t : types_)
        if (t->name == info.name) {
            *t = std::move(info);
            return;
        }
    types_.push_back(std::make_unique<TrackTypeInfo>(std::move(info)));
}

const TrackTypeInfo* TrackTypes::Find(const std::string& name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// When several track types share a data type, the one registered first is returned.
const TrackTypeInfo* TrackTypes::FindByClipData(std::type_index d) const {
    for (auto& t : types_)
        if (t->clipData && std::type_index(*t->clipData) == d) return t.get();
    return nullptr;
}

std::vector<std::string> TrackTypes::Names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    return out;
}

void TrackTypes::AddClipField(const std::string& field, const FieldType* type, std::function<void*(void*)> address,
                              const std::type_info& data) {
    RegisterTimelineTypes();
    // The clip record gains one designer field per custom track type, so the content loader reads
    // `subtitle: {text: ...}` into that track's clip data. Registration data is built once at start-up.
    auto* clip = const_cast<TypeInfo*>(TypeRegistry::Get().Find(typeid(TimelineClip)));
    assert(clip && "the timeline clip record is registered");
    // Two track types may share a field if its data type is the same; the first accessor is kept.
    for (auto& f : clip->fields)
        if (f.name == field) {
            assert(f.type == type && "a clip field name is taken by another track type's data");
            return;
        }
    (void)data;
    FieldInfo f;
    f.name = field;
    f.type = type;
    f.address = std::move(address);
    clip->fields.push_back(std::move(f));
}

}  // namespace engine
