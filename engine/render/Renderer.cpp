// The renderer: the frame's order, its targets, starting up and presenting. The shadow pass is
// in RendererShadows.cpp, the other passes in RendererPasses.cpp.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "gl/Shaders.h"
#include "internal/RendererImpl.h"

namespace engine {

using namespace render_detail;

// Also called by Start when it fails halfway, so anything may still be missing. GL ignores the
// name 0 when deleting buffers, vertex arrays, textures and framebuffers, but the programs are
// tested first.
void Renderer::Impl::Release() {
    if (!started) return;
    meshes.Release();
    skinnedMeshes.Release();
    textures.Release();
    if (skinnedShadow.id) glDeleteProgram(skinnedShadow.id);
    GLuint buffers[] = {instanceVbo, unlitVbo, overlayVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {unlitVao, overlayVao, emptyVao};
    glDeleteVertexArrays(3, vaos);
    for (ShadowDraws* d : {&stillDraws, &movingDraws}) {
        GLuint b[] = {d->vbo, d->ibo, d->instanceVbo};
        glDeleteBuffers(3, b);
        if (d->vao) glDeleteVertexArrays(1, &d->vao);
    }
    FreeTargets();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (layerFbo) glDeleteFramebuffers(1, &layerFbo);
    if (layerDepth) glDeleteRenderbuffers(1, &layerDepth);
    for (gl::Program* p : {&shadow, &shadowWorld, &unlit, &post, &overlay})
        if (p->id) glDeleteProgram(p->id);
    for (gl::Program& p : litVariants)
        if (p.id) glDeleteProgram(p.id);
    started = false;
    // Closed last, because the deletes above need the window's GL context.
    window.Close();
}

void Renderer::Impl::FreeTargets() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (finalFbo) glDeleteFramebuffers(1, &finalFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (finalColor) glDeleteTextures(1, &finalColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // The zeros tell EnsureTargets, Present and Capture that there are no targets, and keep a
    // second call from deleting names GL may have given out again.
    sceneFbo = finalFbo = sceneColor = finalColor = sceneDepth = 0;
}

GLuint Renderer::Impl::ColorTarget(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The null pointer reserves storage only; the contents are undefined until the target is
    // cleared or drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at the border from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// The scene's target is the window's size times the render scale; the final image (the post
// pass's output, the overlay) is always the window's. The final target shares the scene's depth
// only at the same size (its passes test no depth).
void Renderer::Impl::EnsureTargets(int w, int h) {
    // Rounded to the nearest pixel and never below 1: a window 1281 wide at scale 0.5 gives 640.5,
    // so 641.
    const int sw = std::max(1, int(std::lround(float(w) * renderScale)));
    const int sh = std::max(1, int(std::lround(float(h) * renderScale)));
    // The sceneFbo test forces creation when the sizes match but the targets have been freed.
    if (w == width && h == height && sw == sceneWidth && sh == sceneHeight && sceneFbo) return;
    FreeTargets();
    // New targets hold undefined pixels, so an earlier clear no longer counts.
    sceneClear = false;
    width = w;
    height = h;
    sceneWidth = sw;
    sceneHeight = sh;
    sceneColor = ColorTarget(sw, sh);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sw, sh);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    finalColor = ColorTarget(w, h);
    glGenFramebuffers(1, &finalFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor, 0);
    if (sw == w && sh == h) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::EvictDeadMeshes() {
    stillDraws.batch.EvictDeadShapes();
    movingDraws.batch.EvictDeadShapes();
    meshes.EvictDead();
    skinnedMeshes.EvictDead();
    textures.EvictDead();
}

// The targets are cleared as early as possible, each handed over on its own, so that the
// rasteriser clears them while the main thread gathers the scene and sets up the casters:
// the main pass's first draw that samples the shadow map waits for the shadow map to be
// finished, and with it for everything handed over before.
void Renderer::Impl::ClearShadowMap() {
    if (!shadowFbo || shadowMapClear) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    // glClear respects the depth mask; if a pass left it off, the depth would not be cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    shadowMapClear = true;
}

void Renderer::Impl::ClearScene(const Color& background) {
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
void Renderer::Impl::BeginFrame() {
    // Counters start from zero for every frame, including those drawn through DrawPrepared.
    stats = FrameStats{};
    shadowsDrawn = false;
    // The drawable size can be 0, for example when minimised, and a framebuffer with an empty
    // attachment is incomplete.
    EnsureTargets(std::max(1, window.drawableWidth()), std::max(1, window.drawableHeight()));
    // Sweeps the caches every 120th frame, about every two seconds at 60 frames a second, rather
    // than paying for it each time.
    if (++frames % 120 == 0) EvictDeadMeshes();
    Camera* cam = Camera::main();
    // Without a living main camera on an object the scene is cleared to black.
    ClearScene(cam && cam->alive() && cam->gameObject() ? cam->backgroundColor : Color{0, 0, 0, 1});
    glFlush();  // handed over now, not when the shadow pass binds its target
}

void Renderer::Impl::Present() {
    if (!started || !sceneFbo) return;
    // Resolve takes the framebuffer to write to: 0 is the window's own, while Capture passes
    // finalFbo.
    Resolve(0);
    window.Swap();
}

// Every failure after the window has opened goes through Release, so the renderer ends up not
// started and Start can be tried again.
bool Renderer::Impl::Start(const RenderOptions& o, std::string& error) {
    options = o;
    if (!window.Open(o, error)) return false;
    es = window.gles();
    started = true;  // from here Release() frees what was made
    // Builds one lit program per variant from the same sources, with LitDefines(v) selecting the
    // variant.
    for (int v = 0; v < kLitVariants; ++v) {
        if (!gl::Link(litVariants[v], gl::kLitVertex, gl::kLitFragment, es, error, LitDefines(v))) {
            Release();
            return false;
        }
    }
    // Stops at the first program that fails, leaving its message in error.
    if (!gl::Link(shadow, gl::kShadowVertex, gl::kShadowFragment, es, error) ||
        !gl::Link(shadowWorld, gl::kShadowWorldVertex, gl::kShadowFragment, es, error) ||
        !gl::Link(unlit, gl::kUnlitVertex, gl::kUnlitFragment, es, error) ||
        !gl::Link(post, gl::kPostVertex, gl::kPostFragment, es, error) ||
        !gl::Link(overlay, gl::kOverlayVertex, gl::kOverlayFragment, es, error)) {
        Release();
        return false;
    }
    textures.Create();
    glGenBuffers(1, &instanceVbo);
    // Has no attributes; a core profile context refuses to draw with no vertex array bound, even
    // when the shader needs no vertex data.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &unlitVao);
    glBindVertexArray(unlitVao);
    glGenBuffers(1, &unlitVbo);
    // Must be bound before the attribute calls, since each of them records the buffer bound at
    // that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo);
    // A vertex is read as 3, 2 and 4 floats at byte offsets 0, 12 and 20. kUnlitFloats sets the
    // stride, so it has to change together with this layout.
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
    // Same scheme with 2, 2 and 4 floats at byte offsets 0, 8 and 16, and kOverlayFloats as the
    // stride.
    GLsizei os = kOverlayFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, os, (void*)(4 * sizeof(float)));
    // Unbound so that later attribute calls cannot alter the overlay's layout.
    glBindVertexArray(0);
    font = std::make_unique<Font>(o.fontPath);
    // Created here rather than in the first frame, so that the error check below covers them too.
    EnsureTargets(std::max(1, window.drawableWidth()), std::max(1, window.drawableHeight()));
    // GL keeps an error until it is read, so one check at the end covers the whole setup.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL setup failed (error " + std::to_string(err) + ")";
        Release();
        return false;
    }
    return true;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Renderer::~Renderer() = default;

// Calling it on a started renderer keeps the window and the old options, but still switches the
// engine that frames are gathered from.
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

// Makes the font on demand, so text can be laid out before Start. Start creates a new one, so do
// not hold the reference across it.
Font& Renderer::font() {
    if (!impl_->font) impl_->font = std::make_unique<Font>(impl_->options.fontPath);
    return *impl_->font;
}

void Renderer::SetShadows(bool on) { impl_->shadowsOn = on; }
// A request of 0.25 becomes 0.5. EnsureTargets notices the changed scene size at the next
// BeginFrame and rebuilds the targets.
void Renderer::SetRenderScale(float scale) { impl_->renderScale = std::clamp(scale, kMinRenderScale, 1.0f); }
float Renderer::renderScale() const { return impl_->renderScale; }
bool Renderer::shadows() const { return impl_->shadowsOn; }

void Renderer::RenderFrame(bool present) {
    if (!impl_->started || !impl_->engine) return;
    // Set before gathering, so that the whole frame works with the window's current size.
    Screen::SetSize(impl_->window.drawableWidth(), impl_->window.drawableHeight());
    DrawList& l = impl_->list;
    l.Clear();
    impl_->BeginFrame();
    // The shadow map is handed to the rasteriser before the visible scene is gathered and set
    // up, which then overlaps its drawing.
    GatherView(*impl_->engine, l);
    // Can only switch shadows off, so the light's own flag still counts. Has to come before
    // DrawShadows, which reads the list.
    if (!impl_->shadowsOn) l.light.shadows = false;  // the player's graphics setting
    GatherSkinned(*impl_->engine, l);
    // Collected once and used twice: for the shadow casters, then by GatherDraws for the visible
    // scene.
    GatherRenderers(*impl_->engine, impl_->renderers);
    impl_->DrawShadows(l, impl_->renderers);
    GatherDraws(impl_->renderers, l);
    // Sources append to the list, so they run before Draw, and after the shadow pass.
    for (Source& s : impl_->sources) s(l, font());
    impl_->Draw(l, l.overlay);
    // Without presenting, the image stays in the final target, where Capture can read it.
    if (present) Present();
}

// The overlay is drawn from the renderer's own copy. Nothing is presented; call Present to show
// the result.
void Renderer::DrawPrepared(DrawList& list) {
    if (!impl_->started) return;
    impl_->BeginFrame();
    impl_->preparedOverlay = list.overlay;
    impl_->Draw(list, impl_->preparedOverlay);
}

void Renderer::Present() { impl_->Present(); }

void Renderer::SetPassTiming(bool on) { impl_->passTiming = on; }

void Renderer::Finish() {
    // Before a successful Start there is no GL context to wait on.
    if (impl_->started) glFinish();
}

// Returns a default Image when there is nothing to read from.
Image Renderer::Capture() const {
    Image img;
    if (!impl_->started || !impl_->finalFbo) return img;
    // Resolves on the first capture only; repeated captures reuse the result while the flag holds.
    if (!impl_->captureResolved) {
        impl_->Resolve(impl_->finalFbo);
        impl_->captureResolved = true;
    }
    img.width = impl_->width;
    img.height = impl_->height;
    std::vector<uint8_t> raw(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->finalFbo);
    // Asks for rows without padding, which is the layout the buffer size above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    img.rgba.resize(raw.size());
    size_t stride = size_t(img.width) * 4;
    // GL delivers the bottom row first, so the rows are flipped: with a height of 3, row 0 goes to
    // row 2 and row 1 stays.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[size_t(img.height - 1 - y) * stride], &raw[size_t(y) * stride], stride);
    // Alpha is every fourth byte (3, 7, 11 and so on). Set to opaque, so that values left by
    // blending do not make the saved picture see-through.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const {
    if (!impl_->started) {
        error = "cannot write " + path + ": nothing has been rendered";
        return false;
    }
    // A failed write is reported by WritePng through error.
    return WritePng(path, Capture(), &error);
}

}  // namespace engine
