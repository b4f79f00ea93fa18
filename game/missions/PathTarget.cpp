#include "game/missions/PathTarget.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

// PathTarget carries no behaviour; only its registration lives here.

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PathTarget", [](engine::TypeRegistry& r) {
    r.Component<PathTarget>("PathTarget");
});
}  // namespace

}  // namespace game
