// Materials and the built-in shader table.
#include "platform/render/Material.h"

#include <atomic>

#include "platform/core/Log.h"

namespace ak {

namespace {
// Finds built-in shaders by name and stores a material's properties by name. The setters and
// getters send "_MainTex", "_Color" and "_EmissionColor" to public fields, so both ways of access
// see one value; other names go to small lists searched in order. An entry is made by the first
// set, and a getter that finds none returns a neutral default. The shader's property list plays no
// part in storing; only hasProperty() consults it.
std::atomic<uint64_t> g_nextMaterialId{1};

// Built on first use, so a Shader::find() made during static initialisation already has its table.
// Lit has to stay first, as find() returns element 0 for unknown names.
const std::vector<ShaderPtr>& builtInShaders() {
    static const std::vector<ShaderPtr> shaders = {
        std::make_shared<Shader>(
            "Lit", ShaderKind::Lit,
            std::vector<std::string>{"_MainTex", "_Color", "_EmissionColor", "_Glossiness"}),
        std::make_shared<Shader>("Unlit", ShaderKind::Unlit, std::vector<std::string>{"_MainTex", "_Color"}),
        std::make_shared<Shader>("Lamp", ShaderKind::Lamp,
                                 std::vector<std::string>{"_MainTex", "_Color", "_EmissionColor"}),
        std::make_shared<Shader>(
            "Sky", ShaderKind::Sky,
            std::vector<std::string>{"_SkyTint", "_GroundColor", "_Exposure", "_SunSize"}),
        std::make_shared<Shader>(
            "Water", ShaderKind::Water,
            std::vector<std::string>{"_MainTex", "_Color", "_ReflectionTex", "_WaveScale", "_Glossiness"}),
        std::make_shared<Shader>("Mirror", ShaderKind::Mirror,
                                 std::vector<std::string>{"_MainTex", "_Color", "_ReflectionTex"}),
        std::make_shared<Shader>("Particle", ShaderKind::Particle,
                                 std::vector<std::string>{"_MainTex", "_Color"}),
    };
    return shaders;
}
}  // namespace

// The match is exact and case-sensitive: "lit" logs the warning and still gets Lit. The result is
// never null.
std::shared_ptr<const Shader> Shader::find(std::string_view name) {
    for (const ShaderPtr& s : builtInShaders())
        if (s->name() == name) return s;
    log::warning("Shader '{}' is unknown; using Lit", name);
    return builtInShaders()[0];
}

bool Shader::hasProperty(std::string_view property) const {
    for (const std::string& p : properties_)
        if (p == property) return true;
    return false;
}

// The atomic add returns the old value, so ids start at 1 and stay unique when several threads
// make materials.
uint64_t Material::Id::next() {
    return g_nextMaterialId.fetch_add(1);
}

// A null shader becomes Lit, so the body can use it unchecked. The blend mode is chosen only here;
// assigning another shader later leaves it alone.
Material::Material(ShaderPtr s, std::string n)
    : name(std::move(n)), shader(s ? std::move(s) : Shader::find("Lit")) {
    if (shader->kind() == ShaderKind::Particle) blend = BlendMode::Additive;
}

std::shared_ptr<Material> Material::create(std::string_view shaderName, const Color& c, std::string n) {
    auto m = std::make_shared<Material>(Shader::find(shaderName), std::move(n));
    m->color = c;
    return m;
}

// The pointer leads into textures_, so it holds only until an entry is added.
Material::TexProp* Material::findTex(std::string_view property) {
    for (TexProp& t : textures_)
        if (t.name == property) return &t;
    return nullptr;
}

const Material::TexProp* Material::findTex(std::string_view property) const {
    for (const TexProp& t : textures_)
        if (t.name == property) return &t;
    return nullptr;
}

// Replacing a texture, even with null, keeps the entry's offset and scale. A new entry starts at
// offset 0, 0 and scale 1, 1.
void Material::setTexture(std::string_view property, TexturePtr texture) {
    if (property == "_MainTex") {
        mainTexture = std::move(texture);
        return;
    }
    if (TexProp* t = findTex(property))
        t->texture = std::move(texture);
    else
        textures_.push_back({std::string(property), std::move(texture)});
}

TexturePtr Material::getTexture(std::string_view property) const {
    if (property == "_MainTex") return mainTexture;
    const TexProp* t = findTex(property);
    return t ? t->texture : nullptr;
}

void Material::setColor(std::string_view property, const Color& c) {
    if (property == "_Color") {
        color = c;
        return;
    }
    if (property == "_EmissionColor") {
        emissionColor = c;
        return;
    }
    for (auto& [n, v] : colors_)
        if (n == property) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

// A colour that was never set reads as Color::clear(), not white.
Color Material::getColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emissionColor;
    for (const auto& [n, v] : colors_)
        if (n == property) return v;
    return Color::clear();
}

void Material::setFloat(std::string_view property, float value) {
    for (auto& [n, v] : floats_)
        if (n == property) {
            v = value;
            return;
        }
    floats_.emplace_back(std::string(property), value);
}

// The fallback stands in only for a missing entry: after setFloat(name, 0) the result is 0,
// whatever fallback is passed.
float Material::getFloat(std::string_view property, float fallback) const {
    for (const auto& [n, v] : floats_)
        if (n == property) return v;
    return fallback;
}

// May come before the texture: the entry is made with a null texture and scale 1, 1, and a later
// setTexture() fills it in without losing the offset.
void Material::setTextureOffset(std::string_view property, const Vector2& v) {
    if (property == "_MainTex") {
        mainTextureOffset = v;
        return;
    }
    if (TexProp* t = findTex(property))
        t->offset = v;
    else
        textures_.push_back({std::string(property), nullptr, v, {1, 1}});
}

Vector2 Material::getTextureOffset(std::string_view property) const {
    if (property == "_MainTex") return mainTextureOffset;
    const TexProp* t = findTex(property);
    return t ? t->offset : Vector2{0, 0};
}

// As with the offset, an entry made here has no texture yet and an offset of 0, 0.
void Material::setTextureScale(std::string_view property, const Vector2& v) {
    if (property == "_MainTex") {
        mainTextureScale = v;
        return;
    }
    if (TexProp* t = findTex(property))
        t->scale = v;
    else
        textures_.push_back({std::string(property), nullptr, {0, 0}, v});
}

Vector2 Material::getTextureScale(std::string_view property) const {
    if (property == "_MainTex") return mainTextureScale;
    const TexProp* t = findTex(property);
    return t ? t->scale : Vector2{1, 1};
}

// Asks the shader, not the stored values: a float set under a name the shader does not list can be
// read back, yet this returns false. The shader field is public and may have been set to null,
// hence the check.
bool Material::hasProperty(std::string_view property) const {
    return shader && shader->hasProperty(property);
}

}  // namespace ak
