/*
 * Checks that controller validation accepts a sound controller and names the exact fault in a
 * broken one, and that an Animator given a broken one reports it and plays nothing. A table pairs
 * small edits with the full message expected for them, and each edit is applied to a freshly built
 * controller. Validation answers with an empty string on success, and the controller's data
 * pointer is null when validation fails. The last test sets up its own engine to see the same kind
 * of fault from the Animator's side.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimationTestSupport.h"

using namespace animtest;

namespace {

// A sound two-state controller that each case breaks in one place.
std::shared_ptr<AnimatorController> Sound() {
    // The cases below edit this by index, so the order matters: transition 0 is Idle to Run and 1
    // is Run to Idle, and the parameters are Speed, Jump, Grounded and Pose from 0 to 3.
    // Reordering them would make the edits hit something else.
    return Controller({State("Idle", Pose(kSpine, 0)), State("Run", Pose(kSpine, 40))},
                      {Transition("Idle", "Run", {{"Speed", "Greater", 0.5f}}), Transition("Run", "Idle", {{"Speed", "Less", 0.5f}})},
                      {Param("Speed", "Float"), Param("Jump", "Trigger"), Param("Grounded", "Bool"), Param("Pose", "Int")});
}

// One way to break a sound controller: a label shown when the check fails, the edit itself, and
// the complete message that validation must return.
struct BadCase {
    const char* what;
    std::function<void(AnimatorController&)> breakIt;
    const char* error;
};

}  // namespace

TEST(AnimatorController, ASoundControllerValidates) {
    auto c = Sound();
    EXPECT_EQ(c->Validate(), "");
    EXPECT_NE(c->data(), nullptr);
}

TEST(AnimatorController, ValidationNamesTheBrokenCrossReference) {
    // Messages count transitions, conditions, keys and behaviours from 1, while the edits index
    // from 0, so a change to transitions[1] is reported as transition 2.
    const BadCase cases[] = {
        {"unknown target state", [](AnimatorController& c) { c.layers[0].transitions[0].to = "Sprint"; },
         "layer 'Base Layer', transition 1 (Idle -> Sprint): unknown state 'Sprint'"},
        {"unknown source state", [](AnimatorController& c) { c.layers[0].transitions[1].from = "Walk"; },
         "layer 'Base Layer', transition 2 (Walk -> Idle): unknown state 'Walk' (a state of the layer or \"Any State\")"},
        {"unknown parameter", [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0].parameter = "Sped"; },
         "layer 'Base Layer', transition 1 (Idle -> Run), condition 1: unknown parameter 'Sped'"},
        {"unknown mode", [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0].mode = "Above"; },
         "layer 'Base Layer', transition 1 (Idle -> Run), condition 1: unknown mode 'Above' (If, IfNot, Greater, Less, Equals or "
         "NotEqual)"},
        {"mode of another parameter type",
         [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0] = {"Grounded", "Greater", 0}; },
         "layer 'Base Layer', transition 1 (Idle -> Run), condition 1: mode 'Greater' does not apply to Bool parameter 'Grounded'"},
        {"float compared for equality", [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0].mode = "Equals"; },
         "layer 'Base Layer', transition 1 (Idle -> Run), condition 1: mode 'Equals' does not apply to Float parameter 'Speed'"},
        {"unknown parameter type", [](AnimatorController& c) { c.parameters[0].type = "Double"; },
         "parameter 'Speed' has unknown type 'Double' (Float, Int, Bool or Trigger)"},
        {"duplicate parameter", [](AnimatorController& c) { c.parameters[1].name = "Speed"; }, "parameter 'Speed' is declared twice"},
        {"duplicate state", [](AnimatorController& c) { c.layers[0].states[1].name = "Idle"; },
         "layer 'Base Layer', state 'Idle' is declared twice"},
        {"unknown default state", [](AnimatorController& c) { c.layers[0].defaultState = "Sleep"; },
         "layer 'Base Layer' has unknown default state 'Sleep'"},
        {"speed parameter of the wrong type", [](AnimatorController& c) { c.layers[0].states[1].speedParameter = "Pose"; },
         "layer 'Base Layer', state 'Run' speedParameter needs a Float parameter, but 'Pose' is Int"},
        {"unknown root motion parameter", [](AnimatorController& c) { c.layers[0].states[1].rootMotionParameter = "Fwd"; },
         "layer 'Base Layer', state 'Run' rootMotionParameter names unknown parameter 'Fwd'"},
        {"transition that can never fire",
         [](AnimatorController& c) { c.layers[0].transitions[0].conditions.clear(); },
         "layer 'Base Layer', transition 1 (Idle -> Run) has neither conditions nor an exit time"},
        {"any-state transition with an exit time",
         [](AnimatorController& c) {
             // Both changes are needed. An "Any State" source is legal by itself, and so is an
             // exit time on an ordinary transition; the pair is what gets rejected.
             c.layers[0].transitions[0].from = AnimatorController::kAnyState;
             c.layers[0].transitions[0].hasExitTime = true;
         },
         "layer 'Base Layer', transition 1 (Any State -> Run): \"Any State\" transitions cannot have an exit time"},
        {"unknown blending", [](AnimatorController& c) { c.layers[0].blending = "Multiply"; },
         "layer 'Base Layer' has unknown blending 'Multiply' (Override or Additive)"},
        {"empty behaviour slot", [](AnimatorController& c) { c.layers[0].states[0].behaviours.push_back(nullptr); },
         "layer 'Base Layer', state 'Idle': behaviour 1 is empty"},
        {"clip keys out of order",
         [](AnimatorController& c) {
             // The second key lies at 0.2 s, after one at 0.5 s, so it is key 2 that is blamed.
             // The clip's path is given because the message quotes it.
             c.layers[0].states[0].clip = Clip({{kSpine, {{0.5f, RotX(0)}, {0.2f, RotX(10)}}}}, 0, "clips/idle");
         },
         "layer 'Base Layer', state 'Idle': clip 'clips/idle': rotation key 2 of bone 'Hips/Spine' is earlier than the key before it"},
        {"human bone mapped twice",
         [](AnimatorController& c) {
             // The two entries give different paths for the same bone, so a repeated bone is an
             // error even when the entries are not identical.
             c.humanBones = {{HumanBodyBones::Head, "Hips/Head"}, {HumanBodyBones::Head, "Hips/Neck/Head"}};
         },
         "human bone Head is mapped twice"},
    };
    for (const BadCase& bc : cases) {
        // A new controller per case keeps one edit from leaking into the next, so the message can
        // come from this case's edit alone.
        auto c = Sound();
        bc.breakIt(*c);
        // The whole text is compared, so rewording a message in the validator means changing this
        // table too. A mismatch does not stop the loop, and the label tells which case failed.
        EXPECT_EQ(c->Validate(), bc.error) << bc.what;
        EXPECT_EQ(c->data(), nullptr) << bc.what;
    }
}

TEST(AnimatorController, AnInvalidControllerIsReportedOnceAndLeavesTheAnimatorIdle) {
    // This is a plain test without the fixture, so the engine and the animation module are set up
    // by hand, and the object gets an Animator but no bones.
    Engine engine;
    InstallAnimation(engine);
    auto c = Sound();
    c->layers[0].transitions[0].to = "Sprint";
    GameObject* go = engine.CreateGameObject("Guard");
    auto* a = go->AddComponent<Animator>();
    // The capture starts before the controller is assigned, so the report is caught whether it
    // comes at the assignment or in a later frame.
    LogCapture log;
    a->controller = c;
    // Three frames give a report made per frame the chance to show up more than once.
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_EQ(log.Count("[error] Animator on 'Guard': controller 'test/controller' is invalid: layer 'Base Layer', transition 1 "
                        "(Idle -> Sprint): unknown state 'Sprint'"),
              1);
    // With a rejected controller there is no current state to describe, so the info is marked
    // invalid.
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
}
