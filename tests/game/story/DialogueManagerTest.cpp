// Dialogues: the box and close-up open, each line types one character a frame, lines advance only
// on a press, and the end gives control back; bad records are one line each and never crash.
#include "game/story/DialogueManager.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "game/story/DialogueTrigger.h"
#include "game/story/HumanoidBehavior.h"
#include "game/story/Utf8Glyphs.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

// The three lines differ on purpose: the first fires an event, the second plays an action through
// Gesture, and the third is empty. The two blends have different styles, so a test can tell from
// the camera brain whether the opening or the closing one was applied last. Ended and Counter are
// markers that their events switch off.
const char* kTalk = R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          BlendModeStart: {style: Linear, time: 0.5}
          BlendModeEnd: {style: EaseIn, time: 1}
          dialogue:
            - sentences: "First line, and rather long."
              TriggerEvents: [Counter.SetActive(false)]
            - sentences: "Second"
              Actions: Gesture:ActionTrigger
            - sentences: ""
          DialogueEndEvent: [Ended.SetActive(false)]
  - name: Gesture
    components:
      - {type: ActionTrigger, Behavior: Speaker:HumanoidBehavior, ActionToPerform: Talk}
  - name: Ended
  - name: Counter
)";

class DialogueTest : public StoryTest {
protected:
    DialogueTrigger* Trigger(const char* name = "Talk") { return engine.Find(name)->GetComponent<DialogueTrigger>(); }
    // The argument true includes inactive objects. It is needed because the close-up is hidden
    // whenever no dialogue is open, and the tests read it then too.
    VirtualCamera* Cam() { return engine.FindObjectOfType<VirtualCamera>(true); }
    // The key is held for one frame and released for one, so the next call is a new press and not
    // a held key. A press therefore costs two frames, during which a line that has just started
    // goes on typing.
    void Press() {
        Input::FeedKey(KeyCode::Return, true);
        Frames(1);
        Input::FeedKey(KeyCode::Return, false);
        Frames(1);
    }
};

// The line has seven characters of one to four bytes, 14 bytes in all. Stepping by bytes would
// show broken text in between and take 14 steps instead of seven.
TEST_F(DialogueTest, TypingShowsOneWholeCodePointAFrameWhateverItsLength) {
    LoadStory(R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          dialogue:
            - sentences: "Añó 日🙂!"
)");
    Trigger()->TriggerDialogue();
    // The first character is already on the label when TriggerDialogue returns, so it is recorded
    // before a frame runs.
    std::vector<std::string> shown{Line()};
    // Six more frames finish the line and the other four change nothing. Only changes are
    // recorded, so the spare frames add no entries.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        if (Line() != shown.back()) shown.push_back(Line());
    }
    const std::vector<std::string> expected{"A", "Añ", "Añó", "Añó ", "Añó 日", "Añó 日🙂", "Añó 日🙂!"};
    EXPECT_EQ(shown, expected);
    for (const std::string& s : shown) EXPECT_EQ(Utf8Glyphs::Split(s).invalidBytes, 0u) << "never half a character";
    EXPECT_FALSE(dm->typing());
}

TEST_F(DialogueTest, OpeningTakesTheCloseUpAndControlAndTheLinesAdvanceOnlyOnPresses) {
    LoadStory(kTalk);
    GameObject* ended = engine.Find("Ended");
    GameObject* counter = engine.Find("Counter");
    EXPECT_FALSE(Cam()->gameObject()->activeSelf()) << "the trigger hides the close-up at its first frame";
    Trigger()->TriggerDialogue();
    EXPECT_TRUE(dm->isDialoging);
    EXPECT_EQ(Name(), "Oren");
    EXPECT_TRUE(Cam()->gameObject()->activeSelf());
    EXPECT_EQ(Cam()->priority, 20);
    EXPECT_EQ(Cam()->fieldOfView, 22.0f);
    EXPECT_EQ(cm->CameraBrain->defaultBlend.style, CameraBlendStyle::Linear);
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(engine.Find("HUD")->GetComponent<UIManager>()->isFocus);
    EXPECT_FALSE(counter->activeSelf()) << "the first line's events";

    // One character came with the opening and three more with these frames, which makes the four
    // of "Firs".
    Frames(3);
    EXPECT_EQ(Line(), "Firs") << "typing, not jumping ahead";
    Press();  // mid-line: the first line stops where it is, the second starts
    EXPECT_EQ(Line().substr(0, 1), "S");
    EXPECT_EQ(engine.Find("Speaker")->GetComponent<HumanoidBehavior>()->ActionPerforming, "Talk") << "the line's action";
    // Half a second is 30 frames for a line of six characters, so there is ample time for a
    // leftover of the first line, or for an advance without a press, to show up.
    Seconds(0.5f);
    EXPECT_EQ(Line(), "Second") << "no line types itself past a press, and none advances on its own";
    Press();
    EXPECT_EQ(Line(), "") << "an empty line clears the label";
    EXPECT_TRUE(dm->isDialoging);
    // An empty sentence is still a line: it waits for a press like the others, and the end events
    // hold back until that press.
    EXPECT_TRUE(ended->activeSelf());

    Press();  // past the last line: the end
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(ended->activeSelf()) << "the end events fired";
    EXPECT_FALSE(Cam()->gameObject()->activeSelf());
    EXPECT_EQ(Cam()->priority, 0);
    // The closing blend is left on the brain, so the camera eases back with EaseIn and not with
    // the Linear blend that the opening set.
    EXPECT_EQ(cm->CameraBrain->defaultBlend.style, CameraBlendStyle::EaseIn);
    EXPECT_TRUE(input->CanControl);
    Press();
    EXPECT_FALSE(dm->isDialoging) << "a press with nothing open does nothing";
}

TEST_F(DialogueTest, TheContinueButtonAndTheKeyInOneFrameAdvanceOneLine) {
    LoadStory(kTalk);
    Trigger()->TriggerDialogue();
    Input::FeedKey(KeyCode::Return, true);
    Frames(1);
    // The key has already moved the dialogue to its second line in this frame. If this call
    // counted as well, the empty third line would be open and the label would read "" instead of
    // "Second".
    dm->DisplayNextSentence();  // the button, in the frame the key went down
    Input::FeedKey(KeyCode::Return, false);
    Seconds(0.2f);
    EXPECT_EQ(Line(), "Second");
}

TEST_F(DialogueTest, ThePadPressThatClosesADialogueDoesNotAlsoMakeTheHeroJump) {
    LoadStory(R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          dialogue: [{sentences: Go}]
)");
    Settle();
    // Presses A for one frame, then follows the hero for 30 frames, half a second, and returns the
    // greatest height reached. A single reading at the end could miss a jump that has already
    // landed.
    auto padA = [&] {
        Input::FeedGamepadButton(GamepadButton::A, true);
        Frames(1);
        Input::FeedGamepadButton(GamepadButton::A, false);
        float highest = Pos().y;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            highest = std::max(highest, Pos().y);
        }
        return highest;
    };
    const float ground = Pos().y;
    Trigger()->TriggerDialogue();
    Frames(5);
    // The record has one line, so this press ends the dialogue and hands control back while the
    // button is still fresh. The hero must not take that same press as a jump.
    EXPECT_LT(padA() - ground, 0.05f) << "the press closed the dialogue and nothing else";
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(input->CanControl);
    // The same press with nothing open does lift the hero, which proves that the small height
    // measured before was not simply a button that does nothing.
    EXPECT_GT(padA() - ground, 0.3f) << "the next press is the hero's jump";
}

TEST_F(DialogueTest, ARecordWithNoLinesOpensAndClosesAtOnceAndFiresItsEnd) {
    LoadStory(R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          DialogueEndEvent: [Ended.SetActive(false)]
  - name: Ended
)");
    GameObject* ended = engine.Find("Ended");
    // No frame runs between this call and the checks, so opening, ending, firing the end event and
    // giving back control all happen inside it.
    Trigger()->TriggerDialogue();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(ended->activeSelf());
    EXPECT_FALSE(Cam()->gameObject()->activeSelf());
    EXPECT_TRUE(input->CanControl);
}

TEST_F(DialogueTest, ARecordWithoutAFocusCameraLogsTheErrorAndChangesNothing) {
    LoadStory(R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          dialogue: [{sentences: Hello}]
)");
    LogCapture log;
    // The record has a speaker and a line but no Focus. The refusal must come before the dialogue
    // takes control or writes to the label, since the checks below find both untouched.
    Trigger()->TriggerDialogue();
    EXPECT_TRUE(log.Contains("[error] There is No Focus For Dialogue"));
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(input->CanControl);
    EXPECT_EQ(Line(), "");
}

TEST_F(DialogueTest, BadLinesAreOneLineEachNamingFileAndLineAndShowSafely) {
    // The trigger checks its lines at its first frame. The scene is loaded here without running
    // one, which leaves time to put in text that is awkward to write in the scene and to start the
    // log capture.
    Load(std::string(kStoryManagers) + R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Focus: CloseUp:VirtualCamera
          dialogue: [{sentences: a}, {sentences: b}, {sentences: c}]
)");
    // This test goes through Load and not LoadStory, so it fetches the manager itself.
    dm = DialogueManager::Instance();
    auto& lines = Trigger()->dialogues.dialogue;
    // In UTF-8 the byte E9 opens a three-byte sequence, and "!" cannot continue one. So just that
    // byte is invalid, and the "!" after it must survive.
    lines[0].sentences = "caf\xE9!";                      // Latin-1, not UTF-8
    lines[1].sentences = std::string(10000, 'x');
    lines[2].sentences = "fine";
    LogCapture log;
    Frames(1);
    const std::string where = "hero_slice.yaml: dialogue on 'Talk'";
    // The comparison also fixes the order: the missing speaker first, then the lines by number,
    // counted from 1. The good third line adds nothing.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{where + " has no speaker (Human); the name stays empty",
                                        where + " line 1: 1 invalid UTF-8 byte(s), shown as U+FFFD",
                                        where + " line 2 has 10000 characters; it is cut to 400"}));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    Trigger()->TriggerDialogue();
    Seconds(0.2f);
    EXPECT_EQ(Line(), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(Name(), "");
    Press();
    // 8 s are 480 frames, enough to type the 400 characters that remain after the cut.
    Seconds(8);
    EXPECT_EQ(Utf8Glyphs::Split(Line()).glyphs.size(), DialogueTrigger::kMaxLineCharacters);
    // These three bytes are the ellipsis, U+2026. It counts towards the limit, so the line is 399
    // times x and then the ellipsis.
    EXPECT_EQ(Line().substr(Line().size() - 3), "\xE2\x80\xA6");
    Press();
    Press();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u) << "checked once, not on every start";
}

TEST_F(DialogueTest, APortraitShowsAndAMissingOneIsTheLoadersWarningAndNoWhiteSquare) {
    // The capture starts before the load so that a warning given while the portraits are loaded is
    // counted too.
    LogCapture log;
    LoadStory(R"(  - name: Talk
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          CharacterImage: portraits/oren
          dialogue: [{sentences: Hi}]
  - name: Lost
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          CharacterImage: portraits/nobody
          dialogue: [{sentences: Hi}]
)");
    GameObject* portrait = engine.Find("HUD")->transform()->Find("Box/Portrait")->gameObject();
    Trigger()->TriggerDialogue();
    EXPECT_TRUE(portrait->activeSelf());
    // The sprite must be the real picture; a portrait that merely became visible with the loader's
    // fallback would pass the check above.
    EXPECT_FALSE(portrait->GetComponent<ui::Image>()->sprite->fallback);
    Press();
    Trigger("Lost")->TriggerDialogue();
    EXPECT_TRUE(dm->isDialoging) << "the dialogue goes on without it";
    EXPECT_FALSE(portrait->activeSelf());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(DialogueTest, StartingAnotherDialogueReplacesTheOpenOneWithoutItsEnd) {
    LoadStory(std::string(kTalk) + R"(  - name: Other
    components:
      - type: DialogueTrigger
        dialogues:
          Human: Speaker:HumanoidBehavior
          Focus: CloseUp:VirtualCamera
          dialogue: [{sentences: Other}]
)");
    GameObject* ended = engine.Find("Ended");
    Trigger()->TriggerDialogue();
    // The first dialogue is still open and has not been advanced, so this call has to replace it
    // in mid-line.
    Trigger("Other")->TriggerDialogue();
    Seconds(0.2f);
    EXPECT_EQ(Line(), "Other");
    // Other has one line and no end event of its own. If the end event of Talk had been left
    // behind, this close would fire it and hide Ended.
    Press();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(ended->activeSelf()) << "the replaced dialogue's end never fires";
}

}  // namespace
}  // namespace storytest
