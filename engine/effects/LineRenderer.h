#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/effects/Gradient.h"

namespace engine {

class Material;

// How the material's texture runs along the line (u coordinate).
enum class LineTextureMode {
    Stretch,               // once over the whole line: u = 0..1
    Tile,                  // repeats every world unit of length: u = distance
    DistributePerSegment,  // once over the line, each segment an equal share: u = i / segments
    RepeatPerSegment,      // once per segment: u = i
};
// Which way the strip faces: the camera, or the object's own +Z axis (a line lying flat).
enum class LineAlignment { View, TransformZ };
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// One corner of the strip the renderer draws: two per line point, left then right.
struct LineVertex {
    Vec3 position{0.0f};  // world space
    Color color{1, 1, 1, 1};
    Vec2 uv{0.0f};
};

// A polyline drawn as a flat strip with widths and a colour ramp from start to end.
class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;   // world space, or the object's local space without useWorldSpace
    float startWidth = 1.0f;       // units, at the first point
    float endWidth = 1.0f;         // units, at the last point
    float widthMultiplier = 1.0f;  // scales both widths
    Gradient colorGradient;        // over the line's length; empty = opaque white
    std::shared_ptr<Material> material;
    bool loop = false;             // joins the last point back to the first
    bool useWorldSpace = true;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int numCornerVertices = 0;     // rounding the renderer may add at joints
    int numCapVertices = 0;        // rounding at the ends

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n);              // new points start at the origin
    void SetPosition(int index, const Vec3& p);  // out of range: one warning, nothing changes
    Vec3 GetPosition(int index) const;           // out of range: one warning and the origin
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    void SetColors(const Color& start, const Color& end) { colorGradient = Gradient::Between(start, end); }

    float WidthAt(float t) const;  // t = 0..1 along the length
    Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
    std::vector<Vec3> WorldPositions() const;  // with the closing point when looping
    float Length() const;                      // world units, closing segment included
    // The triangle strip for this frame, in world space. viewPoint is the camera position, used
    // by View alignment. Fewer than two points give no vertices.
    void BuildStrip(const Vec3& viewPoint, std::vector<LineVertex>& out) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EffectsWorld;
    int worldSlot_ = -1;
};

}  // namespace engine
