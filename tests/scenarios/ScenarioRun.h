#pragma once
// Running the quorvalin executable from a test and reading its dump.
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "tests/common/MadeDirs.h"
#include <yaml-cpp/yaml.h>

namespace scenario {

inline const std::string kShipped = std::string(QV_SOURCE_DIR) + "/content";  // the shipped content
inline const std::string kInput = std::string(QV_TEST_DIR) + "/input";        // recorded input scripts

// How often part occurs in text, overlaps included.
inline size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct RunResult {
    int code = -1;    // the exit code; -1 when it did not exit normally
    std::string out;  // stdout and stderr together
};

// env: "NAME=value ..." set for this run only.
inline RunResult Quorvalin(const std::string& args, const std::string& env = "") {
    std::string cmd = (env.empty() ? "" : env + " ") + std::string(QV_GAME_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A fresh folder per process and name (ctest runs the cases in parallel).
inline std::string TempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("qv-scenario-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    test::MadeDirs::Remember(d);
    return d.string();
}

// The objects of one scene of a dump, by path.
inline std::map<std::string, YAML::Node> SceneObjects(const YAML::Node& dump, const std::string& scene) {
    std::map<std::string, YAML::Node> objects;
    for (auto s : dump["scenes"])
        if (s["name"].as<std::string>() == scene)
            for (YAML::Node o : s["objects"]) objects.emplace(o["path"].as<std::string>(), o);
    return objects;
}

// The designer fields of an object's first component of a type.
inline YAML::Node Fields(const YAML::Node& object, const std::string& type) {
    for (auto c : object["components"])
        if (c["type"].as<std::string>() == type) return c["fields"];
    return YAML::Node();
}

// A stored preference of a finished run (0 when absent, -1 when the store cannot be read).
inline int StoredPref(const std::string& dataDir, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2((dataDir + "/prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace scenario
