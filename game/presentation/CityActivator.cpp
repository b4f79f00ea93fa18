/*
 * Activates the referenced object in Awake; an unset reference is logged as an error and nothing
 * is switched.
 */
#include "game/presentation/CityActivator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void CityActivator::Awake() {
    if (Environment)
        Environment->SetActive(true);
    else
        engine::Log::Error("CityActivator on '" + name() + "': no Environment set");
}

}  // namespace game
