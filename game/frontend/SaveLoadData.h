#pragma once
#include <optional>
#include <string>

#include "game/frontend/GameData.h"

namespace game {

// The save file: one GameData as an MS-NRBF stream, "Quorvalin.Data" directly in the data directory.
// Beside it, "Quorvalin.Data.bak" holds the last good record before the current one: a damaged or
// missing main file is loaded from there.
class SaveLoadData {
public:
    static constexpr const char* fileName = "Quorvalin.Data";

    enum class Status {
        Loaded,       // data holds the file's record
        NoFile,       // logged "No File Found"
        NotGameData,  // the file's root is another object; nothing logged
        Unreadable,   // the file could not be read or decoded; one error line logged
    };
    struct Result {
        Status status = Status::NoFile;
        std::optional<GameData> data;
        bool fromBackup = false;  // Loaded from the backup (one warning logged)
    };

    static std::string FilePath();
    static std::string BackupPath();
    // Replaces the file as a whole (see AtomicFile::Write), first keeping it as the backup when it
    // holds a good record; false with one error line on failure.
    static bool SaveData(const GameData& data);
    // The file's record, else the backup's when the file is damaged or missing, or none (see Status).
    static std::optional<GameData> LoadData() { return Load().data; }
    static Result Load();
    static bool FileCheck();  // the file or its backup exists
};

}  // namespace game
