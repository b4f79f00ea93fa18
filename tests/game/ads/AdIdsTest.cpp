/*
 * Tests how publisher settings turn into the ids and links the ads use, with links missing, with
 * the shipped asset and with no asset. The first test hands over settings in memory; the others
 * point Content at a folder and call AdIds::Reload, after which a getter reads from there.
 * Warnings are gathered by LogCapture, because the rule under test is that a gap is reported once
 * and then does nothing.
 */
#include <filesystem>

#include "AdsFixture.h"

namespace adstest {
namespace {

using AdIdsTest = AdsFixture;

const std::string kSourceContent = QV_SOURCE_DIR "/content";

TEST_F(AdIdsTest, ASettingsAssetMissingALinkWarnsOnceAndThatLinkDoesNothing) {
    LogCapture log;
    UseSettings([](AdPublisherSettings& s) {
        s.MoreGamesURL.clear();
        s.PrivacyURL = "javascript:alert(1)";
        s.ApplicationId.clear();
    });
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Ad settings '<unnamed>': ApplicationId is not set; the store page links do nothing",
                  "Ad settings '<unnamed>': MoreGamesURL is not set; the more-games link does nothing",
                  "Ad settings '<unnamed>': PrivacyURL 'javascript:alert(1)' is not an http or https link; the privacy "
                  "link does nothing"}));
    // Clears the three expected warnings, so the check at the end sees only what using the links
    // adds.
    log.Clear();

    Load(kAdsScene);
    // 22 frames: the prompt is due 2.5 s after the first frame, at frame 21, so the dialog is up
    // by now.
    Run(2.75f);
    facade().More_Games();
    facade().ShowPrivacyDocument();
    facade().Show_Rating();
    ASSERT_TRUE(dialog().isShowing());
    EXPECT_EQ(dialog().current()->link, "");
    // Rating is the answer that opens the store, so it proves that an empty link opens nothing.
    dialog().Answer(MessageState::RATED);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << "warned once, when the settings were read";
}

TEST_F(AdIdsTest, TheShippedSettingsNameEveryUnitAndLink) {
    Content::SetRoot(kSourceContent);
    AdIds::Reload();
    // Starting the capture after Reload still catches problems, since the settings are read when a
    // getter first needs them.
    LogCapture log;
    for (const std::string* id : {&AdIds::AdmobBannerId(), &AdIds::AdmobNativeBannerId(), &AdIds::AdmobInterstitialId(),
                                  &AdIds::AdmobRewardedId(), &AdIds::AdmobInterstitialRewardedId(),
                                  &AdIds::RequestKeyword(), &AdIds::ApplicationId()})
        EXPECT_FALSE(id->empty());
    EXPECT_EQ(AdIds::TestDeviceId().size(), 32u);
    // npos means that no character falls outside the hex digits.
    EXPECT_EQ(AdIds::TestDeviceId().find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    for (const std::string* link : {&AdIds::PlayStorePrefix(), &AdIds::AmazonStorePrefix(), &AdIds::MoreGamesURL(),
                                    &AdIds::PrivacyURL()})
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
    EXPECT_TRUE(AdIds::AdmobAppOpenId().empty()) << "app-open ads are not used";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdIdsTest, WithoutTheSettingsAssetEveryIdAndLinkIsEmptyAfterOneWarning) {
    const auto empty = std::filesystem::temp_directory_path() / "qv-ads-no-settings";
    // Gives Content a real root with an empty assets folder; a folder left by an earlier run is no
    // error.
    std::filesystem::create_directories(empty / "assets");
    Content::SetRoot(empty);
    AdIds::Reload();
    LogCapture log;
    EXPECT_TRUE(AdIds::MoreGamesURL().empty());
    EXPECT_TRUE(AdIds::AdmobBannerId().empty());
    EXPECT_TRUE(AdIds::PrivacyURL().empty());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace adstest
