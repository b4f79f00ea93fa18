#include "game/enemies/AttackPlayer.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
// Fields and methods are RangedAttack's; load-time checks are per type, so the check is repeated.
const engine::TypeRegistrar registrar(kGameTypes, "AttackPlayer", [](engine::TypeRegistry& r) {
    r.Component<AttackPlayer>("AttackPlayer").Base<RangedAttack>().Check(static_cast<std::string (AttackPlayer::*)() const>(&AttackPlayer::MissingSetUp));
});
}  // namespace

}  // namespace game
