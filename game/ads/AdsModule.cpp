/*
 * Brings in the core types first, then runs the registrars grouped under kAdsTypes.
 */
#include "game/ads/AdsModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace game {

void RegisterAdsTypes() {
    engine::RegisterCoreTypes();
    engine::RunTypeRegistrars(kAdsTypes);
}

}  // namespace game
