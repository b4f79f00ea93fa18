#include "game/frontend/SaveLoadData.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/serialization/Nrbf.h"
#include "game/frontend/AtomicFile.h"
#include "game/frontend/GameDataGraph.h"

namespace game {

using engine::Log;

std::string SaveLoadData::FilePath() { return engine::DataDir::File(fileName); }

bool SaveLoadData::SaveData(const GameData& data) {
    const std::vector<uint8_t> bytes = engine::nrbf::Encode(GameDataToGraph(data));
    std::string error;
    if (AtomicFile::Write(FilePath(), bytes, error)) return true;
    Log::Error("Could not save the game data: " + error);
    return false;
}

SaveLoadData::Result SaveLoadData::Load() {
    const std::string path = FilePath();
    const engine::nrbf::DecodeLimits limits;
    std::vector<uint8_t> bytes;
    std::string error;
    switch (AtomicFile::Read(path, limits.maxInput, bytes, error)) {
        case AtomicFile::ReadStatus::Missing: Log::Error("No File Found"); return {Status::NoFile, {}};
        case AtomicFile::ReadStatus::Failed: Log::Error("Could not load the game data: " + error); return {Status::Unreadable, {}};
        case AtomicFile::ReadStatus::Ok: break;
    }
    engine::nrbf::Graph graph;
    if (!engine::nrbf::Decode(bytes, graph, error, limits)) {
        Log::Error("Could not load the game data from " + path + ": " + error);
        return {Status::Unreadable, {}};
    }
    GameData data;
    switch (GameDataFromGraph(graph, data, error)) {
        case GraphRead::Ok: return {Status::Loaded, std::move(data)};
        case GraphRead::NotGameData: return {Status::NotGameData, {}};
        case GraphRead::Malformed: Log::Error("Could not load the game data from " + path + ": " + error); break;
    }
    return {Status::Unreadable, {}};
}

bool SaveLoadData::FileCheck() { return AtomicFile::Exists(FilePath()); }

}  // namespace game
