#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/TransitionSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Button;
}

namespace game {

// The level-selection screen: levels 0..UnlockLevel open, the chosen one stored in "Activity".
class LevelSelection : public engine::Component {
public:
    engine::Ref<engine::GameObject> loading;              // overlay shown when a scene change starts
    std::vector<engine::Ref<engine::ui::Button>> levels;  // button n plays level n
    engine::AssetRef<engine::AudioClip> ButtonSound;      // optional
    std::vector<engine::Ref<engine::GameObject>> images;  // lock image n covers button n
    engine::AssetRef<engine::TransitionSettings> newtrans;

    void Start() override;
    void PlayLevel(int levelnumber);
    void BackButton();
    engine::Routine Loading(std::string levelName);
    void ShowAdds();
    void PressButton();
    void rateUs();
    int unlockedLevel() const { return unlockLevelNum; }

private:
    int32_t unlockLevelNum = 0;
};

}  // namespace game
