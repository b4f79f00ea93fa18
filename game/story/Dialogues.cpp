/*
 * Registers the whole conversation record, including its nested list of lines, so a component can
 * hold one as a single field, as DialogueTrigger does. The extra includes complete the types that
 * the header only forward-declares.
 */
#include "game/story/Dialogues.h"

#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Sprite.h"
#include "game/GameModule.h"
#include "game/story/HumanoidBehavior.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Dialogues", [](engine::TypeRegistry& r) {
    // The names are plain strings, so renaming a member does not change the registered name.
    r.Record<Dialogues>("Dialogues")
        .Field("Human", &Dialogues::Human)
        .Field("CharacterImage", &Dialogues::CharacterImage)
        .Field("AtEndDefaultState", &Dialogues::AtEndDefaultState)
        .Field("dialogue", &Dialogues::dialogue)
        .Field("DialogueEndEvent", &Dialogues::DialogueEndEvent)
        .Field("Focus", &Dialogues::Focus)
        .Field("FiledOfview", &Dialogues::FiledOfview)
        .Field("BlendModeStart", &Dialogues::BlendModeStart)
        .Field("BlendModeEnd", &Dialogues::BlendModeEnd);
});
}  // namespace

}  // namespace game
