#include "game/ai/AIDestinationBehaviour.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TrackTypes.h"
#include "game/GameModule.h"
#include "game/ai/AIDestinationMixer.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AIDestinationBehaviour", [](engine::TypeRegistry& r) {
    r.Record<AIDestinationBehaviour>("AIDestinationBehaviour").Field("destination", &AIDestinationBehaviour::destination);
    // Clips of an "AIDestinationTrack" carry their place under "destination"; the track binds an AIController.
    engine::TrackTypes::Get().RegisterCustom<AIDestinationBehaviour, AIDestinationMixer>("AIDestinationTrack",
                                                                                         "AIController", "destination");
});
}  // namespace

}  // namespace game
