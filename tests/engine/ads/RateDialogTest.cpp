/*
 * Checks the rate dialog both when it answers itself after a delay and when it waits for a call to
 * Answer. The fixture installs a URL handler that records links, so a test can tell whether the
 * store was opened. Show puts a dialog up, or queues it behind the current one; Answer closes the
 * current dialog and passes the outcome to the subscribers. Frames matter only for the
 * self-answering mode.
 */
#include <gtest/gtest.h>

#include "engine/ads/RateDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

constexpr float kDialogStep = 0.125f;

// The decline text is empty, which leaves that button out and gives the two-button list checked
// below.
RateDialogContent Prompt() {
    RateDialogContent c;
    c.title = "Like this game?";
    c.message = "Please take a moment to rate it. Thanks for your support!";
    c.rateButton = "Rate Now";
    c.remindButton = "Later";
    c.declineButton = "";
    c.link = "https://store.example/details?id=app";
    return c;
}

class RateDialogStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            // Returning true reports the link as handled.
            return true;
        });
    }
    Engine engine;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(RateDialogStandIn, HeadlessItAnswersItselfWithTheConfiguredOutcome) {
    // Set to answer itself with REMIND after 0.5 s, which is four frames of 0.125 s: still up
    // after three, answered on the fourth.
    InstallRateDialog(engine, {true, MessageState::REMIND, 0.5f});
    RateDialog& dialog = RateDialog::Of(engine);
    std::vector<MessageState> outcomes;
    dialog.Subscribe([&](MessageState s) { outcomes.push_back(s); });
    dialog.Show(Prompt());
    EXPECT_TRUE(dialog.isShowing());
    for (int i = 0; i < 3; ++i) engine.Frame(kDialogStep);
    EXPECT_TRUE(outcomes.empty()) << "up for half a second first";
    engine.Frame(kDialogStep);
    EXPECT_EQ(outcomes, std::vector<MessageState>{MessageState::REMIND});
    EXPECT_FALSE(dialog.isShowing());
    EXPECT_TRUE(opened.empty()) << "only rating opens the store";
}

TEST_F(RateDialogStandIn, RatingOpensTheStoreLinkAndEverySubscriberHearsTheOutcome) {
    InstallRateDialog(engine, {false});
    RateDialog& dialog = RateDialog::Of(engine);
    // Starts at -1 so a subscriber that was never called is told apart from one that heard RATED,
    // whose value is 3.
    int a = -1, b = -1;
    dialog.Subscribe([&](MessageState s) { a = int(s); });
    dialog.Subscribe([&](MessageState s) { b = int(s); });
    dialog.Show(Prompt());
    engine.Frame(kDialogStep);
    EXPECT_TRUE(dialog.isShowing()) << "waits for the player";
    // Subscribers are called and the link is opened within Answer itself, so no frame is needed
    // before the checks.
    EXPECT_TRUE(dialog.Answer(MessageState::RATED));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/details?id=app"});
}

TEST_F(RateDialogStandIn, AButtonWithNoTextIsNotDrawn) {
    RateDialog& dialog = RateDialog::Of(engine);
    dialog.SetConfig({false});
    dialog.Show(Prompt());
    auto buttons = dialog.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], (std::pair<std::string, MessageState>{"Rate Now", MessageState::RATED}));
    EXPECT_EQ(buttons[1], (std::pair<std::string, MessageState>{"Later", MessageState::REMIND}));
    EXPECT_EQ(dialog.current()->title, "Like this game?");
}

TEST_F(RateDialogStandIn, ASubscriberOwnedByADestroyedObjectIsDroppedAndUnsubscribingWorks) {
    RateDialog& dialog = RateDialog::Of(engine);
    dialog.SetConfig({false});
    GameObject* facade = engine.CreateGameObject("Ads");
    int owned = 0, plain = 0;
    // This subscription is tied to the game object and lapses when it is destroyed; the plain one
    // has no owner and lasts until Unsubscribe is called with its id.
    dialog.Subscribe(Ref<Object>(facade), [&](MessageState) { ++owned; });
    int id = dialog.Subscribe([&](MessageState) { ++plain; });
    engine.DestroyImmediate(facade);
    dialog.Show(Prompt());
    dialog.Answer(MessageState::DECLINED);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(plain, 1);
    // The lapsed subscriber is removed from the list as well as skipped, leaving only the plain
    // one.
    EXPECT_EQ(dialog.subscriberCount(), 1u);
    dialog.Unsubscribe(id);
    dialog.Show(Prompt());
    dialog.Answer(MessageState::DECLINED);
    EXPECT_EQ(plain, 1);
}

TEST_F(RateDialogStandIn, ASecondDialogWaitsForTheFirstToBeAnswered) {
    RateDialog& dialog = RateDialog::Of(engine);
    dialog.SetConfig({false});
    RateDialogContent second = Prompt();
    second.title = "Still enjoying it?";
    dialog.Show(Prompt());
    dialog.Show(second);
    // Answering the first dialog brings up the queued one at once, with its own content and
    // without a frame in between.
    dialog.Answer(MessageState::REMIND);
    ASSERT_TRUE(dialog.isShowing());
    EXPECT_EQ(dialog.current()->title, "Still enjoying it?");
}

TEST_F(RateDialogStandIn, AnAnswerWithNoDialogUpIsRefusedWithAWarning) {
    LogCapture log;
    // RATED would open the store if a dialog were up, so the empty list of opened links shows that
    // a refused answer has no side effect beyond the warning.
    EXPECT_FALSE(RateDialog::Of(engine).Answer(MessageState::RATED));
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Rate dialog answered RATED while none is showing"});
    EXPECT_TRUE(opened.empty());
}
