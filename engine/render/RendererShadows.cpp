// The shadow pass: the light's view of the shadowed slice of the camera's view, the casters that
// can shadow it, and drawing them into the shadow map.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/MeshFilter.h"
#include "gl/Buffer.h"
#include "internal/RendererImpl.h"

namespace engine {

using namespace render_detail;

namespace {

constexpr float kShadowCasterMargin = 50.0f;  // metres behind the shadowed area that still cast
// Casters whose bounding radius is under this many shadow-map texels are left out: their shadow
// is at most a couple of texels across, which the filtered compare shows as a faint smudge.
constexpr float kMinCasterTexels = 1.0f;
// Texels of margin around the shadowed slice in the part of the shadow map that is drawn: the
// filtered compare's reach and rounding.
constexpr int kShadowRectMargin = 2;
// The shadow pass is handed over every this many triangles (the main pass every 8,000), its
// casters largest first: the big ones, few triangles but most of the map's texels, are filled
// while the many small ones are still being set up.
constexpr long long kShadowSubmitTriangles = 2000;

}  // namespace

bool Renderer::Impl::EnsureShadowMap() {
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
    shadowCached = false;
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void Renderer::Impl::ComputeShadowMatrix(const DrawList& l) {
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
bool Renderer::Impl::CastsIntoView(const PlacedRenderer& d) const {
    Vec3 p = Vec3(lightView * Vec4(d.center, 1.0f));
    float r = d.radius;
    return p.x + r >= sliceMin.x && p.x - r <= sliceMax.x && p.y + r >= sliceMin.y && p.y - r <= sliceMax.y &&
           -p.z + r >= 0 && -p.z - r <= sliceFar;
}

// The caster's mesh at the detail its size in shadow-map texels needs: a shadow shows only
// the outline, a few texels across for a person, so round shapes are drawn coarse, down to
// the shadow-only stand-ins; null for a caster too small to leave a shadow.
std::shared_ptr<const Mesh> Renderer::Impl::ShadowMesh(const PlacedRenderer& d) const {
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
void Renderer::Impl::PrepareShadowCasters(const std::vector<PlacedRenderer>& all) {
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
        gl::FillBuffer(GL_ARRAY_BUFFER, shadowInstanceVbo, shadowInstanceCapacity, data.data(), data.size() * sizeof(float));
}

void Renderer::Impl::UploadShadowBatch() {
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
    gl::FillBuffer(GL_ARRAY_BUFFER, batchVbo, batchVboCapacity, shadowBatch.positions().data(),
               shadowBatch.positions().size() * sizeof(Vec3));
    gl::FillBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo, batchIboCapacity, shadowBatch.indices().data(),
               shadowBatch.indices().size() * sizeof(uint32_t));
    glBindVertexArray(0);
}

void Renderer::Impl::ShadowPass(const DrawList& l) {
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
    for (gl::Program* p : {&shadow, &shadowWorld}) {
        glUseProgram(p->id);
        glUniformMatrix4fv((*p)["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
    }
    const gl::Program* current = &shadowWorld;
    auto use = [&](const gl::Program& p) {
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
        gl::GpuMesh& g = meshes.Upload(r.mesh);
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
    SkinnedShadows(l, submitted);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

// Skinned casters after the rigid ones: one draw each with its palette, culled like them, handed
// over at the same spacing (submitted: the shadow triangles at the last hand-over).
void Renderer::Impl::SkinnedShadows(const DrawList& l, long long& submitted) {
    bool bound = false;
    for (const SkinnedDraw& d : l.skinned) {
        if (!d.castShadows || d.look.blended() || d.radius < kMinCasterTexels * shadowTexel) continue;
        PlacedRenderer bounds;
        bounds.center = d.center;
        bounds.radius = d.radius;
        if (!CastsIntoView(bounds)) continue;
        if (!bound) {
            if (!SkinnedProgramsReady()) return;
            glUseProgram(skinnedShadow.id);
            glUniformMatrix4fv(skinnedShadow["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
            bound = true;
        }
        gl::GpuSkinnedMesh& g = skinnedMeshes.Upload(d.mesh);
        glBindVertexArray(g.vao);
        glUniformMatrix4fv(skinnedShadow["uBones"], GLsizei(d.palette.size()), GL_FALSE, glm::value_ptr(d.palette[0]));
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.shadowDrawCalls;
        ++stats.drawCalls;
        stats.shadowTriangles += g.indexCount / 3;
        if (stats.shadowTriangles - submitted >= kShadowSubmitTriangles) {
            glFlush();
            submitted = stats.shadowTriangles;
        }
    }
}

namespace {
struct KeyHash {
    uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};
}  // namespace

// Everything the shadow map's pixels depend on, hashed: the light's matrix and the drawn part,
// then each caster that would be drawn, with the mesh at its shadow detail and its pose.
uint64_t Renderer::Impl::ShadowContentKey(const DrawList& l, const std::vector<PlacedRenderer>& casters) const {
    KeyHash k;
    k.Value(lightViewProj);
    k.Value(shadowScissor);
    k.Value(shadowSize);
    for (const PlacedRenderer& d : casters) {
        if (!d.casts() || !CastsIntoView(d)) continue;
        std::shared_ptr<const Mesh> mesh = ShadowMesh(d);
        if (!mesh) continue;
        k.Value(mesh.get());
        k.Value(mesh->version());
        k.Value(d.model);
    }
    for (const SkinnedDraw& d : l.skinned) {
        if (!d.castShadows || d.look.blended() || d.radius < kMinCasterTexels * shadowTexel) continue;
        k.Value(d.mesh.get());
        k.Value(d.mesh->version());
        if (!d.palette.empty()) k.Bytes(d.palette.data(), d.palette.size() * sizeof(Mat4));
    }
    return k.h;
}

// The shadow map for the view and light of l, drawn from the renderers that cast; a map that
// already shows exactly this is kept (a still scene under a still camera draws it once).
void Renderer::Impl::DrawShadows(const DrawList& l, const std::vector<PlacedRenderer>& casters) {
    ComputeShadowMatrix(l);
    shadowsDrawn = true;
    if (!shadowValid) return;
    const uint64_t key = ShadowContentKey(l, casters);
    if (shadowCached && key == shadowKey) return;
    Timed(stats.shadowPassMs, [&] {
        ClearShadowMap();
        PrepareShadowCasters(casters);
        ShadowPass(l);
    });
    shadowKey = key;
    shadowCached = true;
    ++stats.shadowMapDraws;
}

}  // namespace engine
