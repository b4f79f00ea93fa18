#pragma once
// The renderer's state, shared by its parts: frame set-up, targets and presenting (Renderer.cpp),
// the shadow pass (RendererShadows.cpp) and the other passes (RendererPasses.cpp). Private to
// engine/render.
#include "gl/GL.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowBatch.h"
#include "engine/render/Window.h"
#include "gl/MeshCache.h"
#include "gl/SkinnedMeshCache.h"
#include "gl/Program.h"
#include "gl/TextureCache.h"

namespace engine::render_detail {

constexpr int kInstanceFloats = 25;  // mat4 model + mat3 normal matrix
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr int kOverlayFloats = 8;    // x y u v r g b a
constexpr int kUnlitFloats = 9;      // x y z u v r g b a

}  // namespace engine::render_detail

namespace engine {

struct Renderer::Impl {
    Engine* engine = nullptr;
    RenderOptions options;
    Window window;
    bool started = false;
    bool es = false;
    std::unique_ptr<Font> font;
    std::vector<Source> sources;
    DrawList list;
    FrameStats stats;

    // Lit surfaces: one program per feature set (bit 0 textured, 1 shadows, bits 2-3 the fog:
    // 0 none, then FogMode + 1); the second half the same for skinned meshes, linked when the
    // first skinned mesh is drawn.
    static constexpr int kLitVariants = 16;
    gl::Program litVariants[2 * kLitVariants];
    long litUniformFrame[2 * kLitVariants] = {};
    gl::Program skinnedShadow;
    bool skinnedFailed = false;  // a skinned program did not link (logged once): skinned meshes are skipped
    gl::SkinnedMeshCache skinnedMeshes;
    int litCurrent = -1;
    gl::Program shadow, shadowWorld, unlit, post, overlay;
    gl::MeshCache meshes;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;  // bytes
    GLuint unlitVao = 0, unlitVbo = 0;
    size_t unlitCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    size_t overlayCapacity = 0;
    GLuint emptyVao = 0;

    gl::TextureCache textures;

    int width = 0, height = 0;            // the window's drawable pixels: the final image
    int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's target: the window's times renderScale
    float renderScale = 1;                // SetRenderScale, 0.5..1
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint finalFbo = 0, finalColor = 0;
    int shadowSize = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    // The kept layer of casters that stand still: drawn only when the light's matrix or one of
    // them changes, and copied into the shadow map under the moving casters.
    GLuint layerFbo = 0, layerDepth = 0;
    Mat4 lightViewProj{1.0f};
    Mat4 lightView{1.0f};
    Mat4 previousLightViewProj{1.0f};
    bool lightSeen = false;  // previousLightViewProj holds an earlier frame's
    int lightChangedFrames = 0;  // frames in a row whose light matrix differed from the last one's
    Vec3 lightDirection{0, -1, 0};  // the way the light travels, unit length
    float shadowTexel = 1;  // metres per shadow-map texel
    // A part of the light's view space: the extent across the light and the depth of its
    // farthest point, which bound where a caster's shadow can land in it.
    struct LightBox {
        Vec2 min{0.0f}, max{0.0f};
        float far = 0;
    };
    LightBox slice;  // the shadowed slice of the camera's view
    LightBox whole;  // everything the map covers (the kept layer's casters)
    // The texels of the shadow map that are drawn (x, y, width, height): the slice's extent and a
    // margin. The rest of the map, its edge texels included, stays clear (lit), so the lit
    // shader needs no test for coordinates off the drawn part.
    int shadowScissor[4] = {0, 0, 0, 0};
    int wholeScissor[4] = {0, 0, 0, 0};  // the whole map but its edge texels
    bool shadowMapClear = false;  // nothing drawn into the shadow map since it was last cleared
    bool sceneClear = false;      // nothing drawn into the scene target since it was last cleared
    Color sceneBackground{0, 0, 0, 1};
    // What turns the drawn scene into the finished image: the look and the 2D overlay (the
    // frame's own list, or a copy of a prepared list's overlay); resolved into the window by
    // Present, into finalFbo on the first Capture.
    PostProcessLook frameLook;
    const std::vector<ScreenQuad>* frameOverlay = nullptr;
    std::vector<ScreenQuad> preparedOverlay;
    bool captureResolved = false;
    bool shadowsDrawn = false;           // this frame's shadow map is drawn
    bool shadowsOn = true;               // SetShadows: false draws no shadow map and none is sampled
    std::vector<PlacedRenderer> renderers;  // this frame's, kept for their storage
    bool shadowValid = false;
    // The shadow map is the kept layer with the moving casters drawn over it, and is kept while
    // neither changes. layerKey hashes what the layer shows (the light's matrix, each still
    // caster's mesh, detail and pose), movingKey the moving casters drawn over it (rigid poses,
    // skinned palettes); mapFromLayer says the map holds that layer, movingRect the texels the
    // moving casters were drawn in (restored from the layer before they are drawn again).
    uint64_t layerKey = 0, movingKey = 0;
    bool layerCached = false, mapFromLayer = false;
    int movingRect[4] = {0, 0, 0, 0};
    // Where each rigid caster (by renderer) was last seen and the frame it last moved: casters
    // that moved within the last few frames are drawn over the layer instead of into it.
    struct CasterMotion {
        Mat4 model{1.0f};
        long movedFrame = 0, seenFrame = 0;
    };
    std::unordered_map<const void*, CasterMotion> casterMotion;
    std::vector<char> casterMoving;  // per caster of this frame
    // Copies of one caster mesh drawn in one call (first: instance slot of the first copy), or
    // a range of the batch of small casters (batched: first and count are index positions).
    struct ShadowRun {
        std::shared_ptr<const Mesh> mesh;
        size_t first, count;
        bool batched = false;
    };
    // One set of casters ready to draw, with buffers of its own (the still layer's and the moving
    // casters' are both filled in a frame that draws both, and refilling a buffer the rasteriser
    // still reads would wait).
    struct ShadowDraws {
        std::vector<ShadowRun> runs;
        ShadowBatch batch;
        GLuint vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
        size_t vboCapacity = 0, iboCapacity = 0, instanceCapacity = 0;  // bytes
    };
    ShadowDraws stillDraws, movingDraws;
    long frames = 0;
    bool passTiming = false;

    ~Impl() { Release(); }

    // Runs one pass (or a part of one); with pass timing on, adds its time from an idle GPU to
    // its completion to ms.
    template <class F>
    void Timed(double& ms, F&& pass) {
        if (!passTiming) return pass();
        glFinish();
        auto start = std::chrono::steady_clock::now();
        pass();
        glFinish();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // frame set-up, targets and presenting (Renderer.cpp)
    void Release();
    void FreeTargets();
    static GLuint ColorTarget(int w, int h);
    void EnsureTargets(int w, int h);
    void EvictDeadMeshes();
    void ClearShadowMap();
    void ClearScene(const Color& background);
    void BeginFrame();
    void Present();
    bool Start(const RenderOptions& o, std::string& error);

    // the shadow pass (RendererShadows.cpp)
    bool EnsureShadowMap();
    void ComputeShadowMatrix(const DrawList& l);
    static bool CastsInto(const Mat4& lightView, const LightBox& box, const Vec3& center, float radius);
    bool CastsIntoView(const PlacedRenderer& d) const;
    std::shared_ptr<const Mesh> ShadowMesh(const PlacedRenderer& d) const;
    void MarkMovingCasters(const std::vector<PlacedRenderer>& casters);
    // which: 0 every caster, 1 the still ones, 2 the moving ones; box: where they must cast into
    void PrepareShadowCasters(const std::vector<PlacedRenderer>& all, int which, const LightBox& box, ShadowDraws& out);
    static void UploadShadowBatch(ShadowDraws& d);
    void ShadowPass(const DrawList& l, ShadowDraws& d, GLuint fbo, const int scissor[4], bool skinned);
    void SkinnedShadows(const DrawList& l, long long& submitted);
    bool SkinnedCasts(const SkinnedDraw& d) const;
    void MovingCastersRect(const DrawList& l, const std::vector<PlacedRenderer>& casters, int rect[4]) const;
    void CopyLayer(const int rect[4]);
    void DrawShadows(const DrawList& l, const std::vector<PlacedRenderer>& casters);
    uint64_t StillKey(const std::vector<PlacedRenderer>& casters) const;
    uint64_t MovingKey(const DrawList& l, const std::vector<PlacedRenderer>& casters, const int rect[4]) const;

    // the main, unlit, post and overlay passes (RendererPasses.cpp)
    void BindInstances(size_t first);
    void UploadInstances(const DrawList& l);
    // nullptr when the skinned variant cannot be linked (logged once)
    gl::Program* UseLit(const DrawList& l, bool textured, bool shadows, bool skinned = false);
    static std::string LitDefines(int variant);
    bool SkinnedProgramsReady();
    void SkinnedScene(const DrawList& l, bool blended, long long& submitted);
    void DrawRun(const DrawList& l, const MeshDraw& d, size_t first, size_t count);
    static void BlendFor(const SurfaceLook& look);
    void ScenePass(const DrawList& l, const std::vector<InstanceRun>& runs);
    void UnlitPass(const DrawList& l);
    void PostPass(const PostProcessLook& look, GLuint target);
    void OverlayPass(const std::vector<ScreenQuad>& quads, GLuint target);
    void Draw(DrawList& l, const std::vector<ScreenQuad>& overlay);
    void Resolve(GLuint target);
};

}  // namespace engine
