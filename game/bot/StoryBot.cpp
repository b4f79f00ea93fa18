/*
 * Handles a cut-scene first and a dialogue second, and returns false when neither runs. Both let a
 * timer run before using press, and try again on each Step until press reports success.
 */
#include "game/bot/StoryBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITween.h"
#include "game/cutscenes/TimelineManager.h"
#include "game/story/DialogueManager.h"

namespace game {

bool StoryBot::Step(float dt, const std::function<bool(engine::ui::Button*)>& press) {
    if (TimelineManager* tm = TimelineManager::Instance(); tm && tm->IsTimelinePlaying) {
        if (engine::GameObject* scene = tm->playableDirector ? tm->playableDirector->gameObject() : nullptr;
            scene && scene != watching_.get()) {
            watching_.Reset(scene);
            engine::Log::Info("Autoplay: watching the cut-scene '" + scene->transform()->Path() + "'");
            // Set once per scene and counted down from this same frame on: at 0.25 s a frame, the
            // first press is tried on the fourth.
            skipWait_ = kSkipAfterSeconds;
        }
        // One that offers its skip button is skipped once it has been seen for a moment.
        if ((skipWait_ -= dt) <= 0 && press(tm->SkipButton.get())) skipWait_ = kSkipAfterSeconds;
        return true;
    }
    // Forgetting the scene gives a replay its own log line and a fresh wait.
    watching_.Reset();
    DialogueManager* dm = DialogueManager::Instance();
    if (!dm || !dm->isDialoging) {
        read_ = 0;
        return false;
    }
    if (dm->typing()) {
        read_ = 0;
        return true;
    }
    // The pause counts from the end of typing: at 0.25 s a frame, the sum passes 0.6 on the third.
    if ((read_ += dt) < kReadSeconds || !dm->DialogueBox) return true;
    for (engine::ui::Button* b : dm->DialogueBox->gameObject()->GetComponentsInChildren<engine::ui::Button>())
        if (press(b)) {
            read_ = 0;
            break;
        }
    return true;
}

}  // namespace game
