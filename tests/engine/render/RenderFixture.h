/*
 * Builds a fresh engine with an offscreen renderer for each test and takes it down afterwards.
 * SetUp registers the types that scenes may name before any scene is loaded. A null renderer means
 * that no context could be made, and REQUIRE_GL turns that into a skip with the stored reason.
 */
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/effects/EffectsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "tests/common/SkipWithoutGl.h"

// An engine with the offscreen GL renderer at a small fixed size. Tests that need GL skip, with
// the reason, when no context can be made on the machine (and fail on CI).
class OffscreenRender : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        // The last argument keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Log::SetStdout(false);
        engine = std::make_unique<engine::Engine>();
        engine::RegisterCoreTypes();
        engine::RegisterCameraComponent();
        engine::RegisterEffectsTypes();
        engine::RegisterRenderTypes();
        engine::Content::SetRoot(std::string(QV_TEST_DIR) + "/content");
        // Keeps assets cached by an earlier test out of this one.
        engine::Content::ClearAssetCache();
        engine::RenderOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.vsync = false;
        o.shadowMapSize = 1024;
        // Collects the errors of the installation so the first can be given as the reason for
        // skipping.
        engine::LogCapture capture;
        if (!engine::InstallRender(*engine, o)) {
            auto errors = capture.Texts(engine::LogLevel::Error);
            skipReason = "no OpenGL context offscreen: " + (errors.empty() ? std::string("?") : errors.front());
            return;
        }
        renderer = engine->GetService<engine::Renderer>();
    }

    void TearDown() override {
        // The engine goes first, so what it logs while closing stays off stdout; the renderer
        // pointer must not be used after this.
        engine.reset();
        engine::Log::SetStdout(true);
    }

    engine::Scene* Load(const std::string& yaml) {
        return engine::Content::LoadSceneFromString(*engine, yaml, "Test", "test.yaml");
    }

    std::unique_ptr<engine::Engine> engine;
    engine::Renderer* renderer = nullptr;
    std::string skipReason;
};

// Belongs at the start of a test body, before the renderer is used.
#define REQUIRE_GL()                                  \
    do {                                              \
        if (!renderer) QV_SKIP_WITHOUT_GL(skipReason); \
    } while (0)
