// Renderer costs on the machine's software GL (offscreen), each against a floor measured in the
// same run:
//  - 1,000 copies of one box, instanced, against one draw of a single mesh holding the same
//    1,000 boxes' vertices (one copy's draw setup plus their vertices);
//  - a city block with the hero and 50 characters at 1280x720, full frame (shadows, fog,
//    post-processing), against a minimal instanced draw of the same meshes (no light, shadows,
//    fog or look: not the same work, the least any frame of these meshes costs), the two
//    interleaved frame by frame on one renderer (A B A B). The still city keeps its shadow map
//    after the first frame; BM_City_FullFrameHeroWalking is gameplay's frame: the hero walks and
//    the camera follows, so the hero's shadow is drawn over the kept layer of still casters every
//    frame (and the layer redrawn when the camera crosses into the next cell of the light's
//    grid); BM_City_FullFrameSunTurning redraws every caster every frame, as under a moving sun.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "bench/common/Interleaved.h"

using namespace engine;

namespace {
struct Rig {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;

    explicit Rig(int w, int h, int shadowMap = 2048) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetStdout(false);
        engine = std::make_unique<Engine>();
        RegisterCoreTypes();
        RegisterCameraComponent();
        RegisterRenderTypes();
        RenderOptions o;
        o.width = w;
        o.height = h;
        o.offscreen = true;
        o.vsync = false;
        o.shadowMapSize = shadowMap;
        if (InstallRender(*engine, o)) renderer = engine->GetService<Renderer>();
    }
    ~Rig() {
        engine.reset();
        Log::SetStdout(true);
    }
    GameObject* Camera(const Vec3& at, const Vec3& euler) {
        GameObject* cam = engine->CreateGameObject("Camera");
        cam->setTag("MainCamera");
        cam->transform()->setPosition(at);
        cam->transform()->setEulerAngles(euler);
        cam->AddComponent<engine::Camera>();
        return cam;
    }
    GameObject* Shape(PrimitiveType t, const Vec3& at, const Vec3& scale, std::shared_ptr<Material> m,
                      Transform* parent = nullptr) {
        GameObject* go = engine->CreateGameObject("Shape", parent);
        go->transform()->setLocalPosition(at);
        go->transform()->setLocalScale(scale);
        go->AddComponent<MeshFilter>()->mesh = t;
        go->AddComponent<MeshRenderer>()->material = std::move(m);
        return go;
    }
};

// CPU time of the whole process (every rasteriser thread included) in milliseconds: the work a
// frame costs, which a busy shared machine disturbs far less than the wall time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Per-frame process CPU time over the timed loop, as a counter.
struct CpuPerFrame {
    benchmark::State& state;
    double start = ProcessCpuMs();
    ~CpuPerFrame() {
        state.counters["cpuMsAllThreads"] =
            (ProcessCpuMs() - start) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }
};

std::shared_ptr<Material> Mat(float r, float g, float b) {
    auto m = std::make_shared<Material>();
    m->color = {r, g, b, 1};
    return m;
}

// 1,000 boxes in a 40 x 25 wall in front of the camera, all visible.
Vec3 WallSlot(int i) { return {float(i % 40) - 19.5f, float(i / 40) - 12.0f, 40.0f}; }

void BM_Boxes_Instanced1000(benchmark::State& state) {
    Rig rig(640, 360, 0);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    rig.Camera({0, 0, 0}, {0, 0, 0});
    auto m = Mat(0.8f, 0.3f, 0.2f);
    for (int i = 0; i < 1000; ++i) rig.Shape(PrimitiveType::Box, WallSlot(i), Vec3(0.8f), m);
    for (auto _ : state) {
        rig.renderer->RenderFrame(false);
        rig.renderer->Finish();
    }
    state.counters["drawCalls"] = rig.renderer->stats().meshDrawCalls;
    state.counters["instances"] = rig.renderer->stats().instances;
}
BENCHMARK(BM_Boxes_Instanced1000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Floor: one copy of one mesh that already holds the 1,000 boxes' vertices.
void BM_Boxes_Floor_OneMergedMesh(benchmark::State& state) {
    Rig rig(640, 360, 0);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    rig.Camera({0, 0, 0}, {0, 0, 0});
    auto merged = std::make_shared<Mesh>();
    auto box = Mesh::Primitive(PrimitiveType::Box);
    for (int i = 0; i < 1000; ++i) {
        auto base = uint32_t(merged->vertices.size());
        for (Mesh::Vertex v : box->vertices) {
            v.position = v.position * 0.8f + WallSlot(i);
            merged->vertices.push_back(v);
        }
        for (uint32_t idx : box->indices) merged->indices.push_back(base + idx);
    }
    GameObject* go = rig.Shape(PrimitiveType::Box, {0, 0, 0}, Vec3(1.0f), Mat(0.8f, 0.3f, 0.2f));
    go->GetComponent<MeshFilter>()->SetMesh(merged);
    for (auto _ : state) {
        rig.renderer->RenderFrame(false);
        rig.renderer->Finish();
    }
    state.counters["drawCalls"] = rig.renderer->stats().meshDrawCalls;
}
BENCHMARK(BM_Boxes_Floor_OneMergedMesh)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// A city block: 12 x 12 buildings on streets, lamp posts, and 51 characters of 10 parts each.
void BuildCity(Rig& rig) {
    const std::shared_ptr<Material> walls[4] = {Mat(0.7f, 0.68f, 0.62f), Mat(0.55f, 0.6f, 0.68f),
                                                Mat(0.75f, 0.55f, 0.45f), Mat(0.5f, 0.5f, 0.52f)};
    auto road = Mat(0.25f, 0.25f, 0.27f), pole = Mat(0.2f, 0.2f, 0.2f);
    auto skin = Mat(0.9f, 0.7f, 0.55f), shirt = Mat(0.2f, 0.4f, 0.8f), trousers = Mat(0.15f, 0.15f, 0.2f);
    auto hero = Mat(0.85f, 0.1f, 0.1f);
    rig.Shape(PrimitiveType::Plane, {0, 0, 0}, {30, 1, 30}, road);
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z) {
            float h = 6.0f + float((x * 7 + z * 13) % 9) * 3.0f;
            rig.Shape(PrimitiveType::Box, {float(x) * 22 - 121, h * 0.5f, float(z) * 22 - 121}, {14, h, 14},
                      walls[(x + z) % 4]);
            rig.Shape(PrimitiveType::Cylinder, {float(x) * 22 - 112, 2.5f, float(z) * 22 - 112}, {0.2f, 2.5f, 0.2f}, pole);
        }
    for (int c = 0; c < 51; ++c) {
        GameObject* root = rig.engine->CreateGameObject("Character");
        root->transform()->setPosition({float(c % 10) * 2.5f - 11, 0, float(c / 10) * 3.0f - 5});
        Transform* t = root->transform();
        auto body = c == 0 ? hero : shirt;
        rig.Shape(PrimitiveType::Capsule, {0, 1.2f, 0}, {0.5f, 0.4f, 0.35f}, body, t);
        rig.Shape(PrimitiveType::Sphere, {0, 1.85f, 0}, Vec3(0.35f), skin, t);
        for (float side : {-1.0f, 1.0f}) {
            rig.Shape(PrimitiveType::Capsule, {side * 0.35f, 1.2f, 0}, {0.14f, 0.3f, 0.14f}, body, t);
            rig.Shape(PrimitiveType::Sphere, {side * 0.35f, 0.85f, 0}, Vec3(0.12f), skin, t);
            rig.Shape(PrimitiveType::Capsule, {side * 0.13f, 0.45f, 0}, {0.18f, 0.42f, 0.18f}, trousers, t);
            rig.Shape(PrimitiveType::Box, {side * 0.13f, 0.05f, 0.06f}, {0.16f, 0.1f, 0.3f}, trousers, t);
        }
    }
}

constexpr Vec3 kCityCamera{0, 6, -22};
void CityCamera(Rig& rig) { rig.Camera(kCityCamera, {14, 0, 0}); }

// The full frame's sun, fog and city.
void LitCity(Rig& rig, bool shadows = true, bool fog = true) {
    CityCamera(rig);
    GameObject* sun = rig.engine->CreateGameObject("Sun");
    sun->transform()->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->shadows = shadows;
    rig.engine->CreateGameObject("Settings")->AddComponent<RenderSettings>()->fog = fog;
    BuildCity(rig);
}

// The floor's list: the same city's visible meshes, gathered and sorted once, with no light,
// no shadows, no fog and a neutral look.
DrawList MinimalList(Rig& rig) {
    DrawList prepared;
    GatherScene(*rig.engine, prepared);
    prepared.light = LightSetup{};
    prepared.fog = false;
    prepared.post = PostProcessLook{};
    prepared.ambient = DrawList{}.ambient;
    for (MeshDraw& d : prepared.opaque) d.receiveShadows = d.castShadows = false;
    return prepared;
}

enum class CityMotion { Still, HeroWalking, SunTurning };

void CityAgainstFloor(benchmark::State& state, CityMotion motion) {
    Rig rig(1280, 720, 1024);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    LitCity(rig);
    Transform* sun = rig.engine->Find("Sun")->transform();
    Transform* hero = rig.engine->Find("Character")->transform();
    Transform* camera = rig.engine->Find("Camera")->transform();
    const Vec3 heroStart = hero->position();
    const bool turnSun = motion == CityMotion::SunTurning;
    const DrawList prepared = MinimalList(rig);
    long frame = 0, mapDraws = 0, layerDraws = 0;
    double cpuStart = ProcessCpuMs();
    bench::Interleaved(
        state, 1, "ms_per_frame", 1e6,
        [&] {
            DrawList l = prepared;
            rig.renderer->DrawPrepared(l);
            rig.renderer->Present();
            rig.renderer->Finish();
        },
        [&] {
            if (turnSun) sun->setEulerAngles({50, -30 + float(frame % 2) * 0.5f, 0});
            if (motion == CityMotion::HeroWalking) {
                // 5 m/s at 60 fps, 12 m along the street and back, the camera keeping its offset.
                float walked = float(frame % 288) * (5.0f / 60.0f);
                Vec3 step(walked < 12.0f ? walked : 24.0f - walked, 0, 0);
                hero->setPosition(heroStart + step);
                camera->setPosition(kCityCamera + step);
            }
            rig.renderer->RenderFrame(true);
            rig.renderer->Finish();
            mapDraws += rig.renderer->stats().shadowMapDraws;
            layerDraws += rig.renderer->stats().shadowLayerDraws;
            ++frame;
        });
    const double frames = double(std::max(1L, frame));
    state.counters["cpuMsAllThreadsBoth"] = (ProcessCpuMs() - cpuStart) / frames;
    state.counters["fps"] = 1e3 / std::max(1e-9, state.counters["ms_per_frame"].value);
    state.counters["shadowMapDrawsPerFrame"] = double(mapDraws) / frames;
    state.counters["shadowLayerDrawsPerFrame"] = double(layerDraws) / frames;
    // QV_CITY_PNG=file.png keeps the picture that was timed, to check what the frame shows.
    std::string error;
    if (const char* png = std::getenv("QV_CITY_PNG"); png && !turnSun && !rig.renderer->SaveScreenshot(png, error))
        state.SkipWithError(error.c_str());
    state.counters["drawCalls"] = rig.renderer->stats().drawCalls;
    state.counters["instances"] = rig.renderer->stats().instances;
    state.counters["triangles"] = double(rig.renderer->stats().triangles);
}

void BM_City_FullFrame(benchmark::State& state) { CityAgainstFloor(state, CityMotion::Still); }
BENCHMARK(BM_City_FullFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_City_FullFrameHeroWalking(benchmark::State& state) { CityAgainstFloor(state, CityMotion::HeroWalking); }
BENCHMARK(BM_City_FullFrameHeroWalking)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_City_FullFrameSunTurning(benchmark::State& state) { CityAgainstFloor(state, CityMotion::SunTurning); }
BENCHMARK(BM_City_FullFrameSunTurning)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Where the full frame's time goes: each pass timed from an idle GPU to its end (the waits
// between passes make the sum larger than the full frame's time).
void BM_City_PassTimes(benchmark::State& state) {
    Rig rig(1280, 720, 1024);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    LitCity(rig);
    rig.renderer->SetPassTiming(true);
    double shadow = 0, scene = 0, overlay = 0;
    for (auto _ : state) {
        rig.renderer->RenderFrame(true);
        rig.renderer->Finish();
        const FrameStats& f = rig.renderer->stats();
        shadow += f.shadowPassMs;
        scene += f.scenePassMs + f.postPassMs;
        overlay += f.overlayPassMs;
    }
    auto avg = [&](double v) { return benchmark::Counter(v / double(std::max<int64_t>(state.iterations(), 1))); };
    state.counters["shadowMs"] = avg(shadow);
    state.counters["sceneMs"] = avg(scene);
    state.counters["overlayMs"] = avg(overlay);
    state.counters["shadowDraws"] = rig.renderer->stats().shadowDrawCalls;
    state.counters["shadowTriangles"] = double(rig.renderer->stats().shadowTriangles);
}
BENCHMARK(BM_City_PassTimes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The full frame with one feature off (0: fog, 1: shadows), to price each feature.
void BM_City_FullFrameWithout(benchmark::State& state) {
    Rig rig(1280, 720, 1024);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    LitCity(rig, state.range(0) != 1, state.range(0) != 0);
    CpuPerFrame cpu{state};
    for (auto _ : state) {
        rig.renderer->RenderFrame(true);
        rig.renderer->Finish();
    }
    state.SetLabel(state.range(0) == 0 ? "no fog" : "no shadows");
}
BENCHMARK(BM_City_FullFrameWithout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// What the full frame spends on the main thread gathering the scene (casters included).
void BM_City_GatherOnly(benchmark::State& state) {
    Rig rig(1280, 720, 1024);
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    CityCamera(rig);
    BuildCity(rig);
    for (auto _ : state) {
        DrawList l;
        GatherScene(*rig.engine, l);
        benchmark::DoNotOptimize(l.opaque.data());
    }
}
BENCHMARK(BM_City_GatherOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}  // namespace
