// Replays every committed fuzz corpus file through the decoder and the save-record mapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"

namespace fs = std::filesystem;
using namespace engine::nrbf;

namespace {

// A file that cannot be opened gives an empty vector instead of an error, so it reaches the
// decoder as a stream of zero bytes.
std::vector<uint8_t> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(NrbfCorpus, EveryCommittedFileDecodesOrIsRejectedAsItsNameSays) {
    const fs::path dir = fs::path(QV_TEST_DIR) / "corpus" / "nrbf";
    int files = 0, named = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const std::vector<uint8_t> bytes = Slurp(entry.path());
        Graph g, checkedFirst;
        std::string error, error2;
        const bool decoded = Decode(bytes, g, error);
        DecodeLimits wholeCheckFirst;
        wholeCheckFirst.checkFirstAbove = 0;  // the path large streams take
        // Only the verdict and the object count must agree between the two paths. The error texts
        // may differ and are printed just to explain a mismatch.
        EXPECT_EQ(Decode(bytes, checkedFirst, error2, wholeCheckFirst), decoded) << name << ": " << error << " / " << error2;
        EXPECT_EQ(checkedFirst.objects.size(), g.objects.size()) << name;
        game::GameData record;
        std::string mapError;
        // A rejected stream skips the mapping. The placeholder result is not compared, because the
        // branches that read it assert decoding first.
        const game::GraphRead mapped = decoded ? game::GameDataFromGraph(g, record, mapError) : game::GraphRead::NotGameData;
        if (Starts(name, "ok-")) {
            ++named;
            ASSERT_TRUE(decoded) << name << ": " << error;
            EXPECT_EQ(mapped, game::GraphRead::Ok) << name << ": " << mapError;
        } else if (Starts(name, "wrong-shape-")) {
            ++named;
            ASSERT_TRUE(decoded) << name << ": " << error;
            EXPECT_EQ(mapped, game::GraphRead::Malformed) << name;
            EXPECT_FALSE(mapError.empty()) << name;
        } else if (Starts(name, "bad-")) {
            ++named;
            EXPECT_FALSE(decoded) << name;
            EXPECT_FALSE(error.empty()) << name;
        }
        // This also covers names without a known prefix, such as "episode-3.bin". Encode may
        // refuse a decoded graph with invalid_argument, but another exception type fails the test.
        if (decoded) {
            try {
                (void)Encode(g);
            } catch (const std::invalid_argument&) {
            }
        }
    }
    // An empty folder would pass the loop without checking anything. The seed writer makes 3
    // "ok-", 4 "wrong-shape-" and 7 "bad-" files, 14 in all, which clears this floor.
    EXPECT_GE(named, 10) << "the committed seeds are missing from " << dir;
    RecordProperty("files", files);
}

}  // namespace
