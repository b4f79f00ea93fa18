/*
 * Gives each test a new engine and resets the static state around it, then loads scenes from YAML
 * text, finds objects by path and advances frames by hand. A derived SetUp calls this one before
 * Load, because the scene text needs the registered types. TearDown restores the time scale and
 * the content root, which outlive the engine.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/missions/NumberOfEnemiyLeft.h"

namespace game::testing {

constexpr float kDt = 1.0f / 60;

// Game scenes under test: one engine with the game's types, in-memory preferences, time scale 1
// and the front-end test content (Splash, MainMenu, LevelSelect, Gameplay, City) as the known scenes.
class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // Switching to memory first makes DeleteAll wipe the in-memory store and not saved
        // preferences.
        engine::Prefs::UseMemory();
        engine::Prefs::DeleteAll();
        engine::Time::setTimeScale(1);
        engine::Application::ResetQuit();
        // This static counter would otherwise carry over from one test to the next.
        NumberOfEnemiyLeft::i = 0;
        saved_ = engine::Content::root();
        engine::Content::SetRoot(std::string(QV_TEST_DIR) + "/frontend/content");
        engine::SceneManager::Install(engine);
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        engine::Content::SetRoot(saved_);
    }
    engine::Scene* Load(const char* yaml, const char* name = "Gameplay") {
        return engine::Content::LoadSceneFromString(engine, yaml, name, std::string(name) + ".yaml");
    }
    // "Root/Child/..." among every loaded scene, active or not.
    engine::GameObject* Obj(const std::string& path) const {
        auto slash = path.find('/');
        std::string root = path.substr(0, slash);
        engine::GameObject* found = nullptr;
        // The first root with the name wins, in scene order.
        for (engine::Scene* s : engine.loadedScenes())
            for (engine::GameObject* r : s->roots())
                if (!found && r->name() == root) found = r;
        if (!found || slash == std::string::npos) return found;
        engine::Transform* t = found->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) const {
        engine::GameObject* g = Obj(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    bool Shown(const std::string& path) const {
        engine::GameObject* g = Obj(path);
        // This reads the object's own flag, so a child of a hidden parent can still count as
        // shown.
        return g && g->activeSelf();
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Adding 0.5 rounds to the nearest frame count, so a quotient just under 18 for 0.9 / 0.05
    // doesn't lose a frame.
    void Seconds(float s, float dt = kDt) { Frames(int(s / dt + 0.5f), dt); }

    engine::Engine engine;
    std::filesystem::path saved_;
};

}  // namespace game::testing
