// Footsteps: one step per interval across a character's feet, the surface found under the foot,
// the effects and the sound each surface makes.
#include "game/steps/StepsManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectsModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/steps/StepTrigger.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kStepsFrame = 1.0f / 60;
// The water slab's layer and the manager's WaterMask both come from this number; bit 4 makes the
// mask 16.
constexpr int kWaterLayer = 4;

// 48000 samples at 48000 per second last one second, so a step's sound is still playing when a
// test looks at it a few frames later.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return AudioClip::FromSamples(name, 1, 48000, std::vector<int16_t>(48000, 1000));
}

// A walker with two feet over a ground slab (x < 10) beside a pond (x > 20, nothing beneath it).
class StepsTest : public ::testing::Test {
protected:
    // Types and modules come first, then the manager, then the feet under it, so each foot can
    // find its manager when it is added. The slabs exist before the final sync puts all positions
    // into physics.
    StepsTest() {
        RegisterGameTypes();
        InstallPhysics(engine);
        InstallEffects(engine);
        InstallAudio(engine, false);
        Slab("Ground", Vec3{0, -0.5f, 0}, 0);
        Slab("Water", Vec3{30, -0.5f, 0}, kWaterLayer);
        walker = engine.CreateGameObject("Walker");
        steps = walker->AddComponent<StepsManager>();
        steps->WaterMask = 1u << kWaterLayer;
        steps->clips = {Clip("step1"), Clip("step2")};
        steps->WaterClips = {Clip("splash")};
        steps->Tracks.Reset(Template("Footprints"));
        steps->Dust.Reset(Template("DustPuff"));
        steps->WaterSplash.Reset(Template("Splash"));
        left = Foot("LeftFoot", -0.1f);
        right = Foot("RightFoot", 0.1f);
        // Physics sees moved objects only after a sync or a step, and some tests touch a foot
        // before running any frame.
        Physics::SyncTransforms();
    }
    // A slab is 20 wide and 1 thick, so a centre at y -0.5 puts its top at 0. Ground covers x from
    // -10 to 10 and Water from 20 to 40.
    void Slab(const char* name, Vec3 at, int layer) {
        GameObject* g = engine.CreateGameObject(name);
        g->setLayer(layer);
        g->transform()->setPosition(at);
        g->AddComponent<BoxCollider>()->size = Vec3{20, 1, 20};
        // Only the first slab is kept, so ground stays the Ground collider after Water is made.
        ground = ground ? ground : g->GetComponent<BoxCollider>();
    }
    ParticleSystem* Template(const char* name) {
        GameObject* g = engine.CreateGameObject(name);
        auto* ps = g->AddComponent<ParticleSystem>();
        // With no start of its own and no emission rate, every particle counted later was emitted
        // by a step.
        ps->playOnAwake = false;
        ps->emissionRate = 0;
        // World space keeps prints where they were made when the walker moves, and lets a test
        // read particle positions as world positions.
        ps->simulationSpace = ParticleSimulationSpace::World;
        g->SetActive(false);
        return ps;
    }
    StepTrigger* Foot(const char* name, float x) {
        GameObject* g = engine.CreateGameObject(name);
        g->transform()->SetParent(walker->transform(), false);
        // The feet sit 0.1 above the walker's origin, which the height cases below count on.
        g->transform()->setLocalPosition(Vec3{x, 0.1f, 0});
        g->AddComponent<BoxCollider>()->isTrigger = true;
        return g->AddComponent<StepTrigger>();
    }
    void PlaceWalker(Vec3 at) {
        walker->transform()->setPosition(at);
        Physics::SyncTransforms();
    }
    // Calls the handler directly and passes the Ground collider even over water, so a splash must
    // come from what lies under the foot and not from the collider touched.
    void Touch(StepTrigger* foot) { foot->OnTriggerEnter(*ground); }
    void Seconds(float s) {
        // Runs whole frames until s is reached, so it can overshoot by a frame but not stop short
        // by one.
        for (float t = 0; t < s; t += kStepsFrame) engine.Frame(kStepsFrame);
    }
    int Count(const Ref<ParticleSystem>& ps) const { return ps ? ps->particleCount() : 0; }
    bool Sounding(StepTrigger* foot) const { return foot->StepAudio && foot->StepAudio->isPlaying(); }

    Engine engine;
    GameObject* walker = nullptr;
    StepsManager* steps = nullptr;
    StepTrigger* left = nullptr;
    StepTrigger* right = nullptr;
    BoxCollider* ground = nullptr;
};

}  // namespace

TEST_F(StepsTest, EachFootGetsAQuietSourceOfItsOwnAndFindsItsManager) {
    for (StepTrigger* f : {left, right}) {
        ASSERT_TRUE(f->StepAudio);
        EXPECT_EQ(f->StepAudio->gameObject(), f->gameObject());
        EXPECT_FLOAT_EQ(f->StepAudio->volume, 0.2f);
        EXPECT_FLOAT_EQ(f->StepAudio->spatialBlend, 0.0f);
        EXPECT_EQ(f->Manager(), steps);
    }
}

TEST_F(StepsTest, BothFeetWithinTheIntervalMakeOneStepFromTheFirstFoot) {
    Touch(left);
    // 0.1 s is still inside the interval, so the other foot's contact is dropped, sound included.
    Seconds(0.1f);
    Touch(right);
    EXPECT_EQ(Count(steps->Tracks), 1);
    EXPECT_TRUE(Sounding(left));
    EXPECT_FALSE(Sounding(right));

    Seconds(0.15f);  // the interval is over: the next fresh contact steps again
    // Without the exit the foot would still count as in contact and the new touch would leave no
    // print.
    left->OnTriggerExit(*ground);
    Touch(left);
    EXPECT_EQ(Count(steps->Tracks), 2);
}

TEST_F(StepsTest, AFootThatStaysInContactStepsOnce) {
    Touch(left);
    // 0.3 s outlasts the interval, so it is the unbroken contact and not the wait that holds back
    // a second print.
    Seconds(0.3f);
    Touch(left);  // no exit in between: the same contact
    EXPECT_EQ(Count(steps->Tracks), 1);
    EXPECT_TRUE(steps->Waiting());  // the interval still runs
}

TEST_F(StepsTest, TheSurfaceUnderTheFootChoosesTheEffectsAndTheSound) {
    struct Case {
        const char* where;
        Vec3 at;
        int tracks, dust, splash;
        const char* clipPrefix;  // nullptr: no sound
    };
    const Case cases[] = {
        {"on the ground", {0, 0, 0}, 1, 30, 0, "step"},
        {"pressed to the ground, 2 mm above it", {0, -0.098f, 0}, 1, 30, 0, "step"},
        {"on water with nothing beneath", {30, 0, 0}, 0, 0, 30, "splash"},
        {"1.5 m above the ground", {0, 1.5f, 0}, 0, 0, 0, nullptr},
        {"1.5 m above the water", {30, 1.5f, 0}, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        PlaceWalker(c.at);
        // Lets the previous case's interval run out; otherwise this touch would be ignored.
        Seconds(0.3f);
        // Particles from earlier cases may still be alive, so each case compares with counts taken
        // just before its touch, with no frame in between.
        int tracks0 = Count(steps->Tracks), dust0 = Count(steps->Dust), splash0 = Count(steps->WaterSplash);
        // The last case's one-second clip is still playing after 0.3 s and would make the silent
        // cases look as if they had sound.
        if (left->StepAudio->isPlaying()) left->StepAudio->Stop();
        // Clears the contact by hand, as no exit was reported.
        left->hastrack = false;
        Touch(left);
        // The interval starts even when no surface is found.
        EXPECT_TRUE(steps->Waiting()) << c.where;
        EXPECT_EQ(Count(steps->Tracks) - tracks0, c.tracks) << c.where;
        EXPECT_EQ(Count(steps->Dust) - dust0, c.dust) << c.where;
        EXPECT_EQ(Count(steps->WaterSplash) - splash0, c.splash) << c.where;
        EXPECT_EQ(Sounding(left), c.clipPrefix != nullptr) << c.where;
        if (c.clipPrefix) EXPECT_EQ(left->StepAudio->clip->name().rfind(c.clipPrefix, 0), 0u) << c.where;
    }
}

TEST_F(StepsTest, FootprintsAndEffectsSitOnTheSurfaceUnderTheFoot) {
    PlaceWalker(Vec3{2, 0, 3});
    Touch(right);
    ASSERT_EQ(Count(steps->Tracks), 1);
    Vec3 p = steps->Tracks->particles()[0].position;
    // The walker's x of 2 plus the right foot's 0.1.
    EXPECT_NEAR(p.x, 2.1f, 1e-4f);
    // The height is measured from the slab's top at 0, not from the foot at 0.1.
    EXPECT_NEAR(p.y, steps->trackOffset, 1e-3f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
    // The print's back (the foot's -Z) turns onto the ground's normal.
    Vec3 back = math::Euler(steps->Tracks->particles()[0].rotation3D) * Vec3{0, 0, -1};
    // The slab's normal points straight up, so a unit vector with y near 1 lies along it.
    EXPECT_NEAR(back.y, 1, 1e-4f);
    EXPECT_NEAR(steps->Dust->transform()->position().y, steps->trackOffset, 1e-3f);
}

TEST_F(StepsTest, ParticleTemplatesAreCopiedOnceUnderTheManagerAndLeftAlone) {
    // Taken before the first step, because that step points Tracks at the copy.
    ParticleSystem* prints = steps->Tracks.get();
    // Set before the touch, since the copy is made and scaled on first use.
    steps->Scale = Vec3{0.5f, 0.5f, 0.5f};
    Touch(left);
    ASSERT_TRUE(steps->Tracks);
    EXPECT_NE(steps->Tracks.get(), prints);
    EXPECT_EQ(steps->Tracks->transform()->parent(), walker->transform());
    EXPECT_TRUE(steps->Tracks->gameObject()->activeInHierarchy());
    EXPECT_EQ(steps->Tracks->transform()->localScale(), Vec3(0.5f));
    // Scale reaches the footprints, but the splash stays at 1.
    EXPECT_EQ(steps->WaterSplash->transform()->localScale(), Vec3(1));
    EXPECT_EQ(prints->particleCount(), 0);
    ParticleSystem* copy = steps->Tracks.get();
    Seconds(0.3f);
    left->OnTriggerExit(*ground);
    Touch(left);
    // The same pointer with two particles shows that later steps reuse the copy instead of making
    // another.
    EXPECT_EQ(steps->Tracks.get(), copy);
    EXPECT_EQ(copy->particleCount(), 2);
}

TEST_F(StepsTest, StepsSwitchedOffMakeNothingButStillKeepTheInterval) {
    steps->EnableSteps(false);
    Touch(left);
    EXPECT_TRUE(steps->Waiting());
    EXPECT_EQ(Count(steps->Tracks) + Count(steps->Dust), 0);
    EXPECT_FALSE(Sounding(left));
}

TEST_F(StepsTest, AManagerWithoutClipsStillLeavesPrintsAndDust) {
    // With no clip to choose, the step skips the sound alone; prints and dust do not depend on it.
    steps->clips.clear();
    Touch(left);
    EXPECT_EQ(Count(steps->Tracks), 1);
    EXPECT_EQ(Count(steps->Dust), 30);
    EXPECT_FALSE(Sounding(left));
}

TEST_F(StepsTest, AFootWithoutAManagerNeverSteps) {
    // It has no parent, so there is no manager above it to find.
    GameObject* stray = engine.CreateGameObject("Stray");
    stray->AddComponent<BoxCollider>()->isTrigger = true;
    auto* foot = stray->AddComponent<StepTrigger>();
    EXPECT_EQ(foot->Manager(), nullptr);
    foot->OnTriggerEnter(*ground);
    // The contact is still recorded, but no interval starts, and the walker's manager is left
    // untouched.
    EXPECT_TRUE(foot->HasTrack());
    EXPECT_FALSE(steps->Waiting());
}
