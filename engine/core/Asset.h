#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

struct TypeInfo;

// Shared designer data loaded from content/assets (or a file such as a .png or .wav).
class Asset : public Object {
public:
    const std::string& assetPath() const { return path_; }  // path under assets/ without extension
    void setAssetPath(std::string p) { path_ = std::move(p); }
    const TypeInfo* typeInfo() const { return type_; }
    void setTypeInfo(const TypeInfo* t) { type_ = t; }
    std::string DisplayName() const override { return path_; }
    // Called by the loader once every field is set; a non-empty result is a load error
    // ("unknown state 'Run' in transition 3") reported at the asset file's position.
    virtual std::string Validate() { return {}; }
    // Drops the references this asset holds to other assets. The content cache calls it on every
    // asset it lets go of, since assets may name each other in a cycle that would never be freed.
    virtual void ReleaseAssetLinks() {}

private:
    std::string path_;
    const TypeInfo* type_ = nullptr;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

}  // namespace engine
