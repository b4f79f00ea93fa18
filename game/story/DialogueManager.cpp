/*
 * Drives a conversation from a queue: StartDialogue copies the settings into the manager, queues
 * the lines and shows the first, DisplayNextSentence takes one line off per accepted call, and the
 * call that finds the queue empty ends the conversation. Typing runs beside this as a routine,
 * which is stopped when the line changes or the conversation ends. Dialoging switches camera, HUD
 * and box both ways; it reads Focus and filedOfView, so these must be set before it is called.
 */
#include "game/story/DialogueManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"
#include "game/story/ActionTrigger.h"
#include "game/story/HumanoidBehavior.h"
#include "game/story/Utf8Glyphs.h"

namespace game {

using namespace engine;

namespace {
constexpr int kFocusPriority = 20;  // above every gameplay camera while the close-up is live

void SetBrainBlend(const CameraBlendDefinition& b) {
    CameraManager* cm = CameraManager::Instance();
    if (cm && cm->CameraBrain) cm->CameraBrain->SetDefaultBlend(b);
}
}  // namespace

DialogueManager* DialogueManager::Instance() {
    // The cached manager saves a scene search. Without a running engine there is nothing to
    // search, and the result may be null, so callers have to check it.
    if (_Instance) return _Instance.get();
    if (!Engine::HasCurrent()) return nullptr;
    for (DialogueManager* m : Engine::Current().FindObjectsOfType<DialogueManager>()) {
        _Instance.Reset(m);
        break;
    }
    return _Instance.get();
}

void DialogueManager::Awake() {
    // The first manager to wake keeps the slot; a later one does not replace it. The flag then
    // picks one route to Init, the game manager's list here or the direct call in Start, so it is
    // not run by both.
    if (!_Instance) _Instance.Reset(this);
    if (InitFromGameManager) RegisterInit(this, this);
}

void DialogueManager::Start() {
    if (!InitFromGameManager) Init();
}

void DialogueManager::Init() {
    AllDialogues.clear();
    UI.Reset(UIManager::Instance());
    if (DialogueBox) {  // closed at once: a box that starts closed does not pop open to close
        ui::UITween::Restart(*DialogueBox->gameObject(), "IsClose");
        ui::UITween::CompleteAll(*DialogueBox->gameObject());
    }
}

void DialogueManager::LateUpdate() {
    if (isDialoging && Input::GetButtonDown("Submit")) DisplayNextSentence();
}

// Takes the conversation by value, so the manager works on its own copy. A missing Focus is
// refused before any state changes, which leaves a conversation already open as it was.
void DialogueManager::StartDialogue(Dialogues dialogues) {
    if (!dialogues.Focus) {
        Log::Error("There is No Focus For Dialogue");
        return;
    }
    BlendModeStart = dialogues.BlendModeStart;
    BlendModeEnd = dialogues.BlendModeEnd;
    m_Character = dialogues.Human;
    if (m_CharacterImage) {
        if (dialogues.CharacterImage) m_CharacterImage->sprite = dialogues.CharacterImage;
        m_CharacterImage->gameObject()->SetActive(dialogues.CharacterImage != nullptr);
    }
    Focus = dialogues.Focus;
    filedOfView = dialogues.FiledOfview;
    defaultState = dialogues.AtEndDefaultState;
    // Moved only after the fields above were read; from here on currentDialogue holds the lines
    // and the end event, and the parameter must not be read.
    currentDialogue = std::move(dialogues);
    Dialoging(true);
    if (nameText) nameText->text = m_Character ? m_Character->CharacterName : std::string();
    AllDialogues.clear();
    for (const Dialogue& d : currentDialogue.dialogue) AllDialogues.push_back(d);
    SetBrainBlend(BlendModeStart);
    advancedFrame_ = -1;  // the start shows its first line whatever pressed this frame
    DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
    if (!isDialoging) return;  // a stray press with no dialogue open
    // If the continue button and the Submit key both arrive in frame 500, the first call stores
    // 500 and the second returns here, so no line is skipped.
    if (advancedFrame_ == Time::frameCount()) return;
    advancedFrame_ = Time::frameCount();
    // With three lines the opening call and two presses show them all, and the third press lands
    // here, so the last line stays up until it is dismissed. The default state returns before
    // EndDialogue, so an action started by the end event comes after it.
    if (AllDialogues.empty()) {
        if (defaultState && m_Character) m_Character->SetDefaultState();
        EndDialogue();
        return;
    }
    StopAllRoutines();  // an unfinished line stays where its typing was
    typing_ = false;
    // Taken out of the queue before its action and events run, since these may call back into the
    // manager; the local copy stays valid even if the queue is cleared.
    Dialogue line = std::move(AllDialogues.front());
    AllDialogues.pop_front();
    StartRoutine(TypeSentence(line.sentences));
    if (line.Actions) line.Actions->SetAction();
    line.TriggerEvents.Invoke();
}

// The sentence is a value because the coroutine outlives the caller's local line. Reaching the end
// clears typing_; when the routine is stopped midway, the code that stops it clears the flag.
Routine DialogueManager::TypeSentence(std::string sentence) {
    typing_ = true;
    const Utf8Glyphs line = Utf8Glyphs::Split(sentence);
    if (dialogueText) dialogueText->text.clear();
    for (const std::string& glyph : line.glyphs) {
        if (dialogueText) dialogueText->text += glyph;
        // One wait per glyph: "Hello" takes five frames, and 120 characters take two seconds at 60
        // frames a second.
        co_await NextFrame{};
    }
    typing_ = false;
}

// The end event fires last, when isDialoging is already false and the close tween has been
// restarted. Calling this directly skips the speaker's return to the default state, which
// DisplayNextSentence does.
void DialogueManager::EndDialogue() {
    StopAllRoutines();
    typing_ = false;
    SetBrainBlend(BlendModeEnd);
    Dialoging(false);
    currentDialogue.DialogueEndEvent.Invoke();
}

void DialogueManager::Dialoging(bool IsDialoging) {
    isDialoging = IsDialoging;
    if (VirtualCameraBase* cam = Focus.get()) {
        cam->fieldOfView = filedOfView;
        cam->gameObject()->SetActive(IsDialoging);
        cam->SetPriority(IsDialoging ? kFocusPriority : 0);
    }
    // Covers a call made before Init or before a UIManager existed.
    if (!UI) UI.Reset(UIManager::Instance());
    if (UI) UI->Focus(IsDialoging);
    if (DialogueBox) {
        GameObject& box = *DialogueBox->gameObject();
        // Finishes a tween still running, so opening a box that is halfway closed does not leave
        // two tweens moving it.
        ui::UITween::CompleteAll(box);
        ui::UITween::Restart(box, IsDialoging ? "IsOpen" : "IsClose");
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "DialogueManager", [](engine::TypeRegistry& r) {
    // StartDialogue is not registered: it takes a whole Dialogues record and is called from code,
    // as DialogueTrigger does.
    r.Component<DialogueManager>("DialogueManager")
        .Field("InitFromGameManager", &DialogueManager::InitFromGameManager)
        .Field("nameText", &DialogueManager::nameText)
        .Field("dialogueText", &DialogueManager::dialogueText)
        .Field("m_CharacterImage", &DialogueManager::m_CharacterImage)
        .Field("DialogueBox", &DialogueManager::DialogueBox)
        .Method("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
        .Method("EndDialogue", &DialogueManager::EndDialogue)
        .Method("Dialoging", &DialogueManager::Dialoging);
});
}  // namespace

}  // namespace game
