// Replays the model fuzzer's committed corpus: files named ok-* import, bad-* are refused with
// one line naming the file; the rest (what the fuzzer kept) may do either but must not crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/model/ModelImporter.h"

namespace fs = std::filesystem;

TEST(ModelCorpus, EveryCommittedFileImportsOrIsRefusedAsItsNameSays) {
    const fs::path dir = fs::path(QV_TEST_DIR) / "corpus" / "model";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        auto m = engine::ImportModelFromMemory(bytes.data(), bytes.size(), name, {}, error);
        if (name.rfind("ok-", 0) == 0) EXPECT_NE(m, nullptr) << name << ": " << error;
        if (name.rfind("bad-", 0) == 0) EXPECT_EQ(m, nullptr) << name;
        if (!m) {
            EXPECT_EQ(error.rfind(name + ": ", 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    EXPECT_GT(files, 0);
}
