#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

// A kind of track: what it binds to, what clip data it carries and how it mixes.
struct TrackTypeInfo {
    std::string name;         // the track's `type` in content
    std::string bindingType;  // registered type name the binding resolves to ("GameObject", "Animator"); "" = none
    const std::type_info* clipData = nullptr;  // custom clip data type, or nullptr
    std::string clipField;    // the clip's field holding that data in content
    bool bindingOptional = false;  // mixed even when unbound (signals fall back to the director's object)
    std::function<std::unique_ptr<TrackMixer>()> makeMixer;
    std::function<const void*(TimelineClip&)> ensureData;  // the clip's custom data, default-made when absent
};

// The track types the timeline knows: the built-in ones and those that modules or the game add.
class TrackTypes {
public:
    static TrackTypes& Get();

    // Adds (or replaces, by name) a track type without clip data.
    void Register(TrackTypeInfo info);
    // A custom track whose clips carry a T (a registered record type) under `clipField`, mixed by
    // a fresh M per play.
    template <class T, class M>
    void RegisterCustom(const std::string& name, const std::string& bindingType, const std::string& clipField);

    const TrackTypeInfo* Find(const std::string& name) const;
    const TrackTypeInfo* FindByClipData(std::type_index t) const;
    std::vector<std::string> Names() const;

private:
    TrackTypes() = default;
    void AddClipField(const std::string& field, const FieldType* type, std::function<void*(void*)> address,
                      const std::type_info& data);
    std::vector<std::unique_ptr<TrackTypeInfo>> types_;
};

template <class T, class M>
void TrackTypes::RegisterCustom(const std::string& name, const std::string& bindingType, const std::string& clipField) {
    TrackTypeInfo info;
    info.name = name;
    info.bindingType = bindingType;
    info.clipData = &typeid(T);
    info.clipField = clipField;
    info.makeMixer = [] { return std::unique_ptr<TrackMixer>(new M()); };
    info.ensureData = [](TimelineClip& c) -> const void* { return c.EnsureData<T>(); };
    AddClipField(clipField, FieldTypeOf<T>(),
                 [](void* clip) -> void* { return static_cast<TimelineClip*>(clip)->EnsureData<T>(); }, typeid(T));
    Register(std::move(info));
}

}  // namespace engine
