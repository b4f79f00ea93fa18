#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

class NavMeshAgent;

// One engine's navmesh, path queries and crowd of agents. Created by InstallNavigation.
// Agents move in FramePhase::Animation at order -100: after Update and routines, before animators,
// so game code sets destinations in Update and reads the resulting velocity the next frame.
class NavMeshService : public EngineService {
public:
    explicit NavMeshService(Engine& engine);
    ~NavMeshService() override;

    NavMeshBakeResult BakeScenes();
    NavMeshBakeResult Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
    void Clear();
    bool HasData() const;
    void SetCacheDirectory(const std::filesystem::path& dir);
    const std::filesystem::path& cacheDirectory() const;

    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    bool SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance, int areaMask);
    bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask);
    Vec3 MoveAlongSurface(const Vec3& from, const Vec3& to, int areaMask);
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;

    // Frame hooks (InstallNavigation adds them).
    void CheckScenes();          // bakes again when the loaded scenes changed and a bake setting exists
    // A bake setting was switched on or off (e.g. an environment's root activated after its load):
    // the next scene check decides again, even though the set of scenes is the same.
    void BakeSettingsChanged() { bakeSettingsChanged_ = true; }
    void UpdateAgents(float dt); // moves every agent one step of dt seconds

    // Agent plumbing, used by NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vec3& target);
    bool Warp(NavMeshAgent& agent, const Vec3& position);
    void ResetPath(NavMeshAgent& agent);
    float RemainingDistance(const NavMeshAgent& agent);
    void SetNextPosition(NavMeshAgent& agent, const Vec3& position);

    int crowdCapacity() const;  // agents the crowd holds before it grows

private:
    bool bakeSettingsChanged_ = false;
    NavMeshBakeResult BakeLoadedScenes(bool automatic);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
