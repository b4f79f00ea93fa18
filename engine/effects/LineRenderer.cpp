/*
 * Turns a list of points into the camera-facing or flat triangle strip that draws a line. The data
 * flows one way: the stored points become world-space points, with a closing point added for a
 * loop, and both the length and the strip are computed from that same list. BuildStrip then widens
 * each point sideways and samples width and colour by the distance covered so far. The strip is
 * rebuilt from the current fields on each call, so edits to points or widths need no notification.
 * Enabling and disabling only enter and leave the EffectsWorld list.
 */
#include "engine/effects/LineRenderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/Material.h"

namespace engine {

void LineRenderer::OnEnable() { EffectsWorld::Of(Engine::Current()).Add(this); }

void LineRenderer::OnDisable() {
    if (auto* w = Engine::Current().GetService<EffectsWorld>()) w->Remove(this);
}

// Existing points keep their values; shrinking drops the tail, and a negative count empties the
// line.
void LineRenderer::SetPositionCount(int n) { positions.resize(size_t(std::max(0, n)), Vec3(0.0f)); }

// Writing never grows the line, so the count must be set with SetPositionCount or SetPositions
// first.
void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer on '" + name() + "': point " + std::to_string(index) + " is outside 0.." +
                     std::to_string(positionCount() - 1));
        return;
    }
    positions[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer on '" + name() + "': point " + std::to_string(index) + " is outside 0.." +
                     std::to_string(positionCount() - 1));
        return Vec3(0.0f);
    }
    return positions[size_t(index)];
}

// Widths blend linearly before scaling: widths 2 and 4 with multiplier 0.5 give (2 + 2 * 0.25) *
// 0.5 = 1.25 at t = 0.25.
float LineRenderer::WidthAt(float t) const {
    t = math::Clamp01(t);
    return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    std::vector<Vec3> out;
    out.reserve(positions.size() + 1);
    // A null transform means the points are passed through unchanged, either because they are
    // already in world space or because there is no object to place them.
    const Transform* t = useWorldSpace || !gameObject() ? nullptr : transform();
    for (const Vec3& p : positions) out.push_back(t ? t->TransformPoint(p) : p);
    // Two points are not closed, since that would only retrace the single segment. Four looped
    // points come out as five, the last equal to the first.
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}

// Measured after the transform, so an object's scale counts. A square of side 2 gives 6 when open
// and 8 when looped.
float LineRenderer::Length() const {
    std::vector<Vec3> pts = WorldPositions();
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += glm::length(pts[i] - pts[i - 1]);
    return len;
}

void LineRenderer::BuildStrip(const Vec3& viewPoint, std::vector<LineVertex>& out) const {
    out.clear();
    std::vector<Vec3> pts = WorldPositions();
    const size_t n = pts.size();
    if (n < 2) return;
    std::vector<float> dist(n, 0.0f);
    // Running distance from the first point: points at 0, 3 and 4 on an axis give 0, 3, 4, hence t
    // = 0, 0.75, 1 below.
    for (size_t i = 1; i < n; ++i) dist[i] = dist[i - 1] + glm::length(pts[i] - pts[i - 1]);
    const float total = dist.back();
    const Vec3 flatNormal = gameObject() ? transform()->forward() : math::kForward;
    // Must match the condition in WorldPositions, because the wrapped tangents below rely on the
    // duplicate closing point being present.
    const bool closed = loop && positions.size() > 2;

    out.reserve(n * 2);
    Vec3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        // Tangent from the neighbours; a closed line wraps so its seam has no kink.
        Vec3 prev = i > 0 ? pts[i - 1] : (closed ? pts[n - 2] : pts[i]);
        // The wrap skips the duplicate: with four looped points (n = 5), both i = 0 and i = 4 use
        // pts[3] and pts[1], so the two ends of the seam get the same tangent.
        Vec3 next = i + 1 < n ? pts[i + 1] : (closed ? pts[1] : pts[i]);
        Vec3 tangent = math::SafeNormalize(next - prev);
        Vec3 normal = alignment == LineAlignment::View ? math::SafeNormalize(viewPoint - pts[i]) : flatNormal;
        Vec3 side = glm::cross(tangent, normal);
        float sl = glm::length(side);
        side = sl > 1e-6f ? side / sl : lastSide;  // degenerate (tangent along the normal): keep the last
        lastSide = side;

        // When all points coincide the total is 0, so t falls back to the point's index share
        // instead of dividing by zero.
        float t = total > 0 ? dist[i] / total : float(i) / float(n - 1);
        float half = WidthAt(t) * 0.5f;
        Color c = ColorAt(t);
        float u = 0;
        switch (textureMode) {
            case LineTextureMode::Stretch: u = t; break;
            case LineTextureMode::Tile: u = dist[i]; break;
            case LineTextureMode::DistributePerSegment: u = float(i) / float(n - 1); break;
            case LineTextureMode::RepeatPerSegment: u = float(i); break;
        }
        out.push_back({pts[i] + side * half, c, Vec2(u, 0.0f)});
        out.push_back({pts[i] - side * half, c, Vec2(u, 1.0f)});
    }
}

namespace {
// The numbers mirror the order of the enumerators in the header, so reordering those means
// updating these tables too.
const TypeRegistrar registrar(kEffectsTypes, "LineRenderer", [](TypeRegistry& r) {
    r.Enum<LineTextureMode>("LineTextureMode",
                            {{"Stretch", 0}, {"Tile", 1}, {"DistributePerSegment", 2}, {"RepeatPerSegment", 3}});
    r.Enum<LineAlignment>("LineAlignment", {{"View", 0}, {"TransformZ", 1}});
    r.Enum<ShadowCastingMode>("ShadowCastingMode", {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}});
    r.Component<LineRenderer>("LineRenderer")
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("colorGradient", &LineRenderer::colorGradient)
        .Field("material", &LineRenderer::material)
        .Field("loop", &LineRenderer::loop)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("textureMode", &LineRenderer::textureMode)
        .Field("alignment", &LineRenderer::alignment)
        .Field("shadowCastingMode", &LineRenderer::shadowCastingMode)
        .Field("receiveShadows", &LineRenderer::receiveShadows)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices)
        .Field("numCapVertices", &LineRenderer::numCapVertices);
});
}  // namespace

}  // namespace engine
