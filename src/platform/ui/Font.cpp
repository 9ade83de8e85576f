// Font loading, metrics, glyph atlases and the text layout.
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace ak {

struct Font::Impl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
constexpr int kPageSize = 512;
constexpr int kMaxPixelSize = 256;
constexpr uint32_t kReplacement = 0xFFFD;
}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Font '{}' cannot be read from '{}'; its text draws nothing", name, path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(std::move(bytes), std::move(name));
}

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    f->impl_->bytes = std::move(bytes);
    f->name_ = std::move(name);
    const auto& b = f->impl_->bytes;
    // stb_truetype trusts its input: check that the table directory at least fits the file.
    const int offset = b.size() >= 12 ? stbtt_GetFontOffsetForIndex(b.data(), 0) : -1;
    if (offset < 0 || static_cast<size_t>(offset) + 12 > b.size() ||
        static_cast<size_t>(offset) + 12 + 16 * ((b[offset + 4] << 8) | b[offset + 5]) > b.size() ||
        !stbtt_InitFont(&f->impl_->info, b.data(), offset)) {
        log::error("Font '{}' is not a TrueType font ({} bytes); its text draws nothing", f->name_, b.size());
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

float Font::scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::ascent(float size) const {
    return impl_->ascent * scale(size);
}
float Font::descent(float size) const {
    return impl_->descent * scale(size);
}
float Font::lineHeight(float size) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * scale(size);
}

int Font::glyphIndex(uint32_t cp) const {
    auto it = glyphIndex_.find(cp);
    if (it != glyphIndex_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    glyphIndex_[cp] = g;
    return g;
}

bool Font::hasGlyph(uint32_t cp) const {
    return glyphIndex(cp) != 0;
}

float Font::advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyphIndex(cp), &adv, &lsb);
    return adv * scale(size);
}

float Font::kerning(uint32_t left, uint32_t right, float size) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, glyphIndex(left), glyphIndex(right)) * scale(size);
}

const Font::Glyph& Font::glyph(uint32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(cp, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const int index = glyphIndex(cp);
    const float s = scale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && w + 2 <= kPageSize && h + 2 <= kPageSize) {
        if (pages_.empty() || pages_.back().x + w + 1 > kPageSize) {
            if (!pages_.empty()) {
                Page& p = pages_.back();
                p.x = 0;
                p.y += p.rowHeight + 1;
                p.rowHeight = 0;
            }
        }
        if (pages_.empty() || pages_.back().y + h + 1 > kPageSize) {
            Page p;
            p.texture = std::make_shared<Texture>(kPageSize, kPageSize,
                                                  name_ + " glyphs " + std::to_string(pixelSize));
            p.texture->mipmaps = false;
            p.texture->wrapMode = WrapMode::Clamp;
            p.x = p.y = 1;
            pages_.push_back(std::move(p));
        }
        Page& p = pages_.back();
        std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, alpha.data(), w, h, w, s, s, index);
        // The atlas keeps rows bottom first; stb draws them top first.
        std::vector<uint8_t> px = p.texture->pixels();
        for (int row = 0; row < h; ++row) {
            const int ty = kPageSize - 1 - (p.y + row);
            for (int col = 0; col < w; ++col) {
                uint8_t* d = &px[(static_cast<size_t>(ty) * kPageSize + p.x + col) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = alpha[static_cast<size_t>(row) * w + col];
            }
        }
        p.texture->setPixels(px);
        p.texture->apply();
        const float fs = static_cast<float>(kPageSize);
        g.texture = p.texture;
        g.uv = {p.x / fs, (kPageSize - p.y - h) / fs, w / fs, h / fs};
        g.x0 = static_cast<float>(x0);
        g.x1 = static_cast<float>(x1);
        g.y0 = static_cast<float>(-y1);  // stb's boxes grow downwards
        g.y1 = static_cast<float>(-y0);
        p.x += w + 1;
        p.rowHeight = std::max(p.rowHeight, h);
    }
    return glyphs_.emplace(key, g).first->second;
}

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

TextLayout layoutText(const Font* font, std::string_view utf8, const TextSettings& s, const Rect& rect) {
    TextLayout out;
    if (!font || s.fontSize <= 0) return out;
    const float size = s.fontSize;
    const std::vector<uint32_t> cps = decodeUtf8(utf8);

    // Lines as runs of codepoints, with their pen positions from x = 0.
    struct Run {
        std::vector<LaidGlyph> glyphs;
        float width = 0;
    };
    std::vector<Run> runs(1);
    const bool wrap = s.wrap && rect.width > 0;
    uint32_t prev = 0;
    float pen = 0;
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            runs.back().width = pen;
            if (i == cps.size()) break;
            runs.emplace_back();
            pen = 0;
            prev = 0;
            continue;
        }
        const uint32_t cp =
            cps[i] == '\r' ? 0 : (font->hasGlyph(cps[i]) || cps[i] == ' ' ? cps[i] : kReplacement);
        if (cp == 0) continue;
        const float adv = font->advance(cp, size);
        float kern = prev ? font->kerning(prev, cp, size) : 0.0f;
        Run& run = runs.back();
        if (wrap && cp != ' ' && pen + kern + adv > rect.width + 1e-3f && !run.glyphs.empty()) {
            // Back to the last space of the line (which goes), else break right here.
            size_t cut = run.glyphs.size();
            for (size_t k = run.glyphs.size(); k-- > 0;)
                if (run.glyphs[k].codepoint == ' ') {
                    cut = k;
                    break;
                }
            const bool atSpace = cut < run.glyphs.size();
            const size_t from = atSpace ? cut + 1 : run.glyphs.size();
            const float shift = from < run.glyphs.size() ? run.glyphs[from].pen.x : pen;
            Run next;
            for (size_t k = from; k < run.glyphs.size(); ++k) {
                LaidGlyph g = run.glyphs[k];
                g.pen.x -= shift;
                next.glyphs.push_back(g);
            }
            run.width = atSpace ? run.glyphs[cut].pen.x : pen;
            run.glyphs.resize(atSpace ? cut : run.glyphs.size());
            pen -= shift;
            runs.push_back(std::move(next));
            prev = runs.back().glyphs.empty() ? 0 : runs.back().glyphs.back().codepoint;
            kern = prev ? font->kerning(prev, cp, size) : 0.0f;
        }
        pen += kern;
        runs.back().glyphs.push_back({cp, {pen, 0}});
        pen += adv;
        prev = cp;
    }

    const float lh = font->lineHeight(size) * s.lineSpacing;
    out.height = lh * static_cast<float>(runs.size());
    const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float top = rect.yMax();
    if (row == 1) top = rect.y + rect.height * 0.5f + out.height * 0.5f;
    if (row == 2) top = rect.y + out.height;
    for (size_t i = 0; i < runs.size(); ++i) {
        TextLine line;
        line.width = runs[i].width;
        line.baseline = top - lh * static_cast<float>(i) - font->ascent(size);
        line.x = col == 0   ? rect.x
                 : col == 1 ? rect.x + (rect.width - line.width) * 0.5f
                            : rect.xMax() - line.width;
        line.firstGlyph = out.glyphs.size();
        line.glyphCount = runs[i].glyphs.size();
        for (LaidGlyph g : runs[i].glyphs) {
            g.pen = {line.x + g.pen.x, line.baseline};
            out.glyphs.push_back(g);
        }
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
    return out;
}

Font* FontLibrary::get(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.get();
    std::string path = folder_.empty() ? name + ".ttf" : folder_ + "/" + name + ".ttf";
    auto f = Font::load(path, name);
    return fonts_.emplace(name, f).first->second.get();
}

}  // namespace ak
