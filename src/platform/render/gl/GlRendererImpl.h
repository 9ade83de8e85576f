// Inside the GL renderer: uniform slots, GPU copies, vertex layouts and the state shared by
// GlRenderer.cpp (programs and GPU copies) and GlDraw.cpp (the draws).
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"

namespace ak {

using glsl::Program;

namespace gldetail {

// These values index both Prog::loc and kUniformNames, so an entry's position here must match its
// name's position there: uMainST is 1 and kUniformNames[1] is "uMainST". A new uniform goes before
// uCount, which sizes both arrays, and at the same place in the name list.
enum U : int {
    uViewProj,
    uMainST,
    uShadowMatrix,
    uVertexLightCount,
    uVLightPos,
    uVLightColor,
    uVLightDir,
    uMainTex,
    uColor,
    uEmission,
    uEye,
    uGloss,
    uTime,
    uSunDir,
    uSunColor,
    uAmbSky,
    uAmbEquator,
    uAmbGround,
    uShadowOn,
    uShadowMap,
    uShadowStrength,
    uShadowTexel,
    uShadowSoft,
    uPixelLightCount,
    uLightPos,
    uLightColor,
    uLightDir,
    uLightInner,
    uFogMode,
    uFogColor,
    uFogParams,
    uReflectionTex,
    uHasReflection,
    uSkyProj,
    uSkyOrtho,
    uViewToWorld,
    uZenith,
    uHorizon,
    uGround,
    uTint,
    uExposure,
    uSunSize,
    uProj,
    uAdditive,
    uMovingShadowMap,
    uMovingShadowRect,
    uFog,
    uCount
};
// Spelling must match the GLSL declarations, since a uniform's location is looked up by its name.
// A list longer than uCount fails to compile, but a shorter one compiles and leaves null pointers
// at the end.
inline const char* kUniformNames[uCount] = {"uViewProj",
                                            "uMainST",
                                            "uShadowMatrix",
                                            "uVertexLightCount",
                                            "uVLightPos",
                                            "uVLightColor",
                                            "uVLightDir",
                                            "uMainTex",
                                            "uColor",
                                            "uEmission",
                                            "uEye",
                                            "uGloss",
                                            "uTime",
                                            "uSunDir",
                                            "uSunColor",
                                            "uAmbSky",
                                            "uAmbEquator",
                                            "uAmbGround",
                                            "uShadowOn",
                                            "uShadowMap",
                                            "uShadowStrength",
                                            "uShadowTexel",
                                            "uShadowSoft",
                                            "uPixelLightCount",
                                            "uLightPos",
                                            "uLightColor",
                                            "uLightDir",
                                            "uLightInner",
                                            "uFogMode",
                                            "uFogColor",
                                            "uFogParams",
                                            "uReflectionTex",
                                            "uHasReflection",
                                            "uSkyProj",
                                            "uSkyOrtho",
                                            "uViewToWorld",
                                            "uZenith",
                                            "uHorizon",
                                            "uGround",
                                            "uTint",
                                            "uExposure",
                                            "uSunSize",
                                            "uProj",
                                            "uAdditive",
                                            "uMovingShadowMap",
                                            "uMovingShadowRect",
                                            "uFog"};

// Offsets from GL_TEXTURE0. They differ because one surface draw can sample all four, and GL
// rejects a draw in which a sampler2D and a sampler2DShadow point at the same unit.
constexpr int kUnitMain = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitMovingShadow = 3;

struct Prog {
    GLuint id = 0;
    // GL gives -1 for a uniform the linked program does not use, and the set functions below skip
    // it, so one drawing path can serve variants with different uniforms. Location 0 is a real
    // one, so a zeroed array does not mean "no uniforms".
    GLint loc[uCount];
    uint64_t viewSerial = 0;
    bool fallback = false;
    // Set before the first build, so a program that ended up with id 0 is not compiled again on
    // each request. dropAll clears it, which allows a new try.
    bool tried = false;
};

// The weak pointer lets an entry notice that its mesh has died without keeping it alive. The GL
// names are plain integers: erasing an entry frees nothing on the GPU, so they must be deleted
// first while the context lives.
struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool valid = false;
};

struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    GLuint tex = 0, fbo = 0, depth = 0;
    int width = 0, height = 0;
};

// Packs without padding to 12 + 12 + 8 + 4 = 36 bytes, with members at offsets 0, 12, 24 and 32.
// Attribute pointers depend on these offsets, so a change of order or type must reach them too.
struct MeshVertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};

// Also 36 bytes (16 + 4 + 16). The clip rectangle travels with the vertices rather than in a
// uniform, so quads with different clips can share one draw.
struct UiVertex {
    float x, y, u, v;
    uint32_t color;
    float clip[4];
};

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 make x0 =
// 20 and x1 = 10, and the width -10 becomes 0. This matters for clipping, because kUiFS takes x1 <
// x0 to mean "no clip", while an empty overlap must still clip.
inline Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Red lands in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Channels above 1 are cut to 255,
// so brighter-than-white colours do not survive.
inline uint32_t packColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(math::clamp01(v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Like the other set functions, this writes to the program currently in use, so glUseProgram must
// come first. GL ignores location -1 as well; the test saves the call. GL_FALSE means the sixteen
// floats go up as stored, which GLSL reads column by column.
inline void setMat4(GLint loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}
inline void setVec3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
inline void setRgb(GLint loc, const Color& c) {
    if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
inline void setRgba(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
// Serves samplers too: GL sets those through glUniform1i, with the unit number as the value.
inline void setInt(GLint loc, int v) {
    if (loc >= 0) glUniform1i(loc, v);
}
inline void setFloat(GLint loc, float v) {
    if (loc >= 0) glUniform1f(loc, v);
}

// Maps a material to one of the surface programs, the ones that read a model matrix per instance
// and come in material variants. The material must have a shader, as the pointer is followed at
// once.
inline Program programFor(const Material& m) {
    switch (m.shader->kind()) {
        case ShaderKind::Lit:
            return Program::Lit;
        case ShaderKind::Unlit:
            return Program::Unlit;
        case ShaderKind::Lamp:
            return Program::Lamp;
        case ShaderKind::Water:
            return Program::Water;
        case ShaderKind::Mirror:
            return Program::Mirror;
        // Program::Particle and Program::Sky have vertex shaders without an instance matrix, so a
        // mesh carrying such a material is drawn with the unlit surface program instead.
        case ShaderKind::Particle:
            return Program::Unlit;
        case ShaderKind::Sky:
            return Program::Unlit;
    }
    // Reached for a value outside the enum. Leaving out a default case lets the compiler warn when
    // a new kind has no program.
    return Program::Lit;
}

// Returns a shader the caller must delete, or 0 on failure with the driver's log in error, cut to
// 2047 characters. On success error keeps its old content.
inline GLuint compile(GLenum stage, const std::string& src, Program p, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        error = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace gldetail

using namespace gldetail;

struct GlRenderer::Impl {
    GlContext* ctx = nullptr;
    uint64_t generation = 0;
    bool gles = false;
    // A row for each program and a column for each combination of variant bits, 10 by 64 entries.
    // They start empty, and prog builds one when it is first asked for.
    Prog progs[static_cast<int>(Program::Count)][glsl::kVariantCount];
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_set<uint64_t> reportedMeshes;
    std::shared_ptr<Texture> white, particleDisc;
    GLuint instanceVbo = 0, streamVbo = 0, streamIbo = 0, emptyVao = 0, streamVao = 0, uiVao = 0;
    // Two shadow maps: what stands still (drawn again only when needed) and what moves.
    struct ShadowMap {
        GLuint tex = 0, fbo = 0, depth = 0;
        int res = 0;
    } shadow[2];
    uint64_t viewSerial = 0;
    int screenW = 0, screenH = 0;
    std::vector<float> instanceData;
    GlStats* stats = nullptr;
    int* failed = nullptr;

    void create();
    // Forgets the GL names without deleting them, which fits a context that is already gone; in a
    // live one it would leak them. The white and particleDisc textures stay, as they are engine
    // objects rather than GL names.
    void dropAll() {
        meshes.clear();
        textures.clear();
        for (auto& row : progs)
            for (Prog& p : row) p = Prog{};
        instanceVbo = streamVbo = streamIbo = emptyVao = streamVao = uiVao = 0;
        shadow[0] = shadow[1] = ShadowMap{};
    }
    void destroyAll();
    bool buildProgram(Program p, int variant);
    // Builds on first use and returns the stored entry, so a caller judges the outcome by that
    // entry, whose id may still be 0. The variant is a direct array index and must lie in 0..63.
    Prog& prog(Program p, int variant = 0) {
        Prog& pr = progs[static_cast<int>(p)][variant];
        if (!pr.id && !pr.tried) {
            pr.tried = true;
            buildProgram(p, variant);
        }
        return pr;
    }
    // Takes variant 0. A draw that needs another variant has to fetch it through prog and bind it
    // itself.
    Prog& use(Program p) {
        Prog& pr = prog(p);
        glUseProgram(pr.id);
        return pr;
    }
    GpuMesh* mesh(const Mesh& m);
    GpuTexture* texture(const Texture& t);
    // A null texture, or one that gets no GPU copy, is replaced by white, which must therefore
    // exist before the first call. The result is 0 when that has no copy either.
    GLuint textureName(const Texture* t) {
        GpuTexture* g = t ? texture(*t) : nullptr;
        if (!g) g = texture(*white);
        return g ? g->tex : 0;
    }
    // The unit is selected before textureName runs, so a binding made while the texture is being
    // uploaded falls on this unit and is replaced by the final one. The unit stays active
    // afterwards.
    void bindTexture(int unit, const Texture* t) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textureName(t));
    }
    GLuint targetFramebuffer(RenderTexture* rt);
    void ensureShadowMap(ShadowMap& m, int res);
    void setInstanceAttribs(size_t firstMatrix);
    void uploadInstances(const std::vector<DrawItem>& items);
    void applyViewUniforms(Prog& p, const ViewParams& v, const LightingParams& l, const Matrix4x4& viewProj);
    void drawItems(std::vector<DrawItem>& items, bool transparent, const ViewParams& v,
                   const LightingParams& l, const std::vector<GpuLight>& lights, const Matrix4x4& viewProj);
    // The parts of drawItems: a run's program variant, its material, its lights, its draw.
    struct ItemPass;
    static int variantOf(const DrawItem& it, const LightingParams& l);
    void bindMaterial(const Prog& p, const Material& m, bool transparent);
    static void setItemLights(const Prog& p, const DrawItem& it, const std::vector<GpuLight>& lights);
    void issueRun(ItemPass& pass, size_t first, size_t count, int variant);
    void drawSky(const ViewParams& v, const LightingParams& l);
    void drawParticles(const std::vector<ParticleBatch>& batches, const LightingParams& l,
                       const ViewParams& v, const Matrix4x4& viewProj);
    void sweep();
};

}  // namespace ak
