/*
 * Uploads data into a buffer object whose capacity is kept by the caller between calls, and
 * reallocates only on growth.
 */
#include "gl/Buffer.h"

#include <algorithm>

namespace engine::gl {

void FillBuffer(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // A capacity of 100 becomes 200 for 150 bytes, 500 for 500.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace engine::gl
