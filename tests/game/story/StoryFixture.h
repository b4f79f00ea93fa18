#pragma once
// The hero slice with what dialogues and rescues need: the UI manager (for Focus), a dialogue box
// (DialogueManager with name and line labels and its open and close tweens), and a speaker.
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/story/DialogueManager.h"
#include "tests/game/player/HeroFixture.h"

namespace storytest {

using namespace herotest;

inline const char* kStoryManagers = R"(  - name: HUD
    components:
      - type: RectTransform
      - type: Canvas
      - type: UIManager
    children:
      - name: Box
        components:
          - type: RectTransform
          - {type: UITween, label: IsOpen, kind: Scale, useFrom: true, from: [0, 0, 1], to: [1, 1, 1], duration: 0.3, autoplay: false}
          - {type: UITween, label: IsClose, kind: Scale, useFrom: true, from: [1, 1, 1], to: [0, 0, 1], duration: 0.2, autoplay: false}
          - type: DialogueManager
            nameText: HUD/Box/Name
            dialogueText: HUD/Box/Line
            m_CharacterImage: HUD/Box/Portrait
            DialogueBox: HUD/Box:UITween
        children:
          - name: Name
            components: [{type: RectTransform}, {type: Text}]
          - name: Line
            components: [{type: RectTransform}, {type: Text}]
          - name: Portrait
            components: [{type: RectTransform}, {type: Image}]
  - name: Speaker
    prefab: bystander
    position: [3, 0, 3]
    components:
      - {type: HumanoidBehavior, CharacterName: "Oren"}
  - name: CloseUp
    components:
      - {type: VirtualCamera, priority: 0}
)";

class StoryTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        DialogueManager::ResetInstance();
        ui::InstallUI(engine);
    }
    void LoadStory(const std::string& extra) {
        Load(std::string(kStoryManagers) + extra);
        dm = DialogueManager::Instance();
        Frames(1);  // the first frame runs the game manager's init list
    }
    std::string Line() const { return engine.Find("HUD")->transform()->Find("Box/Line")->gameObject()->GetComponent<ui::Text>()->text; }
    std::string Name() const { return engine.Find("HUD")->transform()->Find("Box/Name")->gameObject()->GetComponent<ui::Text>()->text; }

    DialogueManager* dm = nullptr;
};

}  // namespace storytest
