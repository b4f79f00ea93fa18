#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

// Baked navmeshes on disk, one file per key ("navmesh-<key>.bin"), so an unchanged level loads
// its navmesh instead of baking it. Files are written whole (temporary file, then rename) and
// carry a checksum; a damaged file reads as damaged, never as a navmesh.
class NavMeshCache {
public:
    enum class Status { Loaded, Missing, Damaged };
    struct LoadResult {
        Status status = Status::Missing;
        NavMeshData data;
        std::string problem;  // what was wrong with a damaged file
    };

    // Hash of everything a bake depends on: the triangles, their areas, the settings that shape
    // the mesh (not the thread count) and the file format.
    static uint64_t Key(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
    static std::filesystem::path FileFor(const std::filesystem::path& dir, uint64_t key);

    static LoadResult Load(const std::filesystem::path& dir, uint64_t key);
    // False with a reason when the file cannot be written. Keeps the newest kKeep files.
    static bool Save(const std::filesystem::path& dir, uint64_t key, const NavMeshData& data, std::string* error);

    static constexpr int kKeep = 8;
};

// Whether one serialized tile is internally consistent: header, counts against its size, and
// the indices inside it. Checked before a cached tile reaches the path finder.
bool NavTileLooksSound(const uint8_t* bytes, size_t size);

}  // namespace engine
