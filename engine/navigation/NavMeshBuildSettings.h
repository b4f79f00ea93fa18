#pragma once
#include <string>

namespace engine {

// How walkable geometry is voxelised into a navmesh, and the agent it is carved for.
// Lengths in metres, angles in degrees, areas in square metres.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;   // walls and ledges are kept this far from the mesh edge
    float agentHeight = 2.0f;   // minimum clearance under ceilings
    float maxClimb = 0.4f;      // highest step an agent walks up
    float maxSlope = 45.0f;     // steepest walkable incline, 0..90
    float cellSize = 0.2f;      // horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.1f;    // vertical voxel size
    int tileSize = 128;         // tile width in cells (16..1024); tiles bake in parallel
    float minRegionArea = 2.0f;  // smaller isolated patches are dropped
    float detailSampleDistance = 1.2f;  // spacing of height samples on polygons (0 = none)
    float detailSampleMaxError = 0.1f;  // allowed height error of the detail mesh
    int threads = 0;            // bake worker threads; 0 = one per hardware thread

    // Empty when usable; otherwise what is wrong ("cellSize must be above 0").
    std::string Validate() const;
};

}  // namespace engine
