// Rescue: people call for help every 3 s, ride the hero's carry point, are set down at their
// drop-off, and one at a time; the hero is scared once per person.
#include "game/story/RescueAI.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/story/ActionTrigger.h"
#include "game/story/HumanoidBehavior.h"
#include "game/steps/StepsManager.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

// A device without a thread: the test pulls one sample of the mix a frame to hear what started.
class ManualDevice : public AudioDevice {
public:
    // The test and the audio module share this one mixer, so whatever the game starts is there
    // when Heard pulls from it.
    VoiceMixer& mixer() override { return mixer_; }
    const std::string& description() const override { return name_; }

private:
    VoiceMixer mixer_{48000};
    std::string name_ = "manual";
};

// One-sample clips: a frame's mix is the sum of what started in it.
std::shared_ptr<AudioClip> Blip(float level) {
    // The scale to 16 bits truncates: 0.01 becomes 327 and 0.1 becomes 3276, which read back
    // within a hair of the level asked for. A level of 1 would be 32768, one past the largest
    // int16_t.
    return AudioClip::FromSamples("blip", 1, 48000, std::vector<int16_t>(1, int16_t(level * 32768)));
}
// The two levels are far enough apart for a sum to tell what started: 0.01 is a call, 0.1 the
// thanks and 0.11 both in the same frame.
constexpr float kCall = 0.01f, kThanks = 0.1f;

// One person's scene entries. Trigger, marker and drop-off carry the person's name as a suffix, so
// several people can be joined into one scene without clashing. Person and drop-off share x but
// lie at z 6 and z -8, and the drop-off starts inactive and turned 90 degrees, so both its
// activation and the copied rotation show. Without withCarry the playerContainer line is left out.
std::string Person(const std::string& name, const std::string& x, bool withCarry = true) {
    return "  - name: " + name + R"(
    prefab: bystander
    position: [)" + x + R"(, 0, 6]
    components:
      - {type: AudioSource, spatialBlend: 0}
      - {type: ActionTrigger, Behavior: )" + name + R"(:HumanoidBehavior, ActionToPerform: Scared}
      - type: RescueAI
)" + (withCarry ? "        playerContainer: Hero/CarryPoint\n" : "") + R"(        action: Carried
        actionAfterRescued: Relieved
        rescueTrigger: Trig)" + name + R"(
        rescuePos: Drop)" + name + R"(
        isRescuedSuccessfully: [Picked)" + name + R"(.SetActive(false)]
  - name: Trig)" + name + R"(
  - name: Picked)" + name + R"(
  - name: Drop)" + name + R"(
    active: false
    position: [)" + x + R"(, 0, -8]
    rotation: [0, 90, 0]
)";
}

class RescueTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        auto d = std::make_unique<ManualDevice>();
        // The raw pointer has to be taken before the move, which leaves d empty; from then on the
        // fixture only borrows the device.
        device = d.get();
        InstallAudio(engine, std::move(d));
    }
    // Loads the people, gives them their voices and runs the first frame.
    void LoadPeople(const std::string& yaml) {
        Load(yaml);
        for (RescueAI* r : engine.FindObjectsOfType<RescueAI>(true)) {
            // Both clips have the same level, so the test does not depend on which of them a call
            // picks.
            r->audioclip = {Blip(kCall), Blip(kCall)};
            r->rescuedSound = Blip(kThanks);
        }
        // The listener has to be in place before the first frame, because that is when the people
        // scare the hero; added later, it would miss those actions.
        hero->GetComponent<ActionTrigger>()->OnActionStart.AddListener([this] { ++heroActions; });
        hero->GetComponent<StepsManager>()->EnableSteps(false);  // only the people's voices are listened to
        Frames(1);
    }
    // By name wherever it is (a carried person is the carry point's child).
    RescueAI* Ai(const char* name) {
        for (RescueAI* r : engine.FindObjectsOfType<RescueAI>(true))
            if (r->gameObject()->name() == name) return r;
        return nullptr;
    }
    Transform* Carry() { return hero->transform()->Find("CarryPoint"); }
    float Heard() {
        float out[2];
        // Pulls a single frame of two channels and returns the first. Each pull moves the mix on,
        // so a one-sample blip is heard by one call and is gone at the next.
        device->mixer().Mix(out, 1);
        return out[0];
    }

    ManualDevice* device = nullptr;
    int heroActions = 0;
};

TEST_F(RescueTest, APickUpRidesTheCarryPointAndTheDropOffSetsThePersonDownOnItsSpot) {
    LoadPeople(Person("A", "4"));
    RescueAI* a = Ai("A");
    GameObject* trig = engine.Find("TrigA");
    GameObject* picked = engine.Find("PickedA");
    // The drop-off is still inactive here, so it is reached through the person's own reference and
    // not by name.
    GameObject* drop = engine.FindObjectOfType<RescueAI>()->rescuePos.get();
    EXPECT_FALSE(drop->activeSelf());

    a->RescueGirl();
    EXPECT_TRUE(a->isRescued);
    EXPECT_EQ(a->transform()->parent(), Carry());
    // A zero local position puts the person exactly on the carry point, whatever offset there was
    // before the pick-up.
    EXPECT_EQ(a->transform()->localPosition(), Vec3(0.0f));
    EXPECT_TRUE(anim->GetBool("Rescue"));
    EXPECT_FALSE(a->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(trig->activeSelf());
    EXPECT_TRUE(drop->activeSelf());
    EXPECT_FALSE(picked->activeSelf()) << "isRescuedSuccessfully fired";
    EXPECT_EQ(a->GetComponent<HumanoidBehavior>()->ActionPerforming, "Carried");

    // The hero is moved after the pick-up to show that the person follows the carry point and was
    // not just placed there once.
    hero->transform()->setPosition(Vec3(-5, 0, 2));
    Frames(2);
    EXPECT_LT(glm::distance(a->transform()->position(), Carry()->position()), 1e-4f) << "carried along";

    a->DropAtRescuePoint();
    EXPECT_FALSE(a->isRescued);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_LT(glm::distance(a->transform()->position(), drop->transform()->position()), 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows
    // about 1.6 degrees. This has to be checked before another frame runs, since the person then
    // turns to the hero.
    EXPECT_GT(std::abs(glm::dot(a->transform()->rotation(), drop->transform()->rotation())), 0.9999f);
    EXPECT_FALSE(anim->GetBool("Rescue"));
    EXPECT_FALSE(a->GetComponent<CapsuleCollider>()->enabled()) << "the collider stays off";
    EXPECT_EQ(a->GetComponent<HumanoidBehavior>()->ActionPerforming, "Relieved");

    Frames(1);  // set down, the person turns to watch the hero
    // Heights are zeroed on both sides because the carry point is above the ground and only the
    // heading counts; the 0.999 below allows about 2.6 degrees.
    const Vec3 toHero = glm::normalize(Vec3(Carry()->position().x, 0, Carry()->position().z) -
                                       Vec3(a->transform()->position().x, 0, a->transform()->position().z));
    EXPECT_GT(glm::dot(a->transform()->forward(), toHero), 0.999f);
    a->DropAtRescuePoint();  // nobody carried: ignored
    EXPECT_LT(glm::distance(a->transform()->position(), drop->transform()->position()), 1e-4f);
}

TEST_F(RescueTest, TheSecondPersonWaitsUntilTheFirstIsSetDownAndTheHeroIsScaredOncePerPerson) {
    LoadPeople(Person("A", "4") + Person("B", "-4"));
    // One action for each of the two people, both already counted in the single frame that
    // LoadPeople runs.
    EXPECT_EQ(heroActions, 2);
    EXPECT_EQ(hero->GetComponent<HumanoidBehavior>()->ActionPerforming, "Scared");
    Seconds(2);
    EXPECT_EQ(heroActions, 2) << "once, at each person's first frame";

    Ai("A")->RescueGirl();
    // Asked for while A occupies the carry point, so it must change nothing: B stays free, its
    // trigger stays and the carry point keeps one child.
    Ai("B")->RescueGirl();
    EXPECT_FALSE(Ai("B")->isRescued) << "the hero's arms are full";
    EXPECT_TRUE(engine.Find("TrigB")) << "B's pick-up is still there";
    EXPECT_EQ(Carry()->childCount(), 1);
    Ai("A")->DropAtRescuePoint();
    // The same call now succeeds, so the earlier refusal left nothing behind that blocks B.
    Ai("B")->RescueGirl();
    EXPECT_TRUE(Ai("B")->isRescued);
    EXPECT_EQ(Ai("B")->transform()->parent(), Carry());
}

TEST_F(RescueTest, CallsComeEveryThreeSecondsAndAPickUpLetsThePendingOneSoundThenTheThanksThenSilence) {
    LoadPeople(Person("A", "4"));
    std::vector<std::pair<float, float>> heard;  // (seconds since the first frame, level)
    float t = 0;
    auto run = [&](float seconds) {
        // Rounding matters: the quotient may land just under a whole number, and plain truncation
        // would then lose a frame.
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) {
            Frames(1);
            t += kFrame;
            if (float h = Heard(); h > 0.001f) heard.push_back({t, h});
        }
    };
    // Drains what the first frame may have started, so that it is not booked as a sound of the
    // first step in run.
    Heard();
    run(7);  // calls at 3 s and 6 s
    Ai("A")->RescueGirl();  // 1 s into the third wait
    // The call already pending at the pick-up still sounds at 9 s, together with the thanks; the
    // silence at 12 s shows that no further call was scheduled.
    run(8);
    Ai("A")->DropAtRescuePoint();
    // Runs to 19 s, past the 18 s at which another call would fall if the three-second rhythm had
    // gone on.
    run(4);
    // Has to stop the test on a mismatch, as the loop below indexes the four-entry tables by the
    // number of sounds heard.
    ASSERT_EQ(heard.size(), 4u);
    const float expectedAt[] = {3, 6, 9, 15};
    const float expectedLevel[] = {kCall, kCall, kCall + kThanks, kThanks};
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i].first, expectedAt[i], 0.05f) << "sound " << i;
        EXPECT_NEAR(heard[i].second, expectedLevel[i], 0.003f) << "sound " << i;
    }
}

TEST_F(RescueTest, APersonWithNoCarryPointIsOneLineAndTheRestGoesOn) {
    // The capture starts before loading because the missing carry point is already reported while
    // the people are loaded and run their first frame.
    LogCapture log;
    LoadPeople(Person("A", "4", false));
    EXPECT_TRUE(log.Contains("[error] RescueAI on 'A': no carry point (the game manager's pickupContainer); this "
                             "person cannot be picked up"));
    // Clearing here makes the count below cover the refused pick-up alone, which must log exactly
    // one error of its own.
    log.Clear();
    Ai("A")->RescueGirl();
    EXPECT_FALSE(Ai("A")->isRescued);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    Seconds(1);
    EXPECT_TRUE(engine.Find("TrigA")) << "the pick-up stays for a level that goes on";
}

}  // namespace
}  // namespace storytest
