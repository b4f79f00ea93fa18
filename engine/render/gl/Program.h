#pragma once
// A linked GL program, its uniform locations looked up by name once and kept.
#include "gl/GL.h"

#include <string>
#include <unordered_map>

namespace engine::gl {

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

// Compiles the shader bodies (Shaders.h) for GLSL 3.30 core, or GLSL ES 3.00 when es, with
// defines after the version line, and links them into p; false with the compiler's log in error.
bool Link(Program& p, const char* vs, const char* fs, bool es, std::string& error, const std::string& defines = {});

}  // namespace engine::gl
