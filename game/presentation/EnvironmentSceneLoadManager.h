#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncOperation;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

// Loads the stored environment scene additively behind a progress overlay, then starts the
// stored level's mission and hands the environment's HUD canvas to the UI manager.
class EnvironmentSceneLoadManager : public engine::Component {
public:
    std::vector<std::string> sceneName;           // environment scenes; "EnironmentIndex" picks one
    engine::Ref<engine::GameObject> Loading;      // the loading overlay
    engine::Ref<engine::ui::Slider> LoadingSlider;  // 0..1
    engine::Ref<engine::ui::Text> LoadingText;    // "<percent>%"

    // Run-time state.
    std::shared_ptr<engine::AsyncOperation> operation;  // the load in progress

    static EnvironmentSceneLoadManager* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override { Init(); }
    void Init();
    void LoadScene(std::string str);
    void InitActivtityManager();

private:
    engine::Routine LoadingRoutine(std::string scene);
    void ShowProgress(float progress);
    static inline engine::Ref<EnvironmentSceneLoadManager> _Instance;
};

}  // namespace game
