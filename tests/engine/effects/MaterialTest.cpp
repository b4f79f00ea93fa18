/*
 * Covers the two effects types that give colours and shader values: Material, with its named
 * floats, cloning and loading from content files, and Gradient, evaluated over a table of cases.
 * The plain Material tests need no engine; those that load assets use a fixture that registers the
 * types and points Content at the test fixtures.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/Material.h"

using namespace engine;

namespace {

class MaterialAssets : public ::testing::Test {
protected:
    // The content and effects types have to be registered before a test loads a Material, and the
    // root decides where "materials/suit" is looked up.
    void SetUp() override {
        RegisterContentTypes();
        RegisterEffectsTypes();
        Content::SetRoot(std::string(QV_TEST_DIR) + "/fixtures");
    }
    Engine engine;  // the fixtures' content root is its own
};

}  // namespace

TEST(Material, NamedFloatsReadZeroWhenAbsentAndAreAddedBySetting) {
    Material m;
    EXPECT_FALSE(m.HasProperty("_Alpha"));
    EXPECT_EQ(m.GetFloat("_Alpha"), 0.0f);
    uint32_t v0 = m.version();
    m.SetFloat("_Alpha", 0.45f);
    // Setting the name again overwrites 0.45 with 0.4, so three calls leave two entries.
    m.SetFloat("_Alpha", 0.4f);
    m.SetFloat("_Flame", 1.0f);
    EXPECT_TRUE(m.HasProperty("_Alpha"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 0.4f);
    EXPECT_EQ(m.floats.size(), 2u) << "setting an existing name must not add a second entry";
    // The version must have grown after the changes; by how much is not fixed.
    EXPECT_GT(m.version(), v0);
}

TEST(Material, CloneIsIndependentOfTheSharedAsset) {
    Material shared;
    shared.SetFloat("_Panner", 0.25f);
    auto copy = shared.Clone();
    copy->SetFloat("_Panner", 0.0f);
    // Both a named float and the plain colour are changed on the copy, so sharing either with the
    // original would show below.
    copy->SetColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(shared.GetFloat("_Panner"), 0.25f);
    EXPECT_EQ(shared.color, (Color{1, 1, 1, 1}));
}

TEST_F(MaterialAssets, LoadsColourTextureAndNamedFloatsFromContent) {
    auto m = Content::Load<Material>("materials/suit");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(m->texture, "suits/hero");
    EXPECT_FLOAT_EQ(m->GetFloat("_Panner"), 0.1f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);
    // Loading the same path again must give the same object, so a change made through one handle
    // is seen through the other.
    EXPECT_EQ(Content::Load<Material>("materials/suit"), m) << "a material asset is shared";
}

TEST_F(MaterialAssets, DuplicatePropertyNameIsALoadErrorNamingTheFile) {
    // The capture has to exist before the load, or the warning would not be caught by it.
    LogCapture log;
    EXPECT_FALSE(Content::Load<Material>("materials/twice"));
    auto warnings = log.Texts(LogLevel::Warning);
    // Asserted, since the lines below read the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("materials/twice.yaml"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("duplicate float property '_Alpha'"), std::string::npos) << warnings[0];
}

struct GradientCase {
    const char* what;
    Gradient gradient;
    float t;
    Color expected;
};

// Each row of the table at the end of the file becomes a test of its own.
class GradientEvaluate : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEvaluate, GivesTheExpectedColour) {
    const GradientCase& c = GetParam();
    Color got = c.gradient.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f);
}

static Gradient RedToBlue() { return Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 0}); }
// The blue key at 1 is listed before the red key at 0. Read at 0.25 the result is 0.75 red and
// 0.25 blue, and with no alpha keys the alpha is 1.
static Gradient Unsorted() {
    Gradient g;
    g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}};
    return g;
}
static Gradient Bands() {
    Gradient g;
    g.mode = GradientMode::Fixed;
    g.colorKeys = {{{1, 0, 0, 1}, 0.5f}, {{0, 1, 0, 1}, 1.0f}};
    return g;
}

// RedToBlue also fades alpha from 1 to 0, so the middle case expects 0.5 for it and the clamped
// case at 2.0 expects 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientEvaluate,
    ::testing::Values(GradientCase{"no keys is opaque white", Gradient{}, 0.3f, {1, 1, 1, 1}},
                      GradientCase{"start", RedToBlue(), 0.0f, {1, 0, 0, 1}},
                      GradientCase{"middle blends colour and alpha", RedToBlue(), 0.5f, {0.5f, 0, 0.5f, 0.5f}},
                      GradientCase{"beyond the end clamps", RedToBlue(), 2.0f, {0, 0, 1, 0}},
                      GradientCase{"unsorted keys are sorted", Unsorted(), 0.25f, {0.75f, 0, 0.25f, 1}},
                      GradientCase{"fixed: first band", Bands(), 0.3f, {1, 0, 0, 1}},
                      GradientCase{"fixed: second band", Bands(), 0.7f, {0, 1, 0, 1}}));
