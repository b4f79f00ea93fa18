#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/LineRenderer.h"
#include "engine/navigation/NavMesh.h"

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine

namespace game {

class PathTarget;

// The path guide: a flat line along the navmesh path from the hero to the current PathTarget,
// shown at pathAlpha for pathTime seconds and then faded out, optionally with a follower object
// that runs ahead along the path while the line is redrawn from the hero every frame.
class PathManager : public engine::Component {
public:
    // Designer fields: content sets them by these names, and PathManager.cpp registers each one.
    engine::Ref<engine::Transform> m_PlayerNode;  // path start: the hero (FindPath sets it too)
    engine::Ref<engine::Transform> m_TargetNode;  // path end for AssignPath()
    float pathOffset = 0;                         // units added to the height of every corner
    float pathWidth = 0;                          // units, line width at both ends
    float pathTime = 2;                           // seconds of scaled time at full opacity
    float pathAlpha = 0.5f;                       // the line's opacity when drawn, 0..1
    float followSpeed = 5;                        // units per second of the follower
    engine::Gradient GradientColor;               // line colours while the follower runs
    std::shared_ptr<engine::Material> pathMaterial;  // its "_Alpha" float is the opacity
    engine::LineTextureMode textreMode = engine::LineTextureMode::Stretch;
    bool hasFollowTrail = false;                  // whether FindPath starts the follower
    engine::Ref<engine::GameObject> followObject;  // the follower; its child particle system is the trail

    // The registered guide, or the first one in the loaded scenes (then registered).
    static PathManager* Instance();
    static void ResetInstance() { _instance.Reset(); }

    void Start() override { InitPath(); }

    void InitPath();
    void FindPath();
    void AssignPath(engine::Transform* source, engine::Transform* destination);
    void AssignPath();
    void DeletePath();

    // Read access for tools and tests.
    const std::vector<engine::Vec3>& pathCorners() const { return corners; }
    engine::LineRenderer* line() const { return pathLine.get(); }
    bool canFind() const { return canFindPath; }
    // The material every line of this guide draws with: a private copy of pathMaterial, so the
    // fade never writes into the shared asset.
    engine::Material* lineMaterial() const { return lineMaterial_.get(); }

private:
    engine::Routine ChangePathAlpha();
    engine::Routine FollowObject();
    void DrawPath(engine::Transform* source, engine::Transform* destination);  // AssignPath steps 1..4
    void SetAlpha(float a);

    std::vector<engine::Vec3> corners;  // current corners, raised by pathOffset
    engine::NavMeshPath path;           // the last calculated path (corners as found, not raised)
    engine::Ref<engine::LineRenderer> pathLine;  // on its own object "PathLine"
    bool canFindPath = true;
    engine::Ref<engine::ParticleSystem> pathTrail;
    std::vector<engine::Ref<PathTarget>> pathtargets;  // found by the last FindPath
    std::vector<engine::Vec3> lastFound_;  // corners of the last successful search, not raised
    std::shared_ptr<engine::Material> lineMaterial_;

    static inline engine::Ref<PathManager> _instance;
};

}  // namespace game
