// How render settings read and write in scene files: enumeration names and the viewport rect.
// (Rect belongs with the core codecs; it lives here until scene/Reflect.h has one.)
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

namespace ak {

template <>
struct EnumNames<CameraClearFlags> {
    // The list is built on the first call and the same vector is handed out by reference
    // afterwards, so later calls allocate nothing. The other names() functions below work the same
    // way.
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Skybox", "SolidColor", "Depth", "Nothing"};
        return n;
    }
};

template <>
struct EnumNames<LightType> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Directional", "Point", "Spot"};
        return n;
    }
};

template <>
struct EnumNames<LightShadows> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"None", "Hard", "Soft"};
        return n;
    }
};

template <>
struct EnumNames<LightRenderMode> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Auto", "ForcePixel", "ForceVertex"};
        return n;
    }
};

template <>
struct EnumNames<SimulationSpace> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"World", "Local"};
        return n;
    }
};

// Assets by name through the scene's resolver, which hands back a shared_ptr of the kind's own
// type (Material, Texture, Mesh, RenderTexture) as shared_ptr<void>. null clears the field.
template <typename A>
struct RenderAssetCodec {
    // A JSON null clears v and counts as success. When the resolver hands back nothing, the result
    // is false and v keeps the asset it had.
    static bool read(const nlohmann::json& j, std::shared_ptr<A>& v, FieldContext& ctx,
                     std::string_view kind) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        std::shared_ptr<void> p = ctx.resolveAsset(kind, j);
        if (!p) return false;
        // The cast is unchecked, so `kind` must name the same type as A; a mismatch would leave v
        // pointing at an object of the wrong type.
        v = std::static_pointer_cast<A>(p);
        return true;
    }
    // Nothing of the asset's contents is stored, just its name, so reading it back depends on the
    // resolver knowing that name. An empty pointer becomes null, which read() turns back into an
    // empty pointer.
    static void write(const std::shared_ptr<A>& v, nlohmann::json& j) {
        if (!v)
            j = nullptr;
        else
            j = v->name;
    }
};

template <>
struct FieldCodec<MaterialPtr> {
    // Passed to the resolver with the JSON value, so it has to be the kind that yields a Material.
    static constexpr const char* kind = "material";
    static bool read(const nlohmann::json& j, MaterialPtr& v, FieldContext& c) {
        return RenderAssetCodec<Material>::read(j, v, c, kind);
    }
    static void write(const MaterialPtr& v, nlohmann::json& j) { RenderAssetCodec<Material>::write(v, j); }
};

template <>
struct FieldCodec<MeshPtr> {
    static constexpr const char* kind = "mesh";
    static bool read(const nlohmann::json& j, MeshPtr& v, FieldContext& c) {
        return RenderAssetCodec<Mesh>::read(j, v, c, kind);
    }
    static void write(const MeshPtr& v, nlohmann::json& j) { RenderAssetCodec<Mesh>::write(v, j); }
};

// RenderTexture gives its name through a method, not a field, so RenderAssetCodec::write would not
// compile for it. The rules for null and for a failed lookup are the same.
template <>
struct FieldCodec<RenderTexturePtr> {
    static constexpr const char* kind = "renderTexture";
    static bool read(const nlohmann::json& j, RenderTexturePtr& v, FieldContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        std::shared_ptr<void> p = c.resolveAsset(kind, j);
        if (!p) return false;
        v = std::static_pointer_cast<RenderTexture>(p);
        return true;
    }
    static void write(const RenderTexturePtr& v, nlohmann::json& j) {
        if (!v)
            j = nullptr;
        else
            j = v->name();
    }
};

// [x, y, width, height]
template <>
struct FieldCodec<Rect> {
    static constexpr const char* kind = "rect";
    // The numbers go into a local array first, so a failed read leaves r as it was.
    static bool read(const nlohmann::json& j, Rect& r, FieldContext&) {
        float v[4];
        if (!detail::readFloats(j, v, 4)) return false;
        r = {v[0], v[1], v[2], v[3]};
        return true;
    }
    // The braces make a JSON array of four numbers, in the order read() takes them.
    static void write(const Rect& r, nlohmann::json& j) { j = {r.x, r.y, r.width, r.height}; }
};

}  // namespace ak
