// The passes after the shadow map: the lit scene, the unlit and blended draws, the look applied
// on the way to the window, and the 2D overlay.
#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/effects/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "gl/Buffer.h"
#include "gl/Shaders.h"
#include "gl/SkinnedShaders.h"
#include "internal/RendererImpl.h"

namespace engine {

using namespace render_detail;

namespace {

// The software rasteriser starts on work only once it is handed over, and then on all of it at
// once: a pass is handed over every this many triangles, so that the rasteriser threads fill the
// first ones while the rest are still being set up instead of all waiting for the end.
constexpr long long kSubmitTriangles = 8000;

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void SetColor4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

}  // namespace

// Points the per-instance attributes of the bound mesh array at instance index first.
void Renderer::Impl::BindInstances(size_t first) {
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the instance buffer has to be bound before the loops below.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The draw call takes no first instance, so the attribute pointers are moved instead: first
    // whole strides into the buffer, in bytes.
    auto base = reinterpret_cast<const char*>(first * size_t(kInstanceStride));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, base + c * 4 * sizeof(float));
    // The normal matrix follows the model's 16 floats, so its columns start at floats 16, 19 and
    // 22 of the instance.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, base + (16 + c * 3) * sizeof(float));
}

// Model and normal matrices of every main-pass draw, opaque then blended, in list order.
void Renderer::Impl::UploadInstances(const DrawList& l) {
    // ScenePass finds matrices by position alone: an opaque draw at its list index, blended draw i
    // at opaque.size() + i. Changing the order here means changing it there.
    size_t count = l.opaque.size() + l.blended.size();
    std::vector<float> data(count * kInstanceFloats);
    size_t k = 0;
    auto put = [&](const MeshDraw& d) {
        const float* m = glm::value_ptr(d.model);
        std::copy(m, m + 16, &data[k]);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // model scaled by (2, 1, 1) gives normals scaled by (0.5, 1, 1).
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
        const float* nm = glm::value_ptr(n);
        std::copy(nm, nm + 9, &data[k + 16]);
        k += kInstanceFloats;
    };
    for (const MeshDraw& d : l.opaque) put(d);
    for (const MeshDraw& d : l.blended) put(d);
    gl::FillBuffer(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, data.data(), data.size() * sizeof(float));
}

// Turns a variant number from UseLit into shader defines: bit 0 is the texture, bit 1 the shadows,
// bits 2 and 3 the fog. For v = 7 that gives TEXTURED, SHADOWS and, from (7 >> 2) & 3 = 1, linear
// fog. Higher bits do not change the fog choice, because the index is masked.
std::string Renderer::Impl::LitDefines(int v) {
    static const char* const kFogDefines[4] = {"", "#define FOG\n#define FOG_LINEAR\n", "#define FOG\n#define FOG_EXP\n",
                                               "#define FOG\n#define FOG_EXP2\n"};
    return std::string(v & 1 ? "#define TEXTURED\n" : "") + (v & 2 ? "#define SHADOWS\n" : "") + kFogDefines[(v >> 2) & 3];
}

// The palette's size reaches the skinned shaders as PALETTE.
static std::string PaletteDefine() { return "#define PALETTE " + std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n"; }

// Links the skinned shadow program on first need and remembers the outcome, so a failure is logged
// once and not tried again for each mesh. UseLit sets the same flag when a skinned lit variant
// fails, which then stops skinned meshes in the shadow pass too, even though their shadow program
// linked.
bool Renderer::Impl::SkinnedProgramsReady() {
    if (skinnedShadow.id || skinnedFailed) return !skinnedFailed;
    std::string error;
    if (!gl::Link(skinnedShadow, gl::kSkinnedShadowVertex, gl::kShadowFragment, es, error, PaletteDefine())) {
        skinnedFailed = true;
        Log::Error("skinned meshes cannot be drawn: " + error);
    }
    return !skinnedFailed;
}

// Makes the lit variant for these features current, with this frame's uniforms set once.
gl::Program* Renderer::Impl::UseLit(const DrawList& l, bool textured, bool shadows, bool skinned) {
    // Zero is kept for no fog, so the modes move up by one to match the order of kFogDefines.
    int fog = l.fog ? int(l.fogMode) + 1 : 0;
    // The features pack into an index for litVariants: textured, shadowed and fog mode 1 give 1 |
    // 2 | (2 << 2) = 11. Skinned variants sit kLitVariants further on.
    int v = (textured ? 1 : 0) | (shadows ? 2 : 0) | (fog << 2) | (skinned ? kLitVariants : 0);
    gl::Program& lit = litVariants[v];
    // Skinned variants are linked here when first asked for. Rigid ones are taken as they are, so
    // they must be linked before the first draw.
    if (skinned && !lit.id) {
        std::string error;
        if (skinnedFailed ||
            !gl::Link(lit, gl::kSkinnedLitVertex, gl::kLitFragment, es, error, PaletteDefine() + LitDefines(v))) {
            if (!skinnedFailed) Log::Error("skinned meshes cannot be drawn: " + error);
            skinnedFailed = true;
            return nullptr;
        }
        // Forgets the current variant, so that glUseProgram runs below whatever program Link left
        // in use.
        litCurrent = -1;
    }
    if (v != litCurrent) {
        glUseProgram(lit.id);
        litCurrent = v;
    }
    // Uniform values stay with their program, so one upload per variant and frame is enough. This
    // relies on frames having moved on whenever the camera, light or fog differs.
    if (litUniformFrame[v] == frames) return &lit;
    litUniformFrame[v] = frames;
    Mat4 vp = l.camera.projection * l.camera.view;
    glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(lit["uLightViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(lit["uLightDir"], 1, glm::value_ptr(l.light.direction));
    // A missing light is passed as black, which saves a separate shader variant for it.
    Color lc = l.light.present ? l.light.color : Color{0, 0, 0, 1};
    SetColor3(lit["uLightColor"], lc);
    SetColor3(lit["uAmbient"], l.ambient);
    glUniform3fv(lit["uCameraPos"], 1, glm::value_ptr(l.camera.position));
    glUniform3fv(lit["uCameraForward"], 1, glm::value_ptr(math::SafeNormalize(l.camera.forward)));
    SetColor4(lit["uFogColor"], l.fogColor);
    // The fog range goes over as a reciprocal: start 10 and end 60 give 0.02. The floor of 0.001
    // prevents a division by zero when the two are equal, and a negative range when they are
    // swapped.
    glUniform4f(lit["uFogParams"], l.fogDensity, l.fogStart, 1.0f / std::max(l.fogEnd - l.fogStart, 0.001f), 0.0f);
    glUniform1f(lit["uShadowStrength"], l.light.shadowStrength);
    glUniform1i(lit["uTexture"], 0);
    glUniform1i(lit["uShadowMap"], 1);
    return &lit;
}

// Draws count instances that all take their mesh, look and shadow setting from d; only the
// matrices, read from first onwards, differ. A run must therefore hold draws alike in all of
// these.
void Renderer::Impl::DrawRun(const DrawList& l, const MeshDraw& d, size_t first, size_t count) {
    GLuint tex = textures.ForLook(d.look);
    // The result can be dereferenced unchecked because UseLit returns null for skinned variants
    // only. A look that resolves to the shared white texture gets the untextured variant.
    gl::Program& lit = *UseLit(l, tex != textures.white(), shadowValid && d.receiveShadows);
    SetColor4(lit["uColor"], d.look.color);
    SetColor3(lit["uEmission"], d.look.emission);
    glBindTexture(GL_TEXTURE_2D, tex);
    gl::GpuMesh& g = meshes.Upload(d.mesh);
    glBindVertexArray(g.vao);
    // The pointers are stored in the bound vertex array, so this has to follow glBindVertexArray.
    // It is repeated for each run because ShadowPass points attributes 3 to 6 of the same mesh
    // arrays at its own, tighter packed buffer.
    BindInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats.drawCalls;
    ++stats.meshDrawCalls;
    stats.instances += int(count);
    // Widened before multiplying, so that large runs do not overflow an int.
    stats.triangles += (long long)(g.indexCount / 3) * (long long)count;
}

// The skinned meshes the camera sees, opaque or blended ones, one draw each, handed over at the
// main pass's spacing (submitted: the triangle count at the last hand-over).
void Renderer::Impl::SkinnedScene(const DrawList& l, bool blended, long long& submitted) {
    // The look is set again when the program changes, since uniforms belong to a program, and for
    // each draw without a material, since two null pointers do not prove that the looks are equal.
    const Material* lastMaterial = nullptr;
    gl::Program* lastProgram = nullptr;
    for (const SkinnedDraw& d : l.skinned) {
        if (!d.visible || d.look.blended() != blended) continue;
        if (!SkinnedProgramsReady()) return;
        if (blended) BlendFor(d.look);
        GLuint tex = textures.ForLook(d.look);
        gl::Program* lit = UseLit(l, tex != textures.white(), shadowValid && d.receiveShadows, true);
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
        gl::GpuSkinnedMesh& g = skinnedMeshes.Upload(d.mesh);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.skinnedDrawCalls;
        ++stats.instances;
        stats.triangles += (long long)(g.indexCount / 3);
        // The caller's counter is carried on, so the spacing runs across rigid and skinned draws:
        // with meshes of 3,000 triangles each from a fresh count, the third reaches 9,000 and
        // triggers the flush.
        if (stats.triangles - submitted >= kSubmitTriangles) {
            glFlush();
            submitted = stats.triangles;
        }
    }
}

// The alpha factors of zero and one leave the target's own alpha untouched in both modes. For a
// source of 1 with alpha 0.5 over 0.5, additive gives 1.0 and ordinary blending 0.75.
void Renderer::Impl::BlendFor(const SurfaceLook& look) {
    glEnable(GL_BLEND);
    if (look.additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// Draws solid surfaces first, rigid then skinned, so that the depth buffer is complete before the
// blended and unlit ones are tested against it. The runs index l.opaque and the instance buffer
// alike, so UploadInstances must have been called for this same list.
void Renderer::Impl::ScenePass(const DrawList& l, const std::vector<InstanceRun>& runs) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    if (!l.camera.valid) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view flips Z (our world looks along +Z), which mirrors winding: outward faces are clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // Other passes have put their own programs in use since the last scene, so the remembered
    // variant no longer holds.
    litCurrent = -1;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // Unit 0 is left active because the draws below bind their textures to whichever unit is
    // active.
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

    // Depth is still tested but no longer written: solid surfaces hide blended ones, while blended
    // ones do not cut holes in each other.
    glDepthMask(GL_FALSE);
    SkinnedScene(l, true, submitted);
    size_t base = l.opaque.size();
    for (size_t i = 0; i < l.blended.size(); ++i) {
        BlendFor(l.blended[i].look);
        // Blended draws go one at a time to keep the list's order, on which the blended result
        // depends.
        DrawRun(l, l.blended[i], base + i, 1);
    }
    UnlitPass(l);
    // glClear obeys the depth mask, so leaving writes off would turn later depth clears into
    // no-ops.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Packs the vertices of all unlit draws into one buffer, then draws each entry's range with its
// own blending and texture. It runs within ScenePass and inherits its depth test, with depth
// writes off.
void Renderer::Impl::UnlitPass(const DrawList& l) {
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
    gl::FillBuffer(GL_ARRAY_BUFFER, unlitVbo, unlitCapacity, data.data(), data.size() * sizeof(float));
    glUseProgram(unlit.id);
    Mat4 vp = l.camera.projection * l.camera.view;
    glUniformMatrix4fv(unlit["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(unlit["uTexture"], 0);
    // Unlit triangles show from both sides; culling is turned on again at the end, as ScenePass
    // had it.
    glDisable(GL_CULL_FACE);
    // Counted in vertices, not floats. Skipped empty entries add nothing to the buffer, so the
    // offset stays right.
    GLint first = 0;
    for (const UnlitDraw& u : l.unlit) {
        if (u.vertices.empty()) continue;
        BlendFor(u.look);
        SetColor4(unlit["uColor"], u.look.color);
        SetColor3(unlit["uEmission"], u.look.emission);
        glBindTexture(GL_TEXTURE_2D, u.softDisc && u.look.texture.empty() ? textures.softDisc() : textures.Sprite(u.look.texture));
        glDrawArrays(GL_TRIANGLES, first, GLsizei(u.vertices.size()));
        first += GLint(u.vertices.size());
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
}

// The drawn scene with the look applied, into target (one full-screen pass either way).
void Renderer::Impl::PostPass(const PostProcessLook& look, GLuint target) {
    if (look.neutral()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // At equal sizes nearest filtering copies pixel for pixel; linear is needed only to smooth
        // a scene drawn at another resolution.
        const bool scaled = sceneWidth != width || sceneHeight != height;
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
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
    // The height is raised to at least 1 so that a window of zero height does not divide by zero.
    glUniform1f(post["uAspect"], float(width) / float(std::max(height, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Turns all quads into one vertex buffer in window coordinates, then draws them in list order, so
// later quads cover earlier ones. The target is not cleared: what PostPass left there shows
// through.
void Renderer::Impl::OverlayPass(const std::vector<ScreenQuad>& quads, GLuint target) {
    if (quads.empty()) return;
    std::vector<float> data;
    data.reserve(quads.size() * 6 * kOverlayFloats);
    // The extra last entry closes the final quad's range, so first[j] can be read when j reaches
    // quads.size().
    std::vector<GLint> first(quads.size() + 1, 0);  // vertex range of each quad
    for (size_t i = 0; i < quads.size(); ++i) {
        const ScreenQuad& q = quads[i];
        const Color& c = q.color;
        auto v = [&](float x, float y, float u, float vv) { data.insert(data.end(), {x, y, u, vv, c.r, c.g, c.b, c.a}); };
        // A polygon is split into a fan around its first point: five points give three triangles,
        // nine vertices. One with only one or two points adds no vertices and ends up with an
        // empty range.
        if (q.polygon.size() >= 3) {
            for (size_t k = 1; k + 1 < q.polygon.size(); ++k)
                for (const Vec4& p : {q.polygon[0], q.polygon[k], q.polygon[k + 1]}) v(p.x, p.y, p.z, p.w);
        } else if (q.polygon.empty()) {
            // rect holds a corner and a size, while uv holds two opposite corners.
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
    gl::FillBuffer(GL_ARRAY_BUFFER, overlayVbo, overlayCapacity, data.data(), data.size() * sizeof(float));
    glUseProgram(overlay.id);
    glUniform2f(overlay["uScreen"], float(width), float(height));
    glUniform1i(overlay["uTexture"], 0);
    glActiveTexture(GL_TEXTURE0);
    // Consecutive quads with the same texture and clip go in one call.
    size_t i = 0;
    while (i < quads.size()) {
        // Only neighbours are merged, never quads further apart, because that would change which
        // one lies on top.
        GLuint tex = textures.ForQuad(quads[i], *font);
        const Vec4 clip = quads[i].clip;
        size_t j = i + 1;
        while (j < quads.size() && quads[j].clip == clip && textures.ForQuad(quads[j], *font) == tex) ++j;
        // A negative width or height means no clipping; a size of zero still clips, and hides
        // everything in the group.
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
    // An enabled scissor would also cut later clears and blits.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    stats.overlayQuads = int(quads.size());
}

// The main pass; the shadow map first if DrawShadows has not drawn it, from l's opaque draws.
void Renderer::Impl::Draw(DrawList& l, const std::vector<ScreenQuad>& overlay) {
    if (!shadowsDrawn) {
        renderers.clear();
        for (const MeshDraw& d : l.opaque)
            renderers.push_back({d.model, d.mesh, d.filter, d.material, d.look, d.center, d.radius, d.castShadows, d.receiveShadows});
        DrawShadows(l, renderers);
    }
    // Reset so that the next Draw makes its own shadow map unless DrawShadows is called before it.
    shadowsDrawn = false;
    // Set up while the rasteriser fills the shadow map.
    std::vector<InstanceRun> runs = InstanceRuns(l.opaque);
    // Comes after InstanceRuns, so the matrices follow the order of l.opaque that the runs refer
    // to.
    UploadInstances(l);
    Color background = l.camera.valid ? l.camera.background : Color{0, 0, 0, 1};
    // A clear made ahead of time counts only if it used this frame's background colour.
    if (sceneClear && !(background == sceneBackground)) sceneClear = false;
    Timed(stats.scenePassMs, [&] {
        ClearScene(background);
        ScenePass(l, runs);
    });
    sceneClear = false;
    frameLook = l.post;
    // Only the address is kept, so the caller's quads must stay alive and in place for as long as
    // Resolve may be called for this frame.
    frameOverlay = &overlay;
    captureResolved = false;
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The drawn scene, its look applied and the overlay on top, into target.
void Renderer::Impl::Resolve(GLuint target) {
    // Before the first Draw there is no frame to show.
    if (!frameOverlay) return;
    // The post pass covers the whole target, so it has to come before the overlay.
    Timed(stats.postPassMs, [&] { PostPass(frameLook, target); });
    Timed(stats.overlayPassMs, [&] { OverlayPass(*frameOverlay, target); });
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
