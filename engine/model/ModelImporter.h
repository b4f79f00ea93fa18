#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/model/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

// Bounds an imported file must keep; anything past them is refused, so a hostile file costs at
// most this much memory and time.
struct ModelImportLimits {
    size_t maxFileBytes = 64u << 20;     // bytes of the .glb/.gltf and of each file it names
    int maxJoints = SkinnedMeshRenderer::kMaxBones;  // per skin: the skinned renderer's palette
    size_t maxVertices = 1u << 20;       // per primitive
    size_t maxTriangles = 1u << 21;      // over the whole model
    size_t maxNodes = 1u << 16;
    size_t maxKeys = 1u << 20;           // per animation channel
    int maxTextureSide = 4096;           // pixels

    std::string Validate() const;  // "" when every bound is positive
};

// Reads a glTF 2.0 model (.glb, or .gltf with its buffers and images beside it or embedded).
// On any fault returns nullptr with error set to one line "<file>: <what is wrong>". External
// files are read only from the model's own folder.
std::shared_ptr<Model> ImportModel(const std::filesystem::path& file, std::string& error,
                                   const ModelImportLimits& limits = {});
// The same from bytes (tests, the fuzzer); label names them in errors. External files are read
// from baseDir only; an empty baseDir allows none.
std::shared_ptr<Model> ImportModelFromMemory(const uint8_t* data, size_t size, const std::string& label,
                                             const std::filesystem::path& baseDir, std::string& error,
                                             const ModelImportLimits& limits = {});

}  // namespace engine
