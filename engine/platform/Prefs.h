#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// Integer preferences by key in SQLite: every write goes to disk at once (WAL), so a crash or a
// kill loses nothing already set. An absent key reads 0 (or the given default).
class PrefsStore {
public:
    // ":memory:" for a store that lives only as long as the process.
    explicit PrefsStore(const std::string& file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool ok() const;
    // The file is not a database or fails SQLite's quick check (nothing logged): Prefs::Open moves
    // it aside. Any other failure to open is one error line.
    bool damaged() const;
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::vector<std::pair<std::string, int>> All() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The current engine's store: in memory until Open (the app opens prefs.db in the data
// directory), so a fresh engine starts with no preferences. With no engine the reads give the
// fallback and the writes assert.
class Prefs {
public:
    // Replaces the current engine's store with the file's; false (one error line) if it cannot open.
    // A damaged file is moved aside to "<file>.damaged" (then ".damaged.1", ...; its -wal and -shm
    // beside it), kept for a bug report, and the game starts with defaults after one warning.
    static bool Open(const std::string& file);
    static PrefsStore& Of(Engine& engine);       // created in memory on first use
    static PrefsStore& Store() { return Of(Engine::Current()); }
    static int GetInt(const std::string& key, int fallback = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace engine
