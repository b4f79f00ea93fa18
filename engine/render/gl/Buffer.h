#pragma once
#include "gl/GL.h"

#include <cstddef>

namespace engine::gl {

// Replaces the start of buffer (bound to target) with bytes of data, growing it by doubling.
void FillBuffer(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes);

}  // namespace engine::gl
