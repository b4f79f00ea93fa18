// Characters' costs on the machine's software GL (offscreen), each interleaved with its floor:
//  - 100 hero models, each in a pose of its own, skinned on the GPU in a city block's full frame
//    (shadows, fog) at 1280x720, against the same 100 meshes drawn rigid (instanced) in the same
//    frame: the skinned frame should stay within 1.3x of it (x_floor);
//  - importing the hero's .glb, against reading the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "bench/common/Interleaved.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kHero = fs::path(QV_SOURCE_DIR) / "content/assets/models/hero_classic.glb";

struct Rig {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Rig() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetStdout(false);
        engine = std::make_unique<Engine>();
        RegisterCoreTypes();
        RegisterCameraComponent();
        RegisterRenderTypes();
        RenderOptions o;
        o.width = 1280;
        o.height = 720;
        o.offscreen = true;
        o.vsync = false;
        o.shadowMapSize = 1024;
        if (InstallRender(*engine, o)) renderer = engine->GetService<Renderer>();
    }
    ~Rig() {
        engine.reset();
        Log::SetStdout(true);
    }
    void Shape(PrimitiveType t, const Vec3& at, const Vec3& scale, std::shared_ptr<Material> m) {
        GameObject* go = engine->CreateGameObject("Shape");
        go->transform()->setLocalPosition(at);
        go->transform()->setLocalScale(scale);
        go->AddComponent<MeshFilter>()->mesh = t;
        go->AddComponent<MeshRenderer>()->material = std::move(m);
    }
};

std::shared_ptr<Material> Mat(float r, float g, float b) {
    auto m = std::make_shared<Material>();
    m->color = {r, g, b, 1};
    return m;
}

// The render benchmark's city block (road, 12 x 12 buildings, lamp posts), sun, fog and camera.
void CityFrame(Rig& rig) {
    GameObject* cam = rig.engine->CreateGameObject("Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 6, -22});
    cam->transform()->setEulerAngles({14, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = rig.engine->CreateGameObject("Sun");
    sun->transform()->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    rig.engine->CreateGameObject("Settings")->AddComponent<RenderSettings>()->fog = true;
    const std::shared_ptr<Material> walls[4] = {Mat(0.7f, 0.68f, 0.62f), Mat(0.55f, 0.6f, 0.68f),
                                                Mat(0.75f, 0.55f, 0.45f), Mat(0.5f, 0.5f, 0.52f)};
    rig.Shape(PrimitiveType::Plane, {0, 0, 0}, {30, 1, 30}, Mat(0.25f, 0.25f, 0.27f));
    auto pole = Mat(0.2f, 0.2f, 0.2f);
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z) {
            float h = 6.0f + float((x * 7 + z * 13) % 9) * 3.0f;
            rig.Shape(PrimitiveType::Box, {float(x) * 22 - 121, h * 0.5f, float(z) * 22 - 121}, {14, h, 14}, walls[(x + z) % 4]);
            rig.Shape(PrimitiveType::Cylinder, {float(x) * 22 - 112, 2.5f, float(z) * 22 - 112}, {0.2f, 2.5f, 0.2f}, pole);
        }
}

// Four files of 25 down the street in front of the camera (the buildings stand 4 m off its middle).
Vec3 Slot(int i) { return {float(i % 4) * 2.0f - 3, 0, float(i / 4) * 2.4f - 10}; }

// A pose of its own for character i: legs mid-stride by different amounts, arms lowered, a turn.
void Pose(Transform* root, int i) {
    float s = float(i % 10) / 9.0f * 2 - 1, t = float(i / 10) / 9.0f;  // -1..1 and 0..1 over the crowd
    auto turn = [&](const char* path, Vec3 euler) {
        if (Transform* b = root->Find(path)) b->setLocalEulerAngles(euler);
    };
    turn("Hips/LeftUpperLeg", {25 * s, 0, 0});
    turn("Hips/RightUpperLeg", {-25 * s, 0, 0});
    turn("Hips/LeftUpperLeg/LeftLowerLeg", {40 * t, 0, 0});
    turn("Hips/RightUpperLeg/RightLowerLeg", {40 * (1 - t), 0, 0});
    turn("Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm", {0, 20 * s, 70});
    turn("Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm", {0, -20 * s, -70});
    root->setEulerAngles({0, float(i * 37 % 360), 0});
}

// 100 characters placed from the hero model under one parent; skinned, or their meshes drawn
// rigid (the floor).
GameObject* Characters(Rig& rig, bool skinned) {
    std::string error;
    auto model = ImportModel(kHero, error);
    GameObject* crowd = rig.engine->CreateGameObject(skinned ? "Skinned" : "Rigid");
    if (!model) return crowd;
    for (int i = 0; i < 100; ++i) {
        GameObject* root = rig.engine->CreateGameObject("Character", crowd->transform());
        root->transform()->setPosition(Slot(i));
        if (skinned) {
            auto* mi = root->AddComponent<ModelInstance>();
            mi->model = model;
            mi->Build();
            Pose(root->transform(), i);
        } else {
            root->transform()->setEulerAngles({0, float(i * 37 % 360), 0});
            const ModelPrimitive& p = model->meshes[0].primitives[0];
            root->AddComponent<MeshFilter>()->SetMesh(p.mesh);
            root->AddComponent<MeshRenderer>()->material = p.material;
        }
    }
    return crowd;
}

// The full frame with the skinned crowd, interleaved with the same frame with the rigid crowd
// (the floor: the same meshes, triangles and shadow casters, drawn instanced without bones).
// Each side shows its crowd, draws one untimed frame (uploads, programs) and then the timed one.
void BM_Characters_Skinned100_vs_Rigid(benchmark::State& state) {
    Rig rig;
    if (!rig.renderer) return state.SkipWithError("no offscreen GL context");
    CityFrame(rig);
    GameObject* skinned = Characters(rig, true);
    GameObject* rigid = Characters(rig, false);
    FrameStats seen[2];
    auto frame = [&](GameObject* on, GameObject* off, FrameStats& stats) {
        off->SetActive(false);
        on->SetActive(true);
        rig.renderer->RenderFrame(true);
        rig.renderer->Finish();
        double ns = bench::TimeNs([&] {
            rig.renderer->RenderFrame(true);
            rig.renderer->Finish();
        });
        stats = rig.renderer->stats();
        return ns;
    };
    bench::InterleavedTimed(state, "ms", 1e6, [&] { return frame(rigid, skinned, seen[0]); },
                            [&] { return frame(skinned, rigid, seen[1]); });
    state.counters["drawCalls"] = seen[1].drawCalls;
    state.counters["floor_drawCalls"] = seen[0].drawCalls;
    state.counters["skinnedDraws"] = seen[1].skinnedDrawCalls;
    state.counters["triangles"] = double(seen[1].triangles);
    state.counters["floor_triangles"] = double(seen[0].triangles);
    state.counters["shadowTriangles"] = double(seen[1].shadowTriangles);
    std::string error;
    if (const char* png = std::getenv("QV_CHARACTERS_PNG"); png && !rig.renderer->SaveScreenshot(png, error))
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_Characters_Skinned100_vs_Rigid)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

// Importing the hero's .glb, interleaved with reading its bytes (the floor: the file's I/O alone,
// not the same work).
void BM_Import_HeroGlb_vs_ReadFile(benchmark::State& state) {
    bench::Interleaved(
        state, 20, "us", 1e3,
        [] {
            std::ifstream in(kHero, std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] {
            std::string error;
            auto m = ImportModel(kHero, error);
            benchmark::DoNotOptimize(m);
        });
}
BENCHMARK(BM_Import_HeroGlb_vs_ReadFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
