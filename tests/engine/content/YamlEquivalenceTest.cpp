// Our reader against yaml-cpp on every YAML file in the repository: the same trees, or a located
// refusal of something outside the subset designers write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <yaml-cpp/yaml.h>

#include "engine/content/Yaml.h"

namespace fs = std::filesystem;

namespace {

// The first difference between the trees, as "path: what"; "" when they agree.
std::string Compare(const engine::yaml::Node& ours, const YAML::Node& theirs, const std::string& path) {
    // Puts the path before the message, with "/" for the root: a wrong first entry under key a
    // reads "/a/0: '1' instead of '2'".
    auto where = [&](const std::string& what) { return (path.empty() ? "/" : path) + ": " + what; };
    // The kind yaml-cpp found decides what is expected of our node.
    switch (theirs.Type()) {
        case YAML::NodeType::Null:
            return ours.IsNull() ? "" : where("expected null");
        case YAML::NodeType::Scalar:
            if (!ours.IsScalar()) return where("expected the scalar '" + theirs.Scalar() + "'");
            // Only the text is compared, so a quoted "1" and a plain 1 count as equal.
            return ours.Scalar() == theirs.Scalar() ? "" : where("'" + ours.Scalar() + "' instead of '" + theirs.Scalar() + "'");
        case YAML::NodeType::Sequence: {
            if (!ours.IsSequence()) return where("expected a list");
            if (ours.size() != theirs.size()) return where("a list of " + std::to_string(ours.size()) + " instead of " + std::to_string(theirs.size()));
            for (size_t i = 0; i < theirs.size(); ++i)
                if (auto d = Compare(ours[i], theirs[i], path + "/" + std::to_string(i)); !d.empty()) return d;
            return "";
        }
        case YAML::NodeType::Map: {
            if (!ours.IsMap()) return where("expected a mapping");
            // Equal sizes are needed before the walk below, which tests only their iterator for
            // the end; with fewer keys on our side, mine would run past it.
            if (ours.size() != theirs.size()) return where(std::to_string(ours.size()) + " keys instead of " + std::to_string(theirs.size()));
            auto mine = ours.begin();
            for (auto it = theirs.begin(); it != theirs.end(); ++it, ++mine) {
                std::string key = it->first.Scalar();
                // Keys are compared by position, so order matters too: b, a against a, b reports
                // key 'b' instead of 'a'.
                if (mine->first.Scalar() != key) return where("key '" + mine->first.Scalar() + "' instead of '" + key + "'");
                if (auto d = Compare(mine->second, it->second, path + "/" + key); !d.empty()) return d;
            }
            return "";
        }
        case YAML::NodeType::Undefined: return where("undefined in yaml-cpp");
    }
    return where("?");
}

std::vector<fs::path> RepositoryYamlFiles() {
    std::vector<fs::path> out;
    const fs::path root = QV_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name == ".git" || name == "node_modules")) {
            // Without this the iterator would still descend into the directory; continue alone
            // skips just the entry itself.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && (it->path().extension() == ".yaml" || it->path().extension() == ".yml"))
            out.push_back(it->path());
    }
    return out;
}

TEST(YamlEquivalence, EveryYamlFileInTheRepositoryReadsAsYamlCppReadsIt) {
    auto files = RepositoryYamlFiles();
    // With an empty or wrong root the loop below would check nothing and pass.
    ASSERT_GT(files.size(), 50u) << "the walk found the repository's content";
    int compared = 0;
    for (const fs::path& file : files) {
        // Binary mode hands both readers the file's line endings unchanged.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        YAML::Node theirs;
        bool theyRead = true;
        try {
            theirs = YAML::Load(text.str());
        } catch (const YAML::Exception&) {
            // Only noted here, since our reader may refuse the same text; it is a failure only if
            // ours accepts it.
            theyRead = false;
        }
        try {
            engine::yaml::Node ours = engine::yaml::Load(text.str());
            // An ASSERT leaves the whole test, so the first such file ends the walk.
            ASSERT_TRUE(theyRead) << file << ": we read a file yaml-cpp refuses";
            EXPECT_EQ(Compare(ours, theirs, ""), "") << file;
            ++compared;
        } catch (const engine::yaml::Exception& e) {
            // Only deliberate refusals (fixtures of errors, fuzz seeds), each with its place.
            EXPECT_GE(e.mark.line, 0) << file << ": " << e.msg;
            // The path is checked whether or not yaml-cpp could read the file, so a refusal
            // elsewhere in the repository fails the test even when both readers agree on it.
            const std::string f = file.string();
            EXPECT_TRUE(f.find("/fixtures/") != std::string::npos || f.find("/tests/fuzz/corpus/") != std::string::npos)
                << file << ":" << e.mark.line + 1 << ": " << e.msg;
        }
    }
    // Refused files are not counted, so a reader that refused nearly everything could not pass.
    EXPECT_GT(compared, 50);
}

}  // namespace
