// The renderer's small set of shaders, by name: what properties each one reads. Their GPU
// programs live in the GL backend; a material only names one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ak {

enum class ShaderKind { Lit, Unlit, Lamp, Sky, Water, Mirror, Particle };

class Shader {
public:
    // "Lit" (sun, sky light, shadows, point and spot lights, fog), "Unlit", "Lamp" (emissive, for
    // head lamps and street lamps), "Sky" (follows the sun), "Water" and "Mirror" (show
    // "_ReflectionTex" projected from the viewing camera), "Particle" (vertex colour, no light).
    // An unknown name logs a line and gives "Lit".
    static std::shared_ptr<const Shader> find(std::string_view name);

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    bool lit() const { return kind_ == ShaderKind::Lit || kind_ == ShaderKind::Water; }
    // Declared properties: "_MainTex", "_Color", "_EmissionColor", "_ReflectionTex", ...
    bool hasProperty(std::string_view property) const;
    const std::vector<std::string>& properties() const { return properties_; }

    Shader(std::string name, ShaderKind kind, std::vector<std::string> properties)
        : name_(std::move(name)), kind_(kind), properties_(std::move(properties)) {}

private:
    std::string name_;
    ShaderKind kind_;
    std::vector<std::string> properties_;
};

using ShaderPtr = std::shared_ptr<const Shader>;

}  // namespace ak
