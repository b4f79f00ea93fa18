#pragma once
// GLSL bodies kept within what both GLSL 3.30 core and GLSL ES 3.00 accept; the version line
// and default precisions are prepended at compile time.
namespace engine::gl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowWorldVertex;
extern const char* const kShadowFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::gl
