#pragma once
// Vertex stages of skinned meshes: the lit fragment stage and the shadow fragment stage are the
// rigid ones'. GLSL 3.30 core and GLSL ES 3.00 alike.
namespace engine::gl {

// Attribute locations past the rigid path's (0-2 vertex, 3-9 instance).
constexpr unsigned kJointsAttribute = 10;
constexpr unsigned kWeightsAttribute = 11;

// Compiled with PALETTE defined to the palette's size in matrices.
extern const char* const kSkinnedLitVertex;
extern const char* const kSkinnedShadowVertex;

}  // namespace engine::gl
