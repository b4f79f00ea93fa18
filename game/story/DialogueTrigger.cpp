/*
 * Keeps one conversation and passes a copy to the DialogueManager on request. Start fills in the
 * speaker and then checks the stored data, rewriting bad or overlong lines in place, so
 * conversations triggered afterwards show the corrected text. A missing camera, speaker or list of
 * lines is logged but not filled in.
 */
#include "game/story/DialogueTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Sprite.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/story/DialogueManager.h"
#include "game/story/HumanoidBehavior.h"
#include "game/story/Utf8Glyphs.h"

namespace game {

using namespace engine;

void DialogueTrigger::Start() {
    // A speaker set in the scene wins over the hero. If the hero has no HumanoidBehavior the field
    // stays empty and CheckLines reports it.
    if (isPlayer && !dialogues.Human)
        if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
            dialogues.Human.Reset(gm->Player->GetComponent<HumanoidBehavior>());
    if (dialogues.Focus) dialogues.Focus->gameObject()->SetActive(false);
    // Runs after the speaker lookup, or a hero who is about to be found would be reported as
    // missing.
    CheckLines();
}

void DialogueTrigger::CheckLines() {
    const Scene* scene = gameObject()->scene();
    const std::string where = (scene && !scene->path().empty() ? scene->path() + ": " : std::string()) +
                              "dialogue on '" + gameObject()->transform()->Path() + "'";
    if (!dialogues.Focus) Log::Error(where + " has no Focus camera; it will not open");
    if (dialogues.dialogue.empty()) Log::Warning(where + " has no lines; it opens and closes at once");
    if (!dialogues.Human) Log::Warning(where + " has no speaker (Human); the name stays empty");
    // An unreadable portrait was named by its loader's warning; a white square would stand in for it.
    if (dialogues.CharacterImage && dialogues.CharacterImage->fallback) dialogues.CharacterImage.reset();
    for (size_t i = 0; i < dialogues.dialogue.size(); ++i) {
        // A reference, so the corrections below are written back to the stored line.
        std::string& text = dialogues.dialogue[i].sentences;
        const Utf8Glyphs glyphs = Utf8Glyphs::Split(text);
        const std::string line = " line " + std::to_string(i + 1);
        if (glyphs.invalidBytes > 0)
            Log::Warning(where + line + ": " + std::to_string(glyphs.invalidBytes) +
                         " invalid UTF-8 byte(s), shown as U+FFFD");
        // Length counts code points, not bytes, so accented text is not cut earlier than plain
        // text. A line of exactly 400 is left whole; one of 450 keeps its first 399, and the
        // ellipsis, a single code point of three bytes, makes 400.
        if (glyphs.glyphs.size() > kMaxLineCharacters) {
            Log::Warning(where + line + " has " + std::to_string(glyphs.glyphs.size()) + " characters; it is cut to " +
                         std::to_string(kMaxLineCharacters));
            text = glyphs.Joined(kMaxLineCharacters - 1) + "\xE2\x80\xA6";  // an ellipsis ends the cut line
        } else if (glyphs.invalidBytes > 0) {
            // Rebuilds the text from the split glyphs, so the stored line carries the replacement
            // characters instead of the bad bytes. A valid line within the limit is not rewritten.
            text = glyphs.Joined();
        }
    }
}

void DialogueTrigger::TriggerDialogue() {
    DialogueManager* dm = DialogueManager::Instance();
    if (!dm) {
        Log::Error("DialogueTrigger on '" + gameObject()->transform()->Path() + "': no DialogueManager in the scene");
        return;
    }
    // The manager receives a copy, so this conversation stays intact and can be triggered again.
    dm->StartDialogue(dialogues);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "DialogueTrigger", [](engine::TypeRegistry& r) {
    r.Component<DialogueTrigger>("DialogueTrigger")
        .Field("isPlayer", &DialogueTrigger::isPlayer)
        .Field("dialogues", &DialogueTrigger::dialogues)
        .Method("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
});
}  // namespace

}  // namespace game
