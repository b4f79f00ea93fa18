#include "UITestFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace uitest {
namespace {
namespace fs = std::filesystem;

// A content folder with one good picture (2 x 1: opaque red, half-transparent blue) and one
// broken file, removed afterwards.
class SpriteTest : public UITest {
protected:
    SpriteTest() {
        dir_ = fs::temp_directory_path() / ("qv-ui-sprites-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sprites" / "icons");
        const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
        // The last argument is the row length in bytes: 2 pixels of 4 bytes make 8. The writer
        // returns 0 on failure.
        EXPECT_NE(stbi_write_png((dir_ / "sprites/icons/star.png").c_str(), 2, 1, 4, pixels, 8), 0);
        std::ofstream(dir_ / "sprites/broken.png") << "this is not a picture";
        Content::SetRoot(dir_);
    }
    ~SpriteTest() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SpriteTest, APngDecodesToRgbaRowsOfItsSize) {
    auto s = LoadSpriteFile(dir_ / "sprites/icons/star.png", "icons/star");
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 1);
    // The blue pixel keeps its full 255 beside an alpha of 128, so colours are not multiplied by
    // alpha on loading.
    EXPECT_EQ(s->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_FALSE(s->fallback);
    EXPECT_EQ(s->assetPath(), "icons/star");
}

TEST_F(SpriteTest, AnUnreadablePictureIsOneWarningAndAPlainWhiteSprite) {
    // Only the start and end of each warning are compared, because the broken file's message has
    // the decoder's own reason in the middle.
    struct Case {
        std::string file;
        std::string warningStart;
    } cases[] = {
        {(dir_ / "sprites/broken.png").string(), (dir_ / "sprites/broken.png").string() + ": not a readable PNG ("},
        {(dir_ / "sprites/gone.png").string(), (dir_ / "sprites/gone.png").string() + ": cannot open the picture"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto s = LoadSpriteFile(c.file, "x");
        // An assertion, not an expectation, since the next line reads the first entry.
        ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << c.file;
        const std::string w = log.Texts(LogLevel::Warning)[0];
        EXPECT_EQ(w.rfind(c.warningStart, 0), 0u) << w;
        EXPECT_TRUE(w.ends_with("; using a plain white sprite")) << w;
        EXPECT_TRUE(s->fallback);
        EXPECT_EQ(s->width, 1);
        EXPECT_EQ(s->rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
    }
}

TEST_F(SpriteTest, ImagesInAScenePickTheirSpritesFromTheSpritesFolder) {
    // Capturing begins before the scene loads, so warnings given during loading are counted as
    // well.
    LogCapture log;
    Load(R"(
objects:
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Star
        components: [{type: RectTransform}, {type: Image, sprite: icons/star}]
      - name: Broken
        components: [{type: RectTransform}, {type: Image, sprite: broken}]
      - name: Missing
        components: [{type: RectTransform}, {type: Image, sprite: icons/moon}]
)");
    Frames(1);
    auto star = Get<Image>("HUD/Star")->sprite;
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->width, 2);
    ASSERT_NE(Get<Image>("HUD/Broken")->sprite, nullptr);
    EXPECT_TRUE(Get<Image>("HUD/Broken")->sprite->fallback);
    EXPECT_EQ(Get<Image>("HUD/Missing")->sprite, nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u) << "one for the broken file, one for the missing one";

    std::map<std::string, const Sprite*> drawn;
    for (const UIDrawItem& item : ui().drawList()) drawn[item.object->name()] = item.sprite.get();
    EXPECT_EQ(drawn["Star"], star.get());
    EXPECT_EQ(drawn["Missing"], nullptr) << "drawn plain white";
    // Comparing pointers shows that the scene's Image and a direct load share one Sprite, not two
    // equal copies.
    EXPECT_EQ(Content::Load<Sprite>("icons/star"), star) << "loaded once and shared";
}

}  // namespace
}  // namespace uitest
