// GL programs and GPU copies of meshes, textures and shadow maps; remade whenever the context is
// new. The draws themselves are in GlDraw.cpp.
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/gl/GlRendererImpl.h"

namespace ak {

// Impl keeps pointers to stats_ and failedPrograms_, so the renderer has to stay at one address.
// The context, the gles flag and these pointers are set before create() runs, because create()
// resets the failure count and builds a shader program.
GlRenderer::GlRenderer(GlContext& context) : impl_(std::make_unique<Impl>()) {
    impl_->ctx = &context;
    impl_->gles = context.gles();
    impl_->stats = &stats_;
    impl_->failed = &failedPrograms_;
    impl_->white = Texture::create(1, 1, Color::white(), "white");
    // Nothing is uploaded here. texture() reads the filter and mipmap fields when it first makes
    // the GPU copy, so setting them after Texture::create is soon enough.
    impl_->white->filterMode = FilterMode::Point;
    impl_->white->mipmaps = false;
    // A soft round spot, brighter in the middle, for particles without a texture of their own.
    impl_->particleDisc = Texture::generate(
        32, 32,
        [](int x, int y) {
            // The half pixel samples texel centres, which makes the spot symmetric: x = 0 gives
            // -0.96875 and x = 31 gives 0.96875.
            const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Past the unit circle the clamp gives zero, so the corners are fully clear. Squaring
            // makes the edge fade gently: at (15, 15) d is about 0.044 and alpha about 0.91, at
            // (23, 15) d is about 0.47 and alpha about 0.28.
            const float a = math::clamp01(1.0f - d);
            return Color(1, 1, 1, a * a);
        },
        "particle");
    impl_->create();
}

GlRenderer::~GlRenderer() {
    // After abandon() ctx is null and the names mean nothing any more, so no GL call may be made.
    if (impl_->ctx) impl_->destroyAll();
}

// The null ctx also makes the next beginFrame see a different context, which sends it through the
// full rebuild.
void GlRenderer::abandon() {
    impl_->dropAll();
    impl_->ctx = nullptr;
}

void GlRenderer::buildAllPrograms() {
    for (int i = 0; i < static_cast<int>(Program::Count); ++i) {
        const Program p = static_cast<Program>(i);
        // The variant count depends on the kind of program: lit ones have the full set, unlit
        // surfaces need room up to the textured index, the sky has two and the rest one.
        const int variants = glsl::isLitProgram(p)       ? glsl::kVariantCount
                             : glsl::isSurfaceProgram(p) ? glsl::kVariantTextured + 1
                             : p == Program::Sky         ? 2
                                                         : 1;
        for (int v = 0; v < variants; ++v) {
            // An unlit surface has just two real variants, plain (0) and textured; the indices
            // between them are lit combinations and are passed over.
            if (glsl::isSurfaceProgram(p) && !glsl::isLitProgram(p) && v != 0 && v != glsl::kVariantTextured)
                continue;
            impl_->prog(p, v);
        }
    }
}

void GlRenderer::clearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->ctx->screenFramebuffer(impl_->screenW, impl_->screenH));
    // glClear obeys the scissor box and the write masks, so whatever an earlier pass left in them
    // is reset first; otherwise part of the screen or its depth would keep old contents.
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

// Needs the owning context to be current, since it really deletes. dropAll() comes last, so that
// no deleted name stays in the tables.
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

// Compiles, links and looks up uniforms for one slot of progs. It returns false on failure even
// when the slot was given the fallback, so a false result does not mean that the slot is empty.
bool GlRenderer::Impl::buildProgram(Program p, int variant) {
    Prog& pr = progs[static_cast<int>(p)][variant];
    pr.tried = true;
    std::string err;
    GLuint vs = compile(GL_VERTEX_SHADER, glsl::vertexSource(p, variant, gles), p, err);
    // A failed vertex shader skips the fragment stage, which leaves err holding the first failure.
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
    // A shader attached to a linked program is only marked for deletion here and goes away with
    // the program, so this is right for success and failure alike.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!linked) {
        ++*failed;
        log::error("Shader {} failed to build; drawing it magenta: {}", glsl::programName(p), err);
        // The fallback cannot stand in for itself, so its own failure ends here.
        if (p == Program::Error) return false;
        // Surfaces fall back to the flat magenta program; the rest are skipped when they fail.
        if (p <= Program::Mirror && prog(Program::Error).id) {
            // The whole slot is copied, uniform locations included, because locations are valid
            // only for the program they were asked from. The range test above relies on the
            // surface programs coming first in the enum, up to Mirror.
            pr = prog(Program::Error);
            pr.fallback = true;
        }
        return false;
    }
    pr.id = linked;
    pr.fallback = false;
    // A uniform the variant does not use gets location -1, which the glUniform calls ignore, so
    // drawing code can set values without asking which variant it has.
    for (int u = 0; u < uCount; ++u) pr.loc[u] = glGetUniformLocation(linked, kUniformNames[u]);
    // Sampler units are stored in the program and need setting only once, but the program must be
    // in use. Left at their default of 0, the colour and shadow samplers would share a unit, which
    // GL forbids for samplers of different types.
    glUseProgram(linked);
    setInt(pr.loc[uMainTex], kUnitMain);
    setInt(pr.loc[uShadowMap], kUnitShadow);
    setInt(pr.loc[uMovingShadowMap], kUnitMovingShadow);
    setInt(pr.loc[uReflectionTex], kUnitReflection);
    return true;
}

void GlRenderer::beginFrame(GlContext& context, uint64_t generation, int w, int h) {
    Impl& d = *impl_;
    // A context can keep its address and still have lost its objects, so the generation is
    // compared as well as the pointer.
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
    // Runs after the context check, so the names it deletes belong to the current context.
    d.sweep();
}

// Each entry holds a weak reference to its CPU object; once that has expired, the GPU copy is
// freed. erase() returns the next entry, so the iterator is advanced only when nothing was
// removed.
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

// Returns the GPU copy, uploading it when the mesh is new or its version has changed, or null when
// the mesh cannot be drawn. Callers must handle null.
GpuMesh* GlRenderer::Impl::mesh(const Mesh& m) {
    GpuMesh& g = meshes[m.id()];
    // The verdict is cached too: a bad mesh returns null at once until its version changes,
    // instead of being checked on every draw.
    if (g.vao && g.version == m.version()) return g.valid ? &g : nullptr;
    if (!g.vao) {
        // A mesh not held by a shared_ptr gives an empty weak reference, so sweep() frees its copy
        // at the next beginFrame.
        g.owner = m.weak_from_this();
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = m.version();
    g.valid = m.isValid() && !m.triangles.empty();
    if (!g.valid) {
        // A mesh without triangles is skipped silently. One with mismatched data is logged once
        // per id, however often it is drawn or changed.
        if (!m.triangles.empty() && reportedMeshes.insert(m.id()).second)
            log::error("Mesh '{}' has indices or arrays that do not match its vertices; not drawn", m.name);
        return nullptr;
    }
    std::vector<MeshVertex> verts(m.vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        MeshVertex& v = verts[i];
        const Vector3& p = m.vertices[i];
        // Missing arrays get neutral values (normal up, uv zero, white), so one vertex layout
        // serves every mesh.
        const Vector3 n = m.normals.empty() ? Vector3::up() : m.normals[i];
        const Vector2 t = m.uv.empty() ? Vector2{} : m.uv[i];
        const Color c = m.colors.empty() ? Color::white() : m.colors[i];
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {}};
        const uint32_t pc = packColor(c);
        std::memcpy(v.c, &pc, 4);
    }
    // The vertex array records the index buffer binding and the attribute layout, so it must be
    // bound before both. It is unbound at the end so that later index buffer bindings do not
    // change this mesh.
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
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, c)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Locations 4 to 7 take the model matrix as four vec4s that advance once per instance. Their
    // pointers are set by setInstanceAttribs before a draw, since the offset differs from run to
    // run.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
    return &g;
}

// Works like mesh(): it uploads on first use or when the version changes. Remaking a render
// texture also leaves its framebuffer bound, so callers should bind their own target afterwards.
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
    // Render textures get no mipmaps, and the minifying filter has to agree: a mipmap filter on a
    // texture with a single level makes it incomplete. Bilinear therefore gives
    // GL_LINEAR_MIPMAP_NEAREST with mipmaps and plain GL_LINEAR without.
    const bool mips = t.mipmaps && !rt;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    if (t.filterMode == FilterMode::Point) minF = magF = GL_NEAREST;
    if (mips)
        minF = t.filterMode == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
               : t.filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                      : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (rt) {
        const auto& r = static_cast<const RenderTexture&>(t);
        if (!g.fbo) glGenFramebuffers(1, &g.fbo);
        // The depth buffer must match the colour size and may no longer be wanted, so it is remade
        // with each new version, while the framebuffer object is kept.
        if (g.depth) glDeleteRenderbuffers(1, &g.depth);
        g.depth = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex, 0);
        if (r.depthBits() > 0) {
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  r.depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, t.width(),
                                  t.height());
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
    // Storage is remade only when the resolution changes; the names are reused.
    if (m.tex && m.res == res) return;
    if (!m.tex) glGenTextures(1, &m.tex);
    if (!m.fbo) glGenFramebuffers(1, &m.fbo);
    m.res = res;
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, m.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one and gives 1 where the reference is
    // nearer or equal, which means lit. The filters are left to renderShadowMap, as softness can
    // change without a new size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.tex, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off. This is state
    // of the framebuffer and is needed only once.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("Shadow map {} x {} cannot be drawn into", res, res);
}

// Matrix i in the buffer belongs to items[i], so the list must be in its final order before this
// call. Each call replaces the previous contents.
void GlRenderer::Impl::uploadInstances(const std::vector<DrawItem>& items) {
    instanceData.resize(items.size() * 16);
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(&instanceData[i * 16], items[i].model.m, 64);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * 4), instanceData.data(),
                 GL_STREAM_DRAW);
}

// The instanced draw used here starts at instance 0, so a run further into the buffer is reached
// by moving the pointers: firstMatrix 3 gives offsets 192, 208, 224 and 240. The mesh's vertex
// array must already be bound, as it stores them.
void GlRenderer::Impl::setInstanceAttribs(size_t firstMatrix) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<void*>(firstMatrix * 64 + i * 16));
}

// Draws the casters' depth from the light, one instanced call per run of equal mesh and submesh.
// The caller's list is reordered, and each item must have a mesh. An empty list still clears the
// map.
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
    // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces do
    // not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    // Brings equal mesh and submesh pairs together so they can share a draw: A0, B0, A0, A1
    // becomes runs of 2, 1 and 1, three calls for four casters.
    std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });
    d.uploadInstances(casters);
    Prog& p = d.use(Program::Depth);
    setMat4(p.loc[uViewProj], lightViewProj);
    for (size_t i = 0; i < casters.size();) {
        size_t j = i + 1;
        while (j < casters.size() && casters[j].mesh == casters[i].mesh &&
               casters[j].subMesh == casters[i].subMesh)
            ++j;
        // An undrawable mesh drops its whole run; i still moves on to j, so the matrices of later
        // runs stay in step. mesh() may upload and change bindings, so it comes before the vertex
        // array is bound.
        if (GpuMesh* g = d.mesh(*casters[i].mesh)) {
            const Mesh::SubMesh sm = casters[i].mesh->subMesh(casters[i].subMesh);
            glBindVertexArray(g->vao);
            d.setInstanceAttribs(i);
            glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                    static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            // Counts instances too: 36 indices drawn 5 times add 60 triangles.
            stats_.triangles += static_cast<int64_t>(sm.indexCount / 3) * static_cast<int64_t>(j - i);
        }
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The colour mask also governs glClear, so leaving it off would stop later passes from
    // clearing or drawing colour.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Copies the GPU contents into the render texture's CPU side. glReadPixels waits for the GPU to
// finish, and its rows run from the bottom up.
bool GlRenderer::readPixels(RenderTexture& rt) {
    Impl& d = *impl_;
    GpuTexture* g = d.texture(rt);
    if (!g || !g->fbo) return false;
    // Widening before the multiplication keeps the byte count from overflowing int; 256 x 128
    // needs 131072 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(rt.width()) * rt.height() * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rt.setReadBack(std::move(rgba));
    return true;
}

}  // namespace ak
