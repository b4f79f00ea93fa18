#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A baked navmesh: the tile grid and each tile's serialized polygons, ready to hand to the
// runtime or to write to the cache. Tiles are ordered by row, then column.
struct NavMeshData {
    struct Tile {
        int x = 0, y = 0;            // tile column and row in the grid
        std::vector<uint8_t> bytes;  // one runtime tile as the path finder stores it
    };
    Vec3 origin{0.0f};        // world position of the grid's corner (min x, min y, min z)
    float tileWidth = 0;      // metres along x and z
    int maxTiles = 0;         // capacity of the grid (a power of two)
    int maxPolysPerTile = 0;  // a power of two
    int polygonCount = 0;     // over all tiles
    std::vector<Tile> tiles;

    bool empty() const { return tiles.empty(); }
};

}  // namespace engine
