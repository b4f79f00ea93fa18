#pragma once
// Mapping between NavArea numbers and the area ids and flags stored on navmesh polygons.
// Voxel area 0 means "not walkable", so walkable area a is stored as a + 1; polygon flags carry
// bit a, which path queries test against their area mask.
#include <cstdint>

#include "engine/navigation/NavGeometry.h"

namespace engine {

inline unsigned char RecastAreaOf(int navArea) {
    if (navArea == NavArea::kNotWalkable || navArea < 0 || navArea >= NavArea::kCount) return 0;
    return static_cast<unsigned char>(navArea + 1);
}
inline int NavAreaOf(unsigned char recastArea) { return recastArea == 0 ? NavArea::kNotWalkable : recastArea - 1; }
inline unsigned short PolyFlagsOf(unsigned char recastArea) {
    return recastArea == 0 ? 0 : static_cast<unsigned short>(1u << (recastArea - 1));
}

}  // namespace engine
