#include "game/cutscenes/PostProcessBehaviour.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/timeline/TrackTypes.h"
#include "game/GameModule.h"
#include "game/cutscenes/PostProcessTrackMixer.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PostProcessBehaviour", [](engine::TypeRegistry& r) {
    r.Record<PostProcessBehaviour>("PostProcessBehaviour").Field("Profile", &PostProcessBehaviour::Profile);
    // Clips of a "PostProcessTrack" carry their profile under "postProcess"; the track binds a volume.
    engine::TrackTypes::Get().RegisterCustom<PostProcessBehaviour, PostProcessTrackMixer>(
        "PostProcessTrack", "PostProcessVolume", "postProcess");
});
}  // namespace

}  // namespace game
