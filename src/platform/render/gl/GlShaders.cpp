// The shader texts. One surface shader serves lit, unlit, lamp, water and mirror materials with
// a define each, so lighting and fog read the same everywhere.
#include "platform/render/gl/GlShaders.h"

#include <map>

namespace ak::glsl {

namespace {

// GLSL wants the version line ahead of all other code, so the builders below start from a header
// and append defines and body after it.
const char* kHeaderDesktop = "#version 330 core\n";
// GLES fragment shaders have no default precision for float or sampler2DShadow and would not
// compile without these lines. The int line matters for linking: uFogMode is declared in both sky
// stages, and GLES demands equal precision there, while its defaults for int differ between the
// stages.
const char* kHeaderGles =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DShadow;\n";

// Surfaces are lit per vertex (sky light, sun, lights past the pixel budget, fog, specular); the
// fragment shader only looks up the texture and the shadow map, plus any per-pixel lights. The
// software rasteriser pays for every varying and every instruction of the fragment shader on a
// million pixels, while the game's low-poly meshes look the same lit per vertex. Vertex colours
// are folded into the light so they cost no varying of their own.
const char* kSurfaceVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;

uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec3 uEye;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uSunDir;          // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform float uGloss;
uniform vec4 uFog;             // fog factor = clamp(x * d + y, 0, 1) * exp2(z * d + w * d * d)
uniform int uVertexLightCount;
uniform vec4 uVLightPos[4];    // xyz position, w range
uniform vec4 uVLightColor[4];
uniform vec4 uVLightDir[4];    // xyz spot axis, w cos of the outer cone (-2: point)

out vec2 vUV;
out vec2 vFogAlpha;            // fog factor (1: no fog), vertex alpha
#if defined(LIT)
out vec3 vLight;               // sky light and vertex lights, times the vertex colour
out vec3 vSun;                 // sun diffuse times the vertex colour (shadowed per pixel)
#if defined(SPECULAR)
out vec3 vSpec;                // sun highlight (shadowed per pixel)
#endif
#else
out vec3 vTint;
#endif
#if defined(SHADOWS)
out vec4 vShadow;              // shadow-map uv, biased depth, strength here (0 outside the map)
#endif
#if defined(PIXEL_LIGHTS)
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vBase;                // vertex colour, for the pixel lights
#endif
#if defined(WATER) || defined(MIRROR)
out vec4 vClipPos;
#endif

// Every fog mode in one branch-free formula; the renderer picks the numbers.
float fogFactor(float d) { return clamp(uFog.x * d + uFog.y, 0.0, 1.0) * exp2(uFog.z * d + uFog.w * d * d); }

void main() {
    mat4 model = mat4(aM0, aM1, aM2, aM3);
    vec4 wp = model * vec4(aPos, 1.0);
    vUV = aUV * uMainST.xy + uMainST.zw;
    vFogAlpha = vec2(fogFactor(length(wp.xyz - uEye)), aColor.a);
#if defined(LIT)
    mat3 m3 = mat3(model);
    // Inverse transpose of rotation times scale, without the general inverse.
    vec3 invSq = vec3(1.0 / max(dot(m3[0], m3[0]), 1e-12), 1.0 / max(dot(m3[1], m3[1]), 1e-12),
                      1.0 / max(dot(m3[2], m3[2]), 1e-12));
    vec3 n = normalize(m3 * (aNormal * invSq));
    vec3 vl = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
#if defined(VERTEX_LIGHTS)
    // Constant bounds: the loops unroll and the arrays are read without gathers.
    for (int i = 0; i < 4; ++i) {
        if (i < uVertexLightCount) {
            vec3 d = uVLightPos[i].xyz - wp.xyz;
            float dist = length(d);
            vec3 l = d / max(dist, 1e-4);
            float r = clamp(dist / uVLightPos[i].w, 0.0, 1.0);
            float att = (1.0 - r * r);
            att *= att;
            float cone = uVLightDir[i].w;
            if (cone > -1.5) att *= smoothstep(cone, mix(cone, 1.0, 0.25), dot(-l, uVLightDir[i].xyz));
            vl += uVLightColor[i].rgb * max(dot(n, l), 0.0) * att;
        }
    }
#endif
    float ndl = max(dot(n, uSunDir), 0.0);
    vLight = vl * aColor.rgb;
    vSun = uSunColor * (ndl * 1.0) * aColor.rgb;
#if defined(SPECULAR)
    // x^(2^k) by squaring: far cheaper than pow.
    float h = max(dot(n, normalize(uSunDir + normalize(uEye - wp.xyz))), 0.0) * step(0.0, ndl - 1e-4);
    h *= h; h *= h; h *= h; h *= h; h *= h;
    vSpec = uSunColor * (h * uGloss);
#endif
#if defined(SHADOWS)
    vec3 sp = (uShadowMatrix * wp).xyz;
    // Slope-scaled bias keeps lit faces from shadowing themselves; faces turned from the sun are
    // dark already and take no shadow. The last tenth of the map fades so its edge never shows.
    float bias = uShadowTexel * (1.5 + 3.0 * sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.25));
    vec2 e = abs(sp.xy - 0.5);
    float fade = clamp((0.5 - max(e.x, e.y)) * 20.0, 0.0, 1.0) * step(sp.z, 1.0) * step(0.0, ndl - 1e-4);
    vShadow = vec4(sp.xy, sp.z - bias, fade * uShadowStrength);
#endif
#if defined(PIXEL_LIGHTS)
    vWorldPos = wp.xyz;
    vNormal = n;
    vBase = aColor.rgb;
#endif
#else
    vTint = aColor.rgb;
#endif
    gl_Position = uViewProj * wp;
#if defined(WATER) || defined(MIRROR)
    vClipPos = gl_Position;
#endif
}
)";

// The inputs repeat the outputs of kSurfaceVS under the same conditions, so both stages must get
// the same defines. The shadow factor scales just the sun's diffuse and highlight: with strength
// 0.8 and a fully covered texel, sh = 1 - 0.8 * (1 - 0) = 0.2, while sky and vertex lights keep
// their level. A pixel light of range 10 has w = 0.01, so at distance 5 att = 1 - 25 * 0.01 =
// 0.75, squared to 0.5625. The 4 in arrays and loops must agree with kMaxPixelLights.
const char* kSurfaceFS = R"(
in vec2 vUV;
in vec2 vFogAlpha;
#if defined(LIT)
in vec3 vLight;
in vec3 vSun;
#if defined(SPECULAR)
in vec3 vSpec;
#endif
#else
in vec3 vTint;
#endif
#if defined(SHADOWS)
in vec4 vShadow;
#endif
#if defined(PIXEL_LIGHTS)
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vBase;
#endif
#if defined(WATER) || defined(MIRROR)
in vec4 vClipPos;
#endif

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uTime;
uniform vec3 uAmbSky;
uniform vec3 uFogColor;

uniform sampler2DShadow uShadowMap;
uniform sampler2DShadow uMovingShadowMap;
uniform vec4 uMovingShadowRect;

uniform int uPixelLightCount;
uniform vec4 uLightPos[4];     // xyz position, w 1 / range squared
uniform vec4 uLightColor[4];
uniform vec4 uLightDir[4];     // xyz spot axis, w cos of the outer cone (-2: point)
uniform float uLightInner[4];  // 1 / (cos inner - cos outer): the cone's soft edge

uniform sampler2D uReflectionTex;
uniform int uHasReflection;

out vec4 fragColor;

void main() {
#if defined(TEXTURED)
    vec4 tex = texture(uMainTex, vUV) * uColor;
#else
    // Flat-coloured surfaces (most of a low-poly world) skip the texture look-up altogether.
    vec4 tex = uColor;
#endif
#if defined(LIT)
    float sh = 1.0;
#if defined(SHADOWS)
    // One look per map: the software rasteriser runs both sides of every branch, so the
    // renderer picks per object which maps it can be under, rather than the pixel.
    float s = texture(uShadowMap, vShadow.xyz);
#if defined(MOVING_SHADOWS)
    // The moving casters' map is small and sharp; its border texels are empty, so clamping
    // outside it reads "lit".
    s = min(s, texture(uMovingShadowMap, vec3((vShadow.xy - uMovingShadowRect.xy) * uMovingShadowRect.zw, vShadow.z)));
#endif
    sh = 1.0 - vShadow.w * (1.0 - s);
#endif
    vec3 light = vLight + vSun * sh;
#if defined(PIXEL_LIGHTS)
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 extra = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i < uPixelLightCount) {
            vec3 d = uLightPos[i].xyz - vWorldPos;
            float dist2 = dot(d, d);
            float att = max(1.0 - dist2 * uLightPos[i].w, 0.0);
            vec3 l = d * inversesqrt(max(dist2, 1e-8));
            float cone = uLightDir[i].w;
            float spot = cone > -1.5 ? clamp((dot(-l, uLightDir[i].xyz) - cone) * uLightInner[i], 0.0, 1.0) : 1.0;
            extra += uLightColor[i].rgb * (max(dot(n, l), 0.0) * att * att * spot);
        }
    }
    light += extra * vBase;
#endif
    vec3 c = tex.rgb * light + uEmission;
#if defined(SPECULAR)
    c += vSpec * sh;
#endif
#if defined(WATER)
    if (uHasReflection != 0) {
        vec2 uv = vClipPos.xy / vClipPos.w * 0.5 + 0.5;
        uv += 0.004 * vec2(sin(uv.y * 90.0 + uTime * 1.7), cos(uv.x * 70.0 + uTime * 1.3));
        c = mix(c, texture(uReflectionTex, uv).rgb, 0.55);
    } else {
        c = mix(c, uAmbSky, 0.35);
    }
#endif
    fragColor = vec4(mix(uFogColor, c, vFogAlpha.x), tex.a * vFogAlpha.y);
#elif defined(LAMP)
    vec3 c = tex.rgb * vTint + uEmission;
    // Lamps glow through the fog a little.
    fragColor = vec4(mix(uFogColor, c, sqrt(vFogAlpha.x)), tex.a * vFogAlpha.y);
#elif defined(MIRROR)
    vec4 c = tex * vec4(vTint, vFogAlpha.y);
    if (uHasReflection != 0) c.rgb *= texture(uReflectionTex, vClipPos.xy / vClipPos.w * 0.5 + 0.5).rgb;
    fragColor = c;
#else
    fragColor = vec4(mix(uFogColor, tex.rgb * vTint, vFogAlpha.x), tex.a * vFogAlpha.y);
#endif
}
)";

// The sky is a grid over the viewport with its colours worked out per vertex, so its pixels
// cost no more than a flat clear; the sun's disc and glow are a second, additive pass kept to a
// rectangle around the sun. The view ray is affine in screen position and comes from the
// projection's own numbers, so overridden and oblique projections (mirrors) show the right sky.
const char* kSkyVS = R"(
uniform vec4 uSkyProj;   // P00, P11, P02, P12
uniform int uSkyOrtho;
uniform mat3 uViewToWorld;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTint;
uniform float uExposure;
uniform vec3 uFogColor;
uniform int uFogMode;    // 0: this view has no fog
out vec3 vDir;
out vec3 vColor;
const int kColumns = 16;
const int kRows = 16;
void main() {
#if defined(SUN)
    // One triangle over the whole viewport, kept to the sun by the scissor.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
#else
    int quad = gl_VertexID / 6, corner = gl_VertexID - quad * 6;
    ivec2 cell = ivec2(quad - (quad / kColumns) * kColumns, quad / kColumns);
    const ivec2 offsets[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
    vec2 p = vec2(cell + offsets[corner]) / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
#endif
    vec3 dv = uSkyOrtho != 0 ? vec3(0.0, 0.0, -1.0)
                             : vec3((p.x + uSkyProj.z) / uSkyProj.x, (p.y + uSkyProj.w) / uSkyProj.y, -1.0);
    vDir = uViewToWorld * dv;
    vec3 d = normalize(vDir);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, clamp(sqrt(-d.y) * 1.6, 0.0, 1.0));
    c *= uTint * uExposure;
    // Past the far terrain everything is as fogged as it gets: below the horizon the sky is the
    // fog colour and it rises out of it over the first degrees, so far hills meet it seamlessly.
    if (uFogMode != 0) c = mix(uFogColor, c, smoothstep(0.0, 0.08, d.y));
    vColor = c;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vDir arrives unnormalised, because the ray itself interpolates linearly across a triangle and
// its unit vector does not; the horizon test needs only the sign of its y. In the sun pass, a size
// of 0.01 starts the disc at cosine 0.99 and fills it from 0.994. The size must be above 0, since
// smoothstep is undefined for equal edges. The glow is an eighth power: cosine 0.95 gives 0.5,
// then about 0.004. The factor up fades the sun as it sinks, from full at height 0.05 to nothing
// at -0.1.
const char* kSkyFS = R"(
in vec3 vDir;
in vec3 vColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform vec3 uFogColor;
uniform int uFogMode;
out vec4 fragColor;
void main() {
#if defined(SUN)
    vec3 d = normalize(vDir);
    float cs = dot(d, uSunDir);
    float disc = smoothstep(1.0 - uSunSize, 1.0 - uSunSize * 0.6, cs);
    float g = max(cs - 0.9, 0.0) * 10.0;
    g *= g; g *= g; g *= g;
    float up = smoothstep(-0.1, 0.05, uSunDir.y) * step(-0.02, d.y);
    fragColor = vec4(uSunColor * ((disc * 4.0 + g * 0.5) * up), 1.0);
#else
    // The ray is exact per pixel: below the horizon the sky is fog however coarse the grid is.
    vec3 c = vColor;
    if (uFogMode != 0) c = mix(uFogColor, c, step(0.0, vDir.y));
    fragColor = vec4(c, 1.0);
#endif
}
)";

// There is no instance matrix, so positions must already be in world space, with the quads turned
// to the camera before upload. Position, texture coordinate and colour keep the locations they
// have in the surface shader, leaving 1 free. The world position is passed on because fog is
// worked out per pixel.
const char* kParticleVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorldPos = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog applies here in mode 1, a linear ramp from uFogParams.x to uFogParams.y: with 50 and 150, a
// particle at distance 100 gets (150 - 100) / 100 = 0.5. The lower bound of 1e-3 avoids a division
// by zero when both ends are equal. Blended particles fade through alpha, additive ones through
// their colour.
const char* kParticleFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEye;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * vColor * uColor;
    // Additive sparks fade out in fog rather than turning fog-coloured.
    if (uFogMode == 1) {
        float dist = length(vWorldPos - uEye);
        float f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
        if (uAdditive != 0) c.rgb *= f; else c.a *= f;
    }
    fragColor = c;
}
)";

// vPix is the position before projection, so the clip rectangle must be given in the same units as
// the vertices, not in framebuffer pixels. The corners of a quad must carry the same clip, because
// it is interpolated like any other output. Location 1, the normal in meshes, holds the clip here.
const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 1) in vec4 aClip;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
out vec4 vClip;
out vec2 vPix;
void main() {
    vUV = aUV;
    vColor = aColor;
    vClip = aClip;
    vPix = aPos;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// The edges count as inside: with a clip from 10 to 50, x = 50 is kept and 50.5 is dropped. Only x
// decides whether clipping is off, so a rectangle with x1 >= x0 but y1 < y0 discards all its
// pixels.
const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vClip;
in vec2 vPix;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    // Clip rectangle as x0, y0, x1, y1; an empty one (x1 < x0) clips nothing.
    if (vClip.z >= vClip.x && (vPix.x < vClip.x || vPix.y < vClip.y || vPix.x > vClip.z || vPix.y > vClip.w)) discard;
    fragColor = texture(uMainTex, vUV) * vColor;
}
)";

// Reads the model matrix from locations 4 to 7, one column each, exactly as kSurfaceVS does, so
// the same mesh and instance buffers feed both. uViewProj is whatever view the pass draws from.
// The error program uses this text too.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

// Depth is written from gl_Position without any help from the shader. The empty stage still has to
// exist, since GLES does not link a program that lacks a fragment shader.
const char* kDepthFS = R"(
void main() {}
)";

// Opaque magenta with no inputs, textures or uniforms of its own. With kDepthVS it needs just
// uViewProj, the position and the instance matrix, so a mesh can be shown in its place even when
// its own shader cannot be used.
const char* kErrorFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Turns a program and its variant bits into the defines that select parts of the shared texts. Lit
// with variant 33 (32 + 1) yields LIT, TEXTURED and SHADOWS. Bits that mean nothing to a program
// are ignored, so Unlit with 33 gives the same text as with 32, yet takes a second slot in the
// renderer's table.
std::string define(Program p, int variant) {
    std::string d;
    switch (p) {
        case Program::Lit:
            d = "#define LIT 1\n";
            break;
        case Program::Water:
            // Water is the lit surface with a reflection mixed in: its block sits inside the LIT
            // branch of kSurfaceFS and would not be reached without LIT.
            d = "#define LIT 1\n#define WATER 1\n";
            break;
        case Program::Lamp:
            d = "#define LAMP 1\n";
            break;
        case Program::Mirror:
            d = "#define MIRROR 1\n";
            break;
        // Unlit needs no define, being the last #else of the surface shader. The remaining
        // programs have texts of their own.
        default:
            break;
    }
    if (isSurfaceProgram(p) && (variant & kVariantTextured)) d += "#define TEXTURED 1\n";
    // kVariantSkySun and kVariantShadows share the value 1, so the program has to be tested along
    // with the bit: 1 means the sun pass for Sky and shadows for Lit.
    if (p == Program::Sky && (variant & kVariantSkySun)) d += "#define SUN 1\n";
    if (isLitProgram(p)) {
        if (variant & kVariantShadows) d += "#define SHADOWS 1\n";
        if (variant & kVariantPixelLights) d += "#define PIXEL_LIGHTS 1\n";
        if (variant & kVariantSpecular) d += "#define SPECULAR 1\n";
        if (variant & kVariantVertexLights) d += "#define VERTEX_LIGHTS 1\n";
        // The moving-shadow lookup lies inside the SHADOWS block and reads vShadow, so it depends
        // on that bit: 17 turns on both, 16 alone neither.
        if ((variant & kVariantMovingShadows) && (variant & kVariantShadows))
            d += "#define MOVING_SHADOWS 1\n";
    }
    return d;
}

// One table for the whole process, shared by all renderers and created on first call, so it is
// ready even during static initialisation. There is no lock: changing an override and building
// programs must not overlap on different threads.
std::map<int, std::string>& overrides() {
    static std::map<int, std::string> o;
    return o;
}

}  // namespace

// The key is the program without its variant, so one body replaces the fragment stage of all its
// variants. Erasing a program that has no override does nothing.
void overrideFragmentSource(Program p, std::string body) {
    if (body.empty())
        overrides().erase(static_cast<int>(p));
    else
        overrides()[static_cast<int>(p)] = std::move(body);
}

// Returns string literals, which live as long as the process and must not be freed. Count and
// values outside the enum give "?", so the result is never null.
const char* programName(Program p) {
    switch (p) {
        case Program::Lit:
            return "Lit";
        case Program::Unlit:
            return "Unlit";
        case Program::Lamp:
            return "Lamp";
        case Program::Water:
            return "Water";
        case Program::Mirror:
            return "Mirror";
        case Program::Sky:
            return "Sky";
        case Program::Particle:
            return "Particle";
        case Program::Ui:
            return "Ui";
        case Program::Depth:
            return "Depth";
        case Program::Error:
            return "Error";
        default:
            return "?";
    }
}

// The order is fixed: version line, defines, then body, because the #if blocks in the body test
// names that must already be defined.
std::string vertexSource(Program p, int variant, bool gles) {
    std::string s = gles ? kHeaderGles : kHeaderDesktop;
    s += define(p, variant);
    switch (p) {
        case Program::Sky:
            s += kSkyVS;
            break;
        case Program::Particle:
            s += kParticleVS;
            break;
        case Program::Ui:
            s += kUiVS;
            break;
        case Program::Depth:
        // The error program borrows the depth vertex shader, which has no outputs that kErrorFS
        // would have to match.
        case Program::Error:
            s += kDepthVS;
            break;
        // Covers the five surface programs. A new program with its own text needs a case here and
        // in fragmentSource, or it silently gets the surface shader.
        default:
            s += kSurfaceVS;
            break;
    }
    return s;
}

std::string fragmentSource(Program p, int variant, bool gles) {
    // An override gets the version header but no defines, while vertexSource still adds them. The
    // body therefore cannot tell variants apart and may read only inputs the vertex stage writes
    // in each one: a Lit body using vShadow fails to link in variants without shadows.
    if (const auto it = overrides().find(static_cast<int>(p)); it != overrides().end()) {
        std::string s = gles ? kHeaderGles : kHeaderDesktop;
        return s + it->second;
    }
    std::string s = gles ? kHeaderGles : kHeaderDesktop;
    // Must be the same call as in vertexSource. With different defines, the inputs here would no
    // longer match the outputs there, and linking could fail.
    s += define(p, variant);
    switch (p) {
        case Program::Sky:
            s += kSkyFS;
            break;
        case Program::Particle:
            s += kParticleFS;
            break;
        case Program::Ui:
            s += kUiFS;
            break;
        case Program::Depth:
            s += kDepthFS;
            break;
        case Program::Error:
            s += kErrorFS;
            break;
        default:
            s += kSurfaceFS;
            break;
    }
    return s;
}

}  // namespace ak::glsl
