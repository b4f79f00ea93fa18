/*
 * Forwards the static NavMesh calls to the current engine's NavMeshService, looked up anew on each
 * call, so no navmesh state is kept here. Without a service, each call falls back to a neutral
 * result.
 */
#include "engine/navigation/NavMesh.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"

namespace engine {
namespace {
// A missing engine or service stops debug builds at the assert; with NDEBUG the caller gets null
// and must check it.
NavMeshService* Service() {
    NavMeshService* s = Engine::HasCurrent() ? Engine::Current().GetService<NavMeshService>() : nullptr;
    assert(s && "NavMesh needs InstallNavigation");
    return s;
}
}  // namespace

NavMeshBakeResult NavMesh::Bake() {
    auto* s = Service();
    return s ? s->BakeScenes() : NavMeshBakeResult{};
}

NavMeshBakeResult NavMesh::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
    auto* s = Service();
    return s ? s->Bake(geometry, settings) : NavMeshBakeResult{};
}

void NavMesh::Clear() {
    if (auto* s = Service()) s->Clear();
}

bool NavMesh::HasData() {
    auto* s = Service();
    return s && s->HasData();
}

void NavMesh::SetCacheDirectory(const std::filesystem::path& dir) {
    if (auto* s = Service()) s->SetCacheDirectory(dir);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    auto* s = Service();
    if (!s) {
        // Callers may reuse a path, so old corners must not outlive a failed query.
        path.Clear();
        return false;
    }
    return s->CalculatePath(from, to, areaMask, path);
}

bool NavMesh::SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance, int areaMask) {
    auto* s = Service();
    if (!s) {
        hit = {};
        return false;
    }
    return s->SamplePosition(position, hit, maxDistance, areaMask);
}

bool NavMesh::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) {
    auto* s = Service();
    if (!s) {
        hit = {};
        // True means blocked: with hit cleared, this reads the same as a start off the navmesh.
        return true;
    }
    return s->Raycast(from, to, hit, areaMask);
}

Vec3 NavMesh::MoveAlongSurface(const Vec3& from, const Vec3& to, int areaMask) {
    auto* s = Service();
    // Without a navmesh service the walker stays where it is.
    return s ? s->MoveAlongSurface(from, to, areaMask) : from;
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (auto* s = Service()) s->SetAreaCost(area, cost);
}

float NavMesh::GetAreaCost(int area) {
    auto* s = Service();
    // 1 is the default multiplier, so costs stay unscaled.
    return s ? s->GetAreaCost(area) : 1.0f;
}

namespace {
// The numbers must match the declaration order of NavMeshPathStatus, which assigns its values
// implicitly from 0.
const TypeRegistrar registrar(kNavigationTypes, "NavMeshPathStatus", [](TypeRegistry& r) {
    r.Enum<NavMeshPathStatus>("NavMeshPathStatus",
                              {{"PathComplete", 0}, {"PathPartial", 1}, {"PathInvalid", 2}});
});
}  // namespace

}  // namespace engine
