#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Material;
struct MaterialPixels;
class MeshFilter;

// Everything one frame draws, gathered from the components before any GPU work.
// Pointers are valid for the frame they were gathered in only.
struct CameraView {
    bool valid = false;  // false: no enabled camera; the frame shows the background only
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000.0f, fieldOfView = 60.0f, aspect = 16.0f / 9.0f;
    Color background{0.45f, 0.62f, 0.80f, 1.0f};
};

struct LightSetup {
    bool present = false;
    Vec3 direction{0.3f, -1.0f, 0.4f};  // world direction the light travels, unit length
    Color color{1, 1, 1, 1};            // colour x intensity
    bool shadows = false;
    float shadowStrength = 0.8f;
};

struct SurfaceLook {
    Color color{1, 1, 1, 1};     // base colour with "_Alpha" applied to a
    Color emission{0, 0, 0, 1};  // added after lighting, with the "_Panner" and "_Flame" glows
    std::string texture;         // sprite path; "" = untextured
    std::shared_ptr<const MaterialPixels> pixels;  // the material's own pixels, drawn instead of texture
    bool transparent = false;
    bool additive = false;
    bool blended() const { return transparent || additive || color.a < 0.999f; }
};
// How the named floats show: "_Alpha" scales opacity; "_Panner" (0..0.25 in hero mode) adds a
// suit glow; "_Flame" (0..1) adds a fire glow.
SurfaceLook LookOf(const Material* m);

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;       // at the detail level the camera sees it
    const MeshFilter* filter = nullptr;     // its other detail levels (shadow casters); null: mesh only
    const Material* material = nullptr;
    SurfaceLook look;
    Mat4 model{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    float viewDepth = 0;  // along the camera axis, for sorting blended draws
    Vec3 center{0.0f};    // world bounding sphere, for culling (shadow casters too)
    float radius = 0;
};

// A skinned mesh in its pose this frame: its vertices are moved to world space by the palette.
struct SkinnedDraw {
    std::shared_ptr<const Mesh> mesh;
    const Material* material = nullptr;
    SurfaceLook look;
    std::vector<Mat4> palette;  // per joint: bone world matrix x bind pose
    Vec3 center{0.0f};          // world bounding sphere of the posed mesh
    float radius = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    bool visible = false;       // in the camera's view (every one may cast a shadow into it)
};

struct ColorVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Color color{1, 1, 1, 1};
};

// Triangles in world space that are lit by nothing (line ribbons, particle quads).
struct UnlitDraw {
    std::vector<ColorVertex> vertices;  // three per triangle
    SurfaceLook look;
    bool softDisc = false;  // untextured: a round soft-edged spot instead of a square (particles)
};

// A rectangle of the 2D overlay in pixels, origin bottom-left. Draw order is list order.
struct ScreenQuad {
    Vec4 rect{0.0f};           // x, y, width, height
    Vec4 uv{0, 0, 1, 1};       // u0, v0 (bottom-left), u1, v1
    Color color{1, 1, 1, 1};
    std::string texture;       // sprite path under content/sprites; "" = none
    std::shared_ptr<const Image> image;  // decoded pixels instead of a path
    bool glyphs = false;       // uv addresses the font atlas (alpha mask)
    int fontPixels = 0;        // the font atlas size for glyph quads
    Vec4 clip{0, 0, -1, -1};   // scissor rectangle; negative size = none
    std::vector<Vec4> polygon; // when set: a fan (x, y, u, v) around its first point drawn instead of rect
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct DrawList {
    CameraView camera;
    LightSetup light;
    Color ambient{0.38f, 0.40f, 0.46f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.62f, 0.70f, 0.80f, 1.0f};
    float fogDensity = 0.01f, fogStart = 20.0f, fogEnd = 300.0f;
    float shadowDistance = 60.0f;
    PostProcessLook post;

    std::vector<MeshDraw> opaque;       // sorted into instancing runs by SortForInstancing
    std::vector<MeshDraw> blended;      // far to near
    std::vector<SkinnedDraw> skinned;   // every drawable skinned renderer, seen or not
    std::vector<UnlitDraw> unlit;       // after blended meshes, in list order
    std::vector<ScreenQuad> overlay;    // UI, then the screen cover
    void Clear();
};

// The detail level (0 full) of a round shape whose bounding radius covers this many pixels:
// coarser shapes where facets cannot be seen.
int DetailForPixels(float radiusPixels);
// The detail level of a shadow caster whose round cross-section (the radius its facets stand in
// for) covers this many shadow-map texels: the camera's levels as a sphere of that size gets
// them, then the shadow-only stand-ins for casters a few texels across, whose outlines stay
// within 0.4 texels of the round shape's.
int ShadowDetailForTexels(float roundRadiusTexels);

// Runs of the same mesh and look, each drawn as one instanced call.
struct InstanceRun {
    size_t first = 0;
    size_t count = 0;
};
void SortForInstancing(std::vector<MeshDraw>& draws);
std::vector<InstanceRun> InstanceRuns(const std::vector<MeshDraw>& sortedDraws);

// Fills camera, light, settings, volumes and the mesh renderers of the engine's loaded scenes:
// GatherView, GatherRenderers, then GatherDraws.
void GatherScene(Engine& engine, DrawList& out);
// Camera, light, settings and volumes only.
void GatherView(Engine& engine, DrawList& out);

// An active mesh renderer placed in the world, seen or not: the shadow casters come from all of
// them (shadows reach the view from casters the camera does not see), the draws from those seen.
struct PlacedRenderer {
    Mat4 model{1.0f};
    std::shared_ptr<const Mesh> mesh;    // full detail
    const MeshFilter* filter = nullptr;  // its other detail levels; null: mesh only
    const Material* material = nullptr;
    SurfaceLook look;
    Vec3 center{0.0f};                   // world bounding sphere
    float radius = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    const void* id = nullptr;            // the renderer, to follow it from frame to frame; null: none
    bool casts() const { return castShadows && !look.blended(); }  // see-through surfaces cast nothing
};
// Every active mesh renderer of the engine's loaded scenes, in one walk.
void GatherRenderers(Engine& engine, std::vector<PlacedRenderer>& out);
// The renderers the camera of out (gathered first) sees, at the detail their size on screen
// needs, sorted for instancing.
void GatherDraws(const std::vector<PlacedRenderer>& renderers, DrawList& out);

// Every active, bound skinned renderer posed for this frame, marked visible when the camera of
// out (gathered first) sees its posed bounds.
void GatherSkinned(Engine& engine, DrawList& out);

// Appends a camera-facing quad (particles) as two triangles.
void AppendBillboard(UnlitDraw& out, const CameraView& cam, const Vec3& center, Vec2 size, float rotationDegrees,
                     const Color& color);
// Appends a flat ribbon through points with per-point width and colour, facing the camera
// when alignNormal is zero, otherwise lying in the plane whose normal it gives.
void AppendRibbon(UnlitDraw& out, const CameraView& cam, const std::vector<Vec3>& points,
                  const std::vector<float>& widths, const std::vector<Color>& colors, const Vec3& alignNormal);

}  // namespace engine
