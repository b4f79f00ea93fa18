// One animation phase for 100 humanoids of 20 bones: two layers (the upper one masked to the
// arms), damped float parameters driving locomotion transitions, periodic cross-fades, and a
// look-at IK on each. Floor (an ingredient, the least any animation costs): writing the same 2000
// bone rotations from precomputed values, interleaved frame by frame in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/Interleaved.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

// Shared by Crowd and BoneWrites, so the floor writes as many rotations as the crowd has bones:
// 100 humanoids of 20 bones, 2000 in all.
constexpr int kHumanoids = 100;
constexpr float kFrame = 1.0f / 60;

// Every bone of the skeleton, parent first; positions in metres.
struct BoneDef {
    // Serves both as the GameObject's name and as one segment of the path in the clips' curves, so
    // the two stay in step.
    const char* name;
    // Index into kBones, or -1 for the root bone. It must point to an earlier entry, because
    // BonePaths and Crowd look up the parent while they are still filling their lists.
    int parent;
    // Relative to the parent bone, since Crowd sets it as the local position.
    Vec3 position;
};
const BoneDef kBones[] = {
    {"Hips", -1, {0, 1, 0}},          {"Spine", 0, {0, 0.1f, 0}},          {"Chest", 1, {0, 0.2f, 0}},
    {"UpperChest", 2, {0, 0.15f, 0}}, {"Neck", 3, {0, 0.15f, 0}},          {"Head", 4, {0, 0.1f, 0}},
    {"LeftShoulder", 3, {-0.1f, 0.1f, 0}}, {"LeftUpperArm", 6, {-0.1f, 0, 0}}, {"LeftLowerArm", 7, {-0.3f, 0, 0}},
    {"LeftHand", 8, {-0.25f, 0, 0}},  {"RightShoulder", 3, {0.1f, 0.1f, 0}}, {"RightUpperArm", 10, {0.1f, 0, 0}},
    {"RightLowerArm", 11, {0.3f, 0, 0}}, {"RightHand", 12, {0.25f, 0, 0}}, {"LeftUpperLeg", 0, {-0.1f, -0.05f, 0}},
    {"LeftLowerLeg", 14, {0, -0.45f, 0}}, {"LeftFoot", 15, {0, -0.45f, 0}}, {"RightUpperLeg", 0, {0.1f, -0.05f, 0}},
    {"RightLowerLeg", 17, {0, -0.45f, 0}}, {"RightFoot", 18, {0, -0.45f, 0}},
};
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));

// One pass is enough because a parent's path is finished before its children need it. LeftShoulder
// has parent 3, so it becomes Hips/Spine/Chest/UpperChest/LeftShoulder.
std::vector<std::string> BonePaths() {
    std::vector<std::string> paths(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i)
        paths[size_t(i)] = kBones[i].parent < 0 ? kBones[i].name : paths[size_t(kBones[i].parent)] + "/" + kBones[i].name;
    return paths;
}

// A clip swinging every bone (or those under `only`) with four keys over `length` seconds.
std::shared_ptr<AnimationClip> Swing(float amplitude, float length, const std::string& only = "") {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    for (const std::string& path : BonePaths()) {
        // Matches anywhere in the full path, so "Shoulder" keeps both shoulders and everything
        // below them, 8 of the 20 bones.
        if (!only.empty() && path.find(only) == std::string::npos) continue;
        BoneCurve c;
        c.bone = path;
        for (int k = 0; k <= 4; ++k) {
            // Quarter turns of a sine: with amplitude 25 and length 1 the angles are 0, 25, 0,
            // -25, 0 at 0, 0.25, 0.5, 0.75 and 1. The last pose matches the first, so the loop
            // closes without a jump.
            float a = amplitude * std::sin(float(k) * 1.5707964f);
            c.rotations.push_back({length * float(k) / 4, math::Euler({a, a * 0.3f, 0})});
        }
        clip->curves.push_back(c);
    }
    return clip;
}

// Builds one controller that every humanoid in the crowd shares. Crowd::Step refers to its
// parameters, states and layer indices by literal values, so renaming or reordering them here
// means changing Step too.
std::shared_ptr<AnimatorController> Humanoid() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Speed", "Float"}, {"Turn", "Float"}};
    AnimatorLayer base;
    base.name = "Base Layer";
    auto state = [](const char* name, std::shared_ptr<AnimationClip> clip) {
        AnimatorState s;
        s.name = name;
        s.clip = std::move(clip);
        s.loop = true;
        s.rootMotion = {0, 0, 1};
        s.rootMotionParameter = "Speed";
        return s;
    };
    base.states = {state("Idle", Swing(3, 2)), state("Walk", Swing(25, 1)), state("Run", Swing(45, 0.66f)), state("Wave", Swing(10, 1.5f))};
    auto when = [](const char* from, const char* to, const char* mode, float threshold) {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.duration = 0.2f;
        t.conditions = {{"Speed", mode, threshold}};
        return t;
    };
    // Step aims Speed at 0, 0.5 or 1, on either side of the 0.2 and 0.7 thresholds, so the damped
    // value crosses them as it moves. No transition leads into Wave: only Step's CrossFade enters
    // it, and it leaves for Walk once Speed is above 0.2.
    base.transitions = {when("Idle", "Walk", "Greater", 0.2f), when("Walk", "Idle", "Less", 0.2f), when("Walk", "Run", "Greater", 0.7f),
                        when("Run", "Walk", "Less", 0.7f), when("Wave", "Walk", "Greater", 0.2f)};
    AnimatorLayer arms;
    arms.name = "Arms";
    arms.weight = 0.5f;
    arms.mask = {"Hips/Spine/Chest/UpperChest/LeftShoulder", "Hips/Spine/Chest/UpperChest/RightShoulder"};
    arms.states = {state("Carry", Swing(15, 1.2f, "Shoulder")), state("Point", Swing(40, 0.8f, "Shoulder"))};
    // The order fixes the layer indices Step passes: 0 for the base, 1 for the arms.
    c->layers = {base, arms};
    return c;
}

struct Crowd {
    Engine engine;
    std::vector<Animator*> animators;
    Crowd() {
        InstallAnimation(engine);
        auto controller = Humanoid();
        GameObject* target = engine.CreateGameObject("Camera");
        target->transform()->setPosition({0, 1.7f, 30});
        for (int h = 0; h < kHumanoids; ++h) {
            GameObject* root = engine.CreateGameObject("Humanoid" + std::to_string(h));
            // A grid of ten per row, 2 m apart: humanoid 37 stands at x 14, z 6.
            root->transform()->setPosition({float(h % 10) * 2, 0, float(h / 10) * 2});
            std::vector<Transform*> made;
            for (const BoneDef& b : kBones) {
                // made follows the order of kBones, so a parent index finds its Transform
                // directly.
                Transform* parent = b.parent < 0 ? root->transform() : made[size_t(b.parent)];
                Transform* t = engine.CreateGameObject(b.name, parent)->transform();
                t->setLocalPosition(b.position);
                made.push_back(t);
            }
            auto* a = root->AddComponent<Animator>();
            a->controller = controller;
            auto* look = root->AddComponent<LookAtIK>();
            look->target = target->transform();
            animators.push_back(a);
        }
    }
    // What gameplay code does to each humanoid in a frame, then the frame itself.
    void Step(long frame) {
        for (int h = 0; h < kHumanoids; ++h) {
            Animator* a = animators[size_t(h)];
            float phase = float((frame + h * 7) % 240) / 240;  // each walker changes pace every 4 s
            // Of the 240 frames, 72 aim at 0, 96 at 0.5 and 72 at 1. The offset of 7 frames per
            // humanoid spreads the pace changes over the crowd.
            a->SetFloat("Speed", phase < 0.3f ? 0.0f : (phase < 0.7f ? 0.5f : 1.0f), 0.2f, kFrame);
            a->SetFloat("Turn", std::sin(phase * 6.28f), 0.1f, kFrame);
            // A given humanoid comes up every 90 frames, and frame / 90 has then grown by one, so
            // its arms alternate between Point and Carry. Adding h staggers the fades to one or
            // two humanoids a frame.
            if ((frame + h) % 90 == 0) a->CrossFadeInFixedTime((frame / 90) % 2 ? "Point" : "Carry", 0.25f, 1);
            // The offsets h * 3 are all different below 300, so at most one humanoid starts to
            // wave in a frame.
            if ((frame + h * 3) % 300 == 0) a->CrossFade("Wave", 0.2f, 0);
        }
        engine.Frame(kFrame);
    }
};

// 2000 bare bone transforms (no components: they cost the crowd's frame nothing), in the crowd's
// own engine.
struct BoneWrites {
    std::vector<Transform*> bones;
    std::vector<Quat> poses;
    size_t frame = 0;
    explicit BoneWrites(Engine& engine) {
        for (int h = 0; h < kHumanoids; ++h) {
            Transform* root = engine.CreateGameObject("H")->transform();
            for (int b = 0; b < kBoneCount; ++b) bones.push_back(engine.CreateGameObject("B", root)->transform());
        }
        for (int i = 0; i < 64; ++i) poses.push_back(math::Euler({float(i), float(i) * 0.5f, 0}));
    }
    void Step() {
        // The mask wraps the index over the 64 poses, so their count must stay a power of two and
        // match it. Bone 70 gets pose 6 on the first step and pose 7 on the next, so no write
        // repeats the rotation already there.
        for (size_t i = 0; i < bones.size(); ++i) bones[i]->setLocalRotation(poses[(i + frame) & 63]);
        ++frame;
        // Makes the compiler treat the written memory as observed, so the stores count as needed
        // work.
        benchmark::ClobberMemory();
    }
};

void Animate_100Humanoids_FloorIngredientBoneWrites(benchmark::State& state) {
    Log::SetStdout(false);
    Crowd crowd;
    // Built in the crowd's engine, so it must be declared after crowd.
    BoneWrites floor(crowd.engine);
    long frame = 0;
    // 120 frames exceed the 90-frame arm cycle, so each humanoid has started at least one arm fade
    // before timing begins. The measured steps carry on from the same frame counter.
    for (int i = 0; i < 120; ++i) crowd.Step(frame++);  // past the first binds and fades
    bench::Interleaved(state, 1, "us_per_frame", 1e3, [&] { floor.Step(); }, [&] { crowd.Step(frame++); });
    Log::SetStdout(true);
}
BENCHMARK(Animate_100Humanoids_FloorIngredientBoneWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
