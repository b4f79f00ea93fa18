/*
 * Keeps the layer collision matrix as one 32-bit mask per layer and registers the settings as an
 * asset type. Validate rebuilds the matrix from the ignoreCollisions entries through
 * IgnoreLayerCollision, which code can also call directly; such direct changes last until the next
 * Validate starts again from a full matrix. Both paths bump version_, which
 * PhysicsWorld::Impl::RefreshFilters compares with its own copy to decide when colliders need new
 * filters.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cctype>

#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {
namespace {
// A layer by name, or by its number 0..31; -1 when neither.
int LayerOf(const std::string& text) {
    int byName = Layers::NameToLayer(text);
    if (byName >= 0) return byName;
    // At most two digits get through, so stoi can neither throw nor overflow: "07" gives 7, "32"
    // gives -1.
    if (text.empty() || text.size() > 2) return -1;
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return -1;
    int n = std::stoi(text);
    return n < 32 ? n : -1;
}
}  // namespace

std::array<uint32_t, 32> PhysicsSettings::FullMatrix() {
    std::array<uint32_t, 32> m;
    m.fill(~0u);
    return m;
}

std::string PhysicsSettings::Validate() {
    validated_ = true;
    matrix_ = FullMatrix();
    // Counts the reset itself, so readers notice it even with an empty list or when a bad entry
    // returns early.
    ++version_;
    for (size_t i = 0; i < ignoreCollisions.size(); ++i) {
        const LayerPair& p = ignoreCollisions[i];
        int a = LayerOf(p.layerA), b = LayerOf(p.layerB);
        for (const std::string* bad : {a < 0 ? &p.layerA : nullptr, b < 0 ? &p.layerB : nullptr})
            if (bad) return "ignoreCollisions entry " + std::to_string(i + 1) + ": unknown layer '" + *bad + "'";
        IgnoreLayerCollision(a, b, true);
    }
    if (solverIterations < 1) return "solverIterations must be at least 1";
    return {};
}

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    uint32_t before[2] = {matrix_[size_t(a)], matrix_[size_t(b)]};
    if (ignore) {
        matrix_[size_t(a)] &= ~(1u << b);
        matrix_[size_t(b)] &= ~(1u << a);
    } else {
        matrix_[size_t(a)] |= 1u << b;
        matrix_[size_t(b)] |= 1u << a;
    }
    // A call that changes no bit leaves the version alone and so triggers no refiltering.
    if (before[0] != matrix_[size_t(a)] || before[1] != matrix_[size_t(b)]) ++version_;
}

bool PhysicsSettings::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[size_t(a)] & (1u << b)) == 0;
}

uint32_t PhysicsSettings::CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? matrix_[size_t(layer)] : 0; }

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "PhysicsSettings", [](TypeRegistry& r) {
    r.Record<LayerPair>("LayerPair").Field("layerA", &LayerPair::layerA).Field("layerB", &LayerPair::layerB);
    r.Asset<PhysicsSettings>("PhysicsSettings")
        .Field("gravity", &PhysicsSettings::gravity)
        .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        .Field("bounceThreshold", &PhysicsSettings::bounceThreshold)
        .Field("solverIterations", &PhysicsSettings::solverIterations)
        .Field("ignoreCollisions", &PhysicsSettings::ignoreCollisions);
});
}  // namespace

}  // namespace engine
