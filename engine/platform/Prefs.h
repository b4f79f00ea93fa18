#pragma once
#include <memory>
#include <string>
#include <vector>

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

// The game's store (opened by the app in the data directory; in memory until then).
class Prefs {
public:
    // A damaged file is moved aside to "<file>.damaged" (then ".damaged.1", ...; its -wal and -shm
    // beside it), kept for a bug report, and the game starts with defaults after one warning.
    static void Open(const std::string& file);
    static void UseMemory();
    static PrefsStore& Store();
    static int GetInt(const std::string& key, int fallback = 0) { return Store().GetInt(key, fallback); }
    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace engine
