// The shader texts. One surface shader serves lit, unlit, lamp, water and mirror materials with
// a define each, so lighting and fog read the same everywhere.
#include "platform/render/gl/GlShaders.h"

namespace ak::glsl {

namespace {

const char* kHeaderDesktop = "#version 330 core\n";
const char* kHeaderGles =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DShadow;\n";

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
uniform mat4 uShadowMatrix;
uniform int uVertexLightCount;
uniform vec4 uVLightPos[4];    // xyz position, w range
uniform vec4 uVLightColor[4];
uniform vec4 uVLightDir[4];    // xyz towards the light's front, w cos of the outer cone (-2: point)

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vVertexLight;
out vec4 vShadowPos;
out vec4 vClipPos;

void main() {
    mat4 model = mat4(aM0, aM1, aM2, aM3);
    vec4 wp = model * vec4(aPos, 1.0);
    mat3 m3 = mat3(model);
    // Inverse transpose of rotation times scale, without the general inverse.
    vec3 invSq = vec3(1.0 / max(dot(m3[0], m3[0]), 1e-12), 1.0 / max(dot(m3[1], m3[1]), 1e-12),
                      1.0 / max(dot(m3[2], m3[2]), 1e-12));
    vec3 n = normalize(m3 * (aNormal * invSq));
    vWorldPos = wp.xyz;
    vNormal = n;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
    vec3 vl = vec3(0.0);
#ifdef LIT
    for (int i = 0; i < 4; ++i) {
        if (i >= uVertexLightCount) break;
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
#endif
    vVertexLight = vl;
    vShadowPos = uShadowMatrix * wp;
    gl_Position = uViewProj * wp;
    vClipPos = gl_Position;
}
)";

const char* kSurfaceFS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vVertexLight;
in vec4 vShadowPos;
in vec4 vClipPos;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform float uGloss;
uniform float uTime;

uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;

uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uShadowSoft;

uniform int uPixelLightCount;
uniform vec4 uLightPos[8];     // xyz position, w range
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];     // xyz spot axis, w cos of the outer cone (-2: point)
uniform float uLightInner[8];  // cos of the inner cone

uniform int uFogMode;          // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;       // start, end, density

uniform sampler2D uReflectionTex;
uniform int uHasReflection;

out vec4 fragColor;

float fogFactor(float dist) {
    if (uFogMode == 1) return clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.z * dist);
    if (uFogMode == 3) { float f = uFogParams.z * dist; return exp(-f * f); }
    return 1.0;
}

vec3 applyFog(vec3 c) {
    if (uFogMode == 0) return c;
    return mix(uFogColor, c, fogFactor(length(vWorldPos - uEye)));
}

float sunShadow(float ndl) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias keeps lit faces from shadowing themselves.
    float bias = uShadowTexel.x * (1.0 + 2.0 * sqrt(1.0 - ndl * ndl) / max(ndl, 0.2));
    float z = p.z - bias;
    float s;
    if (uShadowSoft != 0) {
        vec2 o = uShadowTexel * 0.75;
        s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), z)));
    } else {
        s = texture(uShadowMap, vec3(p.xy, z));
    }
    return mix(1.0, s, uShadowStrength);
}

vec3 ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
}

vec3 projectedUV() { return vec3(vClipPos.xy / vClipPos.w * 0.5 + 0.5, 0.0); }

void main() {
    vec4 albedo = texture(uMainTex, vUV) * uColor * vColor;
#if defined(LIT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorldPos);
    float ndl = max(dot(n, uSunDir), 0.0);
    float sh = ndl > 0.0 ? sunShadow(ndl) : 1.0;
    vec3 light = ambient(n) + uSunColor * ndl * sh + vVertexLight;
    vec3 spec = vec3(0.0);
    if (uGloss > 0.0) {
        vec3 h = normalize(uSunDir + v);
        spec = uSunColor * (pow(max(dot(n, h), 0.0), exp2(uGloss * 10.0 + 1.0)) * uGloss * sh * step(0.0, ndl));
    }
    for (int i = 0; i < 8; ++i) {
        if (i >= uPixelLightCount) break;
        vec3 d = uLightPos[i].xyz - vWorldPos;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float r = clamp(dist / uLightPos[i].w, 0.0, 1.0);
        float att = 1.0 - r * r;
        att *= att;
        float cone = uLightDir[i].w;
        if (cone > -1.5) att *= smoothstep(cone, uLightInner[i], dot(-l, uLightDir[i].xyz));
        light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * att);
    }
    vec3 c = albedo.rgb * light + spec + uEmission;
#if defined(WATER)
    float fres = 0.25 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
    if (uHasReflection != 0) {
        vec2 ripple = 0.01 * vec2(sin(vWorldPos.x * 1.3 + uTime * 1.7), cos(vWorldPos.z * 1.1 + uTime * 1.3));
        vec3 refl = texture(uReflectionTex, projectedUV().xy + ripple).rgb;
        c = mix(c, refl, fres);
    } else {
        c = mix(c, uAmbSky, fres * 0.6);
    }
#endif
    fragColor = vec4(applyFog(c), albedo.a);
#elif defined(LAMP)
    vec3 c = albedo.rgb + uEmission;
    // Lamps glow through the fog a little.
    float f = uFogMode == 0 ? 1.0 : fogFactor(length(vWorldPos - uEye));
    fragColor = vec4(mix(uFogColor, c, sqrt(f)), albedo.a);
#elif defined(MIRROR)
    vec4 c = albedo;
    if (uHasReflection != 0) c.rgb *= texture(uReflectionTex, projectedUV().xy).rgb;
    fragColor = c;
#else
    fragColor = vec4(applyFog(albedo.rgb), albedo.a);
#endif
}
)";

const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole viewport, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec2 vNdc;
uniform vec4 uSkyProj;   // P00, P11, P02, P12
uniform int uSkyOrtho;
uniform mat3 uViewToWorld;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTint;
uniform float uExposure;
uniform float uSunSize;
out vec4 fragColor;
void main() {
    // The ray through this pixel, from the projection's own numbers, so overridden and oblique
    // projections (mirrors) still show the right piece of sky.
    vec3 dv = uSkyOrtho != 0 ? vec3(0.0, 0.0, -1.0)
                             : vec3((vNdc.x + uSkyProj.z) / uSkyProj.x, (vNdc.y + uSkyProj.w) / uSkyProj.y, -1.0);
    vec3 d = normalize(uViewToWorld * dv);
    vec3 c;
    if (d.y >= 0.0) c = mix(uHorizon, uZenith, pow(d.y, 0.45));
    else c = mix(uHorizon, uGround, clamp(pow(-d.y, 0.35) * 1.3, 0.0, 1.0));
    float cs = dot(d, uSunDir);
    float sunUp = smoothstep(-0.1, 0.05, uSunDir.y);
    float disc = smoothstep(1.0 - uSunSize, 1.0 - uSunSize * 0.6, cs);
    float glow = pow(max(cs, 0.0), 64.0) * 0.5;
    c += uSunColor * (disc * 4.0 + glow) * sunUp * step(-0.02, d.y);
    fragColor = vec4(c * uTint * uExposure, 1.0);
}
)";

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

const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kErrorFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

const char* define(Program p) {
    switch (p) {
        case Program::Lit: return "#define LIT 1\n";
        case Program::Water: return "#define LIT 1\n#define WATER 1\n";
        case Program::Lamp: return "#define LAMP 1\n";
        case Program::Mirror: return "#define MIRROR 1\n";
        default: return "";
    }
}

}  // namespace

const char* programName(Program p) {
    switch (p) {
        case Program::Lit: return "Lit";
        case Program::Unlit: return "Unlit";
        case Program::Lamp: return "Lamp";
        case Program::Water: return "Water";
        case Program::Mirror: return "Mirror";
        case Program::Sky: return "Sky";
        case Program::Particle: return "Particle";
        case Program::Ui: return "Ui";
        case Program::Depth: return "Depth";
        case Program::Error: return "Error";
        default: return "?";
    }
}

std::string vertexSource(Program p, bool gles) {
    std::string s = gles ? kHeaderGles : kHeaderDesktop;
    s += define(p);
    switch (p) {
        case Program::Sky: s += kSkyVS; break;
        case Program::Particle: s += kParticleVS; break;
        case Program::Ui: s += kUiVS; break;
        case Program::Depth:
        case Program::Error: s += kDepthVS; break;
        default: s += kSurfaceVS; break;
    }
    return s;
}

std::string fragmentSource(Program p, bool gles) {
    std::string s = gles ? kHeaderGles : kHeaderDesktop;
    s += define(p);
    switch (p) {
        case Program::Sky: s += kSkyFS; break;
        case Program::Particle: s += kParticleFS; break;
        case Program::Ui: s += kUiFS; break;
        case Program::Depth: s += kDepthFS; break;
        case Program::Error: s += kErrorFS; break;
        default: s += kSurfaceFS; break;
    }
    return s;
}

}  // namespace ak::glsl
