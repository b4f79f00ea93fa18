/*
 * Turns a pair of shader bodies into a linked GL program. Link runs Compile for each stage with
 * the same defines, stops at the first failure and passes the driver's log back through error.
 */
#include "gl/Program.h"

namespace engine::gl {
namespace {

// Returns 0 on failure, which is never a valid shader name, so Link can test the result directly.
GLuint Compile(GLenum stage, const char* body, bool es, const std::string& defines, std::string& error) {
    const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                            : "#version 330 core\n";
    // GL joins the three strings in order; the header leads because #version must come before any
    // other code.
    const char* parts[3] = {header, defines.c_str(), body};
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool Link(Program& p, const char* vs, const char* fs, bool es, std::string& error, const std::string& defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, es, defines, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, es, defines, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // An attached shader is only marked here and goes when the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return false;
    }
    return true;
}

}  // namespace engine::gl
