#pragma once
// A small world for navigation tests: an engine with navigation installed and geometry helpers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"

namespace navtest {
using namespace engine;

// Settings that bake the small test worlds quickly and precisely.
inline NavMeshBuildSettings TestSettings() {
    NavMeshBuildSettings s;
    s.cellSize = 0.2f;
    s.cellHeight = 0.1f;
    s.tileSize = 64;
    return s;
}

// A 40 x 40 m floor at y = 0 centred on the origin.
inline NavGeometry Floor(float half = 20.0f, float y = 0.0f) {
    NavGeometry g;
    g.AppendQuad({-half, y, -half}, {half, y, half});
    return g;
}

// The floor with a wall along x = 0 from z = -15 to z = 15 (open at both ends).
inline NavGeometry FloorWithWall() {
    NavGeometry g = Floor();
    g.AppendBox({0, 1.5f, 0}, {1, 3, 30}, NavArea::kNotWalkable);
    return g;
}

// Two 10 x 10 m islands 10 m apart along x.
inline NavGeometry TwoIslands() {
    NavGeometry g;
    g.AppendQuad({-15, 0, -5}, {-5, 0, 5});
    g.AppendQuad({5, 0, -5}, {15, 0, 5});
    return g;
}

inline float PathLength(const std::vector<Vec3>& corners) {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
    return d;
}

class World : public ::testing::Test {
protected:
    World() : nav(InstallNavigation(engine)) {}

    void Bake(const NavGeometry& g, const NavMeshBuildSettings& s = TestSettings()) {
        auto r = NavMesh::Bake(g, s);
        ASSERT_TRUE(r.ok) << r.error;
    }

    NavMeshAgent* MakeAgent(const std::string& name, const Vec3& at) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform()->setPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Runs frames until done() holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Frame(kDt);
        }
        return done();
    }

    static constexpr float kDt = 1.0f / 60;
    Engine engine;
    NavMeshService& nav;
};

}  // namespace navtest
