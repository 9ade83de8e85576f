// Text labels: layout through the font library of the world's interface, glyph quads to draw.
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ak {

void Text::reflect(TypeBuilder<Text>& t) {
    reflectGraphic(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("lineSpacing", &Text::lineSpacing)
        .field("horizontalOverflow", &Text::horizontalOverflow);
}

Font* Text::resolveFont() const {
    UiSystem* ui = world().system<UiSystem>();
    if (!ui) {
        if (!warnedNoSystem_)
            log::warning("Text on '{}': the world has no interface system, so no fonts", name());
        warnedNoSystem_ = true;
        return nullptr;
    }
    return ui->fonts().get(font);
}

TextLayout Text::layoutIn(const Rect& r, bool wrap) const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wrap = wrap;
    return layoutText(resolveFont(), text, s, r);
}

TextLayout Text::layout() const {
    const RectTransform* rt = getComponent<RectTransform>();
    return layoutIn(rt ? rt->rect() : Rect{}, horizontalOverflow == Overflow::Wrap);
}

float Text::preferredWidth() const {
    return layoutIn({}, false).width;
}
float Text::preferredHeight() const {
    return layoutIn({}, false).height;
}

void Text::draw(UiDrawContext& ctx) const {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0.0f || text.empty()) return;
    Font* f = resolveFont();
    if (!f) return;
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wrap = horizontalOverflow == Overflow::Wrap;
    const TextLayout lay = layoutText(f, text, s, ctx.rect);
    // Glyph pictures at the size they take on the screen, so text stays sharp at any scale.
    const float screenScale = std::sqrt(ctx.toScreen.c * ctx.toScreen.c + ctx.toScreen.d * ctx.toScreen.d);
    const int px = std::max(1, static_cast<int>(std::lround(s.fontSize * screenScale)));
    const float toLocal = s.fontSize / static_cast<float>(px);
    for (const LaidGlyph& g : lay.glyphs) {
        if (g.codepoint == ' ') continue;
        const Font::Glyph& gl = f->glyph(g.codepoint, px);
        if (!gl.texture) continue;
        Rect local{g.pen.x + gl.x0 * toLocal, g.pen.y + gl.y0 * toLocal, (gl.x1 - gl.x0) * toLocal,
                   (gl.y1 - gl.y0) * toLocal};
        quad(ctx, local, gl.texture, gl.uv, c);
    }
}

}  // namespace ak
