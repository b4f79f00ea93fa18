/*
 * Upload builds one vertex array and its two buffers per mesh id and hands the same entry back
 * until the mesh's version changes. Entries hold the mesh weakly, so a dead mesh's GL objects stay
 * allocated until EvictDead or Release runs.
 */
#include "gl/MeshCache.h"

#include <cstddef>

namespace engine::gl {

// The returned reference survives later insertions into the map, but not the erasing of its entry.
GpuMesh& MeshCache::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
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
    glGenBuffers(1, &g.ibo);
    // The vertex array records this binding, so it has to be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = GLsizei(mesh->indices.size());
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g;
}

void MeshCache::EvictDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            // erase returns the next iterator; advancing the erased one would be undefined.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Release() {
    for (auto& [id, m] : meshes_) Free(m);
    meshes_.clear();
}

void MeshCache::Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Zeroing vao makes a following Upload build the mesh again.
    m = GpuMesh{};
}

}  // namespace engine::gl
