#include "engine/platform/Prefs.h"

#include <sqlite3.h>

#include <cassert>

#include "engine/core/Log.h"

namespace engine {

struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    std::string file;

    void Report(const char* what) const {
        Log::Error(std::string("Preferences (") + file + "): " + what + ": " + (db ? sqlite3_errmsg(db) : "not open"));
    }
    bool Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            Log::Error(std::string("Preferences (") + file + "): " + (err ? err : "error"));
            sqlite3_free(err);
            return false;
        }
        return true;
    }
};

PrefsStore::PrefsStore(const std::string& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    if (sqlite3_open_v2(file.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        impl_->Report("cannot open");
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        return;
    }
    sqlite3_busy_timeout(impl_->db, 2000);
    // WAL with NORMAL sync survives a killed process; only a power cut may lose the last writes.
    impl_->Exec("PRAGMA journal_mode=WAL");
    impl_->Exec("PRAGMA synchronous=NORMAL");
    impl_->Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    sqlite3_prepare_v2(impl_->db, "SELECT value FROM prefs WHERE key = ?1", -1, &impl_->get, nullptr);
    sqlite3_prepare_v2(impl_->db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &impl_->set, nullptr);
    sqlite3_prepare_v2(impl_->db, "DELETE FROM prefs WHERE key = ?1", -1, &impl_->del, nullptr);
    if (!impl_->get || !impl_->set || !impl_->del) impl_->Report("cannot prepare statements");
}

PrefsStore::~PrefsStore() {
    sqlite3_finalize(impl_->get);
    sqlite3_finalize(impl_->set);
    sqlite3_finalize(impl_->del);
    if (impl_->db) sqlite3_close(impl_->db);
}

bool PrefsStore::ok() const { return impl_->db && impl_->get && impl_->set && impl_->del; }

int PrefsStore::GetInt(const std::string& key, int fallback) const {
    if (!ok()) return fallback;
    sqlite3_stmt* s = impl_->get;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int out = fallback;
    if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int(s, 0);
    sqlite3_reset(s);
    return out;
}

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
    if (sqlite3_step(s) != SQLITE_DONE) impl_->Report("cannot store a preference");
    sqlite3_reset(s);
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (!ok()) return;
    sqlite3_stmt* s = impl_->del;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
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

PrefsStore* Writing() {
    assert(Engine::HasCurrent() && "preferences are written through an engine");
    return Engine::HasCurrent() ? &Prefs::Of(Engine::Current()) : nullptr;
}

}  // namespace

PrefsStore& Prefs::Of(Engine& engine) {
    auto& state = engine.AddService<PrefsState>();
    if (!state.store) state.store = std::make_unique<PrefsStore>(":memory:");
    return *state.store;
}

bool Prefs::Open(const std::string& file) {
    assert(Engine::HasCurrent() && "preferences are opened for an engine");
    if (!Engine::HasCurrent()) return false;
    auto store = std::make_unique<PrefsStore>(file);
    const bool ok = store->ok();
    Engine::Current().AddService<PrefsState>().store = std::move(store);
    return ok;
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
