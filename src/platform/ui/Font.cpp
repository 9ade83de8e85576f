// Font loading, metrics, glyph atlases and the text layout.
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace ak {

// Loads TrueType fonts and turns text into positioned glyphs. Bytes pass a directory check, stb's
// own initialisation and a walk of the remaining tables, and a font failing one of them is refused
// before it can be measured or drawn. Glyph indices and drawn glyphs are cached on first use, the
// bitmaps packed into texture pages that all sizes of a font share. Layout decodes UTF-8, breaks
// it into lines starting at x = 0, then places the lines in the rectangle by alignment. Lookup by
// name remembers its result and falls back to the built-in font.
struct Font::Impl {
    std::vector<uint8_t> bytes;
    // Points into bytes, so bytes must stay unchanged and alive for as long as info is used.
    stbtt_fontinfo info{};
    // In font units, to be multiplied by scale(size). Descent is normally negative, being below
    // the baseline.
    int ascent = 0, descent = 0, lineGap = 0;
    // Bound for the indices that glyphIndex gives out.
    int glyphs = 0;
};

namespace {
// Side of a square atlas page in texels. A glyph needs 2 spare texels, so one wider or taller than
// 510 is not drawn.
constexpr int kPageSize = 512;
// Requests above this share the cache entry and bitmap of this size.
constexpr int kMaxPixelSize = 256;
// U+FFFD, the Unicode replacement character, used for malformed bytes and for characters the font
// lacks.
constexpr uint32_t kReplacement = 0xFFFD;
}  // namespace

// Defaulted here, after Impl, because destroying it through a unique_ptr needs the complete type.
Font::~Font() = default;

// Only reads the file; judging the content is left to fromBytes. An unreadable path and a refused
// font both give null with an error logged.
std::shared_ptr<Font> Font::load(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Font '{}' cannot be read from '{}'", name, path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(std::move(bytes), std::move(name));
}

namespace {

// stb_truetype reads wherever a font's offsets point, and checks none of them against the file.
// Everything it follows to map, measure, kern and draw glyphs is walked here first, each read
// bounded, so a damaged font is refused at load instead of read out of bounds at the first text.
class FontCheck {
public:
    explicit FontCheck(const std::vector<uint8_t>& b) : b_(b) {}

    // The first problem found before stbtt_InitFont may read the tables; empty when none.
    std::string directory(int offset) {
        // Negative both for a file under 16 bytes and when stb finds no font in it.
        if (offset < 0) return "no font in the file";
        const size_t dir = static_cast<size_t>(offset);
        const unsigned tables = u16(dir + 4);
        // A 12-byte header and 16 bytes per table: 10 tables take 172 bytes from dir.
        if (!fits(dir + 12, 16u * tables)) return "its table directory runs past the end of the file";
        // Every record is bounded, needed or not, so that within() can later test against a
        // table's range alone.
        for (unsigned i = 0; i < tables; ++i) {
            const size_t rec = dir + 12 + 16u * i;
            if (!fits(u32(rec + 8), u32(rec + 12)))
                return fmt::format("table {} runs past the end of the file", tagAt(rec));
        }
        // The least sizes cover fixed fields read later: hhea needs 36 bytes because its count of
        // long metrics is the two bytes at offset 34. glyf may be empty, since a font can consist
        // of blank glyphs.
        for (const auto& [tag, least] : {std::pair{"head", 54},
                                         {"hhea", 36},
                                         {"maxp", 6},
                                         {"cmap", 4},
                                         {"hmtx", 4},
                                         {"loca", 4},
                                         {"glyf", 0}}) {
            const Range t = table(dir, tables, tag);
            if (!t.found) return fmt::format("it has no {} table (only TrueType outlines are read)", tag);
            if (t.size < size_t(least)) return fmt::format("its {} table is cut short", tag);
        }
        const Range cmap = table(dir, tables, "cmap");
        // The subtable count at offset 2 is followed, from offset 4, by one 8-byte record per
        // subtable.
        if (!within(cmap, cmap.at + 4, 8u * u16(cmap.at + 2))) return "its cmap table is cut short";
        return {};
    }

    // The rest, on what stbtt_InitFont found.
    std::string tables(const stbtt_fontinfo& f, int offset) {
        const size_t dir = static_cast<size_t>(offset);
        const unsigned count = u16(dir + 4);
        const Range cmap = table(dir, count, "cmap"), loca = table(dir, count, "loca"),
                    glyf = table(dir, count, "glyf"), hmtx = table(dir, count, "hmtx");
        const size_t glyphs = size_t(std::max(f.numGlyphs, 0));
        if (glyphs == 0) return "it has no glyphs";
        if (f.index_map == 0) return "its cmap has no Unicode map";
        if (std::string why = charMap(cmap, size_t(f.index_map)); !why.empty()) return why;
        const size_t longMetrics = u16(size_t(f.hhea) + 34);
        // Long metrics take 4 bytes each and the glyphs after them 2 each. With 100 glyphs and 80
        // long metrics that is 320 + 40 = 360 bytes.
        if (longMetrics == 0 ||
            !within(hmtx, hmtx.at, 4 * longMetrics + 2 * (glyphs - std::min(glyphs, longMetrics))))
            return "its hmtx table is cut short";
        if (f.indexToLocFormat > 1) return "its loca format is unknown";
        const size_t entry = f.indexToLocFormat ? 4 : 2;
        // One entry more than there are glyphs, since a glyph's size is the next start minus its
        // own.
        if (!within(loca, loca.at, entry * (glyphs + 1))) return "its loca table is cut short";
        starts_.resize(glyphs + 1);
        for (size_t g = 0; g <= glyphs; ++g) {
            // The short format stores half the offset: an entry of 150 means byte 300.
            starts_[g] = entry == 4 ? u32(loca.at + 4 * g) : 2 * size_t(u16(loca.at + 2 * g));
            // Starts may repeat, which makes a blank glyph, but never fall, or the size
            // subtraction in glyphDepth would wrap. Entry g is also where glyph g - 1 ends, hence
            // the number in the message.
            if (starts_[g] > glyf.size || (g > 0 && starts_[g] < starts_[g - 1]))
                return fmt::format("its loca table points glyph {} outside the glyf table", g ? g - 1 : 0);
        }
        glyf_ = glyf.at;
        // glyphDepth reads starts_, glyf_ and depth_, so all three must be filled before the walk
        // below.
        depth_.assign(glyphs, -1);
        for (size_t g = 0; g < glyphs; ++g)
            if (int d = glyphDepth(g, 0); d < 0) return fmt::format("its glyph {} is damaged", g);
        // stb leaves the offsets of kern and GPOS at 0 when the font has no such table, and then
        // there is nothing to check.
        if (f.kern && !kern(table(dir, count, "kern"))) return "its kern table is cut short";
        if (f.gpos && !gpos(table(dir, count, "GPOS"))) return "its GPOS table is damaged";
        return {};
    }

private:
    struct Range {
        size_t at = 0, size = 0;
        bool found = false;
    };

    // Compares by subtraction, so a huge length from the file cannot wrap the sum. In a 100-byte
    // file, 4 bytes at 98 fail because only 2 are left.
    bool fits(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    // Like fits, but against one table. It does not look at the file's end and relies on
    // directory() having put the table inside it.
    bool within(const Range& r, size_t at, size_t n) const {
        return at >= r.at && at <= r.at + r.size && n <= r.at + r.size - at;
    }
    // Reads past the end give zero; every check that matters bounds its reads first.
    size_t u16(size_t at) const { return fits(at, 2) ? size_t(b_[at]) << 8 | b_[at + 1] : 0; }
    size_t u32(size_t at) const { return fits(at, 4) ? u16(at) << 16 | u16(at + 2) : 0; }
    // Unprintable bytes become '?', so a damaged tag still gives a readable log line.
    std::string tagAt(size_t at) const {
        std::string t;
        for (size_t i = 0; i < 4 && fits(at + i, 1); ++i)
            t += b_[at + i] >= 32 && b_[at + i] < 127 ? char(b_[at + i]) : '?';
        return t;
    }
    // Takes the first record with this tag. When there is none, the range is empty with found
    // false.
    Range table(size_t dir, unsigned tables, const char* tag) const {
        for (unsigned i = 0; i < tables; ++i) {
            const size_t rec = dir + 12 + 16u * i;
            if (fits(rec, 16) && std::memcmp(&b_[rec], tag, 4) == 0)
                return {u32(rec + 8), u32(rec + 12), true};
        }
        return {};
    }

    // The Unicode map stb chose: every read it makes for any codepoint stays in the cmap table.
    std::string charMap(const Range& cmap, size_t at) const {
        const char* cut = "its cmap subtable is cut short";
        if (!within(cmap, at, 4)) return cut;
        switch (u16(at)) {
            case 0:
                return within(cmap, at, 6 + 256) ? "" : cut;
            case 6:
                // A 10-byte header, then 2 bytes per codepoint: a count of 100 needs 210 bytes.
                return within(cmap, at, 10 + 2 * u16(at + 8)) ? "" : cut;
            case 12:
            case 13:
                // The group count is limited by the table's size before it is multiplied, so 12
                // times the count cannot overflow a 32-bit size_t.
                return within(cmap, at, 16) && u32(at + 12) <= cmap.size / 12 &&
                               within(cmap, at + 16, 12 * u32(at + 12))
                           ? ""
                           : cut;
            case 4: {
                if (!within(cmap, at, 14)) return cut;
                // The header stores twice the segment count. The 16 + 8 * segs bytes are a 14-byte
                // header, 2 bytes of padding and four arrays with 2 bytes per segment.
                const size_t segs = u16(at + 6) / 2;
                if (segs == 0 || !within(cmap, at, 16 + 8 * segs)) return cut;
                // stb's search steps by the header's own figures: they must be the ones segs gives.
                size_t range = 1, selector = 0;
                while (range * 2 <= segs) range *= 2, ++selector;
                // For 39 segments the loop ends with range 32 and selector 5, so the header must
                // hold 64, 5 and 14.
                if (u16(at + 8) != 2 * range || u16(at + 10) != selector ||
                    u16(at + 12) != 2 * (segs - range))
                    return "its cmap subtable's search figures are wrong";
                for (size_t i = 0; i < segs; ++i) {
                    const size_t end = u16(at + 14 + 2 * i), start = u16(at + 16 + 2 * segs + 2 * i);
                    const size_t rangeAt = at + 16 + 6 * segs + 2 * i, rangeOffset = u16(rangeAt);
                    // With offset 0 the glyph is computed from the codepoint and no further array
                    // is read; a start above its end covers no codepoint.
                    if (rangeOffset == 0 || start > end) continue;
                    // The offset counts from its own position in the file. A segment from 0x41 to
                    // 0x5A needs 26 entries, 52 bytes, from there.
                    if (!within(cmap, rangeAt + rangeOffset, 2 * (end - start + 1)))
                        return "its cmap subtable points outside itself";
                }
                return {};
            }
            default:
                return "its cmap subtable has a format this game does not read";
        }
    }

    // How deep a glyph's components go (0 for a simple glyph), or -1 when it is damaged, runs
    // past its own length, names a glyph that does not exist or contains itself.
    int glyphDepth(size_t g, int nesting) {
        constexpr int kMaxComponentDepth = 8;
        // A known depth is reused, so a base letter shared by many accented glyphs is walked once.
        // Meeting -2 means the walk has returned to a glyph it is still inside.
        if (depth_[g] >= 0 || depth_[g] == -2) return depth_[g] == -2 ? -1 : depth_[g];
        if (nesting > kMaxComponentDepth) return -1;
        const size_t at = glyf_ + starts_[g], size = starts_[g + 1] - starts_[g];
        // A blank glyph, such as a space, has no data at all, not even the 10-byte header required
        // next.
        if (size == 0) return depth_[g] = 0;
        if (size < 10) return -1;
        const size_t end = at + size;
        const int contours = int16_t(u16(at));
        if (contours >= 0) {
            // After the header come 2 bytes per contour, then the length of the instructions, at
            // p.
            size_t p = at + 10 + 2 * size_t(contours);
            if (p + 2 > end) return -1;
            size_t points = 0;
            for (int c = 0; c < contours; ++c) {
                // Each entry is the index of a contour's last point, so entries 3 and 7 mean 8
                // points in two contours. The running count must not fall.
                const size_t last = u16(at + 10 + 2 * size_t(c)) + 1;
                if (last < points) return -1;
                points = last;
            }
            // Skips the length field and the instructions; the point flags start here.
            p += 2 + u16(p);
            size_t coords = 0;
            for (size_t i = 0; i < points;) {
                if (p >= end) return -1;
                const uint8_t flags = b_[p++];
                size_t repeat = 1;
                // Bit 8 says that the next byte repeats this flag: a value of 3 makes it count for
                // 4 points.
                if (flags & 8) {
                    if (p >= end) return -1;
                    repeat += b_[p++];
                }
                // Bytes this point takes in the coordinate arrays, x then y: one if short, none if
                // unchanged, else two. Flags of 2 alone give 1 + 2 = 3, so four such points add
                // 12.
                const size_t each = (flags & 2    ? 1
                                     : flags & 16 ? 0
                                                  : 2) +
                                    (flags & 4    ? 1
                                     : flags & 32 ? 0
                                                  : 2);
                // A repeat may claim more points than remain; just the remaining ones have
                // coordinates.
                repeat = std::min(repeat, points - i);
                coords += each * repeat;
                i += repeat;
            }
            // p is now past the flags, where the coordinates begin, so their total must fit before
            // the glyph's end.
            return p + coords <= end ? (depth_[g] = 0) : -1;
        }
        depth_[g] = -2;  // being walked: a component naming it again is a loop
        int deepest = 0;
        for (size_t p = at + 10, more = 1; more;) {
            if (p + 4 > end) return -1;
            const size_t flags = u16(p), child = u16(p + 2);
            if (!(flags & 2)) return -1;  // components placed by matching points: stb stops there
            // The flags and child index take 4 bytes, the offsets 4 or 2, and the optional
            // transform 2, 4 or 8. Flags 0x23 mean wide offsets, no transform and another
            // component to follow: 8 bytes.
            p += 4 + (flags & 1 ? 4 : 2) + (flags & 8 ? 2 : flags & 64 ? 4 : flags & 128 ? 8 : 0);
            if (p > end || child >= depth_.size()) return -1;
            const int d = glyphDepth(child, nesting + 1);
            if (d < 0) return -1;
            deepest = std::max(deepest, d + 1);
            more = flags & 0x20;
        }
        return depth_[g] = deepest;
    }

    // 4 bytes of table header and 14 of subtable header precede the pairs, which take 6 bytes
    // each. Only the first subtable is looked at, and its pairs are bounded only when its coverage
    // field is 1.
    bool kern(const Range& t) const {
        if (!within(t, t.at, 4)) return false;
        if (u16(t.at + 2) < 1) return true;
        if (!within(t, t.at, 18)) return false;
        return u16(t.at + 8) != 1 || within(t, t.at + 18, 6 * u16(t.at + 10));
    }

    // Format 1 lists glyphs at 2 bytes each, format 2 lists ranges at 6 bytes each. With another
    // format, only the 4 header bytes are checked.
    bool coverage(const Range& t, size_t at) const {
        if (!within(t, at, 4)) return false;
        const size_t format = u16(at), n = u16(at + 2);
        return format == 1 ? within(t, at + 4, 2 * n) : format == 2 ? within(t, at + 4, 6 * n) : true;
    }
    // Format 1 has a 6-byte header and a 2-byte class per glyph, format 2 a 4-byte header and 6
    // bytes per range.
    bool classes(const Range& t, size_t at) const {
        if (!within(t, at, 4)) return false;
        const size_t format = u16(at);
        return format == 1   ? within(t, at, 6) && within(t, at + 6, 2 * u16(at + 4))
               : format == 2 ? within(t, at + 4, 6 * u16(at + 2))
                             : true;
    }
    // The pair-kerning lookups stb reads, each table they name inside the GPOS table.
    bool gpos(const Range& t) const {
        if (!within(t, t.at, 10)) return false;
        if (u16(t.at) != 1 || u16(t.at + 2) != 0) return true;  // stb reads no other version
        // Offsets in GPOS count from the start of the table that names them: the list from t.at, a
        // lookup from list, a subtable from lookup.
        const size_t list = t.at + u16(t.at + 8);
        if (!within(t, list, 2) || !within(t, list + 2, 2 * u16(list))) return false;
        for (size_t i = 0, lookups = u16(list); i < lookups; ++i) {
            const size_t lookup = list + u16(list + 2 + 2 * i);
            if (!within(t, lookup, 6)) return false;
            // Type 2 is pair adjustment; other lookups are passed over without looking inside.
            if (u16(lookup) != 2) continue;
            if (!within(t, lookup + 6, 2 * u16(lookup + 4))) return false;
            for (size_t s = 0, subtables = u16(lookup + 4); s < subtables; ++s) {
                const size_t sub = lookup + u16(lookup + 6 + 2 * s);
                if (!within(t, sub, 16) || !coverage(t, sub + u16(sub + 2))) return false;
                if (u16(sub + 4) != 4 || u16(sub + 6) != 0) continue;  // value formats stb skips
                // Format 1 has a set of pairs for each first glyph, with 4 bytes per pair: the
                // second glyph and its adjustment.
                if (u16(sub) == 1) {
                    const size_t sets = u16(sub + 8);
                    if (!within(t, sub + 10, 2 * sets)) return false;
                    for (size_t k = 0; k < sets; ++k) {
                        const size_t set = sub + u16(sub + 10 + 2 * k);
                        if (!within(t, set, 2) || !within(t, set + 2, 4 * u16(set))) return false;
                    }
                } else if (u16(sub) == 2) {
                    // Format 2 sorts both glyphs into classes and holds a 2-byte value for each
                    // class pair: 10 by 20 classes need 400 bytes from offset 16.
                    if (!classes(t, sub + u16(sub + 8)) || !classes(t, sub + u16(sub + 10)) ||
                        !within(t, sub + 16, 2 * u16(sub + 12) * u16(sub + 14)))
                        return false;
                }
            }
        }
        return true;
    }

    const std::vector<uint8_t>& b_;
    size_t glyf_ = 0;
    std::vector<size_t> starts_;
    std::vector<int> depth_;  // -1 not walked yet, -2 being walked
};

}  // namespace

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    // Moved into place before the checks, because stbtt_InitFont stores a pointer to this buffer.
    f->impl_->bytes = std::move(bytes);
    f->name_ = std::move(name);
    const auto& b = f->impl_->bytes;
    FontCheck check(b);
    // A collection's header is 16 bytes; stb reads them to find the first font.
    const int offset = b.size() >= 16 ? stbtt_GetFontOffsetForIndex(b.data(), 0) : -1;
    // The order matters: directory() must pass before stb follows the tables, and tables() needs
    // the offsets stb found. The first failure keeps its message and skips the later steps.
    std::string why = check.directory(offset);
    if (why.empty() && !stbtt_InitFont(&f->impl_->info, b.data(), offset)) why = "stb_truetype refused it";
    if (why.empty()) why = check.tables(f->impl_->info, offset);
    if (!why.empty()) {
        log::error("Font '{}' is not a TrueType font this game can read ({} bytes: {})", f->name_, b.size(),
                   why);
        return nullptr;
    }
    f->impl_->glyphs = f->impl_->info.numGlyphs;
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

// Size is the pixel height of the em square: with 2048 units per em, size 32 gives 1/64.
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

// Looks a codepoint up once and remembers the answer, misses included. Index 0 is the font's
// missing-glyph shape, which is how hasGlyph recognises a miss.
int Font::glyphIndex(uint32_t cp) const {
    auto it = glyphIndex_.find(cp);
    if (it != glyphIndex_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    // A map naming a glyph the font does not have would send the metrics past their table.
    if (g < 0 || g >= impl_->glyphs) g = 0;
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
    // Clamped before the key is made, so sizes 300 and 400 both find the entry for 256.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(cp, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const int index = glyphIndex(cp);
    const float s = scale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Blank and oversized glyphs skip the atlas, and their entry is cached without texture
    // coordinates being set.
    if (w > 0 && h > 0 && w + 2 <= kPageSize && h + 2 <= kPageSize) {
        // The row is full: start the next one below its tallest glyph, with a texel between.
        // Whether the glyph still fits in height is tested after this, since the move changes y.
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
            // p.y counts from the top of the page while rows are stored from the bottom: with p.y
            // = 1, the glyph's first row goes to row 510.
            const int ty = kPageSize - 1 - (p.y + row);
            for (int col = 0; col < w; ++col) {
                uint8_t* d = &px[(static_cast<size_t>(ty) * kPageSize + p.x + col) * 4];
                // Colour is plain white throughout; the glyph's shape is in the alpha alone.
                d[0] = d[1] = d[2] = 255;
                d[3] = alpha[static_cast<size_t>(row) * w + col];
            }
        }
        p.texture->setPixels(px);
        p.texture->apply();
        const float fs = static_cast<float>(kPageSize);
        g.texture = p.texture;
        // The lower edge of the glyph in the flipped page: with p.y = 1 and h = 20 it is 491, the
        // row its last line was written to.
        g.uv = {p.x / fs, (kPageSize - p.y - h) / fs, w / fs, h / fs};
        g.x0 = static_cast<float>(x0);
        g.x1 = static_cast<float>(x1);
        // A box from -30 to 5 in stb's terms becomes y0 = -5 and y1 = 30, with y growing upwards.
        g.y0 = static_cast<float>(-y1);  // stb's boxes grow downwards
        g.y1 = static_cast<float>(-y0);
        // The texel left free keeps neighbouring glyphs from touching when the texture is
        // filtered.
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
        // The leading bits of the first byte give the length; a stray continuation byte or an
        // impossible lead gives 0.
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
            // Each continuation byte adds 6 bits: E2 82 AC goes from 2 to 130 to 0x20AC, the euro
            // sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Moves on by one byte only, so a good character after a broken lead survives: C3 41
            // gives a replacement and then 'A'.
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
    // Runs one step past the end so that the last line gets its width too. Empty text therefore
    // still makes one empty line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            runs.back().width = pen;
            if (i == cps.size()) break;
            runs.emplace_back();
            pen = 0;
            prev = 0;
            continue;
        }
        // Carriage returns vanish, a space is kept even if the font lacks it, and other missing
        // characters become the replacement.
        const uint32_t cp =
            cps[i] == '\r' ? 0 : (font->hasGlyph(cps[i]) || cps[i] == ' ' ? cps[i] : kReplacement);
        if (cp == 0) continue;
        const float adv = font->advance(cp, size);
        float kern = prev ? font->kerning(prev, cp, size) : 0.0f;
        Run& run = runs.back();
        // A space never causes a break, so it may hang over the edge. The first glyph of a line is
        // placed even when it is wider than the rectangle, or no line could ever hold it.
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
            // With advances of 10 and a width of 45, "ab cd" breaks at d: the space is at 20 and c
            // at 30, so shift is 30. The first line ends 20 wide, c moves to 0, pen drops from 40
            // to 10, and d lands there.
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
            // run refers into runs, and this push may reallocate it, so run is finished with by
            // now.
            runs.push_back(std::move(next));
            prev = runs.back().glyphs.empty() ? 0 : runs.back().glyphs.back().codepoint;
            // The left neighbour may have changed with the break; at the start of a line there is
            // none, and so no kerning.
            kern = prev ? font->kerning(prev, cp, size) : 0.0f;
        }
        pen += kern;
        runs.back().glyphs.push_back({cp, {pen, 0}});
        pen += adv;
        prev = cp;
    }

    const float lh = font->lineHeight(size) * s.lineSpacing;
    out.height = lh * static_cast<float>(runs.size());
    // The alignment is read as row times 3 plus column: 5 is row 1, column 2, so middle right.
    const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float top = rect.yMax();
    // Centres the whole block: in a rectangle from 0 to 100, two lines of 20 start at 70. Text
    // taller than the rectangle sticks out equally above and below.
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
            // Turns the pen from line-relative to the rectangle's coordinates, with every glyph of
            // a line on one baseline.
            g.pen = {line.x + g.pen.x, line.baseline};
            out.glyphs.push_back(g);
        }
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
    return out;
}

#ifdef AK_BUILTIN_FONT
// The interface's font as it ships, inside the executable, for when the file on disk is unusable.
asm(".pushsection .rodata\n"
    ".balign 16\n"
    "akBuiltInFont:\n"
    ".incbin \"" AK_BUILTIN_FONT
    "\"\n"
    "akBuiltInFontEnd:\n"
    ".popsection\n");
// C linkage gives these the plain names of the assembler labels, without the namespace. The second
// marks the end of the data.
extern "C" const uint8_t akBuiltInFont[], akBuiltInFontEnd[];
#endif

std::shared_ptr<Font> Font::builtIn() {
#ifdef AK_BUILTIN_FONT
    // Parsed on the first call and then shared; if it was refused, the null is kept as well.
    static const std::shared_ptr<Font> font =
        fromBytes(std::vector<uint8_t>(akBuiltInFont, akBuiltInFontEnd), "built-in font");
    return font;
#else
    return nullptr;
#endif
}

// Returns a pointer that the library's map keeps alive. A failure without a built-in font is
// stored as null, so the same name is not tried or logged again.
Font* FontLibrary::get(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.get();
    std::string path = folder_.empty() ? name + ".ttf" : folder_ + "/" + name + ".ttf";
    auto f = Font::load(path, name);
    if (!f && (f = Font::builtIn())) log::message("Font '{}': using the font built into the game", name);
    return fonts_.emplace(name, f).first->second.get();
}

}  // namespace ak
