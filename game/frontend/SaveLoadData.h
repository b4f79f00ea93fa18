#pragma once
#include <optional>
#include <string>

#include "game/frontend/GameData.h"

namespace game {

// The save file: one GameData as an MS-NRBF stream, "Quorvalin.Data" directly in the data directory.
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
    };

    static std::string FilePath();
    // Replaces the file as a whole (see AtomicFile::Write); false with one error line on failure.
    static bool SaveData(const GameData& data);
    // The file's record, or none (see Status for what is logged).
    static std::optional<GameData> LoadData() { return Load().data; }
    static Result Load();
    static bool FileCheck();
};

}  // namespace game
