// GL programs, GPU copies and the draws. State is set fully per pass, so nested passes (a
// mirror's camera drawn while another camera culls) leave nothing behind for the outer one.
#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/gl/GlContext.h"

namespace ak {

using glsl::Program;

namespace {

enum U : int {
    uViewProj, uMainST, uShadowMatrix, uVertexLightCount, uVLightPos, uVLightColor, uVLightDir, uMainTex, uColor,
    uEmission, uEye, uGloss, uTime, uSunDir, uSunColor, uAmbSky, uAmbEquator, uAmbGround, uShadowOn, uShadowMap,
    uShadowStrength, uShadowTexel, uShadowSoft, uPixelLightCount, uLightPos, uLightColor, uLightDir, uLightInner,
    uFogMode, uFogColor, uFogParams, uReflectionTex, uHasReflection, uSkyProj, uSkyOrtho, uViewToWorld, uZenith,
    uHorizon, uGround, uTint, uExposure, uSunSize, uProj, uAdditive, uMovingShadowMap,
    uMovingShadowRect, uFog, uCount
};
const char* kUniformNames[uCount] = {
    "uViewProj", "uMainST", "uShadowMatrix", "uVertexLightCount", "uVLightPos", "uVLightColor", "uVLightDir",
    "uMainTex", "uColor", "uEmission", "uEye", "uGloss", "uTime", "uSunDir", "uSunColor", "uAmbSky", "uAmbEquator",
    "uAmbGround", "uShadowOn", "uShadowMap", "uShadowStrength", "uShadowTexel", "uShadowSoft", "uPixelLightCount",
    "uLightPos", "uLightColor", "uLightDir", "uLightInner", "uFogMode", "uFogColor", "uFogParams", "uReflectionTex",
    "uHasReflection", "uSkyProj", "uSkyOrtho", "uViewToWorld", "uZenith", "uHorizon", "uGround", "uTint",
    "uExposure", "uSunSize", "uProj", "uAdditive", "uMovingShadowMap", "uMovingShadowRect", "uFog"};

constexpr int kUnitMain = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitMovingShadow = 3;

struct Prog {
    GLuint id = 0;
    GLint loc[uCount];
    uint64_t viewSerial = 0;
    bool fallback = false;
    bool tried = false;
};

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

struct MeshVertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};

struct UiVertex {
    float x, y, u, v;
    uint32_t color;
    float clip[4];
};

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

uint32_t packColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(math::clamp01(v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void setMat4(GLint loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}
void setVec3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void setRgb(GLint loc, const Color& c) {
    if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
void setRgba(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void setInt(GLint loc, int v) {
    if (loc >= 0) glUniform1i(loc, v);
}
void setFloat(GLint loc, float v) {
    if (loc >= 0) glUniform1f(loc, v);
}

Program programFor(const Material& m) {
    switch (m.shader->kind()) {
        case ShaderKind::Lit: return Program::Lit;
        case ShaderKind::Unlit: return Program::Unlit;
        case ShaderKind::Lamp: return Program::Lamp;
        case ShaderKind::Water: return Program::Water;
        case ShaderKind::Mirror: return Program::Mirror;
        case ShaderKind::Particle: return Program::Unlit;
        case ShaderKind::Sky: return Program::Unlit;
    }
    return Program::Lit;
}

GLuint compile(GLenum stage, const std::string& src, Program p, std::string& error) {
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

}  // namespace

struct GlRenderer::Impl {
    GlContext* ctx = nullptr;
    uint64_t generation = 0;
    bool gles = false;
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
    Prog& prog(Program p, int variant = 0) {
        Prog& pr = progs[static_cast<int>(p)][variant];
        if (!pr.id && !pr.tried) {
            pr.tried = true;
            buildProgram(p, variant);
        }
        return pr;
    }
    Prog& use(Program p) {
        Prog& pr = prog(p);
        glUseProgram(pr.id);
        return pr;
    }
    GpuMesh* mesh(const Mesh& m);
    GpuTexture* texture(const Texture& t);
    GLuint textureName(const Texture* t) {
        GpuTexture* g = t ? texture(*t) : nullptr;
        if (!g) g = texture(*white);
        return g ? g->tex : 0;
    }
    void bindTexture(int unit, const Texture* t) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textureName(t));
    }
    GLuint targetFramebuffer(RenderTexture* rt);
    void ensureShadowMap(ShadowMap& m, int res);
    void setInstanceAttribs(size_t firstMatrix);
    void uploadInstances(const std::vector<DrawItem>& items);
    void applyViewUniforms(Prog& p, const ViewParams& v, const LightingParams& l, const Matrix4x4& viewProj);
    void drawItems(std::vector<DrawItem>& items, bool transparent, const ViewParams& v, const LightingParams& l,
                   const std::vector<GpuLight>& lights, const Matrix4x4& viewProj);
    void drawSky(const ViewParams& v, const LightingParams& l);
    void drawParticles(const std::vector<ParticleBatch>& batches, const LightingParams& l, const ViewParams& v,
                       const Matrix4x4& viewProj);
    void sweep();
};

GlRenderer::GlRenderer(GlContext& context) : impl_(std::make_unique<Impl>()) {
    impl_->ctx = &context;
    impl_->gles = context.gles();
    impl_->stats = &stats_;
    impl_->failed = &failedPrograms_;
    impl_->white = Texture::create(1, 1, Color::white(), "white");
    impl_->white->filterMode = FilterMode::Point;
    impl_->white->mipmaps = false;
    // A soft round spot, brighter in the middle, for particles without a texture of their own.
    impl_->particleDisc = Texture::generate(32, 32, [](int x, int y) {
        const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = math::clamp01(1.0f - d);
        return Color(1, 1, 1, a * a);
    }, "particle");
    impl_->create();
}

GlRenderer::~GlRenderer() {
    if (impl_->ctx) impl_->destroyAll();
}

void GlRenderer::abandon() {
    impl_->dropAll();
    impl_->ctx = nullptr;
}

void GlRenderer::buildAllPrograms() {
    for (int i = 0; i < static_cast<int>(Program::Count); ++i) {
        const Program p = static_cast<Program>(i);
        const int variants = glsl::isLitProgram(p) ? glsl::kVariantCount
                             : glsl::isSurfaceProgram(p) ? glsl::kVariantTextured + 1
                             : p == Program::Sky ? 2 : 1;
        for (int v = 0; v < variants; ++v) {
            if (glsl::isSurfaceProgram(p) && !glsl::isLitProgram(p) && v != 0 && v != glsl::kVariantTextured) continue;
            impl_->prog(p, v);
        }
    }
}

void GlRenderer::clearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->ctx->screenFramebuffer(impl_->screenW, impl_->screenH));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, impl_->screenW, impl_->screenH);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Impl::create() {
    *failed = 0;
    // The magenta fallback first, so any program that fails can stand on it; the rest are built
    // on first use (most scenes need a handful of the lit variants).
    buildProgram(Program::Error, 0);
    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamIbo);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &streamVao);
    glGenVertexArrays(1, &uiVao);
}

void GlRenderer::Impl::destroyAll() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures) {
        glDeleteTextures(1, &t.tex);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& row : progs)
        for (Prog& p : row)
            if (p.id && !p.fallback) glDeleteProgram(p.id);
    const GLuint bufs[] = {instanceVbo, streamVbo, streamIbo};
    glDeleteBuffers(3, bufs);
    const GLuint vaos[] = {emptyVao, streamVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    for (ShadowMap& m : shadow) {
        if (m.tex) glDeleteTextures(1, &m.tex);
        if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
        if (m.depth) glDeleteRenderbuffers(1, &m.depth);
    }
    dropAll();
}

bool GlRenderer::Impl::buildProgram(Program p, int variant) {
    Prog& pr = progs[static_cast<int>(p)][variant];
    pr.tried = true;
    std::string err;
    GLuint vs = compile(GL_VERTEX_SHADER, glsl::vertexSource(p, variant, gles), p, err);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, glsl::fragmentSource(p, variant, gles), p, err) : 0;
    GLuint linked = 0;
    if (vs && fs) {
        linked = glCreateProgram();
        glAttachShader(linked, vs);
        glAttachShader(linked, fs);
        glLinkProgram(linked);
        GLint ok = 0;
        glGetProgramiv(linked, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetProgramInfoLog(linked, sizeof buf, nullptr, buf);
            err = buf;
            glDeleteProgram(linked);
            linked = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!linked) {
        ++*failed;
        log::error("Shader {} failed to build; drawing it magenta: {}", glsl::programName(p), err);
        if (p == Program::Error) return false;
        // Surfaces fall back to the flat magenta program; the rest are skipped when they fail.
        if (p <= Program::Mirror && prog(Program::Error).id) {
            pr = prog(Program::Error);
            pr.fallback = true;
        }
        return false;
    }
    pr.id = linked;
    pr.fallback = false;
    for (int u = 0; u < uCount; ++u) pr.loc[u] = glGetUniformLocation(linked, kUniformNames[u]);
    glUseProgram(linked);
    setInt(pr.loc[uMainTex], kUnitMain);
    setInt(pr.loc[uShadowMap], kUnitShadow);
    setInt(pr.loc[uMovingShadowMap], kUnitMovingShadow);
    setInt(pr.loc[uReflectionTex], kUnitReflection);
    return true;
}

void GlRenderer::beginFrame(GlContext& context, uint64_t generation, int w, int h) {
    Impl& d = *impl_;
    if (&context != d.ctx || generation != d.generation) {
        if (d.generation != 0) log::message("Renderer: new GL context; uploading meshes and textures again");
        // The old context took its objects with it: forget the names, make everything anew.
        d.dropAll();
        d.ctx = &context;
        d.gles = context.gles();
        d.generation = generation;
        d.create();
    }
    d.screenW = w;
    d.screenH = h;
    d.ctx->screenFramebuffer(w, h);
    d.sweep();
}

void GlRenderer::Impl::sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.tex);
            if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

GpuMesh* GlRenderer::Impl::mesh(const Mesh& m) {
    GpuMesh& g = meshes[m.id()];
    if (g.vao && g.version == m.version()) return g.valid ? &g : nullptr;
    if (!g.vao) {
        g.owner = m.weak_from_this();
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = m.version();
    g.valid = m.isValid() && !m.triangles.empty();
    if (!g.valid) {
        if (!m.triangles.empty() && reportedMeshes.insert(m.id()).second)
            log::error("Mesh '{}' has indices or arrays that do not match its vertices; not drawn", m.name);
        return nullptr;
    }
    std::vector<MeshVertex> verts(m.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        MeshVertex& v = verts[i];
        const Vector3& p = m.vertices[i];
        const Vector3 n = m.normals.empty() ? Vector3::up() : m.normals[i];
        const Vector2 t = m.uv.empty() ? Vector2{} : m.uv[i];
        const Color c = m.colors.empty() ? Color::white() : m.colors[i];
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {}};
        const uint32_t pc = packColor(c);
        std::memcpy(v.c, &pc, 4);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * 4), m.triangles.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, c)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
    return &g;
}

GpuTexture* GlRenderer::Impl::texture(const Texture& t) {
    GpuTexture& g = textures[t.id()];
    if (g.tex && g.version == t.version()) return &g;
    if (!g.tex) {
        g.owner = t.weak_from_this();
        glGenTextures(1, &g.tex);
    }
    g.version = t.version();
    g.width = t.width();
    g.height = t.height();
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rt = t.isRenderTexture();
    // A render texture's contents live on the GPU only; its CPU copy is a read-back.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rt ? nullptr : t.pixels().data());
    const bool mips = t.mipmaps && !rt;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    if (t.filterMode == FilterMode::Point) minF = magF = GL_NEAREST;
    if (mips) minF = t.filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                     : t.filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (rt) {
        const auto& r = static_cast<const RenderTexture&>(t);
        if (!g.fbo) glGenFramebuffers(1, &g.fbo);
        if (g.depth) glDeleteRenderbuffers(1, &g.depth);
        g.depth = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex, 0);
        if (r.depthBits() > 0) {
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, r.depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                  t.width(), t.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("Render texture '{}' ({} x {}) cannot be drawn into", t.name(), t.width(), t.height());
    }
    return &g;
}

GLuint GlRenderer::Impl::targetFramebuffer(RenderTexture* rt) {
    if (!rt) return ctx->screenFramebuffer(screenW, screenH);
    GpuTexture* g = texture(*rt);
    return g ? g->fbo : 0;
}

// Shadow maps are depth textures read through a comparison sampler: with linear filtering one
// look gives a smooth edge from four texels (soft shadows), with nearest a hard one.
void GlRenderer::Impl::ensureShadowMap(ShadowMap& m, int res) {
    if (m.tex && m.res == res) return;
    if (!m.tex) glGenTextures(1, &m.tex);
    if (!m.fbo) glGenFramebuffers(1, &m.fbo);
    m.res = res;
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, m.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("Shadow map {} x {} cannot be drawn into", res, res);
}

void GlRenderer::Impl::uploadInstances(const std::vector<DrawItem>& items) {
    instanceData.resize(items.size() * 16);
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(&instanceData[i * 16], items[i].model.m, 64);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * 4), instanceData.data(),
                 GL_STREAM_DRAW);
}

void GlRenderer::Impl::setInstanceAttribs(size_t firstMatrix) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(firstMatrix * 64 + i * 16));
}

void GlRenderer::renderShadowMap(int which, int res, bool soft, const Matrix4x4& lightViewProj,
                                 std::vector<DrawItem>& casters) {
    Impl& d = *impl_;
    Impl::ShadowMap& map = d.shadow[which ? 1 : 0];
    d.ensureShadowMap(map, res);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, map.tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, res, res);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters draw both sides: thin walls and open meshes still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });
    d.uploadInstances(casters);
    Prog& p = d.use(Program::Depth);
    setMat4(p.loc[uViewProj], lightViewProj);
    for (size_t i = 0; i < casters.size();) {
        size_t j = i + 1;
        while (j < casters.size() && casters[j].mesh == casters[i].mesh && casters[j].subMesh == casters[i].subMesh) ++j;
        if (GpuMesh* g = d.mesh(*casters[i].mesh)) {
            const Mesh::SubMesh sm = casters[i].mesh->subMesh(casters[i].subMesh);
            glBindVertexArray(g->vao);
            d.setInstanceAttribs(i);
            glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                    static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int64_t>(sm.indexCount / 3) * static_cast<int64_t>(j - i);
        }
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::Impl::applyViewUniforms(Prog& p, const ViewParams& v, const LightingParams& l,
                                         const Matrix4x4& viewProj) {
    if (p.viewSerial == viewSerial) return;
    p.viewSerial = viewSerial;
    setMat4(p.loc[uViewProj], viewProj);
    setVec3(p.loc[uEye], v.eye);
    setFloat(p.loc[uTime], l.time);
    setVec3(p.loc[uSunDir], l.sunDir);
    setRgb(p.loc[uSunColor], l.sunColor);
    setRgb(p.loc[uAmbSky], l.ambientSky);
    setRgb(p.loc[uAmbEquator], l.ambientEquator);
    setRgb(p.loc[uAmbGround], l.ambientGround);
    setMat4(p.loc[uShadowMatrix], l.shadowMatrix);
    setFloat(p.loc[uShadowStrength], l.shadowStrength);
    setFloat(p.loc[uShadowTexel], l.shadowTexel);
    if (p.loc[uMovingShadowRect] >= 0) {
        // An empty rectangle (outside 0..1) when nothing moving casts a shadow.
        const Vector4& r = l.movingShadowRect;
        if (l.movingShadows) glUniform4f(p.loc[uMovingShadowRect], r.x, r.y, r.z, r.w);
        else glUniform4f(p.loc[uMovingShadowRect], 2.0f, 2.0f, 0.0f, 0.0f);
    }
    setInt(p.loc[uFogMode], l.fogMode);
    setRgb(p.loc[uFogColor], l.fogColor);
    setVec3(p.loc[uFogParams], {l.fogStart, l.fogEnd, l.fogDensity});
    if (p.loc[uFog] >= 0) {
        float f[4] = {0, 1, 0, 0};
        if (l.fogMode == 1) {
            const float span = std::max(l.fogEnd - l.fogStart, 1e-3f);
            f[0] = -1.0f / span;
            f[1] = l.fogEnd / span;
        } else if (l.fogMode == 2) {
            f[2] = -l.fogDensity * 1.4426950f;  // exp(-k d) = exp2(-k d / ln 2)
        } else if (l.fogMode == 3) {
            f[3] = -l.fogDensity * l.fogDensity * 1.4426950f;
        }
        glUniform4fv(p.loc[uFog], 1, f);
    }
}

void GlRenderer::Impl::drawItems(std::vector<DrawItem>& items, bool transparent, const ViewParams& v,
                                 const LightingParams& l, const std::vector<GpuLight>& lights,
                                 const Matrix4x4& viewProj) {
    if (items.empty()) return;
    auto variantOf = [&](const DrawItem& it) {
        const Program pr = programFor(*it.material);
        const int textured = it.material->mainTexture ? glsl::kVariantTextured : 0;
        if (!glsl::isLitProgram(pr)) return textured;
        return textured | (l.shadows && it.receiveShadows ? glsl::kVariantShadows : 0) |
               (l.shadows && l.movingShadows && it.receiveShadows && it.receiveMovingShadows
                    ? glsl::kVariantMovingShadows
                    : 0) |
               (it.pixelLights > 0 ? glsl::kVariantPixelLights : 0) |
               (it.material->getFloat("_Glossiness", 0.0f) > 0.0f ? glsl::kVariantSpecular : 0) |
               (it.vertexLights > 0 ? glsl::kVariantVertexLights : 0);
    };
    auto sameLights = [](const DrawItem& a, const DrawItem& b) {
        return a.pixelLights == b.pixelLights && a.vertexLights == b.vertexLights &&
               std::memcmp(a.lights, b.lights, a.pixelLights + a.vertexLights) == 0;
    };
    auto batchable = [&](const DrawItem& a, const DrawItem& b) {
        return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material &&
               a.receiveShadows == b.receiveShadows && a.receiveMovingShadows == b.receiveMovingShadows &&
               sameLights(a, b);
    };
    struct Run {
        size_t first, count;
        float distance;
        int queue;
    };
    std::vector<Run> runs;
    if (transparent) {
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue)
                return a.material->renderQueue < b.material->renderQueue;
            return a.distance > b.distance;
        });
        for (size_t i = 0; i < items.size();) {
            size_t j = i + 1;
            while (j < items.size() && batchable(items[i], items[j])) ++j;
            runs.push_back({i, j - i, items[i].distance, items[i].material->renderQueue});
            i = j;
        }
    } else {
        // Group what can share one instanced draw, then draw the groups nearest first so the
        // depth test throws away hidden pixels before they are shaded.
        for (DrawItem& it : items) {
            uint64_t lightHash = it.pixelLights * 31u + it.vertexLights;
            for (int k = 0; k < it.pixelLights + it.vertexLights; ++k) lightHash = lightHash * 131u + it.lights[k];
            it.sortKey = ((it.material->id() & 0xFFFFFF) << 40) | ((it.mesh->id() & 0xFFFFFF) << 16) |
                         (static_cast<uint64_t>(it.subMesh & 0xF) << 12) | (it.receiveShadows ? 0x800u : 0u) |
                         (it.receiveMovingShadows ? 0x400u : 0u) | (lightHash & 0x3FF);
        }
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
            return a.distance < b.distance;
        });
        for (size_t i = 0; i < items.size();) {
            size_t j = i + 1;
            while (j < items.size() && batchable(items[i], items[j])) ++j;
            runs.push_back({i, j - i, items[i].distance, items[i].material->renderQueue});
            i = j;
        }
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return a.queue != b.queue ? a.queue < b.queue : a.distance < b.distance;
        });
    }
    uploadInstances(items);
    const Material* lastMat = nullptr;
    const Prog* lastProg = nullptr;
    auto issue = [&](const Run& run, int variant) {
        const DrawItem& it = items[run.first];
        const Material& m = *it.material;
        GpuMesh* g = mesh(*it.mesh);
        if (!g) return;
        Prog& p = prog(programFor(m), variant);
        if (&p != lastProg) {
            glUseProgram(p.id);
            applyViewUniforms(p, v, l, viewProj);
            lastProg = &p;
            lastMat = nullptr;
        }
        if (&m != lastMat) {
            lastMat = &m;
            bindTexture(kUnitMain, m.mainTexture.get());
            if (p.loc[uMainST] >= 0)
                glUniform4f(p.loc[uMainST], m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                            m.mainTextureOffset.y);
            setRgba(p.loc[uColor], m.color);
            setRgb(p.loc[uEmission], m.emissionColor);
            // Lamps and unlit surfaces have no highlight; lit ones only when asked for.
            setFloat(p.loc[uGloss], m.getFloat("_Glossiness", 0.0f));
            if (p.loc[uReflectionTex] >= 0) {
                TexturePtr refl = m.getTexture("_ReflectionTex");
                bindTexture(kUnitReflection, refl.get());
                setInt(p.loc[uHasReflection], refl ? 1 : 0);
            }
            if (m.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            if (transparent) {
                glEnable(GL_BLEND);
                if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        if (p.loc[uPixelLightCount] >= 0 || p.loc[uVertexLightCount] >= 0) {
            float pos[glsl::kMaxPixelLights * 4], col[glsl::kMaxPixelLights * 4], dir[glsl::kMaxPixelLights * 4],
                inner[glsl::kMaxPixelLights];
            // Pixel lights get their numbers ready-divided; vertex lights take them plain.
            auto pack = [&](int k, const GpuLight& L, bool perPixel) {
                const float w = perPixel ? 1.0f / std::max(L.range * L.range, 1e-6f) : L.range;
                const float pv[4] = {L.position.x, L.position.y, L.position.z, w};
                const float cv[4] = {L.color.r, L.color.g, L.color.b, 1};
                const float dv[4] = {L.direction.x, L.direction.y, L.direction.z, L.cosOuter};
                std::memcpy(pos + k * 4, pv, 16);
                std::memcpy(col + k * 4, cv, 16);
                std::memcpy(dir + k * 4, dv, 16);
                inner[k] = 1.0f / std::max(L.cosInner - L.cosOuter, 1e-4f);
            };
            const int n = it.pixelLights;
            if (p.loc[uPixelLightCount] >= 0) {
                for (int k = 0; k < n; ++k) pack(k, lights[it.lights[k]], true);
                glUniform1i(p.loc[uPixelLightCount], n);
                if (n > 0) {
                    glUniform4fv(p.loc[uLightPos], n, pos);
                    glUniform4fv(p.loc[uLightColor], n, col);
                    glUniform4fv(p.loc[uLightDir], n, dir);
                    glUniform1fv(p.loc[uLightInner], n, inner);
                }
            }
            const int nv = it.vertexLights;
            for (int k = 0; k < nv; ++k) pack(k, lights[it.lights[n + k]], false);
            setInt(p.loc[uVertexLightCount], nv);
            if (nv > 0) {
                glUniform4fv(p.loc[uVLightPos], nv, pos);
                glUniform4fv(p.loc[uVLightColor], nv, col);
                glUniform4fv(p.loc[uVLightDir], nv, dir);
            }
        }
        const Mesh::SubMesh sm = it.mesh->subMesh(it.subMesh);
        if (sm.indexCount > 0) {
            glBindVertexArray(g->vao);
            setInstanceAttribs(run.first);
            glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                    static_cast<GLsizei>(run.count));
            ++stats->drawCalls;
            stats->triangles += static_cast<int64_t>(sm.indexCount / 3) * static_cast<int64_t>(run.count);
        }
    };
    // Receivers under the moving casters' map look it up only inside the area their shadows
    // can reach; the rest of such a receiver is drawn around it, in up to four pieces.
    const Rect& vpr = v.viewport;
    const Rect area = intersect(v.movingShadowArea, vpr);
    auto scissor = [](const Rect& r) {
        glScissor(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
    };
    // Two passes: first everything that does not read the moving casters' map (this frame's,
    // drawn just before), then the parts that do. By the time the second pass starts, the
    // software rasteriser has long finished that map, so binning never waits for it.
    const bool haveArea = area.width > 0 && area.height > 0;
    for (const Run& run : runs) {
        const int variant = variantOf(items[run.first]);
        if (!(variant & glsl::kVariantMovingShadows)) {
            issue(run, variant);
            continue;
        }
        const int plain = variant & ~glsl::kVariantMovingShadows;
        if (!haveArea) {
            issue(run, plain);
            continue;
        }
        const Rect around[4] = {{vpr.x, area.yMax(), vpr.width, vpr.yMax() - area.yMax()},
                                {vpr.x, vpr.y, vpr.width, area.y - vpr.y},
                                {vpr.x, area.y, area.x - vpr.x, area.height},
                                {area.xMax(), area.y, vpr.xMax() - area.xMax(), area.height}};
        for (const Rect& r : around) {
            if (r.width <= 0 || r.height <= 0) continue;
            scissor(r);
            issue(run, plain);
        }
        scissor(vpr);
    }
    if (haveArea) {
        scissor(area);
        for (const Run& run : runs) {
            const int variant = variantOf(items[run.first]);
            if (variant & glsl::kVariantMovingShadows) issue(run, variant);
        }
        scissor(vpr);
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::drawSky(const ViewParams& v, const LightingParams& l) {
    const Matrix4x4& P = v.proj;
    const bool ortho = P.at(3, 3) != 0.0f;
    // Directions only: the inverse view without translation.
    const Matrix4x4 inv = v.view.inverse();
    const float r[9] = {inv.at(0, 0), inv.at(1, 0), inv.at(2, 0), inv.at(0, 1), inv.at(1, 1),
                        inv.at(2, 1), inv.at(0, 2), inv.at(1, 2), inv.at(2, 2)};
    Color ground = l.ground, tint = Color::white();
    float exposure = 1.0f, sunSize = 0.0015f;
    if (v.sky) {
        tint = v.sky->getColor("_SkyTint");
        if (tint == Color::clear()) tint = Color::white();
        const Color g = v.sky->getColor("_GroundColor");
        if (!(g == Color::clear())) ground = g;
        exposure = v.sky->getFloat("_Exposure", 1.0f);
        sunSize = v.sky->getFloat("_SunSize", sunSize);
    }
    auto setUp = [&](Prog& p) {
        glUseProgram(p.id);
        if (p.loc[uSkyProj] >= 0) glUniform4f(p.loc[uSkyProj], P.at(0, 0), P.at(1, 1), P.at(0, 2), P.at(1, 2));
        setInt(p.loc[uSkyOrtho], ortho ? 1 : 0);
        if (p.loc[uViewToWorld] >= 0) glUniformMatrix3fv(p.loc[uViewToWorld], 1, GL_FALSE, r);
        setVec3(p.loc[uSunDir], l.sunDir);
        setRgb(p.loc[uSunColor], l.sunColor * exposure);
        setRgb(p.loc[uZenith], l.zenith);
        setRgb(p.loc[uHorizon], l.horizon);
        setRgb(p.loc[uGround], ground);
        setRgb(p.loc[uTint], tint);
        setFloat(p.loc[uExposure], exposure);
        setFloat(p.loc[uSunSize], sunSize);
    };
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    Prog& grid = prog(Program::Sky, 0);
    if (grid.id) {
        setUp(grid);
        glDrawArrays(GL_TRIANGLES, 0, 16 * 16 * 6);
        ++stats->drawCalls;
    }
    // The sun: only where it can be seen, within about 15 degrees of it.
    Prog& sun = prog(Program::Sky, glsl::kVariantSkySun);
    const Vector3 dv = v.view.multiplyVector(l.sunDir);
    if (sun.id && l.sunDir.y > -0.1f && !(l.sunColor == Color::black()) && (ortho || dv.z < 0)) {
        Vector3 side = Vector3::cross(dv, {0, 1, 0}).normalized();
        if (side == Vector3::zero()) side = {1, 0, 0};
        const Vector3 up = Vector3::cross(side, dv).normalized();
        const float t = std::tan(15.0f * kDeg2Rad);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool whole = ortho;
        for (int k = 0; k < 4 && !whole; ++k) {
            const Vector3 q = dv + (k < 2 ? side : up) * ((k % 2) ? t : -t);
            const Vector4 c = P * Vector4(q.x, q.y, q.z, 1);
            if (c.w <= 1e-4f) {
                whole = true;
                break;
            }
            x0 = std::min(x0, c.x / c.w);
            x1 = std::max(x1, c.x / c.w);
            y0 = std::min(y0, c.y / c.w);
            y1 = std::max(y1, c.y / c.w);
        }
        const Rect& vp = v.viewport;
        Rect area = vp;
        if (!whole)
            area = intersect({vp.x + (x0 + 1) * 0.5f * vp.width - 1, vp.y + (y0 + 1) * 0.5f * vp.height - 1,
                              (x1 - x0) * 0.5f * vp.width + 2, (y1 - y0) * 0.5f * vp.height + 2},
                             vp);
        if (area.width > 0 && area.height > 0) {
            setUp(sun);
            glScissor(static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(std::ceil(area.width)),
                      static_cast<int>(std::ceil(area.height)));
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats->drawCalls;
            glDisable(GL_BLEND);
            glScissor(static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.width),
                      static_cast<int>(vp.height));
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::drawParticles(const std::vector<ParticleBatch>& batches, const LightingParams& l,
                                     const ViewParams& v, const Matrix4x4& viewProj) {
    Prog& p = prog(Program::Particle);
    if (!p.id || batches.empty()) return;
    glUseProgram(p.id);
    setMat4(p.loc[uViewProj], viewProj);
    setVec3(p.loc[uEye], v.eye);
    setInt(p.loc[uFogMode], l.fogMode == 1 ? 1 : 0);
    setVec3(p.loc[uFogParams], {l.fogStart, l.fogEnd, l.fogDensity});
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(4 + a);
    glDisableVertexAttribArray(1);
    for (const ParticleBatch& b : batches) {
        if (b.vertices.empty()) continue;
        const Material* m = b.material;
        const bool additive = !m || m->blend == BlendMode::Additive;
        if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setInt(p.loc[uAdditive], additive ? 1 : 0);
        bindTexture(kUnitMain, m && m->mainTexture ? m->mainTexture.get() : particleDisc.get());
        setRgba(p.loc[uColor], m ? m->color : Color::white());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(ParticleVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        const GLsizei stride = sizeof(ParticleVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
        ++stats->drawCalls;
        stats->triangles += static_cast<int64_t>(b.vertices.size() / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::drawView(const ViewParams& v, const LightingParams& l, const std::vector<GpuLight>& lights,
                          std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                          const std::vector<ParticleBatch>& particles) {
    Impl& d = *impl_;
    ++d.viewSerial;
    const GLuint fbo = d.targetFramebuffer(v.target);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int vx = static_cast<int>(v.viewport.x), vy = static_cast<int>(v.viewport.y);
    const int vw = std::max(1, static_cast<int>(v.viewport.width)), vh = std::max(1, static_cast<int>(v.viewport.height));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (v.clear) {
        case CameraClearFlags::Skybox:
            glClearColor(l.horizon.r, l.horizon.g, l.horizon.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our fronts wind clockwise on screen; a mirror's image winds the other way.
    glFrontFace(v.invertCulling ? GL_CCW : GL_CW);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, d.shadow[0].tex);
    glActiveTexture(GL_TEXTURE0 + kUnitMovingShadow);
    glBindTexture(GL_TEXTURE_2D, d.shadow[1].tex);
    const Matrix4x4 viewProj = v.proj * v.view;
    LightingParams lit = l;
    lit.shadows = l.shadows && d.shadow[0].tex != 0;
    if (!d.shadow[1].tex) lit.movingShadows = false;
    d.drawItems(opaque, false, v, lit, lights, viewProj);
    if (v.clear == CameraClearFlags::Skybox) d.drawSky(v, lit);
    glDepthMask(GL_FALSE);
    d.drawItems(transparent, true, v, lit, lights, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    d.drawParticles(particles, lit, v, viewProj);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
}

void GlRenderer::drawOverlay(const UiBatch& batch, int width, int height) {
    Impl& d = *impl_;
    Prog& p = d.prog(Program::Ui);
    if (!p.id || batch.quads().empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, d.ctx->screenFramebuffer(d.screenW, d.screenH));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(p.id);
    setMat4(p.loc[uProj], Matrix4x4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    std::vector<UiVertex> verts;
    verts.reserve(batch.quads().size() * 6);
    for (const UiQuad& q : batch.quads()) {
        Vector2 c[4];
        UiBatch::corners(q, c);
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        const Vector2 t[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const uint32_t col = packColor(q.color);
        const float clip[4] = {q.clipped ? q.clip.x : 0.0f, q.clipped ? q.clip.y : 0.0f,
                               q.clipped ? q.clip.xMax() : -1.0f, q.clipped ? q.clip.yMax() : -1.0f};
        for (int k : {0, 1, 2, 0, 2, 3})
            verts.push_back({c[k].x, c[k].y, t[k].x, t[k].y, col, {clip[0], clip[1], clip[2], clip[3]}});
    }
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(),
                 GL_STREAM_DRAW);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, clip)));
    const auto& quads = batch.quads();
    for (size_t i = 0; i < quads.size();) {
        size_t j = i + 1;
        while (j < quads.size() && quads[j].texture == quads[i].texture) ++j;
        d.bindTexture(kUnitMain, quads[i].texture.get());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((j - i) * 6));
        ++stats_.drawCalls;
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::drawImGui(ImDrawData* data, const std::shared_ptr<Texture>& font, int width, int height) {
    Impl& d = *impl_;
    Prog& p = d.prog(Program::Ui);
    if (!p.id || !data || data->CmdListsCount == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, d.ctx->screenFramebuffer(d.screenW, d.screenH));
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(p.id);
    // The GUI's pixels run from the top-left corner down.
    setMat4(p.loc[uProj], Matrix4x4::ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1));
    d.bindTexture(kUnitMain, font.get());
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamIbo);
    for (int a = 4; a < 8; ++a) glDisableVertexAttribArray(a);
    glDisableVertexAttribArray(1);
    glVertexAttrib4f(1, 0, 0, -1, -1);  // no clip rectangle; scissors do it
    const GLsizei stride = sizeof(ImDrawVert);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * stride, list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImVec4 r = cmd.ClipRect;
            if (r.z <= r.x || r.w <= r.y) continue;
            glScissor(static_cast<int>(r.x), static_cast<int>(height - r.w), static_cast<int>(r.z - r.x),
                      static_cast<int>(r.w - r.y));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++stats_.drawCalls;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

bool GlRenderer::readPixels(RenderTexture& rt) {
    Impl& d = *impl_;
    GpuTexture* g = d.texture(rt);
    if (!g || !g->fbo) return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(rt.width()) * rt.height() * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rt.setReadBack(std::move(rgba));
    return true;
}

}  // namespace ak
