#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"

namespace engine {

class Font;

// What the last frame cost, for tests and benchmarks.
struct FrameStats {
    int drawCalls = 0;       // every draw call of the frame, all passes
    int meshDrawCalls = 0;   // instanced mesh draws of the main pass
    int skinnedDrawCalls = 0;  // skinned mesh draws of the main pass (one a character)
    int shadowDrawCalls = 0;
    long long shadowTriangles = 0;  // drawn into the shadow map
    int shadowMapDraws = 0;  // 1 when the shadow map was drawn this frame, 0 when the last one still held
    int shadowLayerDraws = 0;  // 1 when the kept layer of still casters was drawn again this frame
    int instances = 0;       // mesh instances drawn in the main pass
    long long triangles = 0; // main pass
    int overlayQuads = 0;
    // Wall time of each pass in milliseconds, filled only while pass timing is on (zero otherwise).
    double shadowPassMs = 0, scenePassMs = 0, postPassMs = 0, overlayPassMs = 0;
};

// The GL renderer of one engine: owns the window and its context, draws every frame in
// FramePhase::Render and presents. No GL type leaves this class.
class Renderer : public EngineService {
public:
    Renderer();
    ~Renderer() override;

    // Opens the window and compiles the shaders; false with one line in error when no GL context
    // can be made.
    bool Start(Engine& engine, const RenderOptions& options, std::string& error);
    bool started() const;
    Window& window();
    const RenderOptions& options() const;

    // Gathers the draw list from the engine, draws it, and presents when present is true.
    void RenderFrame(bool present = true);
    // The finished image of the last frame (3D, post-processing, overlay), rows top to bottom.
    Image Capture() const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    const FrameStats& stats() const;
    const DrawList& lastDrawList() const;

    // Draws a prepared list into the current frame, bypassing the gather (benchmarks, tools).
    void DrawPrepared(DrawList& list);
    void Present();
    // Waits until the GPU has finished every command issued so far (benchmarks).
    void Finish();
    // Waits for the GPU around every pass and records its wall time in stats(): a diagnostic that
    // serialises the frame, so frames drawn with it on are slower than without.
    void SetPassTiming(bool on);
    // Shadows on or off for the frames that follow (the sun's own flag still applies when on).
    void SetShadows(bool on);
    bool shadows() const;
    // The 3D scene is drawn at this fraction of the window's pixels (kMinRenderScale..1) and
    // scaled up to it; the overlay stays sharp. Applies from the next frame.
    static constexpr float kMinRenderScale = 0.5f;
    void SetRenderScale(float scale);
    float renderScale() const;

    // Extra draw sources (UI, effects, the screen cover), run after the scene is gathered in the
    // order added. They append to the draw list; the font lays out text.
    using Source = std::function<void(DrawList& list, Font& font)>;
    void AddSource(Source source);
    Font& font();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
