#include "gl/Shaders.h"

namespace engine::gl {

// Per vertex: position, normal, uv. Per instance: model matrix columns and normal matrix columns.
// With fog, the fog coordinate is worked out per vertex from the depth along the camera axis: that
// depth is linear across a triangle, so interpolating it (or the linear fog ramp made from it) is
// exact per pixel and leaves only a clamp (linear) or one exp (exponential) to the fragment.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;   // unit camera axis
uniform vec4 uFogParams;       // density, start, 1 / (end - start), unused
out vec3 vNormal;
out vec2 vUv;
#ifdef SHADOWS
out vec3 vShadow;              // shadow-map texture coordinate and depth (orthographic: no divide)
#endif
#ifdef FOG
out float vFog;                // linear: the unclamped fog ramp; exponential: density x depth
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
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

// Variants by #define: TEXTURED, SHADOWS, FOG with one of FOG_LINEAR / FOG_EXP / FOG_EXP2. The
// software rasteriser runs both sides of a branch, so features that are off are compiled out
// rather than skipped at run time.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
#ifdef SHADOWS
in vec3 vShadow;
#endif
#ifdef FOG
in float vFog;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uLightDir;        // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
layout(location = 0) out vec4 fragColor;

#ifdef SHADOWS
float ShadowFactor(float facing) {
    float bias = 0.0015 + 0.003 * (1.0 - facing);
    // One bilinear compare (linear filtering on the depth map): a 2x2-texel soft edge. The map
    // has no mipmaps, so the level is given rather than derived.
    float lit = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - bias));
    // Past the map's far side nothing is shadowed; off its sides the compare reads its edge
    // texels, which are always clear (lit).
    lit = mix(1.0, lit, step(vShadow.z, 1.0));
    return mix(1.0 - uShadowStrength, 1.0, lit);
}
#endif

void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    diffuse *= ShadowFactor(diffuse);
#endif
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse) + uEmission;
#ifdef FOG_LINEAR
    float fog = clamp(vFog, 0.0, 1.0);
#elif defined(FOG_EXP)
    float fog = 1.0 - exp(-max(vFog, 0.0));
#elif defined(FOG_EXP2)
    float fog = 1.0 - exp(-vFog * vFog);
#endif
#ifdef FOG
    lit = mix(lit, uFogColor.rgb, fog);
#endif
    fragColor = vec4(lit, base.a);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Casters whose corners are already in world space (the small ones, batched on the CPU).
const char* const kShadowWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * vec4(aPosition, 1.0);
}
)";

// Depth only: the shadow map has no colour target.
const char* const kShadowFragment = R"(
void main() {}
)";

const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    fragColor = vec4(c.rgb + uEmission * c.a, c.a);
}
)";

// One triangle covering the screen; no vertex buffer needed.
const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uTint;
uniform float uSaturation;
uniform float uVignette;
uniform float uAspect;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb * uTint.rgb;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = max(mix(vec3(grey), c, uSaturation), 0.0);
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
    float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
    c *= 1.0 - uVignette * smoothstep(0.35, 1.0, r);
    fragColor = vec4(c, 1.0);
}
)";

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace engine::gl
