/*
 * Keeps integer settings in an SQLite table, with the store held as a service of the engine. The
 * static Prefs calls find the current engine's PrefsStore through PrefsState, and the store runs a
 * prepared statement for the key. Reads create no store; the first write makes one in memory
 * unless Open has already put a file's store there. Open has the file checked first: a damaged one
 * is closed, renamed and replaced by a new one, or by an in-memory store if the rename fails. A
 * store that could not be set up answers reads with the fallback and ignores writes.
 */
#include "engine/platform/Prefs.h"

#include <filesystem>

#include <sqlite3.h>

#include <cassert>

#include "engine/core/Log.h"

namespace engine {

// Holds the connection and the three statements that are prepared once and reused for the life of
// the store. A failed or damaged open leaves statements null, which is what ok() tests.
struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    std::string file;
    bool opening = true;   // failures while opening are kept in openError, not logged
    bool damaged = false;
    std::string openError;

    // Extended result codes keep the primary code in their low byte, so the mask catches the
    // variants too: 267 & 0xff is 11, SQLITE_CORRUPT.
    static bool IsDamage(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
    void Fail(const std::string& what, int code) {
        const std::string line = "Preferences (" + file + "): " + what;
        if (!opening) {
            Log::Error(line);
            return;
        }
        if (IsDamage(code)) damaged = true;
        // Only the first failure is kept, since later ones are often just its consequences.
        if (openError.empty()) openError = line;
    }
    // Call it straight after the failing call: SQLite remembers only the latest error of a
    // connection. Without a connection the code is 0, which does not count as damage.
    void Report(const char* what) { Fail(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "not open"), db ? sqlite3_extended_errcode(db) : 0); }
    bool Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            Fail(err ? err : "error", sqlite3_extended_errcode(db));
            // SQLite allocated the message, so it goes back through sqlite3_free, after Fail has
            // copied it into its own string.
            sqlite3_free(err);
            return false;
        }
        return true;
    }
    // SQLite's quick check: false when the file is damaged past its header.
    bool QuickCheck() {
        sqlite3_stmt* s = nullptr;
        // A healthy file gives one row reading "ok"; a failed prepare, a failed step or a first
        // row with other text makes the result false.
        bool fine = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        // Taken before the finalize, because later calls on the connection may replace the code.
        const int code = sqlite3_extended_errcode(db);
        sqlite3_finalize(s);
        if (!fine) {
            // Set directly: when the check itself runs and reports problems as rows, there is no
            // corruption code for Fail to recognise.
            damaged = true;
            Fail(std::string("quick check failed: ") + sqlite3_errstr(code), code);
        }
        return fine;
    }
};

PrefsStore::PrefsStore(const std::string& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    // NOMUTEX drops SQLite's own lock on the connection, so two threads must not use one store at
    // the same time.
    if (sqlite3_open_v2(file.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        impl_->Report("cannot open");
        Log::Error(impl_->openError);
        // A failed open usually still hands back a connection; it supplies the error text above
        // and has to be closed.
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        impl_->opening = false;
        return;
    }
    // Waits up to two seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(impl_->db, 2000);
    // WAL with NORMAL sync survives a killed process; only a power cut may lose the last writes.
    impl_->Exec("PRAGMA journal_mode=WAL");
    impl_->Exec("PRAGMA synchronous=NORMAL");
    impl_->Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    // Keys and values are bound as parameters, so quotes in a key need no escaping. A failed
    // prepare leaves its pointer null.
    sqlite3_prepare_v2(impl_->db, "SELECT value FROM prefs WHERE key = ?1", -1, &impl_->get, nullptr);
    sqlite3_prepare_v2(impl_->db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &impl_->set, nullptr);
    sqlite3_prepare_v2(impl_->db, "DELETE FROM prefs WHERE key = ?1", -1, &impl_->del, nullptr);
    // The quick check runs only once the statements exist, and a new in-memory database has no
    // file to check.
    if (!impl_->get || !impl_->set || !impl_->del) impl_->Report("cannot prepare statements");
    else if (file != ":memory:") impl_->QuickCheck();
    if (impl_->damaged) {
        // Unusable: Prefs::Open moves the file aside; nothing may be read from or written to it.
        sqlite3_finalize(impl_->get);
        sqlite3_finalize(impl_->set);
        sqlite3_finalize(impl_->del);
        impl_->get = impl_->set = impl_->del = nullptr;
    } else if (!impl_->openError.empty()) {
        Log::Error(impl_->openError);
    }
    // From here on Fail logs at once instead of collecting into openError.
    impl_->opening = false;
}

PrefsStore::~PrefsStore() {
    // Statements go before the connection, since sqlite3_close refuses to close while any are
    // left. Finalizing a null one does nothing.
    sqlite3_finalize(impl_->get);
    sqlite3_finalize(impl_->set);
    sqlite3_finalize(impl_->del);
    if (impl_->db) sqlite3_close(impl_->db);
}

bool PrefsStore::ok() const { return impl_->db && impl_->get && impl_->set && impl_->del; }
bool PrefsStore::damaged() const { return impl_->damaged; }

int PrefsStore::GetInt(const std::string& key, int fallback) const {
    if (!ok()) return fallback;
    sqlite3_stmt* s = impl_->get;
    // A statement must be reset before new values are bound, or the bind is refused.
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int out = fallback;
    if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int(s, 0);
    // Ends the read now; a statement left on its row would keep a read transaction open.
    sqlite3_reset(s);
    return out;
}

// Tells a stored value from a fallback: a key stored as 0 gives true here, while GetInt returns 0
// whether it exists or not.
bool PrefsStore::HasKey(const std::string& key) const {
    if (!ok()) return false;
    sqlite3_stmt* s = impl_->get;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    return found;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    if (!ok()) return;
    sqlite3_stmt* s = impl_->set;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, value);
    // Outside a transaction each step commits on its own, so the value is stored when SQLITE_DONE
    // comes back.
    if (sqlite3_step(s) != SQLITE_DONE) impl_->Report("cannot store a preference");
    sqlite3_reset(s);
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (!ok()) return;
    sqlite3_stmt* s = impl_->del;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    // Deleting an absent key also ends in SQLITE_DONE, so it is not reported.
    if (sqlite3_step(s) != SQLITE_DONE) impl_->Report("cannot delete a preference");
    sqlite3_reset(s);
}

void PrefsStore::DeleteAll() {
    if (ok()) impl_->Exec("DELETE FROM prefs");
}

std::vector<std::pair<std::string, int>> PrefsStore::All() const {
    std::vector<std::pair<std::string, int>> out;
    if (!ok()) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(impl_->db, "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr);
    // A failed prepare leaves s null, and the result is then empty.
    while (s && sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1));
    sqlite3_finalize(s);
    return out;
}

namespace {

struct PrefsState : EngineService {
    std::unique_ptr<PrefsStore> store;  // in memory once first written, unless opened from a file
};

// The current engine's store for a read; none without an engine.
const PrefsStore* Reading() {
    const PrefsState* s = Engine::HasCurrent() ? Engine::Current().GetService<PrefsState>() : nullptr;
    return s ? s->store.get() : nullptr;
}

// Where asserts are compiled out, a write without an engine gets null here and is dropped.
PrefsStore* Writing() {
    assert(Engine::HasCurrent() && "preferences are written through an engine");
    return Engine::HasCurrent() ? &Prefs::Of(Engine::Current()) : nullptr;
}

}  // namespace

PrefsStore& Prefs::Of(Engine& engine) {
    auto& state = engine.AddService<PrefsState>();
    // Created only while the state has no store, so one placed by Open is kept.
    if (!state.store) state.store = std::make_unique<PrefsStore>(":memory:");
    return *state.store;
}
namespace {

// Moves file (and its -wal and -shm) to the first free "<file>.damaged[.N]"; that name, or "" on failure.
std::string MoveAside(const std::string& file, std::string& error) {
    std::error_code ec;
    std::string aside;
    for (int n = 0; n < 1000; ++n) {
        aside = file + ".damaged";
        if (n) aside.append(1, '.').append(std::to_string(n));
        // The -wal name is tested too, so a leftover log never ends up beside a different
        // database. With "prefs.db.damaged" taken, the next try is "prefs.db.damaged.1".
        if (!std::filesystem::exists(aside, ec) && !std::filesystem::exists(aside + "-wal", ec)) break;
    }
    for (const char* ext : {"", "-wal", "-shm"}) {
        if (!std::filesystem::exists(file + ext, ec)) continue;
        std::filesystem::rename(file + ext, aside + ext, ec);
        // The database goes first, and only its failure stops the move, before its side files are
        // touched. A side file that cannot be renamed is passed over.
        if (ec && *ext == '\0') {
            error = ec.message();
            return {};
        }
    }
    return aside;
}

}  // namespace


bool Prefs::Open(const std::string& file) {
    assert(Engine::HasCurrent() && "preferences are opened for an engine");
    if (!Engine::HasCurrent()) return false;
    auto& state = Engine::Current().AddService<PrefsState>();
    state.store = std::make_unique<PrefsStore>(file);
    if (state.store->damaged()) {
        state.store.reset();  // closes the damaged file before it moves
        std::string error;
        const std::string aside = MoveAside(file, error);
        if (aside.empty()) {
            Log::Error("Preferences (" + file + ") are damaged and cannot be moved aside: " + error);
            state.store = std::make_unique<PrefsStore>(":memory:");  // the game still starts, with defaults
            return true;
        }
        state.store = std::make_unique<PrefsStore>(file);
        Log::Warning("Preferences (" + file + ") were damaged: kept as " + aside + "; starting with default settings");
    }
    // Tells whether the file's store works; the in-memory way out above returns true because
    // preferences are usable for this run.
    return state.store->ok();
}

int Prefs::GetInt(const std::string& key, int fallback) {
    const PrefsStore* s = Reading();
    return s ? s->GetInt(key, fallback) : fallback;
}
bool Prefs::HasKey(const std::string& key) {
    const PrefsStore* s = Reading();
    return s && s->HasKey(key);
}
void Prefs::SetInt(const std::string& key, int value) {
    if (auto* s = Writing()) s->SetInt(key, value);
}
void Prefs::DeleteKey(const std::string& key) {
    if (auto* s = Writing()) s->DeleteKey(key);
}
void Prefs::DeleteAll() {
    if (auto* s = Writing()) s->DeleteAll();
}

}  // namespace engine
