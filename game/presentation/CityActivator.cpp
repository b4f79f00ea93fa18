/*
 * Activates the referenced environment object during Awake, or logs an error naming this object
 * when the reference is empty.
 */
#include "game/presentation/CityActivator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void CityActivator::Awake() {
    if (Environment)
        Environment->SetActive(true);
    else
        engine::Log::Error("CityActivator on '" + name() + "': no Environment set");
}

namespace {
// Constructed during static initialisation, so the type is registered without an explicit call.
const engine::TypeRegistrar registrar(kGameTypes, "CityActivator", [](engine::TypeRegistry& r) {
    r.Component<CityActivator>("CityActivator").Field("Environment", &CityActivator::Environment);
});
}  // namespace

}  // namespace game
