// The city's loading overlay as the gameplay scene starts: over the fader's cover, its bar moving
// in steps, gone once the city is in.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <vector>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


YAML::Node DumpAfter(int frames) {
    const std::string dir = TempDir("loading-" + std::to_string(frames));
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --frames " + std::to_string(frames) +
                              " --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    EXPECT_EQ(run.code, 0) << run.out;
    return run.code == 0 ? YAML::LoadFile(dir + "/dump.yaml") : YAML::Node();
}

int Percent(const YAML::Node& dump) {
    auto objects = SceneObjects(dump, "Gameplay");
    std::string text = Fields(objects["Panels/Loading/Percent"], "Text")["text"].as<std::string>();
    return std::stoi(text);
}

TEST(LoadingOverlay, IsDrawnOverTheFadersCoverAndItsBarMovesInSeveralSteps) {
    std::vector<int> shown;
    for (int frames : {3, 5, 7, 9}) {
        YAML::Node dump = DumpAfter(frames);
        ASSERT_TRUE(dump) << frames;
        auto objects = SceneObjects(dump, "Gameplay");
        ASSERT_TRUE(objects["Panels/Loading"]["active"].as<bool>()) << "still loading after " << frames << " frames";
        shown.push_back(Percent(dump));

        // Siblings draw in order: the overlay must come after the cover that is opaque meanwhile.
        int cover = -1, loading = -1, at = 0;
        for (auto s : dump["scenes"])
            if (s["name"].as<std::string>() == "Gameplay")
                for (auto o : s["objects"]) {
                    const std::string path = o["path"].as<std::string>();
                    if (path == "Panels/Cover") cover = at;
                    if (path == "Panels/Loading") loading = at;
                    ++at;
                }
        ASSERT_GE(cover, 0);
        EXPECT_GT(loading, cover) << "the loading overlay is hidden under the cover";
    }
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << "step " << i;
    EXPECT_GT(shown.front(), 0);
    EXPECT_LT(shown.back(), 100);

    auto done = SceneObjects(DumpAfter(600), "Gameplay");  // generous: slow builds take more frames
    EXPECT_FALSE(done["Panels/Loading"]["active"].as<bool>()) << "the city is in";
}

}  // namespace
