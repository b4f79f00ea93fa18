#include "game/missions/OnMouseDownEvents.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "OnMouseDownEvents", [](engine::TypeRegistry& r) {
    r.Component<OnMouseDownEvents>("OnMouseDownEvents").Field("OnClick", &OnMouseDownEvents::OnClick);
});
}  // namespace

}  // namespace game
