// Replays the committed scene and YAML corpora in every build: nothing crashes, every refusal is
// located, and the files named ok- build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/SceneFuzz.h"
#include "tests/fuzz/YamlCheck.h"

namespace fs = std::filesystem;

namespace {

// Reads every entry of one corpus folder whole, in binary so that line ends and odd bytes reach
// the parser as committed. Directory order is unspecified, so no test may lean on it.
std::vector<std::pair<std::string, std::string>> Corpus(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(fs::path(QV_TEST_DIR) / "corpus" / name)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out.emplace_back(e.path().filename().string(), s.str());
    }
    return out;
}

TEST(SceneCorpus, EveryCommittedSceneBuildsOrFailsWithALoadError) {
    auto files = Corpus("scene");
    // Without a floor, an emptied folder would leave the loop nothing to check and the test would
    // pass.
    ASSERT_GE(files.size(), 5u);
    for (const auto& [name, text] : files) {
        bool built = fuzzscene::BuildScene(text);
        // With a start of 0, rfind can match only at the front: "ok-a.yaml" must build,
        // "not-ok.yaml" must be refused.
        if (name.rfind("ok-", 0) == 0) EXPECT_TRUE(built) << name;
        else EXPECT_FALSE(built) << name << " should be refused";
    }
}

TEST(YamlCorpus, EveryCommittedTextKeepsTheReadersContract) {
    for (const auto& [name, text] : Corpus("yaml")) EXPECT_EQ(yamlcheck::Check(text), "") << name;
    for (const auto& [name, text] : Corpus("scene")) EXPECT_EQ(yamlcheck::Check(text), "") << name;
}

}  // namespace
