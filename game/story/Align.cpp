/*
 * Hands the pose move to KelMethods::Align once a target is given, and registers both moves by
 * name with the type registry.
 */
#include "game/story/Align.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/KelMethods.h"

namespace game {

void Align::AlignTransform(engine::Transform* t) {
    // An empty target leaves the object where it is; the warning carries its path so the event
    // list can be found.
    if (!t) {
        engine::Log::Warning("Align on '" + transform()->Path() + "': no transform to align onto");
        return;
    }
    KelMethods::Align(transform(), t);
}

void Align::UnParent() { transform()->SetParent(nullptr, true); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Align", [](engine::TypeRegistry& r) {
    r.Component<Align>("Align").Method("AlignTransform", &Align::AlignTransform).Method("UnParent", &Align::UnParent);
});
}  // namespace

}  // namespace game
