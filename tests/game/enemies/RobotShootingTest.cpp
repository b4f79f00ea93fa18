// The gun on a robot body that the player fires, on a tiny scene: the fire key through its
// animator's "Fire" event, bursts and recoil, reloading, the aim and its spread, bad set-ups.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/combat/PooledObject.h"
#include "game/enemies/RobotShooting.h"
#include "game/player/HealthScript.h"

using namespace engine;
using namespace game;

namespace {

// Feeds input to a real engine and checks what one gun does with it: ammunition, pooled bullets,
// recoil, label text and aim. Most tests load the shared scene through the fixture, change the
// gun's public fields where a case needs it, and let frames pass for the timers and the label to
// catch up. The last test builds a new engine for each faulty gun instead and reads only the log.
// Times are counted in frames of 1/60 s, so the margins around the gun's 0.5 s and 1 s timers
// matter.
constexpr float kRobotGunFrame = 1.0f / 60;

// The gun floats 10 m up facing +z over nothing; its shooter is a 1 kg floating body beside it.
const char* kRobotGunScene = R"(objects:
  - name: Templates
    active: false
    children:
      - name: Bullet
        components:
          - {type: Rigidbody, useGravity: false}
          - {type: SphereCollider, radius: 0.05, isTrigger: true}
  - name: Shooter
    position: [5, 10, 0]
    components:
      - {type: Rigidbody, useGravity: false, mass: 1}
  - name: Gun
    position: [0, 10, 0]
    components:
      - {type: Animator, controller: ai/robot/drone_controller}
      - type: RobotShooting
        m_Animator: Gun:Animator
        bullet: Templates/Bullet
        shootForce: 1
        timeBetweenShooting: 0.5
        timeBetweenShots: 0.1
        reloadTime: 1
        magazineSize: 5
        bulletsPerTap: 2
        playerRb: Shooter:Rigidbody
        recoilForce: 2
        attackPoint: Gun/Muzzle
        ammunitionDisplay: Canvas/Ammo:Text
    children:
      - name: Model
      - name: Muzzle
        position: [0, 0, 0.5]
  - name: Canvas
    components:
      - {type: RectTransform}
      - {type: Canvas}
    children:
      - name: Ammo
        components:
          - {type: RectTransform}
          - {type: Text}
)";

// Loading is kept apart from SetUp so that a test can add objects to the scene or leave the shared
// engine empty.
class RobotGun : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // Must come before Load, because the gun's controller is read from the content folder
        // rather than from the scene text.
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");  // the drone's controller and its "Fire" clip
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallInput(engine);
        ui::InstallUI(engine);
    }
    // The extra text is appended to the scene's object list, so it must start with a list item
    // indented by two spaces, as the wall's does.
    void Load(const std::string& extra = "") {
        Content::LoadSceneFromString(engine, std::string(kRobotGunScene) + extra, "Gun", "gun.yaml");
        engine.Frame(kRobotGunFrame);
        gun = engine.Find("Gun")->GetComponent<RobotShooting>();
        ASSERT_TRUE(gun);
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s / kRobotGunFrame + 0.5f); ++i) engine.Frame(kRobotGunFrame);
    }
    // The press and the release each get a frame, so the next Tap is seen as a new press.
    void Tap(KeyCode key) {
        Input::FeedKey(key, true);
        engine.Frame(kRobotGunFrame);
        Input::FeedKey(key, false);
        engine.Frame(kRobotGunFrame);
    }
    // The release is fed but not yet stepped; it is seen in the next frame the test runs.
    void Click() {
        Input::FeedMouseButton(2, true);
        engine.Frame(kRobotGunFrame);
        Input::FeedMouseButton(2, false);
    }
    Engine engine;
    RobotShooting* gun = nullptr;
};

TEST_F(RobotGun, TheFireKeyFiresOneBurstThroughTheFireAnimationAndOnlyItsFirstShotKicks) {
    Load();
    EXPECT_EQ(gun->bulletsLeft, 5);
    Input::FeedMouseButton(2, true);
    // 36 frames, longer than the 0.5 s between bursts, so a gun that repeated while held would
    // have fired again. One burst of 2 leaves 3 of 5.
    Seconds(0.6f);  // held: without allowButtonHold one burst a press
    Input::FeedMouseButton(2, false);
    EXPECT_EQ(gun->bulletsShot, 2);
    EXPECT_EQ(gun->bulletsLeft, 3);
    EXPECT_EQ(gun->pool.inFlight(), 2u);
    // The gun faces +z, so the kick is along -z. A kick from both shots of the burst would give
    // -4.
    EXPECT_NEAR(engine.Find("Shooter")->GetComponent<Rigidbody>()->velocity().z, -2.0f, 0.05f) << "one recoil impulse of 2 on 1 kg";
    // 3 / 2 is one whole burst left and 5 / 2 two a magazine, both rounded down.
    EXPECT_EQ(engine.Find("Canvas/Ammo")->GetComponent<ui::Text>()->text, "1 / 2");
    EXPECT_TRUE(gun->readyToShoot);

    gun->allowButtonHold = true;
    Input::FeedMouseButton(2, true);
    // Three bullets go as a burst of 2 and a last single one, and the count must stop at 0. The
    // second burst cannot start before 0.5 s, so a 1 s reload after it could not yet have refilled
    // the magazine at 1.2 s.
    Seconds(1.2f);  // held: bursts follow each other until the magazine is empty
    Input::FeedMouseButton(2, false);
    EXPECT_EQ(gun->bulletsLeft, 0);
}

TEST_F(RobotGun, TheLabelCountsWholeBurstsLeftOfWholeBurstsAMagazine) {
    Load();
    struct Case {
        int perTap, left, size;
        const char* text;
    };
    // Both sides are rounded down: 10 / 3 and 12 / 3 give 3 / 4, while 7 / 4 and 10 / 4 give 1 /
    // 2. Zero bullets a tap must show 0 / 0 rather than divide by zero.
    for (const Case& c : {Case{1, 8, 8, "8 / 8"}, Case{3, 10, 12, "3 / 4"}, Case{3, 2, 12, "0 / 4"}, Case{4, 7, 10, "1 / 2"}, Case{0, 5, 5, "0 / 0"}}) {
        gun->bulletsPerTap = c.perTap;
        gun->bulletsLeft = c.left;
        gun->magazineSize = c.size;
        // The label is rewritten as frames run, so the new values need one before it is read.
        engine.Frame(kRobotGunFrame);
        EXPECT_EQ(engine.Find("Canvas/Ammo")->GetComponent<ui::Text>()->text, c.text) << c.perTap << " a tap, " << c.left << " of " << c.size;
    }
}

TEST_F(RobotGun, RReloadsOnlyANotFullMagazineNotAlreadyReloadingAndAnEmptyOneReloadsOnFire) {
    Load();
    Tap(KeyCode::R);
    EXPECT_FALSE(gun->reloading) << "full";

    gun->bulletsLeft = 3;
    Tap(KeyCode::R);
    EXPECT_TRUE(gun->reloading);
    Seconds(0.5f);
    // Pressed about 0.5 s into the reload. Were it accepted, a second reload would finish at about
    // 1.55 s.
    Tap(KeyCode::R);  // already reloading: no second reload pending
    Seconds(0.5f);
    EXPECT_FALSE(gun->reloading);
    EXPECT_EQ(gun->bulletsLeft, 5);
    // One short of full, so a late refill would show. The wait that follows ends at about 1.67 s,
    // past the time a second reload would have finished.
    gun->bulletsLeft = 4;
    Seconds(0.6f);
    EXPECT_EQ(gun->bulletsLeft, 4) << "a second reload would have refilled it";

    gun->bulletsLeft = 0;
    Click();
    EXPECT_TRUE(gun->reloading);
    // The click that starts the reload must not also send out a bullet.
    EXPECT_EQ(gun->pool.inFlight(), 0u);
    Seconds(1.05f);
    EXPECT_EQ(gun->bulletsLeft, 5);
}

TEST_F(RobotGun, ShotsGoWhereTheGunFacesWithinTheSpreadOr75MetresOnWhenNothingIsThere) {
    Load(R"(  - name: Wall
    position: [0, 10, 20]
    components:
      - {type: BoxCollider, size: [10, 10, 1]}
)");
    // The wall's centre is at z 20 and it is 1 thick, so its near face is at 19.5.
    EXPECT_NEAR(gun->AimPoint().z, 19.5f, 0.01f) << "the wall's face";
    engine.Find("Gun")->transform()->setForward(Vec3(1, 0, 0));
    const Vec3 miss = gun->AimPoint();
    // The muzzle sits 0.5 m ahead of the gun and turns with it, hence 0.5 + 75.
    EXPECT_NEAR(miss.x, 75.5f, 0.01f) << "nothing along +x: 75 m on from the muzzle";
    EXPECT_NEAR(miss.z, 0.0f, 0.01f);

    gun->spread = 0.5f;
    gun->bulletsPerTap = 1;
    // One bullet for each shot of the loop, so the magazine never runs out before the last one.
    gun->magazineSize = gun->bulletsLeft = 40;
    float widestY = 0;
    for (int i = 0; i < 40; ++i) {
        // Clears the gun's wait between shots by hand; otherwise 0.5 s would have to pass before
        // each one.
        gun->readyToShoot = gun->allowInvoke = true;
        gun->Shoot();
        engine.Frame(kRobotGunFrame);
    }
    // Forty separate copies: the loop lasts only 0.67 s and no bullet has been reused, so each
    // shot's direction can still be read.
    ASSERT_EQ(engine.FindObjectsOfType<PooledObject>().size(), 40u);
    for (PooledObject* copy : engine.FindObjectsOfType<PooledObject>()) {
        const Vec3 f = copy->transform()->forward();
        ASSERT_GT(f.x, 0.99f);
        // Scaled back to the aim point's 75 m: the offset is the spread's (within the x part's stretch).
        const float y = f.y / f.x * 75.0f, z = f.z / f.x * 75.0f;
        // The offset is at most 0.5, but the spread also moves the aim along x. At worst 0.5 * 75
        // / 74.5 is 0.503, hence the slack.
        EXPECT_LE(std::abs(y), 0.51f);
        EXPECT_NEAR(z, 0.0f, 1e-3f) << "spread is in world x and y only; x lies along this aim";
        widestY = std::max(widestY, std::abs(y));
    }
    // A spread that was never applied would pass the limits above with 0, so at least one shot
    // must go clearly wide.
    EXPECT_GT(widestY, 0.25f) << "the shots do spread";
}

// Each faulty set-up is one error line naming the object; the rest of the scene runs.
TEST_F(RobotGun, BadSetUpsAreOneLineEach) {
    struct Case {
        const char* what;
        const char* gun;
        const char* line;
    };
    // Shared by the cases. NoBody is a template lacking a Rigidbody, and Healthy shows that
    // another object's component stays enabled.
    const std::string base = R"(objects:
  - name: NoBody
    active: false
  - name: Healthy
    components: [{type: HealthScript}]
)";
    // Each gun lacks one thing only. The later cases use the gun itself as bullet and muzzle and
    // give it a Rigidbody, so no other complaint can come first.
    for (const Case& c : {
             Case{"no bullet", "{type: Animator}, {type: RobotShooting, m_Animator: 'Gun:Animator', attackPoint: Gun}",
                  "RobotShooting on 'Gun': no projectile template (bullet)"},
             Case{"a bullet without a body", "{type: Animator}, {type: RobotShooting, m_Animator: 'Gun:Animator', bullet: NoBody, attackPoint: Gun}",
                  "RobotShooting on 'Gun': projectile template 'NoBody' has no Rigidbody"},
             Case{"no muzzle", "{type: Rigidbody}, {type: Animator}, {type: RobotShooting, m_Animator: 'Gun:Animator', bullet: Gun}",
                  "RobotShooting on 'Gun': no attackPoint (muzzle)"},
             Case{"no shots a burst",
                  "{type: Rigidbody}, {type: Animator}, {type: RobotShooting, m_Animator: 'Gun:Animator', bullet: Gun, attackPoint: Gun, bulletsPerTap: 0}",
                  "RobotShooting on 'Gun': bulletsPerTap is 0"},
             Case{"no animator", "{type: Rigidbody}, {type: RobotShooting, bullet: Gun, attackPoint: Gun}",
                  "RobotShooting on 'Gun': no m_Animator"},
         }) {
        // A new engine for each case, so that objects from the one before cannot add to the log.
        Engine fresh;
        InstallPhysics(fresh);
        InstallAnimation(fresh);
        InstallInput(fresh);
        // Listening starts before the load, so an error is caught whether it comes then or in a
        // later frame.
        LogCapture log;
        Content::LoadSceneFromString(fresh, base + "  - name: Gun\n    components: [" + c.gun + "]\n", "Bad", "bad.yaml");
        fresh.Frame(kRobotGunFrame);
        // Firing a faulty gun must not add a second error; the count below is taken after the
        // press and the release.
        Input::FeedMouseButton(2, true);
        fresh.Frame(kRobotGunFrame);
        Input::FeedMouseButton(2, false);
        fresh.Frame(kRobotGunFrame);
        const auto errors = log.Texts(LogLevel::Error);
        // Fatal, because the first error is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find("bad.yaml:"), std::string::npos) << "located in its file";
        EXPECT_TRUE(fresh.Find("Healthy")->GetComponent<HealthScript>()->enabled()) << c.what;
    }
}

}  // namespace
