// How the menu's material and texture fields read in scene files: asset names looked up under
// the kinds "material" and "texture", {"asset": "material", "name": "bus/body"}; null clears.
// (They belong with the renderer's codecs and can move there unchanged.)
#pragma once

#include <nlohmann/json.hpp>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Reflect.h"

namespace ak {

template <>
struct FieldCodec<MaterialPtr> {
    static constexpr const char* kind = "material";
    static bool read(const nlohmann::json& j, MaterialPtr& v, FieldContext& ctx) {
        return readAsset(j, v, "material", ctx);
    }
    static void write(const MaterialPtr& v, nlohmann::json& j) {
        if (v)
            j = {{"asset", "material"}, {"name", v->name}};
        else
            j = nullptr;
    }
};

template <>
struct FieldCodec<TexturePtr> {
    static constexpr const char* kind = "texture";
    static bool read(const nlohmann::json& j, TexturePtr& v, FieldContext& ctx) {
        return readAsset(j, v, "texture", ctx);
    }
    static void write(const TexturePtr& v, nlohmann::json& j) {
        if (v)
            j = {{"asset", "texture"}, {"name", v->name()}};
        else
            j = nullptr;
    }
};

}  // namespace ak
