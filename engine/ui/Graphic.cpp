/*
 * Registers Graphic with its colour and raycast flag, the base type that Image's own registration
 * refers to.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

namespace {
const TypeRegistrar registrar(kUITypes, "Graphic", [](TypeRegistry& r) {
    r.Component<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
});
}  // namespace

}  // namespace engine::ui
