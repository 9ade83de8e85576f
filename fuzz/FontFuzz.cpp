// The font loader on arbitrary bytes: a font it accepts must lay text out and draw every glyph
// the text uses without reading outside the file, and every figure must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/ui/Font.h"

using namespace ak;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<Font> font = Font::fromBytes(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!font) return 0;
    AK_FUZZ_CHECK(std::isfinite(font->lineHeight(20)) && std::isfinite(font->ascent(20)));
    // Latin with kerning pairs, the characters the game's labels use, and ones few fonts have.
    const std::string text = "AVAWAY To Rp 1.500.000 km/h\nSétir Kota — Ünï \xe4\xb8\xad\xf0\x9f\x9a\x8c";
    TextSettings s;
    s.fontSize = 20;
    const TextLayout layout = layoutText(font.get(), text, s, Rect{0, 0, 120, 200});
    AK_FUZZ_CHECK(std::isfinite(layout.width) && std::isfinite(layout.height));
    for (const LaidGlyph& g : layout.glyphs) {
        AK_FUZZ_CHECK(std::isfinite(g.pen.x) && std::isfinite(g.pen.y));
        for (int px : {9, 24}) {
            const Font::Glyph& drawn = font->glyph(g.codepoint, px);
            AK_FUZZ_CHECK(std::isfinite(drawn.x0) && std::isfinite(drawn.y1));
        }
    }
    return 0;
}
