/*
 * Gives each store its name and registers the enum for reflection, where the numbers must match
 * those in the enum's declaration.
 */
#include "game/ads/APKFor.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/AdsModule.h"

namespace game {

const char* ToString(APKFor store) {
    switch (store) {
        case APKFor::Android: return "Android";
        case APKFor::Amazon: return "Amazon";
    }
    // Reached only by a value outside the enum, such as a cast 2.
    return "Android";
}

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "APKFor", [](engine::TypeRegistry& r) {
    r.Enum<APKFor>("APKFor", {{"Android", 0}, {"Amazon", 1}});
});
}  // namespace

}  // namespace game
