/*
 * Makes the subtitle clip data known to the type registry and ties its track type to the mixer
 * that displays it. The record supplies the fields a clip can carry, and the track registration
 * pairs that record with SubtitleMixerBehaviour, whose ProcessFrame reads it back from each input.
 */
#include "game/cutscenes/SubtitleBehaviour.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TrackTypes.h"
#include "engine/ui/Sprite.h"
#include "game/GameModule.h"
#include "game/cutscenes/SubtitleMixerBehaviour.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SubtitleBehaviour", [](engine::TypeRegistry& r) {
    r.Record<SubtitleBehaviour>("SubtitleBehaviour")
        .Field("color", &SubtitleBehaviour::color)
        .Field("fontSize", &SubtitleBehaviour::fontSize)
        .Field("text", &SubtitleBehaviour::text)
        .Field("Background", &SubtitleBehaviour::Background);
    // Clips of a "SubtitleTrack" carry their line under "subtitle"; the track binds a Text label.
    engine::TrackTypes::Get().RegisterCustom<SubtitleBehaviour, SubtitleMixerBehaviour>("SubtitleTrack", "Text",
                                                                                         "subtitle");
});
}  // namespace

}  // namespace game
