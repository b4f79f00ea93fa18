/*
 * Turns the engine's scene into a DrawList that can be drawn without going back to the components.
 * GatherView fills the camera, light and settings, GatherRenderers places the active mesh
 * renderers in the world, and GatherDraws culls them, picks detail levels and sorts them. The
 * camera has to be gathered before the draws, which are culled and measured against it. Opaque
 * draws are grouped into runs that share a key, and blended ones go far to near. The Append
 * functions build world-space triangles for unlit draws from the same camera data.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderWorld.h"
#include "internal/Frustum.h"

namespace engine {
namespace {
constexpr float kPannerFull = 0.25f;              // "_Panner" value of the full hero-suit glow
const Vec3 kPannerGlow{0.15f, 0.45f, 1.0f};       // added emission at full "_Panner"
const Vec3 kFlameGlow{1.0f, 0.42f, 0.08f};        // added emission at "_Flame" 1

Color Add(Color c, const Vec3& v) { return {c.r + v.x, c.g + v.y, c.b + v.z, c.a}; }

// Projected radius in pixels picks the detail level.
int DetailFor(float radius, float depth, float pixelsPerUnitAtOneMetre) {
    // The camera is inside the sphere, level with it or past it: full detail, and no division by a
    // zero or negative depth.
    if (depth <= radius) return 0;
    return DetailForPixels(radius * pixelsPerUnitAtOneMetre / depth);
}
}  // namespace

// The limits belong to the finer level: exactly 16 pixels gives level 1 and exactly 48 gives level
// 0.
int DetailForPixels(float radiusPixels) {
    constexpr float kDetail1Below = 48.0f, kDetail2Below = 16.0f;
    return radiusPixels < kDetail2Below ? 2 : radiusPixels < kDetail1Below ? 1 : 0;
}

int ShadowDetailForTexels(float roundRadiusTexels) {
    // Six corners a ring are off the round outline by up to a tenth of its radius, four by up to
    // a quarter: under 0.4 texels either way.
    constexpr float kSixCornersBelow = 3.5f, kFourCornersBelow = 1.5f;
    // The two returns below number the shadow-only levels straight after the camera's, so there
    // must be exactly two of them.
    static_assert(kShadowDetailLevels == kPrimitiveDetailLevels + 2);
    if (roundRadiusTexels < kFourCornersBelow) return kPrimitiveDetailLevels + 1;
    if (roundRadiusTexels < kSixCornersBelow) return kPrimitiveDetailLevels;
    // The camera's levels go by the radius of the shape's bounding box, which for a sphere is
    // sqrt(3) times the round one: a sphere's shadow keeps the level it has on screen at that size.
    return DetailForPixels(roundRadiusTexels * std::sqrt(3.0f));
}

void DrawList::Clear() {
    *this = DrawList{};
}

// No material gives the default look, opaque white. Named floats count only when the material has
// them, so an absent "_Alpha" leaves the opacity alone.
SurfaceLook LookOf(const Material* m) {
    SurfaceLook look;
    if (!m) return look;
    look.color = m->color;
    look.emission = m->emission;
    look.texture = m->texture;
    look.pixels = m->pixels;
    look.transparent = m->transparent;
    look.additive = m->additive;
    // Multiplies the material's own alpha: 0.5 with an "_Alpha" of 0.5 gives 0.25, which also
    // makes blended() true without the transparent flag.
    if (m->HasProperty("_Alpha")) look.color.a *= std::clamp(m->GetFloat("_Alpha"), 0.0f, 1.0f);
    if (m->HasProperty("_Panner"))
        look.emission = Add(look.emission, kPannerGlow * std::clamp(m->GetFloat("_Panner") / kPannerFull, 0.0f, 1.0f));
    if (m->HasProperty("_Flame"))
        look.emission = Add(look.emission, kFlameGlow * std::clamp(m->GetFloat("_Flame"), 0.0f, 1.0f));
    return look;
}

namespace {
// Draws with equal keys may share one instanced call. The look is left out because it is worked
// out from the material; a difference in it alone would not split a run.
auto Key(const MeshDraw& d) {
    return std::make_tuple(d.mesh.get(), d.material, d.receiveShadows, d.castShadows);
}
}  // namespace

// Draws A at depth 5, B at 2 and A at 9 become A5 A9 B2 by key, then B2 A5 A9 once the runs are
// ordered by their nearest copy.
void SortForInstancing(std::vector<MeshDraw>& draws) {
    // Runs are ordered by their nearest copy and copies near to far within a run, so that
    // depth testing rejects hidden pixels before they are shaded.
    // Sorted by index, the draws themselves moved once.
    std::vector<uint32_t> order(draws.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        auto ka = Key(draws[a]), kb = Key(draws[b]);
        return ka != kb ? ka < kb : draws[a].viewDepth < draws[b].viewDepth;
    });
    std::vector<InstanceRun> runs;  // over order
    for (size_t i = 0; i < order.size(); ++i) {
        if (!runs.empty() && Key(draws[order[runs.back().first]]) == Key(draws[order[i]]))
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    // The first entry of a run is its nearest copy, because the sort above ordered equal keys by
    // depth.
    std::stable_sort(runs.begin(), runs.end(), [&](const InstanceRun& a, const InstanceRun& b) {
        return draws[order[a.first]].viewDepth < draws[order[b.first]].viewDepth;
    });
    std::vector<MeshDraw> ordered;
    ordered.reserve(draws.size());
    // Keys must not be read from draws after this: a moved draw has lost its mesh pointer.
    for (const InstanceRun& r : runs)
        for (size_t i = 0; i < r.count; ++i) ordered.push_back(std::move(draws[order[r.first + i]]));
    draws = std::move(ordered);
}

// Joins neighbours only, so the input should come from SortForInstancing. Unsorted A A B A gives
// the runs {0,2}, {2,1} and {3,1}: still correct, but more calls.
std::vector<InstanceRun> InstanceRuns(const std::vector<MeshDraw>& draws) {
    std::vector<InstanceRun> runs;
    for (size_t i = 0; i < draws.size(); ++i) {
        if (!runs.empty() && Key(draws[runs.back().first]) == Key(draws[i]))
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

// Whatever has no source in the world keeps the value out already holds, and post is blended on
// top of it, so pass a new or cleared list.
void GatherView(Engine& engine, DrawList& out) {
    RenderWorld& world = RenderWorld::Of(engine);

    if (RenderSettings* s = world.settings()) {
        out.ambient = s->ambientLight;
        out.fog = s->fog;
        out.fogMode = s->fogMode;
        out.fogColor = s->fogColor;
        out.fogDensity = std::max(0.0f, s->fogDensity);
        out.fogStart = s->fogStartDistance;
        // Keeps the fog range above zero: a start of 50 with an end of 20 becomes 50 to 50.01.
        out.fogEnd = std::max(s->fogEndDistance, s->fogStartDistance + 0.01f);
        out.shadowDistance = std::max(1.0f, s->shadowDistance);
    }
    if (Light* l = world.mainLight()) {
        out.light.present = true;
        out.light.direction = math::SafeNormalize(l->transform()->forward());
        // A unit vector has a squared length of 1, so a value under 0.5 means there was no usable
        // direction; the light then points straight down.
        if (glm::dot(out.light.direction, out.light.direction) < 0.5f) out.light.direction = {0, -1, 0};
        float k = std::max(0.0f, l->intensity);
        out.light.color = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
        out.light.shadows = l->shadows;
        out.light.shadowStrength = std::clamp(l->shadowStrength, 0.0f, 1.0f);
    }
    // Each volume blends over the result of those before it, so their order matters.
    for (PostProcessVolume* v : world.volumes())
        if (v->profile) out.post = out.post.BlendedTowards(PostProcessLook::Of(*v->profile), v->weight);

    Camera* cam = Camera::main();
    // Comes after the settings and the light, which are therefore filled even without a camera.
    // valid is not set, and GatherDraws then adds nothing.
    if (!cam || !cam->alive() || !cam->gameObject()) return;
    CameraView& cv = out.camera;
    cv.valid = true;
    cv.view = cam->viewMatrix();
    cv.projection = cam->projectionMatrix();
    cv.position = cam->transform()->position();
    cv.forward = cam->transform()->forward();
    cv.nearClip = cam->nearClipPlane;
    cv.farClip = cam->farClipPlane;
    cv.fieldOfView = cam->fieldOfView;
    cv.aspect = cam->aspect();
    cv.background = cam->backgroundColor;
}

namespace {
// Renderers come in runs under one parent (the parts of a character): its world matrix is
// worked out once a run. Valid for one gather, while nothing moves.
struct ParentMatrix {
    const Transform* parent = nullptr;
    Mat4 world{1.0f};
    // Remembers only the last parent, so mixed parents cost time but give the same result. A
    // transform without a parent leaves the remembered one in place.
    Mat4 Of(const Transform& t) {
        const Transform* up = t.parent();
        if (!up) return t.localMatrix();
        if (up != parent) {
            parent = up;
            world = up->localToWorldMatrix();
        }
        return world * t.localMatrix();
    }
};
// Surface looks by material, worked out once a gather (many renderers share a few materials).
struct Looks {
    std::unordered_map<const Material*, SurfaceLook> byMaterial;
    // The reference stays good as more looks are added, since an unordered_map does not move its
    // elements when it grows. A null material is cached like any other.
    const SurfaceLook& Of(const Material* m) {
        auto it = byMaterial.find(m);
        if (it == byMaterial.end()) it = byMaterial.emplace(m, LookOf(m)).first;
        return it->second;
    }
};

// A renderer's mesh, placement and bounding sphere; false when it draws nothing.
bool Place(MeshRenderer& r, ParentMatrix& parents, PlacedRenderer& p) {
    // On false p may be partly filled and must not be used.
    if (!r.isActiveAndEnabled()) return false;
    p.filter = r.GetComponent<MeshFilter>();
    if (!p.filter) return false;
    p.mesh = p.filter->sharedMesh();
    if (!p.mesh || p.mesh->indices.empty()) return false;
    p.model = parents.Of(*r.transform());
    // Bounding sphere of the mesh's box, scaled by the largest axis of the model matrix.
    Vec3 lo = p.mesh->boundsMin(), hi = p.mesh->boundsMax();
    p.center = Vec3(p.model * Vec4((lo + hi) * 0.5f, 1.0f));
    // One radius has to cover the most stretched axis: a 2 x 2 x 2 box has a half diagonal of
    // 1.73, and a scale of (1, 3, 1) makes it 5.2.
    float scale = std::max({glm::length(Vec3(p.model[0])), glm::length(Vec3(p.model[1])), glm::length(Vec3(p.model[2]))});
    p.radius = glm::length(hi - lo) * 0.5f * scale;
    return true;
}
}  // namespace

// Neither culls nor sorts: the list follows the world's renderer order and includes those outside
// the view.
void GatherRenderers(Engine& engine, std::vector<PlacedRenderer>& out) {
    out.clear();
    ParentMatrix parents;
    Looks looks;
    PlacedRenderer p;
    for (const Ref<MeshRenderer>& ref : RenderWorld::Of(engine).renderers()) {
        MeshRenderer* r = ref.get();
        if (!r || !Place(*r, parents, p)) continue;
        p.material = r->material.get();
        p.look = looks.Of(p.material);
        p.castShadows = r->castShadows;
        p.receiveShadows = r->receiveShadows;
        p.id = r;
        out.push_back(std::move(p));
        // The push moved p's contents out, so the next renderer starts from defaults.
        p = PlacedRenderer{};
    }
}

// The placed renderers are dropped at the end; a caller that also needs those out of view has to
// run the steps itself.
void GatherScene(Engine& engine, DrawList& out) {
    GatherView(engine, out);
    std::vector<PlacedRenderer> renderers;
    GatherRenderers(engine, renderers);
    GatherDraws(renderers, out);
    GatherSkinned(engine, out);
}

void GatherDraws(const std::vector<PlacedRenderer>& renderers, DrawList& out) {
    if (!out.camera.valid) return;
    CameraView& cv = out.camera;
    Frustum frustum(cv.projection * cv.view);
    // Pixels covered by one unit at distance 1: 720 high at 60 degrees gives 360 / tan(30°) =
    // 623.5, so a radius of 1 at depth 20 covers 31 pixels and gets level 1. The one-degree
    // minimum keeps the tangent above zero.
    float pixelsPerUnitAtOneMetre =
        float(Screen::height()) * 0.5f / std::tan(std::max(cv.fieldOfView, 1.0f) * 0.5f * math::kDeg2Rad);

    for (const PlacedRenderer& p : renderers) {
        if (!frustum.Visible(p.center, p.radius)) continue;
        MeshDraw d;
        d.model = p.model;
        // Distance along the view axis, not to the camera itself, so objects side by side on
        // screen compare by the same measure.
        d.viewDepth = glm::dot(p.center - cv.position, cv.forward);
        int detail = DetailFor(p.radius, d.viewDepth, pixelsPerUnitAtOneMetre);
        d.mesh = detail > 0 ? p.filter->MeshForDetail(detail) : p.mesh;
        d.filter = p.filter;
        d.center = p.center;
        d.radius = p.radius;
        d.material = p.material;
        d.look = p.look;
        d.castShadows = p.castShadows;
        d.receiveShadows = p.receiveShadows;
        (d.look.blended() ? out.blended : out.opaque).push_back(std::move(d));
    }
    SortForInstancing(out.opaque);
    // Blending needs what lies behind to be drawn first. The stable sort keeps draws at equal
    // depth in gather order, so they do not swap between frames.
    std::stable_sort(out.blended.begin(), out.blended.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

namespace {
// glm matrices are indexed by column, so these three elements are the first row of the view
// rotation: the camera's right axis in world space.
Vec3 CameraRight(const CameraView& c) { return {c.view[0][0], c.view[1][0], c.view[2][0]}; }
Vec3 CameraUp(const CameraView& c) { return {c.view[0][1], c.view[1][1], c.view[2][1]}; }
}  // namespace

void AppendBillboard(UnlitDraw& out, const CameraView& cam, const Vec3& center, Vec2 size, float rotationDegrees,
                     const Color& color) {
    float a = rotationDegrees * math::kDeg2Rad;
    Vec3 right = CameraRight(cam), up = CameraUp(cam);
    // Both half axes turn together, counterclockwise on screen: at 90 degrees r points up and u
    // points left.
    Vec3 r = (right * std::cos(a) + up * std::sin(a)) * (size.x * 0.5f);
    Vec3 u = (up * std::cos(a) - right * std::sin(a)) * (size.y * 0.5f);
    ColorVertex v00{center - r - u, {0, 0}, color}, v10{center + r - u, {1, 0}, color};
    ColorVertex v11{center + r + u, {1, 1}, color}, v01{center - r + u, {0, 1}, color};
    out.vertices.insert(out.vertices.end(), {v00, v10, v11, v00, v11, v01});
}

void AppendRibbon(UnlitDraw& out, const CameraView& cam, const std::vector<Vec3>& points,
                  const std::vector<float>& widths, const std::vector<Color>& colors, const Vec3& alignNormal) {
    size_t n = points.size();
    if (n < 2) return;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    // Points that all coincide have no length; dividing by 1 then gives u = 0 throughout. Points
    // at distances 0, 1 and 4 get u = 0, 0.25 and 1.
    float total = along.back() > 0 ? along.back() : 1.0f;
    // A list shorter than the points repeats its last entry, so one width serves the whole ribbon;
    // an empty list means width 1.
    auto widthAt = [&](size_t i) { return widths.empty() ? 1.0f : widths[std::min(i, widths.size() - 1)]; };
    auto colorAt = [&](size_t i) { return colors.empty() ? Color{} : colors[std::min(i, colors.size() - 1)]; };
    std::vector<ColorVertex> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which evens out bends; at the
        // ends only one neighbour exists and the point itself stands in.
        Vec3 t = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        Vec3 facing = glm::dot(alignNormal, alignNormal) > 1e-8f ? alignNormal : cam.position - points[i];
        Vec3 side = math::SafeNormalize(glm::cross(t, facing));
        // Repeated points, or a ribbon running straight at the viewer, give no side direction; the
        // camera's right axis keeps the width from collapsing.
        if (glm::dot(side, side) < 0.5f) side = CameraRight(cam);
        Vec3 off = side * (widthAt(i) * 0.5f);
        float u = along[i] / total;
        left[i] = {points[i] - off, {u, 0}, colorAt(i)};
        right[i] = {points[i] + off, {u, 1}, colorAt(i)};
    }
    // Neighbouring segments share their edge points, so bends leave no gaps; n points add 6 * (n -
    // 1) vertices.
    for (size_t i = 0; i + 1 < n; ++i)
        out.vertices.insert(out.vertices.end(), {left[i], right[i], right[i + 1], left[i], right[i + 1], left[i + 1]});
}

}  // namespace engine
