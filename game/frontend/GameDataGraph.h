#pragma once
#include <string>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameData.h"

// The save record as an MS-NRBF object graph: class and member names as the file lists them,
// members in declaration order, Int32 and Boolean members, strings, arrays of records as
// single-dimension arrays of the class ("EpisodeData[]" member type).
namespace game {

// The library recorded for every record class.
inline constexpr char kSaveLibraryName[] = "Quorvalin, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

engine::nrbf::Graph GameDataToGraph(const GameData& data);

enum class GraphRead {
    Ok,           // out holds the record
    NotGameData,  // the root is some other object; not an error
    Malformed,    // a GameData of the wrong shape; error holds one line
};

// Maps a decoded graph onto the records. Only the record classes with exactly their member lists
// and types are accepted (any library name); no type is made from a name in the graph. A record
// or array referenced twice (shared or cyclic) is a wrong shape; a null string reads as empty.
GraphRead GameDataFromGraph(const engine::nrbf::Graph& graph, GameData& out, std::string& error);

}  // namespace game
