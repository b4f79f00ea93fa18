/*
 * Keeps one vertex array per skinned mesh id, fed by the mesh's vertex buffer, a second buffer of
 * joints and weights, and an index buffer. Upload returns the cached entry while version and
 * source still hold, otherwise it rebuilds everything. Dead meshes are noticed through weak
 * references, and their GL objects are freed when EvictDead runs.
 */
#include "gl/SkinnedMeshCache.h"

#include <cstddef>
#include <vector>

#include "gl/SkinnedShaders.h"

namespace engine::gl {

GpuSkinnedMesh& SkinnedMeshCache::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuSkinnedMesh& g = meshes_[mesh->id()];
    // Each test guards a case: nothing uploaded yet, a mesh changed since, or an entry whose mesh
    // object has died.
    if (g.vao && g.version == mesh->version() && !g.source.expired()) return g;
    if (g.vao) Free(g);
    g.source = mesh;
    g.version = mesh->version();
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Mesh::Vertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), (void*)offsetof(Mesh::Vertex, uv));
    // Joint indices as floats: exact, and GLES 3.0 needs no integer attributes for them.
    std::vector<float> skin(mesh->skin.size() * 8);
    // Each vertex takes eight floats, four joints and then four weights: vertex 2 has its joints
    // at 16 to 19 and its weights at 20 to 23. The skin entries must run parallel to the vertices,
    // since both are fetched by the same index.
    for (size_t i = 0; i < mesh->skin.size(); ++i) {
        const Mesh::SkinWeights& w = mesh->skin[i];
        for (int k = 0; k < 4; ++k) {
            skin[i * 8 + size_t(k)] = float(w.joints[size_t(k)]);
            skin[i * 8 + 4 + size_t(k)] = w.weights[k];
        }
    }
    glGenBuffers(1, &g.skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(float)), skin.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kJointsAttribute);
    glVertexAttribPointer(kJointsAttribute, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(kWeightsAttribute);
    // The stride is 32 bytes and the weights start at byte 16, after the four joint floats.
    glVertexAttribPointer(kWeightsAttribute, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(4 * sizeof(float)));
    glGenBuffers(1, &g.ibo);
    // Bound before the vertex array is unbound, so that the array remembers the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = GLsizei(mesh->indices.size());
    glBindVertexArray(0);
    return g;
}

void SkinnedMeshCache::EvictDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SkinnedMeshCache::Release() {
    for (auto& [id, m] : meshes_) Free(m);
    meshes_.clear();
}

void SkinnedMeshCache::Free(GpuSkinnedMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[] = {m.vbo, m.skinVbo, m.ibo};
    glDeleteBuffers(3, buffers);
    // Clears the names too, so the entry reads as not uploaded.
    m = GpuSkinnedMesh{};
}

}  // namespace engine::gl
