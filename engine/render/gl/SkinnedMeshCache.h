#pragma once
// Skinned meshes on the GPU, by mesh id: their vertex attributes and, beside them, the joints and
// weights the skinned vertex stage blends (SkinnedShaders.h); no instance attributes.
#include "gl/GL.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine::gl {

struct GpuSkinnedMesh {
    std::weak_ptr<const Mesh> source;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, skinVbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

class SkinnedMeshCache {
public:
    // Uploaded on first use and again when the mesh changes.
    GpuSkinnedMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    void EvictDead();  // frees the meshes that no longer exist
    void Release();    // frees every mesh; the GL context must still be current

private:
    static void Free(GpuSkinnedMesh& m);
    std::unordered_map<uint64_t, GpuSkinnedMesh> meshes_;
};

}  // namespace engine::gl
