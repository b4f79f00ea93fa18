#pragma once
// Meshes on the GPU, by mesh id: uploaded on first use and again when the mesh changes, freed
// once the mesh is gone.
#include "gl/GL.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine::gl {

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

class MeshCache {
public:
    // The mesh's vertex array: position, normal and uv at attributes 0-2 from its own buffer, and
    // attributes 3-9 enabled per instance for the caller to point at its instance data.
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    // Frees the meshes that no longer exist.
    void EvictDead();
    // Frees every mesh; the GL context must still be current.
    void Release();

private:
    static void Free(GpuMesh& m);
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace engine::gl
