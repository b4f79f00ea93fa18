// `cmake --install` into a fresh prefix, then the installed game run headless from elsewhere:
// its content comes from the prefix, its data goes to the XDG data dir, and a menu entry with
// an icon is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

#include "../scenarios/ScenarioRun.h"

namespace {

namespace fs = std::filesystem;

// The redirection is appended to the end of cmd, so in an && chain it covers the last command and
// not a failing cd before it. code becomes the exit status, or -1 when the pipe cannot be opened
// or the command was ended by a signal.
std::string Shell(const std::string& cmd, int& code) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) {
        code = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Closing comes after the output is read to its end, since a child still writing into a closed
    // pipe could be killed by it and report -1.
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A file that cannot be opened reads as an empty string, so a missing menu entry fails the line
// checks below and throws nothing.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Install, TheInstalledGameRunsFromItsPrefixAndKeepsItsDataInTheXdgDataDir) {
    const fs::path root = scenario::TempDir("install");
    const fs::path prefix = root / "prefix", xdg = root / "xdg", elsewhere = root / "cwd";
    // The working directory has to exist for the cd below; prefix and xdg are left for the install
    // and the game to create.
    fs::create_directories(elsewhere);
    int code = 0;
    std::string out = Shell("'" + std::string(QV_CMAKE) + "' --install '" + QV_BUILD_DIR + "' --prefix '" + prefix.string() +
                              "' --component game",
                          code);
    ASSERT_EQ(code, 0) << out;

    const fs::path game = prefix / "bin/quorvalin";
    ASSERT_TRUE(fs::exists(game)) << out;
    EXPECT_TRUE(fs::exists(prefix / "share/quorvalin/content/scenes/Splash.yaml"));
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps/quorvalin.png"));
    const std::string entry = Read(prefix / "share/applications/quorvalin.desktop");
    // The newline in each expected line pins its end: "Exec=quorvalin --x" would not match.
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=quorvalin\n", "Icon=quorvalin\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << entry;

    // A mark only the installed copy of the first scene has: the game must read the prefix's content.
    {
        // The appended item lands in whatever list ends the scene file, at a two-space indent. The
        // block closes the stream, so the line is on disk before the game starts.
        std::ofstream splash(prefix / "share/quorvalin/content/scenes/Splash.yaml", std::ios::app);
        splash << "  - name: InstalledCopy\n";
    }
    out = Shell("cd '" + elsewhere.string() + "' && env XDG_DATA_HOME='" + xdg.string() + "' '" + game.string() +
                  "' --headless --frames 5 --dump '" + (root / "dump.yaml").string() + "'",
              code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    auto splash = scenario::SceneObjects(YAML::LoadFile((root / "dump.yaml").string()), "Splash");
    EXPECT_TRUE(splash.count("InstalledCopy")) << "the game did not load its installed content\n" << out;

    EXPECT_TRUE(fs::exists(xdg / "quorvalin/prefs.db")) << out;
    EXPECT_TRUE(fs::exists(xdg / "quorvalin/Quorvalin.Data")) << "the save file";
    for (auto& f : fs::recursive_directory_iterator(prefix))
        EXPECT_NE(f.path().filename(), "prefs.db") << "player data under the prefix: " << f.path();
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written to the working directory";
}

}  // namespace
