#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/effects/Material.h"
#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ShadowBatch.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "gl/Shaders.h"
#include "gl/SkinnedShaders.h"

namespace engine {
namespace {
constexpr int kInstanceFloats = 25;  // mat4 model + mat3 normal matrix
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr int kOverlayFloats = 8;    // x y u v r g b a
constexpr int kUnlitFloats = 9;      // x y z u v r g b a
constexpr float kShadowCasterMargin = 50.0f;  // metres behind the shadowed area that still cast
// Casters whose bounding radius is under this many shadow-map texels are left out: their shadow
// is at most a couple of texels across, which the filtered compare shows as a faint smudge.
constexpr float kMinCasterTexels = 1.0f;
// Texels of margin around the shadowed slice in the part of the shadow map that is drawn: the
// filtered compare's reach and rounding.
constexpr int kShadowRectMargin = 2;
// The software rasteriser starts on work only once it is handed over, and then on all of it at
// once: a pass is handed over every this many triangles, so that the rasteriser threads fill the
// first ones while the rest are still being set up instead of all waiting for the end.
constexpr long long kSubmitTriangles = 8000;
// The same in the shadow pass, whose casters go largest first: the big ones, few triangles but
// most of the map's texels, are filled while the many small ones are still being set up.
constexpr long long kShadowSubmitTriangles = 2000;

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

GLuint Compile(GLenum stage, const char* body, bool es, const std::string& defines, std::string& error) {
    const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                            : "#version 330 core\n";
    const char* parts[3] = {header, defines.c_str(), body};
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, bool es, std::string& error, const std::string& defines = {}) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, es, defines, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, es, defines, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return false;
    }
    return true;
}

// Replaces the start of buffer (bound to target) with bytes of data, growing it by doubling.
void FillBuffer(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void SetColor4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

GLuint MakeTexture(const Image& img, bool flipRows, bool smooth, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    std::vector<uint8_t> rows;
    const uint8_t* data = img.rgba.data();
    if (flipRows) {
        rows.resize(img.rgba.size());
        size_t stride = size_t(img.width) * 4;
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&rows[size_t(img.height - 1 - y) * stride], &img.rgba[size_t(y) * stride], stride);
        data = rows.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// White with alpha falling from 1 at the centre to 0 at the rim (smoothstep).
Image SoftDisc(int size) {
    Image img = Image::Solid(size, size, 255, 255, 255, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(std::lround(255.0f * t * t * (3 - 2 * t)));
        }
    return img;
}

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0;  // skinned meshes: joints and weights, 8 floats a vertex
    GLsizei indexCount = 0;
};
}  // namespace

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
    Program litVariants[2 * kLitVariants];
    long litUniformFrame[2 * kLitVariants] = {};
    Program skinnedShadow;
    bool skinnedFailed = false;  // a skinned program did not link (logged once); skinned meshes are skipped
    std::unordered_map<uint64_t, GpuMesh> skinnedMeshes;
    struct PixelsTexture { std::weak_ptr<const MaterialPixels> source; GLuint id = 0; };
    std::unordered_map<const MaterialPixels*, PixelsTexture> pixelsTextures;
    int litCurrent = -1;
    Program shadow, shadowWorld, unlit, post, overlay;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    GLuint instanceVbo = 0, shadowInstanceVbo = 0;
    size_t instanceCapacity = 0, shadowInstanceCapacity = 0;  // bytes
    GLuint unlitVao = 0, unlitVbo = 0;
    size_t unlitCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    size_t overlayCapacity = 0;
    GLuint emptyVao = 0;

    GLuint white = 0;
    GLuint softDisc = 0;
    std::unordered_map<std::string, GLuint> textures;  // sprite path -> texture (white when missing)
    struct ImageTexture { std::weak_ptr<const Image> source; GLuint id = 0; };
    std::unordered_map<const Image*, ImageTexture> imageTextures;
    struct AtlasTexture { uint32_t version = 0; GLuint id = 0; };
    std::unordered_map<int, AtlasTexture> atlasTextures;

    int width = 0, height = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint finalFbo = 0, finalColor = 0;
    int shadowSize = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    Mat4 lightViewProj{1.0f};
    Mat4 lightView{1.0f};
    Vec3 lightDirection{0, -1, 0};  // the way the light travels, unit length
    float shadowTexel = 1;  // metres per shadow-map texel
    // The shadowed slice of the view in the light's view space: its extent across the light and
    // the depth of its farthest point, which bound where a caster's shadow can land in view.
    Vec2 sliceMin{0.0f}, sliceMax{0.0f};
    float sliceFar = 0;
    // The texels of the shadow map that are drawn (x, y, width, height): the slice's extent and a
    // margin. The rest of the map, its edge texels included, stays clear (lit), so the lit
    // shader needs no test for coordinates off the drawn part.
    int shadowScissor[4] = {0, 0, 0, 0};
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
    std::vector<PlacedRenderer> renderers;  // this frame's, kept for their storage
    bool shadowValid = false;
    // Copies of one caster mesh drawn in one call (first: instance slot of the first copy), or
    // a range of the batch of small casters (batched: first and count are index positions).
    struct ShadowRun {
        std::shared_ptr<const Mesh> mesh;
        size_t first, count;
        bool batched = false;
    };
    std::vector<ShadowRun> shadowRuns;
    ShadowBatch shadowBatch;
    GLuint batchVao = 0, batchVbo = 0, batchIbo = 0;
    size_t batchVboCapacity = 0, batchIboCapacity = 0;  // bytes
    long frames = 0;
    bool passTiming = false;

    ~Impl() { Release(); }

    void Release() {
        if (!started) return;
        for (auto& [id, m] : meshes) FreeMesh(m);
        meshes.clear();
        for (auto& [id, m] : skinnedMeshes) FreeMesh(m);
        skinnedMeshes.clear();
        for (auto& [p, t] : pixelsTextures) glDeleteTextures(1, &t.id);
        pixelsTextures.clear();
        if (skinnedShadow.id) glDeleteProgram(skinnedShadow.id);
        for (auto& [p, t] : textures)
            if (t != white) glDeleteTextures(1, &t);
        textures.clear();
        for (auto& [p, t] : imageTextures) glDeleteTextures(1, &t.id);
        imageTextures.clear();
        for (auto& [p, t] : atlasTextures) glDeleteTextures(1, &t.id);
        atlasTextures.clear();
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &softDisc);
        GLuint buffers[] = {instanceVbo, shadowInstanceVbo, unlitVbo, overlayVbo, batchVbo, batchIbo};
        glDeleteBuffers(6, buffers);
        GLuint vaos[] = {unlitVao, overlayVao, emptyVao, batchVao};
        glDeleteVertexArrays(4, vaos);
        FreeTargets();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        for (Program* p : {&shadow, &shadowWorld, &unlit, &post, &overlay})
            if (p->id) glDeleteProgram(p->id);
        for (Program& p : litVariants)
            if (p.id) glDeleteProgram(p.id);
        started = false;
        window.Close();
    }

    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteBuffers(1, &m.skinVbo);
        m = GpuMesh{};
    }

    void FreeTargets() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (finalFbo) glDeleteFramebuffers(1, &finalFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (finalColor) glDeleteTextures(1, &finalColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = finalFbo = sceneColor = finalColor = sceneDepth = 0;
    }

    static GLuint ColorTarget(int w, int h) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    void EnsureTargets(int w, int h) {
        if (w == width && h == height && sceneFbo) return;
        FreeTargets();
        sceneClear = false;
        width = w;
        height = h;
        sceneColor = ColorTarget(w, h);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        finalColor = ColorTarget(w, h);
        glGenFramebuffers(1, &finalFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    bool EnsureShadowMap() {
        int size = options.shadowMapSize;
        if (size <= 0) return false;
        if (shadowFbo && shadowSize == size) return true;
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        shadowMapClear = false;  // undefined contents
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = meshes[mesh->id()];
        if (g.vao && g.version == mesh->version() && !g.source.expired()) return g;
        if (g.vao) FreeMesh(g);
        g.source = mesh;
        g.version = mesh->version();
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Mesh::Vertex)), mesh->vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, uv));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        g.indexCount = GLsizei(mesh->indices.size());
        for (GLuint a = 3; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    // Points the per-instance attributes of the bound mesh array at instance index first.
    void BindInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        auto base = reinterpret_cast<const char*>(first * size_t(kInstanceStride));
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, base + c * 4 * sizeof(float));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, base + (16 + c * 3) * sizeof(float));
    }

    // A skinned mesh's arrays: the vertex attributes and its joints and weights, no instances.
    GpuMesh& UploadSkinned(const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = skinnedMeshes[mesh->id()];
        if (g.vao && g.version == mesh->version() && !g.source.expired()) return g;
        if (g.vao) FreeMesh(g);
        g.source = mesh;
        g.version = mesh->version();
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Mesh::Vertex)), mesh->vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, uv));
        // Joint indices as floats: exact, and GLES 3.0 needs no integer attributes for them.
        std::vector<float> skin(mesh->skin.size() * 8);
        for (size_t i = 0; i < mesh->skin.size(); ++i) {
            const Mesh::SkinWeights& w = mesh->skin[i];
            for (int k = 0; k < 4; ++k) {
                skin[i * 8 + size_t(k)] = float(w.joints[size_t(k)]);
                skin[i * 8 + 4 + size_t(k)] = w.weights[k];
            }
        }
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(float)), skin.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(gl::kJointsAttribute);
        glVertexAttribPointer(gl::kJointsAttribute, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glEnableVertexAttribArray(gl::kWeightsAttribute);
        glVertexAttribPointer(gl::kWeightsAttribute, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(4 * sizeof(float)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        g.indexCount = GLsizei(mesh->indices.size());
        glBindVertexArray(0);
        return g;
    }

    // The skinned programs, linked on first use; false (logged once) when they cannot be.
    bool SkinnedProgramsReady() {
        if (skinnedShadow.id || skinnedFailed) return !skinnedFailed;
        std::string error;
        if (!Link(skinnedShadow, gl::kSkinnedShadowVertex, gl::kShadowFragment, es, error, PaletteDefine())) {
            skinnedFailed = true;
            Log::Error("skinned meshes cannot be drawn: " + error);
        }
        return !skinnedFailed;
    }

    void EvictDeadMeshes() {
        shadowBatch.EvictDeadShapes();
        for (auto it = skinnedMeshes.begin(); it != skinnedMeshes.end();) {
            if (it->second.source.expired()) {
                FreeMesh(it->second);
                it = skinnedMeshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = pixelsTextures.begin(); it != pixelsTextures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = pixelsTextures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = imageTextures.begin(); it != imageTextures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = imageTextures.erase(it);
            } else {
                ++it;
            }
        }
    }

    GLuint Texture(const std::string& path) {
        if (path.empty()) return white;
        auto it = textures.find(path);
        if (it != textures.end()) return it->second;
        namespace fs = std::filesystem;
        fs::path file = Content::root() / "sprites" / path;
        if (file.extension() != ".png") file += ".png";
        Image img;
        std::string error;
        GLuint t = white;
        if (LoadPng(file.string(), img, &error))
            t = MakeTexture(img, true, true, true);
        else
            Log::Warning("texture '" + path + "' cannot be loaded (" + file.string() + "); drawing it untextured");
        textures.emplace(path, t);
        return t;
    }

    // A surface's texture: the material's own pixels, else its sprite, else white.
    GLuint TextureFor(const SurfaceLook& look) {
        if (!look.pixels || look.pixels->width <= 0 || look.pixels->height <= 0) return Texture(look.texture);
        PixelsTexture& t = pixelsTextures[look.pixels.get()];
        if (!t.id || t.source.expired()) {
            if (t.id) glDeleteTextures(1, &t.id);
            Image img;
            img.width = look.pixels->width;
            img.height = look.pixels->height;
            img.rgba = look.pixels->rgba;
            t.id = MakeTexture(img, true, !look.pixels->nearest, true);
            if (look.pixels->nearest) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            }
            t.source = look.pixels;
        }
        return t.id;
    }

    GLuint TextureOf(const ScreenQuad& q) {
        if (q.glyphs) {
            const Font::Atlas& a = font->AtlasFor(q.fontPixels);
            AtlasTexture& t = atlasTextures[a.pixelSize];
            if (!t.id || t.version != a.version) {
                if (t.id) glDeleteTextures(1, &t.id);
                t.id = MakeTexture(a.alpha, false, false, false);
                t.version = a.version;
            }
            return t.id;
        }
        if (q.image && !q.image->empty()) {
            ImageTexture& t = imageTextures[q.image.get()];
            if (!t.id || t.source.expired()) {
                if (t.id) glDeleteTextures(1, &t.id);
                t.id = MakeTexture(*q.image, true, false, false);
                t.source = q.image;
            }
            return t.id;
        }
        return Texture(q.texture);
    }

    void ComputeShadowMatrix(const DrawList& l) {
        shadowValid = false;
        if (!l.camera.valid || !l.light.present || !l.light.shadows || !EnsureShadowMap()) return;
        const CameraView& c = l.camera;
        float farEdge = std::min(c.farClip, l.shadowDistance);
        if (farEdge <= c.nearClip) return;
        Mat4 slice = glm::perspective(c.fieldOfView * math::kDeg2Rad, c.aspect, c.nearClip, farEdge);
        Mat4 inv = glm::inverse(slice * c.view);
        Vec3 corners[8];
        Vec3 center(0.0f);
        for (int i = 0; i < 8; ++i) {
            Vec4 p = inv * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
            corners[i] = Vec3(p) / p.w;
            center += corners[i] / 8.0f;
        }
        float radius = 0;
        for (const Vec3& p : corners) radius = std::max(radius, glm::length(p - center));
        radius = std::ceil(radius * 16.0f) / 16.0f;
        Vec3 L = l.light.direction;
        Vec3 up = std::abs(L.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 view = glm::lookAt(center - L * (radius + kShadowCasterMargin), center, up);
        Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + kShadowCasterMargin);
        // Snap to whole texels so the shadow edges do not crawl as the camera moves.
        Mat4 m = proj * view;
        Vec4 origin = m * Vec4(0, 0, 0, 1);
        float half = float(shadowSize) * 0.5f;
        Vec2 texel(origin.x * half, origin.y * half);
        Vec2 offset = (glm::round(texel) - texel) / half;
        proj[3][0] += offset.x;
        proj[3][1] += offset.y;
        lightViewProj = proj * view;
        lightView = view;
        lightDirection = L;
        shadowTexel = 2.0f * radius / float(shadowSize);
        sliceMin = Vec2(std::numeric_limits<float>::max());
        sliceMax = Vec2(std::numeric_limits<float>::lowest());
        sliceFar = 0;
        Vec2 texMin = sliceMin, texMax = sliceMax;
        for (const Vec3& p : corners) {
            Vec3 q = Vec3(view * Vec4(p, 1.0f));
            sliceMin = glm::min(sliceMin, Vec2(q));
            sliceMax = glm::max(sliceMax, Vec2(q));
            sliceFar = std::max(sliceFar, -q.z);
            Vec2 t = (Vec2(lightViewProj * Vec4(p, 1.0f)) * 0.5f + 0.5f) * float(shadowSize);
            texMin = glm::min(texMin, t);
            texMax = glm::max(texMax, t);
        }
        // The drawn part keeps off the map's outermost texels, which stay clear.
        auto texelAt = [&](float t) { return std::clamp(int(t), 1, shadowSize - 1); };
        int x0 = texelAt(std::floor(texMin.x) - kShadowRectMargin), y0 = texelAt(std::floor(texMin.y) - kShadowRectMargin);
        int x1 = texelAt(std::ceil(texMax.x) + kShadowRectMargin), y1 = texelAt(std::ceil(texMax.y) + kShadowRectMargin);
        shadowScissor[0] = x0;
        shadowScissor[1] = y0;
        shadowScissor[2] = x1 - x0;
        shadowScissor[3] = y1 - y0;
        shadowValid = x1 > x0 && y1 > y0;
    }

    // Whether a caster's bounding sphere can shadow the shadowed slice of the view: across the
    // light it overlaps the slice's extent, and along the light it starts before the slice's far
    // end and ends past the light's near plane (casters above the view, up to the margin).
    bool CastsIntoView(const PlacedRenderer& d) const {
        Vec3 p = Vec3(lightView * Vec4(d.center, 1.0f));
        float r = d.radius;
        return p.x + r >= sliceMin.x && p.x - r <= sliceMax.x && p.y + r >= sliceMin.y && p.y - r <= sliceMax.y &&
               -p.z + r >= 0 && -p.z - r <= sliceFar;
    }

    // The caster's mesh at the detail its size in shadow-map texels needs: a shadow shows only
    // the outline, a few texels across for a person, so round shapes are drawn coarse, down to
    // the shadow-only stand-ins; null for a caster too small to leave a shadow.
    std::shared_ptr<const Mesh> ShadowMesh(const PlacedRenderer& d) const {
        if (d.radius < kMinCasterTexels * shadowTexel) return nullptr;
        if (!d.filter) return d.mesh;
        // The facets stand in for the round cross-sections, whose radius is half the scale of
        // the shape's round axes: a long thin pole is round only across.
        float sx = glm::length(Vec3(d.model[0])), sy = glm::length(Vec3(d.model[1])), sz = glm::length(Vec3(d.model[2]));
        float round = 0.5f * (d.filter->mesh == PrimitiveType::Cylinder ? std::max(sx, sz) : std::max({sx, sy, sz}));
        std::shared_ptr<const Mesh> m = d.filter->MeshForDetail(ShadowDetailForTexels(round / shadowTexel));
        return m && !m->indices.empty() ? m : d.mesh;
    }

    // The shadow casters that can shadow the view, grouped by caster mesh alone (the shadow pass
    // has no materials), the groups covering the most of the map first: small shapes go into the
    // batch, copies of bigger ones into their own instance buffer (the main pass's is filled
    // while the shadow map is drawn, and refilling a buffer the rasteriser still reads would wait).
    void PrepareShadowCasters(const std::vector<PlacedRenderer>& all) {
        shadowRuns.clear();
        shadowBatch.Clear();
        if (!shadowValid) return;
        struct Group {
            std::shared_ptr<const Mesh> mesh;
            std::vector<size_t> draws;
            float area = 0;
        };
        std::vector<Group> groups;
        std::unordered_map<const Mesh*, size_t> groupOf;
        for (size_t i = 0; i < all.size(); ++i) {
            const PlacedRenderer& d = all[i];
            if (!d.casts() || !CastsIntoView(d)) continue;
            std::shared_ptr<const Mesh> mesh = ShadowMesh(d);
            if (!mesh) continue;
            auto [it, added] = groupOf.emplace(mesh.get(), groups.size());
            if (added) groups.push_back({std::move(mesh), {}, 0.0f});
            Group& g = groups[it->second];
            g.draws.push_back(i);
            g.area += d.radius * d.radius;
        }
        std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.area > b.area; });
        std::vector<float> data;
        for (Group& g : groups) {
            if (ShadowBatch::Fits(*g.mesh)) {
                size_t start = shadowBatch.indices().size();
                for (size_t i : g.draws) shadowBatch.Add(g.mesh, all[i].model, -lightDirection);
                size_t added = shadowBatch.indices().size() - start;
                if (!shadowRuns.empty() && shadowRuns.back().batched)
                    shadowRuns.back().count += added;
                else
                    shadowRuns.push_back({nullptr, start, added, true});
                continue;
            }
            shadowRuns.push_back({std::move(g.mesh), data.size() / 16, g.draws.size()});
            for (size_t i : g.draws) {
                const float* m = glm::value_ptr(all[i].model);
                data.insert(data.end(), m, m + 16);
            }
        }
        UploadShadowBatch();
        if (!data.empty())
            FillBuffer(GL_ARRAY_BUFFER, shadowInstanceVbo, shadowInstanceCapacity, data.data(), data.size() * sizeof(float));
    }

    // Model and normal matrices of every main-pass draw, opaque then blended, in list order.
    void UploadInstances(const DrawList& l) {
        size_t count = l.opaque.size() + l.blended.size();
        std::vector<float> data(count * kInstanceFloats);
        size_t k = 0;
        auto put = [&](const MeshDraw& d) {
            const float* m = glm::value_ptr(d.model);
            std::copy(m, m + 16, &data[k]);
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
            const float* nm = glm::value_ptr(n);
            std::copy(nm, nm + 9, &data[k + 16]);
            k += kInstanceFloats;
        };
        for (const MeshDraw& d : l.opaque) put(d);
        for (const MeshDraw& d : l.blended) put(d);
        FillBuffer(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, data.data(), data.size() * sizeof(float));
    }

    void UploadShadowBatch() {
        if (shadowBatch.indices().empty()) return;
        if (!batchVao) {
            glGenVertexArrays(1, &batchVao);
            glGenBuffers(1, &batchVbo);
            glGenBuffers(1, &batchIbo);
            glBindVertexArray(batchVao);
            glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo);
        }
        glBindVertexArray(batchVao);
        FillBuffer(GL_ARRAY_BUFFER, batchVbo, batchVboCapacity, shadowBatch.positions().data(),
                   shadowBatch.positions().size() * sizeof(Vec3));
        FillBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo, batchIboCapacity, shadowBatch.indices().data(),
                   shadowBatch.indices().size() * sizeof(uint32_t));
        glBindVertexArray(0);
    }

    // The targets are cleared as early as possible, each handed over on its own, so that the
    // rasteriser clears them while the main thread gathers the scene and sets up the casters:
    // the main pass's first draw that samples the shadow map waits for the shadow map to be
    // finished, and with it for everything handed over before.
    void ClearShadowMap() {
        if (!shadowFbo || shadowMapClear) return;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        shadowMapClear = true;
    }

    void ClearScene(const Color& background) {
        if (sceneClear) return;
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glClearColor(background.r, background.g, background.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sceneClear = true;
        sceneBackground = background;
    }

    // Before the scene is gathered: targets sized to the window and cleared, the scene to the
    // main camera's background (a frame that finds another clears again).
    void BeginFrame() {
        stats = FrameStats{};
        shadowsDrawn = false;
        EnsureTargets(std::max(1, window.drawableWidth()), std::max(1, window.drawableHeight()));
        if (++frames % 120 == 0) EvictDeadMeshes();
        ClearShadowMap();
        Camera* cam = Camera::main();
        ClearScene(cam && cam->alive() && cam->gameObject() ? cam->backgroundColor : Color{0, 0, 0, 1});
        glFlush();  // handed over now, not when the shadow pass binds its target
    }

    void ShadowPass(const DrawList& l) {
        if (!shadowValid) return;
        shadowMapClear = false;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // Only the shadowed slice's part of the map is drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(shadowScissor[0], shadowScissor[1], shadowScissor[2], shadowScissor[3]);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        // Back faces culled as in the main pass; the light's view has no Z flip, so outward is CCW.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (Program* p : {&shadow, &shadowWorld}) {
            glUseProgram(p->id);
            glUniformMatrix4fv((*p)["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
        }
        const Program* current = &shadowWorld;
        auto use = [&](const Program& p) {
            if (current != &p) glUseProgram(p.id);
            current = &p;
        };
        long long submitted = 0;
        auto drawn = [&](long long triangles) {
            ++stats.shadowDrawCalls;
            ++stats.drawCalls;
            stats.shadowTriangles += triangles;
            if (stats.shadowTriangles - submitted >= kShadowSubmitTriangles) {
                glFlush();
                submitted = stats.shadowTriangles;
            }
        };
        for (const ShadowRun& r : shadowRuns) {
            if (r.batched) {
                // Split where the work is handed over, so the hand-overs keep their spacing.
                use(shadowWorld);
                glBindVertexArray(batchVao);
                for (size_t done = 0; done < r.count;) {
                    auto room = size_t(std::max(kShadowSubmitTriangles - (stats.shadowTriangles - submitted), 1LL)) * 3;
                    size_t n = std::min(r.count - done, room);
                    glDrawElements(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT,
                                   reinterpret_cast<const void*>((r.first + done) * sizeof(uint32_t)));
                    done += n;
                    drawn((long long)(n / 3));
                }
                continue;
            }
            use(shadow);
            GpuMesh& g = Upload(r.mesh);
            glBindVertexArray(g.vao);
            // Model matrices only (the normal matrices' attributes are not read here).
            glBindBuffer(GL_ARRAY_BUFFER, shadowInstanceVbo);
            constexpr GLsizei stride = 16 * sizeof(float);
            auto base = reinterpret_cast<const char*>(r.first * size_t(stride));
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, base + c * 4 * sizeof(float));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(r.count));
            drawn((long long)(g.indexCount / 3) * (long long)r.count);
        }
        SkinnedShadows(l, drawn);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
    }

    // Skinned casters: one draw each, its palette as uniforms; culled like the rigid ones.
    template <class Drawn>
    void SkinnedShadows(const DrawList& l, Drawn& drawn) {
        bool any = false;
        for (const SkinnedDraw& d : l.skinned) {
            if (!d.castShadows || d.look.blended() || d.radius < kMinCasterTexels * shadowTexel) continue;
            PlacedRenderer bounds;
            bounds.center = d.center;
            bounds.radius = d.radius;
            if (!CastsIntoView(bounds)) continue;
            if (!any) {
                if (!SkinnedProgramsReady()) return;
                glUseProgram(skinnedShadow.id);
                glUniformMatrix4fv(skinnedShadow["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
                any = true;
            }
            GpuMesh& g = UploadSkinned(d.mesh);
            glBindVertexArray(g.vao);
            glUniformMatrix4fv(skinnedShadow["uBones"], GLsizei(d.palette.size()), GL_FALSE, glm::value_ptr(d.palette[0]));
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            drawn((long long)(g.indexCount / 3));
        }
    }

    // The skinned meshes the camera sees, opaque or blended ones, one draw each, handed over at
    // the main pass's spacing (submitted: the triangle count at the last hand-over).
    void SkinnedScene(const DrawList& l, bool blended, long long& submitted) {
        const Material* lastMaterial = nullptr;
        Program* lastProgram = nullptr;
        for (const SkinnedDraw& d : l.skinned) {
            if (!d.visible || d.look.blended() != blended) continue;
            if (!SkinnedProgramsReady()) return;
            if (blended) BlendFor(d.look);
            GLuint tex = TextureFor(d.look);
            Program* lit = UseLit(l, tex != white, shadowValid && d.receiveShadows, true);
            if (!lit) return;
            // Characters sharing a material (a crowd of one model) set its look once.
            if (lit != lastProgram || d.material != lastMaterial || !d.material) {
                SetColor4((*lit)["uColor"], d.look.color);
                SetColor3((*lit)["uEmission"], d.look.emission);
                glBindTexture(GL_TEXTURE_2D, tex);
                lastProgram = lit;
                lastMaterial = d.material;
            }
            glUniformMatrix4fv((*lit)["uBones"], GLsizei(d.palette.size()), GL_FALSE, glm::value_ptr(d.palette[0]));
            GpuMesh& g = UploadSkinned(d.mesh);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.skinnedDrawCalls;
            ++stats.instances;
            stats.triangles += (long long)(g.indexCount / 3);
            if (stats.triangles - submitted >= kSubmitTriangles) {
                glFlush();
                submitted = stats.triangles;
            }
        }
    }

    // Makes the lit variant for these features current, with this frame's uniforms set once;
    // nullptr when the skinned variant cannot be linked (logged once).
    Program* UseLit(const DrawList& l, bool textured, bool shadows, bool skinned) {
        int fog = l.fog ? int(l.fogMode) + 1 : 0;
        int v = (textured ? 1 : 0) | (shadows ? 2 : 0) | (fog << 2) | (skinned ? kLitVariants : 0);
        Program& lit = litVariants[v];
        if (skinned && !lit.id) {
            std::string error;
            if (skinnedFailed || !Link(lit, gl::kSkinnedLitVertex, gl::kLitFragment, es, error, PaletteDefine() + LitDefines(v))) {
                if (!skinnedFailed) Log::Error("skinned meshes cannot be drawn: " + error);
                skinnedFailed = true;
                return nullptr;
            }
            litCurrent = -1;
        }
        if (v != litCurrent) {
            glUseProgram(lit.id);
            litCurrent = v;
        }
        if (litUniformFrame[v] == frames) return &lit;
        litUniformFrame[v] = frames;
        Mat4 vp = l.camera.projection * l.camera.view;
        glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(lit["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(lit["uLightDir"], 1, glm::value_ptr(l.light.direction));
        Color lc = l.light.present ? l.light.color : Color{0, 0, 0, 1};
        SetColor3(lit["uLightColor"], lc);
        SetColor3(lit["uAmbient"], l.ambient);
        glUniform3fv(lit["uCameraPos"], 1, glm::value_ptr(l.camera.position));
        glUniform3fv(lit["uCameraForward"], 1, glm::value_ptr(math::SafeNormalize(l.camera.forward)));
        SetColor4(lit["uFogColor"], l.fogColor);
        glUniform4f(lit["uFogParams"], l.fogDensity, l.fogStart, 1.0f / std::max(l.fogEnd - l.fogStart, 0.001f), 0.0f);
        glUniform1f(lit["uShadowStrength"], l.light.shadowStrength);
        glUniform1i(lit["uTexture"], 0);
        glUniform1i(lit["uShadowMap"], 1);
        return &lit;
    }

    static std::string PaletteDefine() {
        return "#define PALETTE " + std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n";
    }

    static std::string LitDefines(int v) {
        static const char* const kFogDefines[4] = {"", "#define FOG\n#define FOG_LINEAR\n", "#define FOG\n#define FOG_EXP\n",
                                                   "#define FOG\n#define FOG_EXP2\n"};
        return std::string(v & 1 ? "#define TEXTURED\n" : "") + (v & 2 ? "#define SHADOWS\n" : "") + kFogDefines[(v >> 2) & 3];
    }

    void DrawRun(const DrawList& l, const MeshDraw& d, size_t first, size_t count) {
        GLuint tex = TextureFor(d.look);
        Program& lit = *UseLit(l, tex != white, shadowValid && d.receiveShadows, false);
        SetColor4(lit["uColor"], d.look.color);
        SetColor3(lit["uEmission"], d.look.emission);
        glBindTexture(GL_TEXTURE_2D, tex);
        GpuMesh& g = Upload(d.mesh);
        glBindVertexArray(g.vao);
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++stats.drawCalls;
        ++stats.meshDrawCalls;
        stats.instances += int(count);
        stats.triangles += (long long)(g.indexCount / 3) * (long long)count;
    }

    static void BlendFor(const SurfaceLook& look) {
        glEnable(GL_BLEND);
        if (look.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }

    void ScenePass(const DrawList& l, const std::vector<InstanceRun>& runs) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glViewport(0, 0, width, height);
        if (!l.camera.valid) return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The view flips Z (our world looks along +Z), which mirrors winding: outward faces are clockwise.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        litCurrent = -1;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        long long submitted = 0;
        for (const InstanceRun& r : runs) {
            DrawRun(l, l.opaque[r.first], r.first, r.count);
            if (stats.triangles - submitted >= kSubmitTriangles) {
                glFlush();
                submitted = stats.triangles;
            }
        }

        SkinnedScene(l, false, submitted);

        glDepthMask(GL_FALSE);
        SkinnedScene(l, true, submitted);
        size_t base = l.opaque.size();
        for (size_t i = 0; i < l.blended.size(); ++i) {
            BlendFor(l.blended[i].look);
            DrawRun(l, l.blended[i], base + i, 1);
        }
        UnlitPass(l);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void UnlitPass(const DrawList& l) {
        if (l.unlit.empty()) return;
        size_t floats = 0;
        for (const UnlitDraw& u : l.unlit) floats += u.vertices.size() * kUnlitFloats;
        if (floats == 0) return;
        std::vector<float> data;
        data.reserve(floats);
        for (const UnlitDraw& u : l.unlit)
            for (const ColorVertex& v : u.vertices)
                data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, v.color.r, v.color.g,
                                         v.color.b, v.color.a});
        glBindVertexArray(unlitVao);
        FillBuffer(GL_ARRAY_BUFFER, unlitVbo, unlitCapacity, data.data(), data.size() * sizeof(float));
        glUseProgram(unlit.id);
        Mat4 vp = l.camera.projection * l.camera.view;
        glUniformMatrix4fv(unlit["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
        glUniform1i(unlit["uTexture"], 0);
        glDisable(GL_CULL_FACE);
        GLint first = 0;
        for (const UnlitDraw& u : l.unlit) {
            if (u.vertices.empty()) continue;
            BlendFor(u.look);
            SetColor4(unlit["uColor"], u.look.color);
            SetColor3(unlit["uEmission"], u.look.emission);
            glBindTexture(GL_TEXTURE_2D, u.softDisc && u.look.texture.empty() ? softDisc : Texture(u.look.texture));
            glDrawArrays(GL_TRIANGLES, first, GLsizei(u.vertices.size()));
            first += GLint(u.vertices.size());
            ++stats.drawCalls;
        }
        glEnable(GL_CULL_FACE);
    }

    // The drawn scene with the look applied, into target (one full-screen pass either way).
    void PostPass(const PostProcessLook& look, GLuint target) {
        if (look.neutral()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            ++stats.drawCalls;
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(post.id);
        glUniform1i(post["uScene"], 0);
        SetColor4(post["uTint"], look.tint);
        glUniform1f(post["uSaturation"], std::max(0.0f, look.saturation));
        glUniform1f(post["uVignette"], std::clamp(look.vignette, 0.0f, 1.0f));
        glUniform1f(post["uAspect"], float(width) / float(std::max(height, 1)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    void OverlayPass(const std::vector<ScreenQuad>& quads, GLuint target) {
        if (quads.empty()) return;
        std::vector<float> data;
        data.reserve(quads.size() * 6 * kOverlayFloats);
        std::vector<GLint> first(quads.size() + 1, 0);  // vertex range of each quad
        for (size_t i = 0; i < quads.size(); ++i) {
            const ScreenQuad& q = quads[i];
            const Color& c = q.color;
            auto v = [&](float x, float y, float u, float vv) { data.insert(data.end(), {x, y, u, vv, c.r, c.g, c.b, c.a}); };
            if (q.polygon.size() >= 3) {
                for (size_t k = 1; k + 1 < q.polygon.size(); ++k)
                    for (const Vec4& p : {q.polygon[0], q.polygon[k], q.polygon[k + 1]}) v(p.x, p.y, p.z, p.w);
            } else if (q.polygon.empty()) {
                float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
                v(x0, y0, q.uv.x, q.uv.y);
                v(x1, y0, q.uv.z, q.uv.y);
                v(x1, y1, q.uv.z, q.uv.w);
                v(x0, y0, q.uv.x, q.uv.y);
                v(x1, y1, q.uv.z, q.uv.w);
                v(x0, y1, q.uv.x, q.uv.w);
            }
            first[i + 1] = GLint(data.size() / kOverlayFloats);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glBindVertexArray(overlayVao);
        FillBuffer(GL_ARRAY_BUFFER, overlayVbo, overlayCapacity, data.data(), data.size() * sizeof(float));
        glUseProgram(overlay.id);
        glUniform2f(overlay["uScreen"], float(width), float(height));
        glUniform1i(overlay["uTexture"], 0);
        glActiveTexture(GL_TEXTURE0);
        // Consecutive quads with the same texture and clip go in one call.
        size_t i = 0;
        while (i < quads.size()) {
            GLuint tex = TextureOf(quads[i]);
            const Vec4 clip = quads[i].clip;
            size_t j = i + 1;
            while (j < quads.size() && quads[j].clip == clip && TextureOf(quads[j]) == tex) ++j;
            if (clip.z >= 0 && clip.w >= 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(GLint(clip.x), GLint(clip.y), GLsizei(clip.z), GLsizei(clip.w));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (first[j] > first[i]) {
                glBindTexture(GL_TEXTURE_2D, tex);
                glDrawArrays(GL_TRIANGLES, first[i], first[j] - first[i]);
                ++stats.drawCalls;
            }
            i = j;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        stats.overlayQuads = int(quads.size());
    }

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

    // The shadow map for the view and light of l, drawn from the renderers that cast.
    void DrawShadows(const DrawList& l, const std::vector<PlacedRenderer>& casters) {
        ComputeShadowMatrix(l);
        Timed(stats.shadowPassMs, [&] {
            if (shadowValid) ClearShadowMap();
            PrepareShadowCasters(casters);
            ShadowPass(l);
        });
        shadowsDrawn = true;
    }

    // The main pass; the shadow map first if DrawShadows has not drawn it, from l's opaque draws.
    void Draw(DrawList& l, const std::vector<ScreenQuad>& overlay) {
        if (!shadowsDrawn) {
            renderers.clear();
            for (const MeshDraw& d : l.opaque)
                renderers.push_back({d.model, d.mesh, d.filter, d.material, d.look, d.center, d.radius, d.castShadows, d.receiveShadows});
            DrawShadows(l, renderers);
        }
        shadowsDrawn = false;
        // Set up while the rasteriser fills the shadow map.
        std::vector<InstanceRun> runs = InstanceRuns(l.opaque);
        UploadInstances(l);
        Color background = l.camera.valid ? l.camera.background : Color{0, 0, 0, 1};
        if (sceneClear && !(background == sceneBackground)) sceneClear = false;
        Timed(stats.scenePassMs, [&] {
            ClearScene(background);
            ScenePass(l, runs);
        });
        sceneClear = false;
        frameLook = l.post;
        frameOverlay = &overlay;
        captureResolved = false;
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The drawn scene, its look applied and the overlay on top, into target.
    void Resolve(GLuint target) {
        if (!frameOverlay) return;
        Timed(stats.postPassMs, [&] { PostPass(frameLook, target); });
        Timed(stats.overlayPassMs, [&] { OverlayPass(*frameOverlay, target); });
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void Present() {
        if (!started || !sceneFbo) return;
        Resolve(0);
        window.Swap();
    }

    bool Start(const RenderOptions& o, std::string& error) {
        options = o;
        if (!window.Open(o, error)) return false;
        es = window.gles();
        started = true;  // from here Release() frees what was made
        for (int v = 0; v < kLitVariants; ++v) {
            if (!Link(litVariants[v], gl::kLitVertex, gl::kLitFragment, es, error, LitDefines(v))) {
                Release();
                return false;
            }
        }
        if (!Link(shadow, gl::kShadowVertex, gl::kShadowFragment, es, error) ||
            !Link(shadowWorld, gl::kShadowWorldVertex, gl::kShadowFragment, es, error) ||
            !Link(unlit, gl::kUnlitVertex, gl::kUnlitFragment, es, error) ||
            !Link(post, gl::kPostVertex, gl::kPostFragment, es, error) ||
            !Link(overlay, gl::kOverlayVertex, gl::kOverlayFragment, es, error)) {
            Release();
            return false;
        }
        white = MakeTexture(Image::Solid(1, 1, 255, 255, 255), false, false, true);
        softDisc = MakeTexture(SoftDisc(64), false, true, false);
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &shadowInstanceVbo);
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &unlitVao);
        glBindVertexArray(unlitVao);
        glGenBuffers(1, &unlitVbo);
        glBindBuffer(GL_ARRAY_BUFFER, unlitVbo);
        GLsizei us = kUnlitFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, us, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, (void*)(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, (void*)(5 * sizeof(float)));
        glGenVertexArrays(1, &overlayVao);
        glBindVertexArray(overlayVao);
        glGenBuffers(1, &overlayVbo);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        GLsizei os = kOverlayFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, (void*)(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, os, (void*)(4 * sizeof(float)));
        glBindVertexArray(0);
        font = std::make_unique<Font>(o.fontPath);
        EnsureTargets(std::max(1, window.drawableWidth()), std::max(1, window.drawableHeight()));
        GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            error = "OpenGL setup failed (error " + std::to_string(err) + ")";
            Release();
            return false;
        }
        return true;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Start(Engine& engine, const RenderOptions& options, std::string& error) {
    impl_->engine = &engine;
    if (impl_->started) return true;
    return impl_->Start(options, error);
}

bool Renderer::started() const { return impl_->started; }
Window& Renderer::window() { return impl_->window; }
const RenderOptions& Renderer::options() const { return impl_->options; }
const FrameStats& Renderer::stats() const { return impl_->stats; }
const DrawList& Renderer::lastDrawList() const { return impl_->list; }
void Renderer::AddSource(Source source) { impl_->sources.push_back(std::move(source)); }

Font& Renderer::font() {
    if (!impl_->font) impl_->font = std::make_unique<Font>(impl_->options.fontPath);
    return *impl_->font;
}

void Renderer::RenderFrame(bool present) {
    if (!impl_->started || !impl_->engine) return;
    Screen::SetSize(impl_->window.drawableWidth(), impl_->window.drawableHeight());
    DrawList& l = impl_->list;
    l.Clear();
    impl_->BeginFrame();
    // The shadow map is handed to the rasteriser before the visible scene is gathered and set
    // up, which then overlaps its drawing.
    GatherView(*impl_->engine, l);
    GatherSkinned(*impl_->engine, l);
    GatherRenderers(*impl_->engine, impl_->renderers);
    impl_->DrawShadows(l, impl_->renderers);
    GatherDraws(impl_->renderers, l);
    for (Source& s : impl_->sources) s(l, font());
    impl_->Draw(l, l.overlay);
    if (present) Present();
}

void Renderer::DrawPrepared(DrawList& list) {
    if (!impl_->started) return;
    impl_->BeginFrame();
    impl_->preparedOverlay = list.overlay;
    impl_->Draw(list, impl_->preparedOverlay);
}

void Renderer::Present() { impl_->Present(); }

void Renderer::SetPassTiming(bool on) { impl_->passTiming = on; }

void Renderer::Finish() {
    if (impl_->started) glFinish();
}

Image Renderer::Capture() const {
    Image img;
    if (!impl_->started || !impl_->finalFbo) return img;
    if (!impl_->captureResolved) {
        impl_->Resolve(impl_->finalFbo);
        impl_->captureResolved = true;
    }
    img.width = impl_->width;
    img.height = impl_->height;
    std::vector<uint8_t> raw(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->finalFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    img.rgba.resize(raw.size());
    size_t stride = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[size_t(img.height - 1 - y) * stride], &raw[size_t(y) * stride], stride);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const {
    if (!impl_->started) {
        error = "cannot write " + path + ": nothing has been rendered";
        return false;
    }
    return WritePng(path, Capture(), &error);
}

}  // namespace engine
