// Feeds arbitrary bytes to the model importer (as a .glb or a .gltf, whichever they look like).
// Nothing may crash or read out of bounds, and whatever imports must hold together: every index
// inside its mesh, every joint a skinned node's mesh uses inside its skin, every parent a tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/model/ModelImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ModelImportLimits limits;
    limits.maxFileBytes = 1u << 20;
    limits.maxVertices = 1u << 16;
    limits.maxTriangles = 1u << 17;
    limits.maxKeys = 1u << 14;
    limits.maxNodes = 1u << 12;
    limits.maxTextureSide = 256;
    std::string error;
    auto m = engine::ImportModelFromMemory(data, size, "fuzz", {}, error, limits);
    if (!m) {
        if (error.rfind("fuzz: ", 0) != 0) __builtin_trap();  // a refusal always names its file
        return 0;
    }
    for (const auto& mesh : m->meshes)
        for (const auto& p : mesh.primitives) {
            for (uint32_t i : p.mesh->indices)
                if (i >= p.mesh->vertices.size()) __builtin_trap();
            if (!p.mesh->skin.empty() && p.mesh->skin.size() != p.mesh->vertices.size()) __builtin_trap();
        }
    for (const auto& node : m->nodes) {
        if (node.mesh >= 0 && node.skin >= 0)
            for (const auto& p : m->meshes[size_t(node.mesh)].primitives)
                if (size_t(p.mesh->jointCount()) > m->skins[size_t(node.skin)].joints.size()) __builtin_trap();
    }
    for (size_t i = 0; i < m->nodes.size(); ++i) (void)m->PathOf(int(i));  // ends: the parents form a tree
    return 0;
}
