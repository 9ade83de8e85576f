// A picture for an image: a texture and the part of it to show (texture pixels, origin at the
// bottom-left; an empty rect means the whole texture).
#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/scene/Reflect.h"

namespace ak {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;

    // The part of the texture in uv (0..1).
    Rect uv() const {
        if (!texture || rect.width <= 0 || rect.height <= 0) return {0, 0, 1, 1};
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    }
    bool operator==(const Sprite& o) const { return texture == o.texture && rect == o.rect; }
};

// A texture asset's name, or {"texture": name, "rect": [x, y, width, height]}; null for none.
template <>
struct FieldCodec<Sprite> {
    static constexpr const char* kind = "sprite";
    static bool read(const nlohmann::json& j, Sprite& s, FieldContext& ctx) {
        if (j.is_null()) {
            s = {};
            return true;
        }
        const nlohmann::json& name =
            j.is_object() ? (j.contains("texture") ? j["texture"] : nlohmann::json()) : j;
        auto tex = std::static_pointer_cast<Texture>(ctx.resolveAsset("texture", name));
        if (!tex) return false;
        Sprite out{tex, {}};
        if (j.is_object() && j.contains("rect")) {
            float r[4];
            if (!detail::readFloats(j["rect"], r, 4)) return false;
            out.rect = {r[0], r[1], r[2], r[3]};
        }
        s = out;
        return true;
    }
    static void write(const Sprite& s, nlohmann::json& j) {
        if (!s.texture) {
            j = nullptr;
            return;
        }
        j = {{"texture", s.texture->name()}, {"rect", {s.rect.x, s.rect.y, s.rect.width, s.rect.height}}};
    }
};

}  // namespace ak
