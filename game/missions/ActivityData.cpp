/*
 * Registers the table row as a record with named fields; Activity.h is included because the header
 * only forward-declares the type m_Activity refers to.
 */
#include "game/missions/ActivityData.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/missions/Activity.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ActivityData", [](engine::TypeRegistry& r) {
    r.Record<ActivityData>("ActivityData").Field("LevelIndex", &ActivityData::LevelIndex).Field("m_Activity", &ActivityData::m_Activity);
});
}  // namespace

}  // namespace game
