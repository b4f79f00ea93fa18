/*
 * Writes the game record to disk and reads it back, falling back on a backup copy. Saving goes
 * from record to graph to bytes, and loading runs the same path in reverse inside ReadRecord. Load
 * applies ReadRecord to the main file and then the backup, while SaveData uses it to judge whether
 * the existing file deserves to become the backup. ReadRecord logs nothing itself, so its callers
 * choose between a warning and an error.
 */
#include "game/frontend/SaveLoadData.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/serialization/Nrbf.h"
#include "game/frontend/AtomicFile.h"
#include "game/frontend/GameDataGraph.h"

namespace game {

using engine::Log;

namespace {

// One file read and decoded; the error is the line to log, not yet logged.
struct Attempt {
    AtomicFile::ReadStatus read = AtomicFile::ReadStatus::Missing;
    SaveLoadData::Status status = SaveLoadData::Status::NoFile;
    std::optional<GameData> data;
    std::string error;
};

Attempt ReadRecord(const std::string& path) {
    using Status = SaveLoadData::Status;
    const engine::nrbf::DecodeLimits limits;
    std::vector<uint8_t> bytes;
    Attempt a;
    std::string error;
    // The decoder's own input limit also bounds the file read, so both steps agree on the largest
    // input.
    a.read = AtomicFile::Read(path, limits.maxInput, bytes, error);
    switch (a.read) {
        case AtomicFile::ReadStatus::Missing: a.status = Status::NoFile; return a;
        case AtomicFile::ReadStatus::Failed:
            a.status = Status::Unreadable;
            a.error = "Could not load the game data: " + error;
            return a;
        case AtomicFile::ReadStatus::Ok: break;
    }
    engine::nrbf::Graph graph;
    // Set ahead of decoding as the presumed outcome: the decode failure and the Malformed case
    // then only fill in the error text.
    a.status = Status::Unreadable;
    if (!engine::nrbf::Decode(bytes, graph, error, limits)) {
        a.error = "Could not load the game data from " + path + ": " + error;
        return a;
    }
    GameData data;
    switch (GameDataFromGraph(graph, data, error)) {
        case GraphRead::Ok:
            a.status = Status::Loaded;
            a.data = std::move(data);
            break;
        case GraphRead::NotGameData: a.status = Status::NotGameData; break;
        case GraphRead::Malformed: a.error = "Could not load the game data from " + path + ": " + error; break;
    }
    return a;
}

}  // namespace

std::string SaveLoadData::FilePath() { return engine::DataDir::File(fileName); }
std::string SaveLoadData::BackupPath() { return FilePath() + ".bak"; }

bool SaveLoadData::SaveData(const GameData& data) {
    // Encoding finishes before the old file is touched, so an exception here leaves both files as
    // they were.
    const std::vector<uint8_t> bytes = engine::nrbf::Encode(GameDataToGraph(data));
    const std::string path = FilePath();
    // A good record being replaced becomes the backup; a damaged one is dropped and the backup
    // kept, so the backup is always the last good save. Between the two steps a crash leaves no
    // file and the backup holds the last finished save.
    if (ReadRecord(path).status == Status::Loaded) {
        std::error_code ec;
        std::filesystem::rename(path, BackupPath(), ec);
        // A failed rename costs only the new backup; the save still goes ahead.
        if (ec) Log::Warning("Could not keep the backup " + BackupPath() + ": " + ec.message());
    }
    std::string error;
    if (AtomicFile::Write(path, bytes, error)) return true;
    Log::Error("Could not save the game data: " + error);
    return false;
}

SaveLoadData::Result SaveLoadData::Load() {
    Attempt main = ReadRecord(FilePath());
    // A file holding some other object is returned as it is, without trying the backup. Only a
    // missing or unreadable main file goes further.
    if (main.status == Status::Loaded || main.status == Status::NotGameData) return {main.status, std::move(main.data)};
    Attempt backup = ReadRecord(BackupPath());
    if (backup.status == Status::Loaded) {
        Log::Warning((main.status == Status::NoFile ? "The save file " + FilePath() + " is missing"
                                                    : main.error) +
                     "; loaded the backup " + BackupPath());
        return {Status::Loaded, std::move(backup.data), true};
    }
    Log::Error(main.status == Status::NoFile ? "No File Found" : main.error);
    // The status describes the main file, even if the backup failed for another reason: main
    // missing and backup damaged gives NoFile.
    return {main.status, {}};
}

// Tests existence only, so Load can still come back without a record after this returns true.
bool SaveLoadData::FileCheck() { return AtomicFile::Exists(FilePath()) || AtomicFile::Exists(BackupPath()); }

}  // namespace game
