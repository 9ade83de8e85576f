// TrueType fonts through stb_truetype: metrics for laying text out, and glyph pictures packed
// into atlas textures per pixel size for drawing it. Sizes are em sizes (a size-20 font has
// 20-unit-high ems).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ak {

class Font {
public:
    // Null after a log line when the file is missing or is not a font.
    static std::shared_ptr<Font> load(const std::string& path, std::string name);
    static std::shared_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string name);
    // The interface's font built into the executable (null in a build made without it).
    static std::shared_ptr<Font> builtIn();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // Vertical metrics at an em size: ascent above the baseline, descent below it (negative).
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;  // ascent - descent + line gap
    float advance(uint32_t codepoint, float size) const;
    float kerning(uint32_t left, uint32_t right, float size) const;
    bool hasGlyph(uint32_t codepoint) const;

    // A glyph drawn at a pixel em size: where its picture lies around the pen on the baseline
    // (pixels, y up) and where it sits in its atlas texture.
    struct Glyph {
        std::shared_ptr<Texture> texture;  // none for blank glyphs (space)
        Rect uv;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Glyph& glyph(uint32_t codepoint, int pixelSize);
    // Atlas pages made so far (for tests and statistics).
    size_t atlasPages() const { return pages_.size(); }

private:
    Font() = default;
    int glyphIndex(uint32_t codepoint) const;
    float scale(float size) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    mutable std::unordered_map<uint32_t, int> glyphIndex_;
    struct Page {
        std::shared_ptr<Texture> texture;
        int x = 0, y = 0, rowHeight = 0;  // shelf packing, from the top-left
    };
    std::vector<Page> pages_;
    std::map<std::pair<uint32_t, int>, Glyph> glyphs_;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;  // times the font's line height
    bool wrap = true;          // break lines that run past the rectangle's width, at spaces
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float width = 0;
    float baseline = 0;  // y of the baseline
    float x = 0;         // left end after alignment
};

struct LaidGlyph {
    uint32_t codepoint = 0;
    Vector2 pen;  // on the baseline, where the glyph starts
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   // the widest line
    float height = 0;  // lines times the line height
};

// Lays text out inside rect: '\n' breaks lines, wrapping breaks long ones, alignment places the
// block. A null font lays out nothing.
TextLayout layoutText(const Font* font, std::string_view utf8, const TextSettings& s, const Rect& rect);
// Codepoints of UTF-8 text; broken bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s);

// Fonts by name from a folder ("DejaVuSans" reads DejaVuSans.ttf), each read once. A font that
// cannot be read is logged once and replaced by the built-in font.
class FontLibrary {
public:
    explicit FontLibrary(std::string folder = {}) : folder_(std::move(folder)) {}
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    const std::string& folder() const { return folder_; }
    Font* get(const std::string& name);

private:
    std::string folder_;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
};

}  // namespace ak
