// How render settings read and write in scene files: enumeration names and the viewport rect.
// (Rect belongs with the core codecs; it lives here until scene/Reflect.h has one.)
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

namespace ak {

template <>
struct EnumNames<CameraClearFlags> {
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

// [x, y, width, height]
template <>
struct FieldCodec<Rect> {
    static constexpr const char* kind = "rect";
    static bool read(const nlohmann::json& j, Rect& r, FieldContext&) {
        float v[4];
        if (!detail::readFloats(j, v, 4)) return false;
        r = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static void write(const Rect& r, nlohmann::json& j) { j = {r.x, r.y, r.width, r.height}; }
};

}  // namespace ak
