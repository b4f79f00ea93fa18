#pragma once
// A headless engine with input and UI installed, scenes from YAML text, and a probe component
// whose methods count the event calls that reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class Probe : public Component {
public:
    int count = 0;
    std::vector<float> values;
    void Count() { ++count; }
    void Take(float v) { values.push_back(v); }
};

inline void RegisterProbe() {
    if (TypeRegistry::Get().Find("Probe")) return;
    TypeRegistry::Get().Component<Probe>("Probe").Method("Count", &Probe::Count).Method("Take", &Probe::Take);
}

constexpr float kDt = 1.0f / 60.0f;

class UITest : public ::testing::Test {
protected:
    UITest() {
        RegisterProbe();
        InstallInput(engine);
        InstallUI(engine);
    }

    Scene* Load(const std::string& yaml) { return Content::LoadSceneFromString(engine, yaml, "UITest", "ui-test.yaml"); }
    // Active or not, by path from a scene root.
    GameObject* Obj(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        GameObject* g = nullptr;
        for (Scene* s : engine.loadedScenes())
            for (GameObject* r : s->roots())
                if (!g && r->name() == root) {
                    Transform* t = slash == std::string::npos ? r->transform() : r->transform()->Find(path.substr(slash + 1));
                    g = t ? t->gameObject() : nullptr;
                }
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* g = Obj(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    UISystem& ui() { return *engine.GetService<UISystem>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // A mouse press in one frame and its release in the next, as a player's click.
    void Click(Vec2 at) {
        Input::FeedMouseMove(at, {0, 0});
        Input::FeedMouseButton(0, true);
        engine.Frame(kDt);
        Input::FeedMouseButton(0, false);
        engine.Frame(kDt);
    }

    Engine engine;
};

}  // namespace uitest
