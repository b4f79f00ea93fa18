#include "game/bot/StoryBot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITween.h"
#include "game/cutscenes/TimelineManager.h"
#include "game/story/DialogueManager.h"

namespace game {

bool StoryBot::Step(float dt, const std::function<bool(engine::ui::Button*)>& press) {
    if (TimelineManager* tm = TimelineManager::Instance(); tm && tm->IsTimelinePlaying) return true;
    DialogueManager* dm = DialogueManager::Instance();
    if (!dm || !dm->isDialoging) {
        read_ = 0;
        return false;
    }
    if (dm->typing()) {
        read_ = 0;
        return true;
    }
    if ((read_ += dt) < kReadSeconds || !dm->DialogueBox) return true;
    for (engine::ui::Button* b : dm->DialogueBox->gameObject()->GetComponentsInChildren<engine::ui::Button>())
        if (press(b)) {
            read_ = 0;
            break;
        }
    return true;
}

}  // namespace game
