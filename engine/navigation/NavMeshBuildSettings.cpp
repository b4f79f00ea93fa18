/*
 * Checks the bake settings one by one and returns a message for the first that is out of range, or
 * an empty string when all pass.
 */
#include "engine/navigation/NavMeshBuildSettings.h"

#include <cmath>

namespace engine {

std::string NavMeshBuildSettings::Validate() const {
    // The finite test matters because infinity is above 0, and a NaN would slip through the range
    // tests below, where comparisons such as v < 0 are false for it.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(cellSize)) return "cellSize must be above 0";
    if (!positive(cellHeight)) return "cellHeight must be above 0";
    if (!positive(agentHeight)) return "agentHeight must be above 0";
    if (!std::isfinite(agentRadius) || agentRadius < 0) return "agentRadius must be 0 or more";
    if (!std::isfinite(maxClimb) || maxClimb < 0) return "maxClimb must be 0 or more";
    if (!std::isfinite(maxSlope) || maxSlope < 0 || maxSlope > 90) return "maxSlope must be between 0 and 90";
    if (tileSize < 16 || tileSize > 1024) return "tileSize must be between 16 and 1024";
    if (!std::isfinite(minRegionArea) || minRegionArea < 0) return "minRegionArea must be 0 or more";
    if (!std::isfinite(detailSampleDistance) || detailSampleDistance < 0) return "detailSampleDistance must be 0 or more";
    if (!std::isfinite(detailSampleMaxError) || detailSampleMaxError < 0) return "detailSampleMaxError must be 0 or more";
    if (threads < 0) return "threads must be 0 or more";
    return {};
}

}  // namespace engine
