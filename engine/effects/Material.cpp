/*
 * Stores a material's named floats in a small vector and finds them by a front-to-back search that
 * GetFloat, SetFloat and HasProperty share. Both setters raise the version counter, while a direct
 * write to a public field leaves it alone.
 */
#include "engine/effects/Material.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsModule.h"

namespace engine {

const MaterialFloat* Material::Find(const std::string& name) const {
    for (const MaterialFloat& f : floats)
        if (f.name == name) return &f;
    return nullptr;
}

float Material::GetFloat(const std::string& name) const {
    const MaterialFloat* f = Find(name);
    return f ? f->value : 0.0f;
}

void Material::SetFloat(const std::string& name, float v) {
    // Raised before the lookup so that both the update and the append path count as a change, even
    // when the value stays the same.
    ++version_;
    // Casting away const is legal here because SetFloat is itself non-const, so the element found
    // belongs to a modifiable vector.
    if (auto* f = const_cast<MaterialFloat*>(Find(name))) {
        f->value = v;
        return;
    }
    floats.push_back({name, v});
}

bool Material::HasProperty(const std::string& name) const { return Find(name) != nullptr; }

// Fields are copied one by one, so a new field has to be added here as well. The copy's version
// starts again at 0.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->texture = texture;
    // Only the pointer is copied; both materials share the same immutable pixels.
    m->pixels = pixels;
    m->emission = emission;
    m->transparent = transparent;
    m->additive = additive;
    m->floats = floats;
    m->setAssetPath(assetPath());
    m->setTypeInfo(typeInfo());
    return m;
}

// Returns the first problem found, or an empty string when there is none. Each name is compared
// with those before it, so a, b, a is reported at the third entry.
std::string Material::Validate() {
    for (size_t i = 0; i < floats.size(); ++i) {
        if (floats[i].name.empty()) return "float property " + std::to_string(i + 1) + " has no name";
        for (size_t j = 0; j < i; ++j)
            if (floats[j].name == floats[i].name) return "duplicate float property '" + floats[i].name + "'";
    }
    return {};
}

namespace {
const TypeRegistrar registrar(kEffectsTypes, "Material", [](TypeRegistry& r) {
    r.Record<MaterialFloat>("MaterialFloat").Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
    r.Asset<Material>("Material")
        .Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("emission", &Material::emission)
        .Field("transparent", &Material::transparent)
        .Field("additive", &Material::additive)
        .Field("floats", &Material::floats);
});
}  // namespace

}  // namespace engine
