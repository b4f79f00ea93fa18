/*
 * Chooses the running mission by the number stored under "Activity" and passes its end on to it.
 * NextActivity shows the matching mission, while Next only raises the stored number, so
 * NextActivity must follow for the change to be seen. "UnlockLevel" is a second stored number,
 * raised separately.
 */
#include "game/missions/ActivityManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/missions/Activity.h"

namespace game {

using namespace engine;

void ActivityManager::Awake() {
    // The first manager to wake keeps the place; a later one does not replace it while it is
    // there.
    if (!_Instance) _Instance.Reset(this);
}

void ActivityManager::NextActivity() {
    // Everything is hidden first, so a mission that was already showing is switched off and on
    // again and starts afresh.
    for (auto& row : Activity)
        if (row.m_Activity) row.m_Activity->gameObject()->SetActive(false);
    Log::Info("startinggggggg" + std::to_string(Prefs::GetInt("Activity")));
    int level = Prefs::GetInt("Activity");
    // With no row for the level, all missions stay hidden and currentActivity keeps its old value.
    for (auto& row : Activity) {
        if (row.LevelIndex != level) continue;
        row.m_Activity->gameObject()->SetActive(true);
        currentActivity = row.m_Activity;
        return;
    }
}

// Needs currentActivity to be set, by NextActivity or as a field.
void ActivityManager::CurrentActivityComplete() {
    currentActivity->ActivityComplete();
    Log::Info("sajdgtsifutgdsghdflghdfohfdlkhgdfl" + std::to_string(Prefs::GetInt("Activity")));
}

void ActivityManager::CurrentActivityFailed() { currentActivity->ActivityFailed(); }

void ActivityManager::Next() { Prefs::SetInt("Activity", Prefs::GetInt("Activity") + 1); }

// Call this before Next: with both numbers at 3 it raises "UnlockLevel" to 4, but after Next the
// comparison is 4 to 3 and nothing unlocks. Replaying an earlier level changes nothing either.
void ActivityManager::NexActivityUnlock() {
    int unlocked = Prefs::GetInt("UnlockLevel");
    if (Prefs::GetInt("Activity") == unlocked) Prefs::SetInt("UnlockLevel", unlocked + 1);
}

void ActivityManager::timescale(float t) { Time::setTimeScale(t); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ActivityManager", [](engine::TypeRegistry& r) {
    r.Component<ActivityManager>("ActivityManager")
        .Field("Activity", &ActivityManager::Activity)
        .Field("currentActivity", &ActivityManager::currentActivity)
        .Method("NextActivity", &ActivityManager::NextActivity)
        .Method("Init", &ActivityManager::Init)
        .Method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .Method("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
        .Method("Next", &ActivityManager::Next)
        .Method("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
        .Method("timescale", &ActivityManager::timescale);
});
}  // namespace

}  // namespace game
