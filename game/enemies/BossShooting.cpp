#include "game/enemies/BossShooting.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
// Fields and methods are RangedAttack's; load-time checks are per type, so the check is repeated.
const engine::TypeRegistrar registrar(kGameTypes, "BossShooting", [](engine::TypeRegistry& r) {
    r.Component<BossShooting>("BossShooting").Base<RangedAttack>().Check(static_cast<std::string (BossShooting::*)() const>(&BossShooting::MissingSetUp));
});
}  // namespace

}  // namespace game
