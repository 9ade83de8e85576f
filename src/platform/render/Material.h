// How a surface looks: a shader, a colour, a main texture with offset and scale, and named
// textures, colours and floats. Renderers share materials; MeshRenderer::material() gives a
// renderer its own copy the first time it is asked for one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace ak {

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    explicit Material(ShaderPtr shader = Shader::find("Lit"), std::string name = {});
    // A copy with every property; a new id, so it batches apart from the original.
    Material(const Material& o) = default;
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> create(std::string_view shader, const Color& color = Color::white(),
                                            std::string name = {});

    std::string name;
    ShaderPtr shader;
    Color color = Color::white();  // "_Color"
    TexturePtr mainTexture;        // "_MainTex"; none samples white
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    Color emissionColor = Color::black();  // "_EmissionColor", added unlit (lamps)
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    // Drawn later within its pass when higher; transparent surfaces draw after opaque ones.
    int renderQueue = 0;

    // Named properties. "_MainTex", "_Color" and "_EmissionColor" are the fields above.
    void setTexture(std::string_view property, TexturePtr texture);
    TexturePtr getTexture(std::string_view property) const;
    void setColor(std::string_view property, const Color& c);
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    float getFloat(std::string_view property, float fallback = 0.0f) const;
    void setTextureOffset(std::string_view property, const Vector2& v);
    Vector2 getTextureOffset(std::string_view property) const;
    void setTextureScale(std::string_view property, const Vector2& v);
    Vector2 getTextureScale(std::string_view property) const;
    // Whether the shader reads this property (the way mirrors find "_ReflectionTex").
    bool hasProperty(std::string_view property) const;

    uint64_t id() const { return id_.value; }

private:
    struct TexProp {
        std::string name;
        TexturePtr texture;
        Vector2 offset{0, 0}, scale{1, 1};
    };
    TexProp* findTex(std::string_view property);
    const TexProp* findTex(std::string_view property) const;
    std::vector<TexProp> textures_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    struct Id {
        uint64_t value = next();  // from 1, in the order materials are made
        static uint64_t next();
    };
    NotCopied<Id> id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ak
