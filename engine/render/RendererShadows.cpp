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
// A rigid caster that has not moved for this many frames stands still again (into the kept layer).
constexpr long kSettleFrames = 30;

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
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // The kept layer: the same format, so that a depth blit copies it texel for texel.
    glGenRenderbuffers(1, &layerDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, layerDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glGenFramebuffers(1, &layerFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, layerFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, layerDepth);
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowMapClear = false;  // undefined contents
    layerCached = mapFromLayer = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// The light's matrix covers a sphere round the shadowed slice of the view, the smallest one that
// holds the slice's corners (centred on the view's axis). Its centre is snapped to a grid in the
// light's space an eighth of the radius across, the map made that much wider: the matrix, and
// with it the kept layer of still casters, stays the same while the camera moves within a cell.
void Renderer::Impl::ComputeShadowMatrix(const DrawList& l) {
    shadowValid = false;
    if (!l.camera.valid || !l.light.present || !l.light.shadows || !EnsureShadowMap()) return;
    const CameraView& c = l.camera;
    float farEdge = std::min(c.farClip, l.shadowDistance);
    if (farEdge <= c.nearClip) return;
    Mat4 slicePerspective = glm::perspective(c.fieldOfView * math::kDeg2Rad, c.aspect, c.nearClip, farEdge);
    Mat4 inv = glm::inverse(slicePerspective * c.view);
    Vec3 corners[8];
    Vec3 nearMid(0.0f), farMid(0.0f);
    for (int i = 0; i < 8; ++i) {
        Vec4 p = inv * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        corners[i] = Vec3(p) / p.w;
        (i & 4 ? farMid : nearMid) += corners[i] / 4.0f;
    }
    // On the axis from the near face's middle to the far one's, the point as far from a near
    // corner as from a far one, kept within the slice.
    float depth = glm::length(farMid - nearMid);
    float nearHalf = glm::length(corners[0] - nearMid), farHalf = glm::length(corners[4] - farMid);
    float t = std::clamp((depth * depth + farHalf * farHalf - nearHalf * nearHalf) / (2.0f * depth), 0.0f, depth);
    Vec3 center = nearMid + (farMid - nearMid) * (t / depth);
    float radius = 0;
    for (const Vec3& p : corners) radius = std::max(radius, glm::length(p - center));
    radius = std::ceil(radius * 16.0f) / 16.0f;
    Vec3 L = l.light.direction;
    Vec3 up = std::abs(L.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float cell = radius / 8.0f;
    Mat4 turn = glm::lookAt(Vec3(0.0f), L, up);
    Vec3 snapped = Vec3(glm::inverse(turn) * Vec4(glm::round(Vec3(turn * Vec4(center, 1.0f)) / cell) * cell, 1.0f));
    const float half = radius + cell * 0.5f;  // the snapped sphere's box holds the slice's sphere
    Mat4 view = glm::lookAt(snapped - L * (half + kShadowCasterMargin), snapped, up);
    Mat4 proj = glm::ortho(-half, half, -half, half, 0.1f, 2.0f * half + kShadowCasterMargin);
    // Snap to whole texels so the shadow edges do not crawl as the camera moves.
    Mat4 m = proj * view;
    Vec4 origin = m * Vec4(0, 0, 0, 1);
    float halfSize = float(shadowSize) * 0.5f;
    Vec2 texel(origin.x * halfSize, origin.y * halfSize);
    Vec2 offset = (glm::round(texel) - texel) / halfSize;
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    lightViewProj = proj * view;
    lightView = view;
    lightDirection = L;
    shadowTexel = 2.0f * half / float(shadowSize);
    const float reach = half + 2.0f * shadowTexel;  // the texel snap and the compare's filter
    whole = {Vec2(-reach), Vec2(reach), 2.0f * half + kShadowCasterMargin};
    slice = {Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest()), 0.0f};
    Vec2 texMin = slice.min, texMax = slice.max;
    for (const Vec3& p : corners) {
        Vec3 q = Vec3(view * Vec4(p, 1.0f));
        slice.min = glm::min(slice.min, Vec2(q));
        slice.max = glm::max(slice.max, Vec2(q));
        slice.far = std::max(slice.far, -q.z);
        Vec2 tp = (Vec2(lightViewProj * Vec4(p, 1.0f)) * 0.5f + 0.5f) * float(shadowSize);
        texMin = glm::min(texMin, tp);
        texMax = glm::max(texMax, tp);
    }
    // The drawn part keeps off the map's outermost texels, which stay clear.
    auto texelAt = [&](float v) { return std::clamp(int(v), 1, shadowSize - 1); };
    int x0 = texelAt(std::floor(texMin.x) - kShadowRectMargin), y0 = texelAt(std::floor(texMin.y) - kShadowRectMargin);
    int x1 = texelAt(std::ceil(texMax.x) + kShadowRectMargin), y1 = texelAt(std::ceil(texMax.y) + kShadowRectMargin);
    shadowScissor[0] = x0;
    shadowScissor[1] = y0;
    shadowScissor[2] = x1 - x0;
    shadowScissor[3] = y1 - y0;
    wholeScissor[0] = wholeScissor[1] = 1;
    wholeScissor[2] = wholeScissor[3] = shadowSize - 2;
    shadowValid = x1 > x0 && y1 > y0;
}

// Whether a bounding sphere can shadow a box of the light's view: across the light it overlaps
// the box's extent, and along the light it starts before the box's far end and ends past the
// light's near plane (casters above the view, up to the margin).
bool Renderer::Impl::CastsInto(const Mat4& lightView, const LightBox& box, const Vec3& center, float r) {
    Vec3 p = Vec3(lightView * Vec4(center, 1.0f));
    return p.x + r >= box.min.x && p.x - r <= box.max.x && p.y + r >= box.min.y && p.y - r <= box.max.y &&
           -p.z + r >= 0 && -p.z - r <= box.far;
}

bool Renderer::Impl::CastsIntoView(const PlacedRenderer& d) const { return CastsInto(lightView, slice, d.center, d.radius); }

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

// Which rigid casters are moving: those whose pose changed within the last kSettleFrames frames
// (a walker, a swinging door); the rest stand still and go into the kept layer. A caster seen for
// the first time stands still. Renderers not followed (no id) stand still.
void Renderer::Impl::MarkMovingCasters(const std::vector<PlacedRenderer>& casters) {
    casterMoving.assign(casters.size(), 0);
    for (size_t i = 0; i < casters.size(); ++i) {
        const PlacedRenderer& d = casters[i];
        if (!d.id || !d.casts()) continue;
        auto [it, added] = casterMotion.try_emplace(d.id);
        CasterMotion& m = it->second;
        if (added) {
            m.model = d.model;
            m.movedFrame = frames - kSettleFrames - 1;
        } else if (m.model != d.model) {
            m.model = d.model;
            m.movedFrame = frames;
        }
        m.seenFrame = frames;
        casterMoving[i] = frames - m.movedFrame <= kSettleFrames;
    }
    if (frames % 120 == 0)
        std::erase_if(casterMotion, [&](const auto& e) { return e.second.seenFrame != frames; });
}

// The shadow casters that can shadow box, grouped by caster mesh alone (the shadow pass has no
// materials), the groups covering the most of the map first: small shapes go into the batch,
// copies of bigger ones into their own instance buffer (the main pass's is filled while the
// shadow map is drawn, and refilling a buffer the rasteriser still reads would wait).
void Renderer::Impl::PrepareShadowCasters(const std::vector<PlacedRenderer>& all, int which, const LightBox& box,
                                          ShadowDraws& out) {
    out.runs.clear();
    out.batch.Clear();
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
        if (which != 0 && (which == 2) != bool(casterMoving[i])) continue;
        if (!d.casts() || !CastsInto(lightView, box, d.center, d.radius)) continue;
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
            size_t start = out.batch.indices().size();
            for (size_t i : g.draws) out.batch.Add(g.mesh, all[i].model, -lightDirection);
            size_t added = out.batch.indices().size() - start;
            if (!out.runs.empty() && out.runs.back().batched)
                out.runs.back().count += added;
            else
                out.runs.push_back({nullptr, start, added, true});
            continue;
        }
        out.runs.push_back({std::move(g.mesh), data.size() / 16, g.draws.size()});
        for (size_t i : g.draws) {
            const float* m = glm::value_ptr(all[i].model);
            data.insert(data.end(), m, m + 16);
        }
    }
    UploadShadowBatch(out);
    if (!data.empty()) {
        if (!out.instanceVbo) glGenBuffers(1, &out.instanceVbo);
        gl::FillBuffer(GL_ARRAY_BUFFER, out.instanceVbo, out.instanceCapacity, data.data(), data.size() * sizeof(float));
    }
}

void Renderer::Impl::UploadShadowBatch(ShadowDraws& d) {
    if (d.batch.indices().empty()) return;
    if (!d.vao) {
        glGenVertexArrays(1, &d.vao);
        glGenBuffers(1, &d.vbo);
        glGenBuffers(1, &d.ibo);
        glBindVertexArray(d.vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    }
    glBindVertexArray(d.vao);
    gl::FillBuffer(GL_ARRAY_BUFFER, d.vbo, d.vboCapacity, d.batch.positions().data(),
                   d.batch.positions().size() * sizeof(Vec3));
    gl::FillBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo, d.iboCapacity, d.batch.indices().data(),
                   d.batch.indices().size() * sizeof(uint32_t));
    glBindVertexArray(0);
}

// Draws the prepared casters of d (and the skinned ones when asked) into fbo within scissor.
void Renderer::Impl::ShadowPass(const DrawList& l, ShadowDraws& d, GLuint fbo, const int scissor[4], bool skinned) {
    if (!shadowValid) return;
    if (fbo == shadowFbo) shadowMapClear = false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // Only the part of the map asked for is drawn.
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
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
    long long submitted = stats.shadowTriangles;
    auto drawn = [&](long long triangles) {
        ++stats.shadowDrawCalls;
        ++stats.drawCalls;
        stats.shadowTriangles += triangles;
        if (stats.shadowTriangles - submitted >= kShadowSubmitTriangles) {
            glFlush();
            submitted = stats.shadowTriangles;
        }
    };
    for (const ShadowRun& r : d.runs) {
        if (r.batched) {
            // Split where the work is handed over, so the hand-overs keep their spacing.
            use(shadowWorld);
            glBindVertexArray(d.vao);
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
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        constexpr GLsizei stride = 16 * sizeof(float);
        auto base = reinterpret_cast<const char*>(r.first * size_t(stride));
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, base + c * 4 * sizeof(float));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(r.count));
        drawn((long long)(g.indexCount / 3) * (long long)r.count);
    }
    if (skinned) SkinnedShadows(l, submitted);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

bool Renderer::Impl::SkinnedCasts(const SkinnedDraw& d) const {
    return d.castShadows && !d.look.blended() && d.radius >= kMinCasterTexels * shadowTexel &&
           CastsInto(lightView, slice, d.center, d.radius);
}

// Skinned casters after the rigid ones: one draw each with its palette, culled like them, handed
// over at the same spacing (submitted: the shadow triangles at the last hand-over).
void Renderer::Impl::SkinnedShadows(const DrawList& l, long long& submitted) {
    bool bound = false;
    for (const SkinnedDraw& d : l.skinned) {
        if (!SkinnedCasts(d)) continue;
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

// The texels the moving casters (rigid and skinned) can cover: in the light's orthographic view a
// caster covers at most its bounding circle. Empty (zero size) when none casts into the view.
void Renderer::Impl::MovingCastersRect(const DrawList& l, const std::vector<PlacedRenderer>& casters, int rect[4]) const {
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    auto add = [&](const Vec3& center, float radius) {
        Vec2 t = (Vec2(lightViewProj * Vec4(center, 1.0f)) * 0.5f + 0.5f) * float(shadowSize);
        float r = radius / shadowTexel + float(kShadowRectMargin);
        lo = glm::min(lo, t - r);
        hi = glm::max(hi, t + r);
    };
    for (size_t i = 0; i < casters.size(); ++i)
        if (casterMoving[i] && casters[i].casts() && CastsIntoView(casters[i]) && ShadowMesh(casters[i]))
            add(casters[i].center, casters[i].radius);
    for (const SkinnedDraw& d : l.skinned)
        if (SkinnedCasts(d)) add(d.center, d.radius);
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (lo.x > hi.x) return;
    auto texelAt = [&](float v) { return std::clamp(int(v), 1, shadowSize - 1); };
    int x0 = texelAt(std::floor(lo.x)), y0 = texelAt(std::floor(lo.y));
    int x1 = texelAt(std::ceil(hi.x)), y1 = texelAt(std::ceil(hi.y));
    if (x1 <= x0 || y1 <= y0) return;
    rect[0] = x0;
    rect[1] = y0;
    rect[2] = x1 - x0;
    rect[3] = y1 - y0;
}

// Copies rect of the kept layer into the shadow map (the same texels: a plain depth copy).
void Renderer::Impl::CopyLayer(const int rect[4]) {
    if (rect[2] <= 0 || rect[3] <= 0) return;
    glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layerFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
    int x1 = rect[0] + rect[2], y1 = rect[1] + rect[3];
    glBlitFramebuffer(rect[0], rect[1], x1, y1, rect[0], rect[1], x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    shadowMapClear = false;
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

// What the kept layer's texels depend on, hashed: the light's matrix, then each still caster
// that would be drawn into it, with the mesh at its shadow detail and its pose.
uint64_t Renderer::Impl::StillKey(const std::vector<PlacedRenderer>& casters) const {
    KeyHash k;
    k.Value(lightViewProj);
    k.Value(shadowSize);
    for (size_t i = 0; i < casters.size(); ++i) {
        const PlacedRenderer& d = casters[i];
        if (casterMoving[i] || !d.casts() || !CastsInto(lightView, whole, d.center, d.radius)) continue;
        std::shared_ptr<const Mesh> mesh = ShadowMesh(d);
        if (!mesh) continue;
        k.Value(mesh.get());
        k.Value(mesh->version());
        k.Value(d.model);
    }
    return k.h;
}

// What the moving casters drawn over the layer look like: the part of the map they cover, each
// rigid one's mesh and pose, each skinned one's palette.
uint64_t Renderer::Impl::MovingKey(const DrawList& l, const std::vector<PlacedRenderer>& casters, const int rect[4]) const {
    KeyHash k;
    k.Bytes(rect, 4 * sizeof(int));
    for (size_t i = 0; i < casters.size(); ++i) {
        const PlacedRenderer& d = casters[i];
        if (!casterMoving[i] || !d.casts() || !CastsIntoView(d)) continue;
        std::shared_ptr<const Mesh> mesh = ShadowMesh(d);
        if (!mesh) continue;
        k.Value(mesh.get());
        k.Value(mesh->version());
        k.Value(d.model);
    }
    for (const SkinnedDraw& d : l.skinned) {
        if (!SkinnedCasts(d)) continue;
        k.Value(d.mesh.get());
        k.Value(d.mesh->version());
        if (!d.palette.empty()) k.Bytes(d.palette.data(), d.palette.size() * sizeof(Mat4));
    }
    return k.h;
}

// The shadow map for the view and light of l. Under a light that holds still (and a camera that
// stays within its cell) it is the kept layer of still casters, drawn once, with the moving
// casters drawn over it each frame they move: the texels they covered last time are copied back
// from the layer first. While the light's matrix changes frame after frame (a turning sun) the
// layer would be redrawn every frame, so every caster is drawn straight into the map instead.
void Renderer::Impl::DrawShadows(const DrawList& l, const std::vector<PlacedRenderer>& casters) {
    ComputeShadowMatrix(l);
    shadowsDrawn = true;
    if (!shadowValid) return;
    lightChangedFrames = !lightSeen || lightViewProj == previousLightViewProj ? 0 : lightChangedFrames + 1;
    previousLightViewProj = lightViewProj;
    lightSeen = true;
    MarkMovingCasters(casters);
    if (lightChangedFrames >= 2) {
        Timed(stats.shadowPassMs, [&] {
            ClearShadowMap();
            PrepareShadowCasters(casters, 0, slice, stillDraws);
            ShadowPass(l, stillDraws, shadowFbo, shadowScissor, true);
        });
        layerCached = mapFromLayer = false;
        ++stats.shadowMapDraws;
        return;
    }
    const uint64_t still = StillKey(casters);
    int rect[4];
    MovingCastersRect(l, casters, rect);
    const uint64_t moving = MovingKey(l, casters, rect);
    const bool redrawLayer = !layerCached || still != layerKey;
    if (!redrawLayer && mapFromLayer && moving == movingKey) return;
    Timed(stats.shadowPassMs, [&] {
        if (redrawLayer) {
            glBindFramebuffer(GL_FRAMEBUFFER, layerFbo);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            PrepareShadowCasters(casters, 1, whole, stillDraws);
            ShadowPass(l, stillDraws, layerFbo, wholeScissor, false);
            ++stats.shadowLayerDraws;
        }
        if (redrawLayer || !mapFromLayer) {
            const int all[4] = {0, 0, shadowSize, shadowSize};
            CopyLayer(all);
        } else {
            CopyLayer(movingRect);
        }
        if (rect[2] > 0) {
            PrepareShadowCasters(casters, 2, slice, movingDraws);
            ShadowPass(l, movingDraws, shadowFbo, rect, true);
        }
    });
    layerKey = still;
    layerCached = mapFromLayer = true;
    movingKey = moving;
    std::copy(rect, rect + 4, movingRect);
    ++stats.shadowMapDraws;
}

}  // namespace engine
