/*
 * Loads one environment scene on top of the scenes already open and reports the progress on a
 * slider and a percentage text. At Start, Init turns a stored index into a scene name and passes
 * it to LoadScene, which starts LoadingRoutine; that coroutine carries the rest of the sequence.
 * It polls the load once per frame, and after a successful load it starts the mission and copies
 * the timeline canvas from InstanceManager to UIManager. The overlay and its two progress widgets
 * are optional, so a missing one is skipped.
 */
#include "game/presentation/EnvironmentSceneLoadManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/core/InstanceManager.h"
#include "game/missions/ActivityManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

EnvironmentSceneLoadManager* EnvironmentSceneLoadManager::Instance() {
    if (!_Instance && Engine::HasCurrent())
        _Instance.Reset(Engine::Current().FindObjectOfType<EnvironmentSceneLoadManager>());
    return _Instance.get();
}

void EnvironmentSceneLoadManager::Awake() {
    // The first instance to get here keeps the slot; a later one leaves it alone.
    if (!_Instance) _Instance.Reset(this);
}

void EnvironmentSceneLoadManager::Init() {
    if (sceneName.empty()) {
        Log::Error("EnvironmentSceneLoadManager on '" + name() + "': the sceneName list is empty; no environment loads");
        return;
    }
    int index = Prefs::GetInt("EnironmentIndex");
    // Valid indices run from 0 to size - 1: with three scenes, 2 is accepted, while 3 and -1 both
    // fall back to 0.
    if (index < 0 || size_t(index) >= sceneName.size()) {
        // A stale or tampered preference must not cost the player the level: play the first world.
        Log::Warning("EnironmentIndex " + std::to_string(index) + " is outside the " +
                     std::to_string(sceneName.size()) + " environment scenes; loading '" + sceneName[0] + "'");
        index = 0;
    }
    LoadScene(sceneName[size_t(index)]);
}

void EnvironmentSceneLoadManager::LoadScene(std::string str) { StartRoutine(LoadingRoutine(std::move(str))); }

void EnvironmentSceneLoadManager::InitActivtityManager() {
    if (auto* am = ActivityManager::Instance())
        am->NextActivity();
    else
        Log::Error("EnvironmentSceneLoadManager: there is no ActivityManager to start the mission");
}

void EnvironmentSceneLoadManager::ShowProgress(float progress) {
    // A progress of 0.9 already counts as full, so 0.45 shows as 50% and higher values are clamped
    // to 100%.
    float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (LoadingSlider) LoadingSlider->SetValue(p);
    if (LoadingText) LoadingText->text = std::to_string(long(std::lround(p * 100.0f))) + "%";
}

Routine EnvironmentSceneLoadManager::LoadingRoutine(std::string scene) {
    // The mission end panels set the time scale to 0, so it is put back before the new level
    // loads.
    Time::setTimeScale(1);
    if (Loading) Loading->SetActive(true);
    operation = SceneManager::LoadSceneAsync(scene, LoadSceneMode::Additive);
    // The routine polls its own pointer, because another LoadScene call replaces the operation
    // member while this load may still be running.
    std::shared_ptr<AsyncOperation> op = operation;
    if (!op || op->failed()) {
        // SceneManager has named the scene; keep the overlay down so the player is not stuck behind it.
        if (Loading) Loading->SetActive(false);
        co_return;
    }
    for (;;) {
        if (op->isDone()) {
            if (Loading) Loading->SetActive(false);
            // A load can also fail after it was started, so the result is checked again before the
            // mission begins.
            if (op->failed()) co_return;
            InitActivtityManager();
            auto* ui = UIManager::Instance();
            auto* im = InstanceManager::Instance();
            if (ui && im)
                ui->TimelineCanvas = im->TimelineCanvas;
            else
                Log::Error("Environment '" + scene + "' loaded without " + (im ? "a UIManager" : "an InstanceManager") +
                           "; the HUD canvas was not handed over");
            co_return;
        }
        ShowProgress(op->progress());
        co_await NextFrame{};
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "EnvironmentSceneLoadManager", [](engine::TypeRegistry& r) {
    r.Component<EnvironmentSceneLoadManager>("EnvironmentSceneLoadManager")
        .Field("sceneName", &EnvironmentSceneLoadManager::sceneName)
        .Field("Loading", &EnvironmentSceneLoadManager::Loading)
        .Field("LoadingSlider", &EnvironmentSceneLoadManager::LoadingSlider)
        .Field("LoadingText", &EnvironmentSceneLoadManager::LoadingText)
        .Method("Init", &EnvironmentSceneLoadManager::Init)
        .Method("LoadScene", &EnvironmentSceneLoadManager::LoadScene)
        .Method("InitActivtityManager", &EnvironmentSceneLoadManager::InitActivtityManager);
});
}  // namespace

}  // namespace game
