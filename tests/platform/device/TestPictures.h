// Pictures made for tests: PNG and JPEG bytes from a colour function (stb_image_write), files in
// a folder of their own that goes away with the test.
#pragma once

#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace ak::test {

using Rgba = std::array<uint8_t, 4>;
// x right, y down: the way files store rows.
using PixelFn = std::function<Rgba(int x, int y)>;

// Builds small picture files in memory and saves them for the decoder tests. A colour function is
// sampled into packed RGBA rows, top row first, and stb_image_write encodes that buffer, handing
// its output to appendBytes. An orientation block from exifBlock can then be spliced into finished
// JPEG or PNG bytes, and the result is written to disk, usually inside a TempFolder.
inline std::vector<uint8_t> pixelsOf(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = fn(x, y);
            // With w = 64, pixel (2, 1) starts at byte (64 + 2) * 4 = 264. Widening y to size_t
            // first keeps the product out of int range limits.
            std::copy(c.begin(), c.end(), px.begin() + (size_t(y) * w + x) * 4);
        }
    return px;
}

// The encoder may deliver a picture in several pieces, so each call adds to the end; context must
// be the address of the output vector.
inline void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

inline std::vector<uint8_t> pngBytes(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> px = pixelsOf(w, h, fn);
    stbi_write_png_to_func(appendBytes, &out, w, h, 4, px.data(), w * 4);
    return out;
}

inline std::vector<uint8_t> jpegBytes(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> px = pixelsOf(w, h, fn);
    // 100 is the highest quality, which keeps colour drift small; JPEG has no alpha, so that
    // channel is lost.
    stbi_write_jpg_to_func(appendBytes, &out, w, h, 4, px.data(), 100);
    return out;
}

inline std::vector<uint8_t> bmpBytes(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> px = pixelsOf(w, h, fn);
    stbi_write_bmp_to_func(appendBytes, &out, w, h, 4, px.data());
    return out;
}

// Red top-left, green top-right, blue bottom-left, white bottom-right.
inline Rgba quadrants(int x, int y, int w, int h) {
    // For odd sizes the middle column and row count as right and bottom: w = 5 gives columns 0-1
    // left and 2-4 right.
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!bottom) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
    return right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
}
inline PixelFn quadrantsOf(int w, int h) {
    // The size is captured by value, so the function stays valid after quadrantsOf returns.
    return [w, h](int x, int y) { return quadrants(x, y, w, h); };
}

// An EXIF block holding only the orientation tag.
inline std::vector<uint8_t> exifBlock(uint16_t orientation, bool bigEndian) {
    std::vector<uint8_t> t;
    auto u16 = [&](uint16_t v) {
        if (bigEndian)
            t.insert(t.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            t.insert(t.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    // Both the halves and the bytes inside them follow the chosen order: 8 becomes 0 0 0 8 or 8 0
    // 0 0.
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(uint16_t(v >> 16));
            u16(uint16_t(v));
        } else {
            u16(uint16_t(v));
            u16(uint16_t(v >> 16));
        }
    };
    t.insert(t.end(),
             bigEndian ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
    u16(42);
    // The directory offset counts from the byte-order mark: 2 + 2 + 4 = 8, so the entry count
    // follows directly.
    u32(8);
    u16(1);  // one entry
    // Orientation tag, type 3 (16-bit), one value.
    u16(0x0112);
    u16(3);
    u32(1);
    u16(orientation);
    // Fills the four-byte value field, since the 16-bit value sits in its first half in either
    // byte order.
    u16(0);
    u32(0);  // no next block
    return t;
}

inline std::vector<uint8_t> withJpegExif(std::vector<uint8_t> jpeg, uint16_t orientation) {
    std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<uint8_t> tiff = exifBlock(orientation, true);
    body.insert(body.end(), tiff.begin(), tiff.end());
    // The segment length includes its own two bytes but not the FF E1 marker: 6 + 26 + 2 = 34.
    const size_t len = body.size() + 2;
    std::vector<uint8_t> seg = {0xFF, 0xE1, uint8_t(len >> 8), uint8_t(len)};
    seg.insert(seg.end(), body.begin(), body.end());
    // Offset 2 is just past the start-of-image marker, which must stay first.
    jpeg.insert(jpeg.begin() + 2, seg.begin(), seg.end());
    return jpeg;
}

// An eXIf chunk just after IHDR (the CRC is not checked by the probe, and libpng only warns).
inline std::vector<uint8_t> withPngExif(std::vector<uint8_t> png, uint16_t orientation) {
    const std::vector<uint8_t> tiff = exifBlock(orientation, false);
    const uint32_t n = static_cast<uint32_t>(tiff.size());
    // The length, always big-endian in PNG, covers the 26 data bytes only, not the type or the
    // CRC.
    std::vector<uint8_t> chunk = {
        uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 'e', 'X', 'I', 'f'};
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    chunk.insert(chunk.end(), {0, 0, 0, 0});
    // 33 is the 8-byte signature plus the 25-byte IHDR chunk (4 + 4 + 13 + 4).
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk when the
    // call returns.
    std::ofstream(path) << text;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name) {
        // The process id keeps parallel test processes apart; within one process, two live folders
        // of the same name would share a path and the second would empty the first.
        path = std::filesystem::temp_directory_path() / ("ak_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path, ec);
    }
    // A copy would delete the same folder when it went away, while the other was still using it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path operator/(const std::string& file) const { return path / file; }
};

}  // namespace ak::test
