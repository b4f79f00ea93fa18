#include "gl/SkinnedShaders.h"

namespace engine::gl {

// Per vertex: position, normal, uv, four joint indices (as floats, exact) and their weights
// (summing to 1). uBones (PALETTE matrices, defined at compile time) holds bone world matrix x bind pose per joint, so the blended matrix
// takes the vertex straight to world space. Bones carry no shear, so the blended matrix's upper
// 3x3 turns normals well enough for lighting.
const char* const kSkinnedLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uBones[PALETTE];
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec4 uFogParams;
out vec3 vNormal;
out vec2 vUv;
#ifdef SHADOWS
out vec3 vShadow;
#endif
#ifdef FOG
out float vFog;
#endif
void main() {
    mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +
                uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vNormal = mat3(skin) * aNormal;
    vUv = aUv;
#ifdef SHADOWS
    vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
#ifdef FOG
    float depth = dot(world.xyz - uCameraPos, uCameraForward);
#ifdef FOG_LINEAR
    vFog = (depth - uFogParams.y) * uFogParams.z;
#else
    vFog = uFogParams.x * depth;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kSkinnedShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uBones[PALETTE];
uniform mat4 uLightViewProj;
void main() {
    mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +
                uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;
    gl_Position = uLightViewProj * (skin * vec4(aPosition, 1.0));
}
)";

}  // namespace engine::gl
