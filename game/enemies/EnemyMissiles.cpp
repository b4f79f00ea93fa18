#include "game/enemies/EnemyMissiles.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
// Its fields and methods are SmallShot's; load-time checks are per type, so the check is repeated.
const engine::TypeRegistrar registrar(kGameTypes, "EnemyMissiles", [](engine::TypeRegistry& r) {
    r.Component<EnemyMissiles>("EnemyMissiles")
        .Base<SmallShot>()
        .Check(static_cast<std::string (EnemyMissiles::*)() const>(&EnemyMissiles::MissingSetUp));
});
}  // namespace

}  // namespace game
