#pragma once
#include <string>

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

// Voxelises triangle soup into navmesh tiles. Pure: no engine state, safe on any thread.
class NavMeshBuilder {
public:
    struct Result {
        bool ok = false;     // false: error says why (bad settings, mesh too large)
        std::string error;
        NavMeshData data;    // empty when nothing is walkable
        int tilesBuilt = 0;  // tiles that went through voxelisation
    };
    // Triangles with bad indices or non-finite corners are ignored.
    static Result Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
};

}  // namespace engine
