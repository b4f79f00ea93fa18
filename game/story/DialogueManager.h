#pragma once
#include <deque>

#include "engine/camera/CameraBlend.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/IGameManagerInit.h"
#include "game/story/Dialogues.h"

namespace engine::ui {
class Image;
class Text;
class UITween;
}  // namespace engine::ui

namespace game {

class UIManager;

// Runs one conversation at a time in the HUD's dialogue box: opens the box and the speaker's
// close-up, types each line one character (code point) a frame, and closes after the last line.
// Lines advance only on DisplayNextSentence: the box's continue button, Return or pad A.
class DialogueManager : public engine::Component, public IGameManagerInit {
public:
    bool InitFromGameManager = true;  // true: Init runs from the game manager's init list; false: at the first frame
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> dialogueText;
    engine::Ref<engine::ui::Image> m_CharacterImage;
    engine::Ref<engine::ui::UITween> DialogueBox;  // its object's tweens "IsOpen" and "IsClose" open and close the box

    // Run-time state.
    std::deque<Dialogue> AllDialogues;  // lines still to show
    bool isDialoging = false;
    engine::Ref<engine::VirtualCameraBase> Focus;
    float filedOfView = 22;
    bool defaultState = true;
    engine::Ref<HumanoidBehavior> m_Character;
    Dialogues currentDialogue;
    engine::CameraBlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
    engine::CameraBlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
    engine::Ref<UIManager> UI;

    // The registered manager, or the first one in the loaded scenes (then registered).
    static DialogueManager* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    // Return / pad A while a dialogue is open, after the frame's input was read whatever the
    // objects' order: the press that closes a dialogue does not also reach the hero (a jump on pad A).
    void LateUpdate() override;

    void Init() override;
    void StartDialogue(Dialogues dialogues);
    void DisplayNextSentence();
    void EndDialogue();
    void Dialoging(bool IsDialoging);

    bool typing() const { return typing_; }  // the current line is still being typed

private:
    engine::Routine TypeSentence(std::string sentence);
    static inline engine::Ref<DialogueManager> _Instance;
    bool typing_ = false;
    long advancedFrame_ = -1;  // one advance a frame: a key and the button in one frame are one press
};

}  // namespace game
