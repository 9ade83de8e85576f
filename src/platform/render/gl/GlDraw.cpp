// The draws: a view's surfaces in instanced runs, the sky, particles, the overlay and the debug
// GUI. State is set fully per pass, so nested passes (a mirror's camera drawn while another
// camera culls) leave nothing behind for the outer one.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/gl/GlRendererImpl.h"

namespace ak {

// Draws one camera view into its target, and after the views the 2D overlay and the debug GUI into
// the screen framebuffer. drawView sets the common state, then draws opaque items, sky,
// transparent items and particles in that order, each relying on the depth left by the opaque
// ones. drawItems sorts its list into runs of like items, uploads the instance data in that order
// and hands each run to issueRun, which sets view, material and light uniforms before one
// instanced draw. The overlay and GUI stream their vertices through shared buffers. Draw calls are
// counted in the shared stats along the way.
void GlRenderer::Impl::applyViewUniforms(Prog& p, const ViewParams& v, const LightingParams& l,
                                         const Matrix4x4& viewProj) {
    // drawView raises viewSerial once per view, so a program that already carries the number holds
    // this view's values. The opaque and transparent passes of one view thus send them once per
    // program.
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
    // A location of -1 means the linked program does not use the uniform.
    if (p.loc[uMovingShadowRect] >= 0) {
        // An empty rectangle (outside 0..1) when nothing moving casts a shadow.
        const Vector4& r = l.movingShadowRect;
        if (l.movingShadows)
            glUniform4f(p.loc[uMovingShadowRect], r.x, r.y, r.z, r.w);
        else
            glUniform4f(p.loc[uMovingShadowRect], 2.0f, 2.0f, 0.0f, 0.0f);
    }
    // Views from straight above (maps) see no fog: their distances are heights, not haze.
    const int fogMode = v.fog ? l.fogMode : 0;
    setInt(p.loc[uFogMode], fogMode);
    setRgb(p.loc[uFogColor], l.fogColor);
    setVec3(p.loc[uFogParams], {l.fogStart, l.fogEnd, l.fogDensity});
    if (p.loc[uFog] >= 0) {
        // Factors for the distance d: a linear part f[0] * d + f[1], and exponents of two for d
        // and d squared. The starting values give 1 at any distance, which is no fog.
        float f[4] = {0, 1, 0, 0};
        if (fogMode == 1) {
            // The lower limit avoids dividing by zero when start and end coincide. With start 10
            // and end 60 the span is 50, giving -0.02 and 1.2: 1 at distance 10 and 0 at 60.
            const float span = std::max(l.fogEnd - l.fogStart, 1e-3f);
            f[0] = -1.0f / span;
            f[1] = l.fogEnd / span;
        } else if (fogMode == 2) {
            f[2] = -l.fogDensity * 1.4426950f;  // exp(-k d) = exp2(-k d / ln 2)
        } else if (fogMode == 3) {
            // The same change of base as above for exp(-(k d)^2), so the density is squared: 0.1
            // gives about -0.0144.
            f[3] = -l.fogDensity * l.fogDensity * 1.4426950f;
        }
        glUniform4fv(p.loc[uFog], 1, f);
    }
}

namespace {

// The order of the indices counts: the same lights listed differently do not match, and the items
// are drawn apart.
bool sameLights(const DrawItem& a, const DrawItem& b) {
    return a.pixelLights == b.pixelLights && a.vertexLights == b.vertexLights &&
           std::memcmp(a.lights, b.lights, a.pixelLights + a.vertexLights) == 0;
}

// Must cover everything issueRun and variantOf read from a run's first item, because that item
// speaks for all of them. A new per-item uniform needs a test here, or the whole run would take
// the first item's value.
bool batchable(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material &&
           a.receiveShadows == b.receiveShadows && a.receiveMovingShadows == b.receiveMovingShadows &&
           sameLights(a, b);
}

// Items [first, first + count) of a sorted list, drawn as one instanced draw.
struct Run {
    size_t first, count;
    float distance;
    int queue;
};

// Only neighbours are merged, so the order of the list decides how well it batches: A A B A gives
// runs of 2, 1 and 1. Each run takes its distance from its first item.
std::vector<Run> runsOf(const std::vector<DrawItem>& items) {
    std::vector<Run> runs;
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && batchable(items[i], items[j])) ++j;
        runs.push_back({i, j - i, items[i].distance, items[i].material->renderQueue});
        i = j;
    }
    return runs;
}

// Transparent items back to front within their queue. Opaque ones grouped by what can share one
// instanced draw, then the groups nearest first so the depth test throws away hidden pixels
// before they are shaded.
std::vector<Run> sortIntoRuns(std::vector<DrawItem>& items, bool transparent) {
    if (transparent) {
        // Stable, so items at equal distance keep the order they were submitted in and do not swap
        // from frame to frame.
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue)
                return a.material->renderQueue < b.material->renderQueue;
            // Blending needs the farther surface in place first. Like items therefore batch only
            // where they happen to be adjacent.
            return a.distance > b.distance;
        });
        return runsOf(items);
    }
    for (DrawItem& it : items) {
        uint64_t lightHash = it.pixelLights * 31u + it.vertexLights;
        for (int k = 0; k < it.pixelLights + it.vertexLights; ++k)
            lightHash = lightHash * 131u + it.lights[k];
        // From the top: 24 bits of material, 24 of mesh, 4 of submesh, one for each shadow flag
        // and 10 of light hash. Material 3, mesh 5, submesh 1 with both flags gives 0x30000051C00
        // plus the hash. Cut-off ids or equal hashes may put unlike items side by side, but
        // batchable compares the real values, so a collision costs extra draws and never a wrong
        // one.
        it.sortKey = ((it.material->id() & 0xFFFFFF) << 40) | ((it.mesh->id() & 0xFFFFFF) << 16) |
                     (static_cast<uint64_t>(it.subMesh & 0xF) << 12) | (it.receiveShadows ? 0x800u : 0u) |
                     (it.receiveMovingShadows ? 0x400u : 0u) | (lightHash & 0x3FF);
    }
    // Nearest first within a key, so the first item of a run is its nearest and gives the run its
    // distance.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
        return a.distance < b.distance;
    });
    std::vector<Run> runs = runsOf(items);
    // Only the runs move here; the items stay put, so each run's first still points at the right
    // instance data. The queue outranks distance, and a run has a single queue because its items
    // share a material.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.distance < b.distance;
    });
    return runs;
}

void scissor(const Rect& r) {
    glScissor(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
              static_cast<int>(r.height));
}

}  // namespace

// What one drawItems call keeps between its draws: the view, and the program and material
// bound last, so a run that shares them sets nothing again.
struct GlRenderer::Impl::ItemPass {
    const std::vector<DrawItem>& items;
    bool transparent;
    const ViewParams& view;
    const LightingParams& lighting;
    const std::vector<GpuLight>& lights;
    const Matrix4x4& viewProj;
    // Null at the start, so the first run binds everything.
    const Material* lastMaterial = nullptr;
    const Prog* lastProgram = nullptr;
};

// Picks the shader variant as a set of bits, from the item and from what the view offers. Programs
// that are not lit differ only by having a texture.
int GlRenderer::Impl::variantOf(const DrawItem& it, const LightingParams& l) {
    const Program pr = programFor(*it.material);
    const int textured = it.material->mainTexture ? glsl::kVariantTextured : 0;
    if (!glsl::isLitProgram(pr)) return textured;
    // The moving-shadow bit asks for everything the plain shadow bit does and more, so it never
    // appears without it. drawItems relies on that when it clears the bit to get the plain
    // variant.
    return textured | (l.shadows && it.receiveShadows ? glsl::kVariantShadows : 0) |
           (l.shadows && l.movingShadows && it.receiveShadows && it.receiveMovingShadows
                ? glsl::kVariantMovingShadows
                : 0) |
           (it.pixelLights > 0 ? glsl::kVariantPixelLights : 0) |
           (it.material->getFloat("_Glossiness", 0.0f) > 0.0f ? glsl::kVariantSpecular : 0) |
           (it.vertexLights > 0 ? glsl::kVariantVertexLights : 0);
}

// Sets all the state that differs between materials, both ways where it is a switch, since the
// material before may have left the opposite. Blending is touched only for transparent items;
// opaque ones rely on drawView having turned it off.
void GlRenderer::Impl::bindMaterial(const Prog& p, const Material& m, bool transparent) {
    bindTexture(kUnitMain, m.mainTexture.get());
    if (p.loc[uMainST] >= 0)
        glUniform4f(p.loc[uMainST], m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
    setRgba(p.loc[uColor], m.color);
    setRgb(p.loc[uEmission], m.emissionColor);
    // Lamps and unlit surfaces have no highlight; lit ones only when asked for.
    setFloat(p.loc[uGloss], m.getFloat("_Glossiness", 0.0f));
    if (p.loc[uReflectionTex] >= 0) {
        // The local pointer keeps the texture alive until it is bound.
        TexturePtr refl = m.getTexture("_ReflectionTex");
        bindTexture(kUnitReflection, refl.get());
        setInt(p.loc[uHasReflection], refl ? 1 : 0);
    }
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (transparent) {
        glEnable(GL_BLEND);
        // Additive adds the colour times its alpha and leaves what is behind undimmed. The other
        // mode mixes: alpha 0.25 takes a quarter of the surface and three quarters of the
        // background.
        if (m.blend == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlRenderer::Impl::setItemLights(const Prog& p, const DrawItem& it, const std::vector<GpuLight>& lights) {
    if (p.loc[uPixelLightCount] < 0 && p.loc[uVertexLightCount] < 0) return;
    // Both kinds of light are packed into these arrays in turn, so neither count may exceed
    // kMaxPixelLights.
    float pos[glsl::kMaxPixelLights * 4], col[glsl::kMaxPixelLights * 4], dir[glsl::kMaxPixelLights * 4],
        inner[glsl::kMaxPixelLights];
    // Pixel lights get their numbers ready-divided; vertex lights take them plain.
    auto pack = [&](int k, const GpuLight& L, bool perPixel) {
        // A range of 10 becomes 0.01, which spares the shader a division per pixel. The lower
        // limit keeps a zero range from dividing by zero.
        const float w = perPixel ? 1.0f / std::max(L.range * L.range, 1e-6f) : L.range;
        const float pv[4] = {L.position.x, L.position.y, L.position.z, w};
        const float cv[4] = {L.color.r, L.color.g, L.color.b, 1};
        const float dv[4] = {L.direction.x, L.direction.y, L.direction.z, L.cosOuter};
        std::memcpy(pos + k * 4, pv, 16);
        std::memcpy(col + k * 4, cv, 16);
        std::memcpy(dir + k * 4, dv, 16);
        // Scale for the soft edge of a cone: cosines 0.9 and 0.8 give 10. The lower limit covers
        // equal angles, where the edge is sharp. Only pixel lights send it.
        inner[k] = 1.0f / std::max(L.cosInner - L.cosOuter, 1e-4f);
    };
    const int n = it.pixelLights;
    if (p.loc[uPixelLightCount] >= 0) {
        for (int k = 0; k < n; ++k) pack(k, lights[it.lights[k]], true);
        // Sent even when zero, or the lights of the previous run with this program would stay on.
        glUniform1i(p.loc[uPixelLightCount], n);
        if (n > 0) {
            glUniform4fv(p.loc[uLightPos], n, pos);
            glUniform4fv(p.loc[uLightColor], n, col);
            glUniform4fv(p.loc[uLightDir], n, dir);
            glUniform1fv(p.loc[uLightInner], n, inner);
        }
    }
    const int nv = it.vertexLights;
    // An item's light list holds the pixel lights first, then the vertex lights: with two pixel
    // lights the first vertex light is at index 2. Overwriting the arrays is fine because
    // glUniform has already copied them.
    for (int k = 0; k < nv; ++k) pack(k, lights[it.lights[n + k]], false);
    setInt(p.loc[uVertexLightCount], nv);
    if (nv > 0) {
        glUniform4fv(p.loc[uVLightPos], nv, pos);
        glUniform4fv(p.loc[uVLightColor], nv, col);
        glUniform4fv(p.loc[uVLightDir], nv, dir);
    }
}

// Draws items [first, first + count) with the given variant, taking mesh, material and lights from
// the first. Instance data must already be uploaded in the order of pass.items. drawItems may call
// it several times for one run with different scissors.
void GlRenderer::Impl::issueRun(ItemPass& pass, size_t first, size_t count, int variant) {
    const DrawItem& it = pass.items[first];
    const Material& m = *it.material;
    GpuMesh* g = mesh(*it.mesh);
    // Without a GPU mesh the run is skipped before any state changes.
    if (!g) return;
    Prog& p = prog(programFor(m), variant);
    if (&p != pass.lastProgram) {
        glUseProgram(p.id);
        applyViewUniforms(p, pass.view, pass.lighting, pass.viewProj);
        pass.lastProgram = &p;
        // Uniforms belong to the program, so the material has to be set again on the new one even
        // if it is the same.
        pass.lastMaterial = nullptr;
    }
    if (&m != pass.lastMaterial) {
        pass.lastMaterial = &m;
        bindMaterial(p, m, pass.transparent);
    }
    // Lights are not remembered in the pass, because runs that share a material can still differ
    // in them.
    setItemLights(p, it, pass.lights);
    const Mesh::SubMesh sm = it.mesh->subMesh(it.subMesh);
    if (sm.indexCount > 0) {
        glBindVertexArray(g->vao);
        // The draw call takes only a count, so the start of the run is given through the
        // attributes.
        setInstanceAttribs(first);
        // The offset is in bytes at 4 per index: firstIndex 36 becomes 144.
        glDrawElementsInstanced(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(count));
        ++stats->drawCalls;
        stats->triangles += static_cast<int64_t>(sm.indexCount / 3) * static_cast<int64_t>(count);
    }
}

// Reorders the caller's list. Expects the scissor test on and set to the viewport, and leaves it
// that way.
void GlRenderer::Impl::drawItems(std::vector<DrawItem>& items, bool transparent, const ViewParams& v,
                                 const LightingParams& l, const std::vector<GpuLight>& lights,
                                 const Matrix4x4& viewProj) {
    if (items.empty()) return;
    // Sorting comes before the upload, because a run's first is used both as an item index and as
    // an instance index.
    const std::vector<Run> runs = sortIntoRuns(items, transparent);
    uploadInstances(items);
    ItemPass pass{items, transparent, v, l, lights, viewProj};
    // Receivers under the moving casters' map look it up only inside the area their shadows
    // can reach; the rest of such a receiver is drawn around it, in up to four pieces.
    const Rect& vpr = v.viewport;
    const Rect area = intersect(v.movingShadowArea, vpr);
    // Two passes: first everything that does not read the moving casters' map (this frame's,
    // drawn just before), then the parts that do. By the time the second pass starts, the
    // software rasteriser has long finished that map, so binning never waits for it.
    const bool haveArea = area.width > 0 && area.height > 0;
    for (const Run& run : runs) {
        const int variant = variantOf(items[run.first], l);
        if (!(variant & glsl::kVariantMovingShadows)) {
            issueRun(pass, run.first, run.count, variant);
            continue;
        }
        // Still reads the ordinary shadow map, just not the moving casters' one.
        const int plain = variant & ~glsl::kVariantMovingShadows;
        // No moving shadow reaches this viewport, so one draw over all of it will do.
        if (!haveArea) {
            issueRun(pass, run.first, run.count, plain);
            continue;
        }
        // Bands above and below at full width, then left and right at the area's height. For a 100
        // x 100 viewport and an area at (20, 30) sized 40 x 50 they are 100 x 20, 100 x 30, 20 x
        // 50 and 40 x 50. They do not overlap each other or the area, so no pixel of a transparent
        // item is blended twice.
        const Rect around[4] = {{vpr.x, area.yMax(), vpr.width, vpr.yMax() - area.yMax()},
                                {vpr.x, vpr.y, vpr.width, area.y - vpr.y},
                                {vpr.x, area.y, area.x - vpr.x, area.height},
                                {area.xMax(), area.y, vpr.xMax() - area.xMax(), area.height}};
        for (const Rect& r : around) {
            // A side where the area touches the viewport's edge leaves an empty piece.
            if (r.width <= 0 || r.height <= 0) continue;
            scissor(r);
            issueRun(pass, run.first, run.count, plain);
        }
        scissor(vpr);
    }
    // Fills the hole left by the pieces above. It must use the same test for the bit as the first
    // loop, or a run would be drawn twice or miss its middle.
    if (haveArea) {
        scissor(area);
        for (const Run& run : runs) {
            const int variant = variantOf(items[run.first], l);
            if (variant & glsl::kVariantMovingShadows) issueRun(pass, run.first, run.count, variant);
        }
        scissor(vpr);
    }
    glBindVertexArray(0);
    // A double-sided material may have turned culling off.
    glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::drawSky(const ViewParams& v, const LightingParams& l) {
    const Matrix4x4& P = v.proj;
    // The bottom-right element is 0 in a perspective matrix and 1 in an orthographic one.
    const bool ortho = P.at(3, 3) != 0.0f;
    // Directions only: the inverse view without translation.
    const Matrix4x4 inv = v.view.inverse();
    // Column by column, the order glUniformMatrix3fv expects without transposing.
    const float r[9] = {inv.at(0, 0), inv.at(1, 0), inv.at(2, 0), inv.at(0, 1), inv.at(1, 1),
                        inv.at(2, 1), inv.at(0, 2), inv.at(1, 2), inv.at(2, 2)};
    Color ground = l.ground, tint = Color::white();
    float exposure = 1.0f, sunSize = 0.0015f;
    if (v.sky) {
        tint = v.sky->getColor("_SkyTint");
        // A clear colour counts as not set, here and for the ground, and falls back to the
        // default.
        if (tint == Color::clear()) tint = Color::white();
        const Color g = v.sky->getColor("_GroundColor");
        if (!(g == Color::clear())) ground = g;
        exposure = v.sky->getFloat("_Exposure", 1.0f);
        sunSize = v.sky->getFloat("_SunSize", sunSize);
    }
    // Both sky programs need the same values, and each program keeps its own uniforms.
    auto setUp = [&](Prog& p) {
        glUseProgram(p.id);
        if (p.loc[uSkyProj] >= 0)
            glUniform4f(p.loc[uSkyProj], P.at(0, 0), P.at(1, 1), P.at(0, 2), P.at(1, 2));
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
        // Orthographic views (maps) see no fog, so their sky keeps its ground colour.
        setInt(p.loc[uFogMode], v.fog ? l.fogMode : 0);
        setRgb(p.loc[uFogColor], l.fogColor);
    };
    glDisable(GL_CULL_FACE);
    // A fragment at exactly the cleared depth of 1 passes this test but would fail GL_LESS. Depth
    // writes are off, so the sky never hides what is drawn later.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    Prog& grid = prog(Program::Sky, 0);
    if (grid.id) {
        setUp(grid);
        // 16 x 16 cells of two triangles, 1536 vertices. No vertex buffer is read, but a core
        // profile still wants a vertex array bound.
        glDrawArrays(GL_TRIANGLES, 0, 16 * 16 * 6);
        ++stats->drawCalls;
    }
    // The sun: only where it can be seen, within about 15 degrees of it.
    Prog& sun = prog(Program::Sky, glsl::kVariantSkySun);
    const Vector3 dv = v.view.multiplyVector(l.sunDir);
    // Skipped when the sun is more than about 6 degrees below the horizon, is black and would add
    // nothing, or lies behind a perspective camera, which looks along negative z.
    if (sun.id && l.sunDir.y > -0.1f && !(l.sunColor == Color::black()) && (ortho || dv.z < 0)) {
        Vector3 side = Vector3::cross(dv, {0, 1, 0}).normalized();
        // A sun straight up or down in view space has no cross product with the y axis, so another
        // axis stands in.
        if (side == Vector3::zero()) side = {1, 0, 0};
        const Vector3 up = Vector3::cross(side, dv).normalized();
        const float t = std::tan(15.0f * kDeg2Rad);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool whole = ortho;
        for (int k = 0; k < 4 && !whole; ++k) {
            // Four points around the sun's direction, left, right, below and above in turn, each
            // 15 degrees off. Their projections bound the area to draw.
            const Vector3 q = dv + (k < 2 ? side : up) * ((k % 2) ? t : -t);
            const Vector4 c = P * Vector4(q.x, q.y, q.z, 1);
            // A point beside or behind the eye projects to nonsense, so the whole viewport is used
            // instead.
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
        // From -1..1 to pixels, with one pixel to spare on each side. In a viewport 800 wide at x
        // 0, -0.5 to 0.25 becomes x 199 and width 302.
        if (!whole)
            area = intersect({vp.x + (x0 + 1) * 0.5f * vp.width - 1, vp.y + (y0 + 1) * 0.5f * vp.height - 1,
                              (x1 - x0) * 0.5f * vp.width + 2, (y1 - y0) * 0.5f * vp.height + 2},
                             vp);
        if (area.width > 0 && area.height > 0) {
            setUp(sun);
            glScissor(static_cast<int>(area.x), static_cast<int>(area.y),
                      static_cast<int>(std::ceil(area.width)), static_cast<int>(std::ceil(area.height)));
            glEnable(GL_BLEND);
            // Pure addition: the sun is laid over the sky already drawn.
            glBlendFunc(GL_ONE, GL_ONE);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats->drawCalls;
            glDisable(GL_BLEND);
            // The transparent items come next and need the full viewport again.
            glScissor(static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.width),
                      static_cast<int>(vp.height));
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Draws each batch as plain triangles from the streaming buffer. Depth is tested but not written,
// so solid surfaces hide particles while particles do not hide each other.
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
    // This vertex array is also used by drawImGui, so attributes without data here are switched
    // off rather than assumed to be.
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(4 + a);
    glDisableVertexAttribArray(1);
    for (const ParticleBatch& b : batches) {
        if (b.vertices.empty()) continue;
        const Material* m = b.material;
        // A batch without a material is drawn additively, in white, with the built-in disc.
        const bool additive = !m || m->blend == BlendMode::Additive;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setInt(p.loc[uAdditive], additive ? 1 : 0);
        bindTexture(kUnitMain, m && m->mainTexture ? m->mainTexture.get() : particleDisc.get());
        setRgba(p.loc[uColor], m ? m->color : Color::white());
        // Fresh storage for every batch lets the driver keep the old data for draws still waiting,
        // without a stall.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(ParticleVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        const GLsizei stride = sizeof(ParticleVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalised: bytes 0 to 255 arrive in the shader as 0 to 1.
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

// Draws one camera's picture. Both item lists are reordered, and the shadow maps must have been
// drawn before.
void GlRenderer::drawView(const ViewParams& v, const LightingParams& l, const std::vector<GpuLight>& lights,
                          std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                          const std::vector<ParticleBatch>& particles) {
    Impl& d = *impl_;
    // Makes every program's view uniforms stale, so each is filled again on first use.
    ++d.viewSerial;
    const GLuint fbo = d.targetFramebuffer(v.target);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int vx = static_cast<int>(v.viewport.x), vy = static_cast<int>(v.viewport.y);
    const int vw = std::max(1, static_cast<int>(v.viewport.width)),
              vh = std::max(1, static_cast<int>(v.viewport.height));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor, so this keeps a camera with a partial
    // viewport from wiping its neighbours.
    glScissor(vx, vy, vw, vh);
    // Clears obey the write masks too: with depth writes off, the depth clear below would do
    // nothing.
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
        // Keeps the colours of the cameras before and draws on top of them.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our fronts wind clockwise on screen; a mirror's image winds the other way.
    glFrontFace(v.invertCulling ? GL_CCW : GL_CW);
    // Bound once here for the whole view; the materials use other units.
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, d.shadow[0].tex);
    glActiveTexture(GL_TEXTURE0 + kUnitMovingShadow);
    glBindTexture(GL_TEXTURE_2D, d.shadow[1].tex);
    const Matrix4x4 viewProj = v.proj * v.view;
    LightingParams lit = l;
    // Without a shadow texture the flags go off, so variantOf never picks a shader that would read
    // it.
    lit.shadows = l.shadows && d.shadow[0].tex != 0;
    if (!d.shadow[1].tex) lit.movingShadows = false;
    d.drawItems(opaque, false, v, lit, lights, viewProj);
    // After the opaque items, so the depth test drops the sky pixels they cover.
    if (v.clear == CameraClearFlags::Skybox) d.drawSky(v, lit);
    // Transparent surfaces are hidden by solid ones but must not hide each other.
    glDepthMask(GL_FALSE);
    d.drawItems(transparent, true, v, lit, lights, viewProj);
    glDepthMask(GL_TRUE);
    // bindMaterial turned blending on for the transparent items.
    glDisable(GL_BLEND);
    d.drawParticles(particles, lit, v, viewProj);
    // Left on, the scissor would also cut later clears and the blit to the window.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
}

// Turns the batch's quads into one vertex buffer and draws it in order, without depth, so later
// quads cover earlier ones.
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
    // Alpha has its own factors so that it adds up as coverage: half-transparent over opaque gives
    // 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(p.id);
    setMat4(p.loc[uProj],
            Matrix4x4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    std::vector<UiVertex> verts;
    verts.reserve(batch.quads().size() * 6);
    for (const UiQuad& q : batch.quads()) {
        Vector2 c[4];
        UiBatch::corners(q, c);
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        // In the same order as UiBatch::corners: bottom-left, bottom-right, top-right, top-left.
        const Vector2 t[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const uint32_t col = packColor(q.color);
        // A maximum below the minimum marks a quad without a clip rectangle. Carrying the clip in
        // the vertices lets quads with different clips share a draw.
        const float clip[4] = {q.clipped ? q.clip.x : 0.0f, q.clipped ? q.clip.y : 0.0f,
                               q.clipped ? q.clip.xMax() : -1.0f, q.clipped ? q.clip.yMax() : -1.0f};
        // Two triangles along the diagonal from bottom-left to top-right.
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
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, clip)));
    const auto& quads = batch.quads();
    // Only neighbours with the same texture are joined, since regrouping would change what covers
    // what. At six vertices a quad, quads 4 to 6 start at vertex 24 and take 18.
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

// Draws ImGui's lists with the overlay's program, binding the font texture once for all commands.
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
    setMat4(p.loc[uProj],
            Matrix4x4::ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1));
    d.bindTexture(kUnitMain, font.get());
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    // The vertex array remembers its index buffer, so it has to be bound before this line.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamIbo);
    for (int a = 4; a < 8; ++a) glDisableVertexAttribArray(a);
    glDisableVertexAttribArray(1);
    glVertexAttrib4f(1, 0, 0, -1, -1);  // no clip rectangle; scissors do it
    const GLsizei stride = sizeof(ImDrawVert);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list brings its own vertices and indices, replacing those of the list before.
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * stride, list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callback commands carry no triangles and are not run.
            if (cmd.UserCallback) continue;
            const ImVec4 r = cmd.ClipRect;
            if (r.z <= r.x || r.w <= r.y) continue;
            // ClipRect holds left, top, right and bottom counted from the top, while GL counts
            // from the bottom. At height 600, a clip from 100 to 250 starts at 350 and is 150
            // high.
            glScissor(static_cast<int>(r.x), static_cast<int>(height - r.w), static_cast<int>(r.z - r.x),
                      static_cast<int>(r.w - r.y));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++stats_.drawCalls;
        }
    }
    glBindVertexArray(0);
    // Puts back the state this function changed, apart from culling, which drawView sets for
    // itself.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace ak
