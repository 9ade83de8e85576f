// Reading a picture's size and orientation from its first bytes, so that a hostile or broken
// file is refused before any decoder allocates for it. Every read is bounds-checked.
#include <algorithm>
#include <cstring>

#include "platform/device/PictureFile.h"

namespace ak {

// Finds a picture's format, size and orientation from its raw bytes, without decoding pixels.
// probePicture picks the PNG, JPEG or WebP probe by the first byte, and that probe checks the
// signature and walks the container's blocks. EXIF data found on the way goes through
// exifOrientation to tiffOrientation. A probe sets the format only once it has a usable size, so a
// return before that point reports Unknown.
const char* pictureFormatName(PictureFormat f) {
    switch (f) {
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Webp:
            return "WebP";
        case PictureFormat::Unknown:
            break;
    }
    return "unknown";
}

const char* pictureOrientationName(PictureOrientation o) {
    switch (o) {
        case PictureOrientation::Normal:
            return "Normal";
        case PictureOrientation::MirrorHorizontal:
            return "MirrorHorizontal";
        case PictureOrientation::Rotate180:
            return "Rotate180";
        case PictureOrientation::MirrorVertical:
            return "MirrorVertical";
        case PictureOrientation::MirrorHorizontalRotate270:
            return "MirrorHorizontalRotate270";
        case PictureOrientation::Rotate90:
            return "Rotate90";
        case PictureOrientation::MirrorHorizontalRotate90:
            return "MirrorHorizontalRotate90";
        case PictureOrientation::Rotate270:
            return "Rotate270";
    }
    // Reached only by a value outside the enumerators, which a cast from a number can produce.
    return "Normal";
}

namespace {

using Bytes = std::span<const uint8_t>;

// The be and le readers index without checking, so the caller must first establish the range with
// has or a size test. Bytes 0x01 0x2C read as 300 here and as 11265 in le16.
uint32_t be16(Bytes b, size_t at) {
    return (uint32_t(b[at]) << 8) | b[at + 1];
}
uint32_t be32(Bytes b, size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}
uint32_t le16(Bytes b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8);
}
uint32_t le24(Bytes b, size_t at) {
    return le16(b, at) | (uint32_t(b[at + 2]) << 16);
}
uint32_t le32(Bytes b, size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// Written with a subtraction because at + n could wrap around for a huge n taken from a file; the
// first test keeps the subtraction from going below zero.
bool has(Bytes b, size_t at, size_t n) {
    return at <= b.size() && n <= b.size() - at;
}
// strlen stops at a zero byte, so a tag cannot contain one; that is why exifOrientation tests the
// two zeros after "Exif" separately.
bool tagIs(Bytes b, size_t at, const char* tag) {
    const size_t n = std::strlen(tag);
    return has(b, at, n) && std::memcmp(b.data() + at, tag, n) == 0;
}

// The orientation tag of a TIFF block (the body of an EXIF segment); Normal when absent or odd.
PictureOrientation tiffOrientation(Bytes t) {
    if (!has(t, 0, 8)) return PictureOrientation::Normal;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M')) return PictureOrientation::Normal;
    auto u16 = [&](size_t at) { return little ? le16(t, at) : be16(t, at); };
    auto u32 = [&](size_t at) { return little ? le32(t, at) : be32(t, at); };
    if (u16(2) != 42) return PictureOrientation::Normal;
    // The offset counts from the start of the TIFF block, so any "Exif" prefix must already be cut
    // off.
    const size_t ifd = u32(4);
    if (!has(t, ifd, 2)) return PictureOrientation::Normal;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        // A two-byte count precedes the 12-byte entries: with the directory at 8, entry 1 starts
        // at 8 + 2 + 12 = 22. Each entry holds the tag at 0, type at 2, value count at 4 and value
        // at 8.
        const size_t e = ifd + 2 + i * 12;
        if (!has(t, e, 12)) break;
        if (u16(e) != 0x0112) continue;
        // SHORT, one value, kept in the first half of the value field.
        if (u16(e + 2) != 3 || u32(e + 4) != 1) break;
        const uint32_t v = u16(e + 8);
        if (v >= 1 && v <= 8) return static_cast<PictureOrientation>(v);
        break;
    }
    return PictureOrientation::Normal;
}

// An EXIF body may come with or without the "Exif\0\0" prefix, depending on the container.
PictureOrientation exifOrientation(Bytes body) {
    if (tagIs(body, 0, "Exif") && has(body, 0, 6) && body[4] == 0 && body[5] == 0) body = body.subspan(6);
    return tiffOrientation(body);
}

PictureHeader probePng(Bytes b) {
    PictureHeader h;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. The fixed reads up to offset 23 rely on this.
    if (!has(b, 0, 33) || std::memcmp(b.data(), sig, 8) != 0) return h;
    if (be32(b, 8) != 13 || !tagIs(b, 12, "IHDR")) return h;
    const uint32_t w = be32(b, 16), h32 = be32(b, 20);
    // The upper bound keeps the casts to int from turning negative.
    if (w == 0 || h32 == 0 || w > 0x7fffffff || h32 > 0x7fffffff) return h;
    h.format = PictureFormat::Png;
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(h32);
    // Chunks by their lengths, for an eXIf chunk; a bad length ends the walk, not the probe.
    size_t at = 8;
    while (has(b, at, 12)) {
        const uint64_t len = be32(b, at);
        if (len > b.size()) break;
        if (tagIs(b, at + 4, "IEND")) break;
        if (tagIs(b, at + 4, "eXIf") && has(b, at + 8, len)) {
            h.orientation = exifOrientation(b.subspan(at + 8, len));
            break;
        }
        // The length covers the data alone, so 12 is added for length, type and checksum: from
        // IHDR at 8 the walk moves to 8 + 12 + 13 = 33.
        at += 12 + len;
    }
    return h;
}

// Walks the segments up to the first frame header, which holds the size. The orientation is
// remembered along the way, so an Exif segment counts only when it comes before the frame.
PictureHeader probeJpeg(Bytes b) {
    PictureHeader h;
    if (!has(b, 0, 4) || b[0] != 0xFF || b[1] != 0xD8) return h;
    PictureOrientation orientation = PictureOrientation::Normal;
    size_t at = 2;
    while (has(b, at, 2)) {
        if (b[at] != 0xFF) return h;  // not at a marker: damaged
        size_t m = at + 1;
        while (has(b, m, 1) && b[m] == 0xFF) ++m;  // fill bytes
        if (!has(b, m, 1)) return h;
        const uint8_t marker = b[m];
        at = m + 1;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return h;  // image data before any frame header
        if (!has(b, at, 2)) return h;
        const size_t len = be16(b, at);
        // The length includes its own two bytes. Less than 2 is therefore invalid, and would make
        // len - 2 below wrap around.
        if (len < 2 || !has(b, at, len)) return h;
        Bytes seg = b.subspan(at + 2, len - 2);
        if (marker == 0xE1 && tagIs(seg, 0, "Exif")) orientation = exifOrientation(seg);
        // C4, C8 and CC lie inside the frame range but are not frame headers: they mark Huffman
        // tables, a reserved code and arithmetic coding settings.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (seg.size() < 5) return h;
            // Byte 0 is the sample precision, then height comes before width: 08 04 38 07 80 gives
            // height 1080 and width 1920.
            const int height = static_cast<int>(be16(seg, 1)), width = static_cast<int>(be16(seg, 3));
            if (width == 0 || height == 0) return h;  // height given later (DNL): not for us
            h.format = PictureFormat::Jpeg;
            h.width = width;
            h.height = height;
            h.orientation = orientation;
            return h;
        }
        at += len;
    }
    return h;
}

PictureHeader probeWebp(Bytes b) {
    PictureHeader h;
    if (!tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WEBP") || !has(b, 12, 8)) return h;
    const size_t first = 12;
    const size_t firstLen = le32(b, first + 4);
    // Clipped to the bytes present, so a file cut short can still be sized if its first chunk's
    // header fields are there. The has test above keeps the subtraction from wrapping.
    Bytes data = b.subspan(first + 8, std::min(firstLen, b.size() - (first + 8)));
    int w = 0, hh = 0;
    bool extended = false;
    if (tagIs(b, first, "VP8 ")) {
        if (data.size() < 10 || data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) return h;
        // The size is in the low 14 bits; the top two hold a scaling hint and are masked off.
        w = static_cast<int>(le16(data, 6) & 0x3fff);
        hh = static_cast<int>(le16(data, 8) & 0x3fff);
    } else if (tagIs(b, first, "VP8L")) {
        if (data.size() < 5 || data[0] != 0x2f) return h;
        const uint32_t bits = le32(data, 1);
        // Width and height are packed as 14 bits each, stored less one: a field of 639 means 640
        // pixels.
        w = static_cast<int>((bits & 0x3fff) + 1);
        hh = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
    } else if (tagIs(b, first, "VP8X")) {
        if (data.size() < 10) return h;
        // Also stored less one, in 24 bits each, so the sum always fits an int.
        w = static_cast<int>(le24(data, 4) + 1);
        hh = static_cast<int>(le24(data, 7) + 1);
        extended = (data[0] & 0x08) != 0;  // carries an EXIF chunk
    } else {
        return h;
    }
    if (w <= 0 || hh <= 0) return h;
    h.format = PictureFormat::Webp;
    h.width = w;
    h.height = hh;
    if (extended) {
        size_t at = first;
        while (has(b, at, 8)) {
            const uint64_t len = le32(b, at + 4);
            if (tagIs(b, at, "EXIF")) {
                if (has(b, at + 8, len)) h.orientation = exifOrientation(b.subspan(at + 8, len));
                break;
            }
            // Chunks are padded to an even length that the length field leaves out: a 5-byte body
            // advances by 8 + 5 + 1 = 14.
            at += 8 + len + (len & 1);
        }
    }
    return h;
}

}  // namespace

// The first byte only selects a probe, which then checks the full signature; if it fails, no other
// format is tried. Empty input gives the default header, with format Unknown.
PictureHeader probePicture(std::span<const uint8_t> bytes) {
    if (has(bytes, 0, 1)) {
        if (bytes[0] == 0x89) return probePng(bytes);
        if (bytes[0] == 0xFF) return probeJpeg(bytes);
        if (bytes[0] == 'R') return probeWebp(bytes);
    }
    return {};
}

}  // namespace ak
