// Decoding the player's pictures with SDL2_image (libpng, libjpeg-turbo, libwebp), after the
// header has been checked against the limits, then scaling down with an area average.
#include "platform/device/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

namespace ak {

namespace {

// A texture that takes its pixels by move (pictures are up to 16 MB), and a plain placeholder.
class PictureTexture : public Texture {
public:
    PictureTexture(int w, int h, std::vector<uint8_t> rgba, std::string name)
        : Texture(1, 1, std::move(name)) {
        width_ = w;
        height_ = h;
        pixels_ = std::move(rgba);
    }
    explicit PictureTexture(std::string name) : Texture(8, 8, std::move(name)) {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t(255));
        markPlaceholder();
    }
};

void initDecoders() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int want = IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP;
        const int got = IMG_Init(want);
        if ((got & want) != want) log::warning("Pictures: some decoders are missing ({})", IMG_GetError());
    });
}

Picture failed(std::string why, PictureHeader header = {}) {
    Picture p;
    p.header = header;
    p.error = std::move(why);
    return p;
}

// Area average of a w x h RGBA picture (rows top first, `pitch` bytes apart) into dw x dh, rows
// bottom first. Colour is weighted by alpha so transparent pixels leave no dark fringe.
std::vector<uint8_t> resample(const uint8_t* src, int w, int h, int pitch, int dw, int dh) {
    std::vector<uint8_t> out(size_t(dw) * dh * 4);
    std::vector<uint64_t> acc(size_t(dw) * 4);
    std::vector<uint32_t> xStart(dw + 1);
    for (int x = 0; x <= dw; ++x) xStart[x] = static_cast<uint32_t>(int64_t(x) * w / dw);
    for (int dy = 0; dy < dh; ++dy) {
        const int y0 = static_cast<int>(int64_t(dy) * h / dh);
        const int y1 = std::max(y0 + 1, static_cast<int>(int64_t(dy + 1) * h / dh));
        std::fill(acc.begin(), acc.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = src + size_t(y) * pitch;
            for (int dx = 0; dx < dw; ++dx) {
                const uint32_t x0 = xStart[dx], x1 = std::max(x0 + 1, xStart[dx + 1]);
                uint64_t* a = &acc[size_t(dx) * 4];
                for (uint32_t x = x0; x < x1; ++x) {
                    const uint8_t* p = row + size_t(x) * 4;
                    a[0] += uint64_t(p[0]) * p[3];
                    a[1] += uint64_t(p[1]) * p[3];
                    a[2] += uint64_t(p[2]) * p[3];
                    a[3] += p[3];
                }
            }
        }
        uint8_t* o = &out[size_t(dh - 1 - dy) * dw * 4];
        for (int dx = 0; dx < dw; ++dx) {
            const uint64_t n = uint64_t(y1 - y0) * std::max<uint32_t>(1, xStart[dx + 1] - xStart[dx]);
            const uint64_t* a = &acc[size_t(dx) * 4];
            for (int c = 0; c < 3; ++c)
                o[dx * 4 + c] = a[3] ? static_cast<uint8_t>((a[c] + a[3] / 2) / a[3]) : 0;
            o[dx * 4 + 3] = static_cast<uint8_t>((a[3] + n / 2) / n);
        }
    }
    return out;
}

// libpng trusts a chunk's length and reads an oversized eXIf chunk a byte at a time, so a
// 70-byte file claiming a 1 GB chunk kept the decoder busy for minutes; and SDL2_image hands
// libpng no end of file, so a file cut short mid-chunk had it read warnings from stale bytes
// forever. A sound PNG is a walk of whole chunks up to IEND: anything else is damaged.
bool pngChunksFit(std::span<const uint8_t> b) {
    size_t at = 8;  // past the signature
    while (b.size() - at >= 12) {
        const uint64_t len =
            (uint64_t(b[at]) << 24) | (uint64_t(b[at + 1]) << 16) | (uint64_t(b[at + 2]) << 8) | b[at + 3];
        if (len > b.size() - at - 12) return false;
        if (std::equal(b.begin() + at + 4, b.begin() + at + 8, "IEND")) return true;
        at += 12 + len;
    }
    return false;
}

// The renderer's largest texture side.
constexpr int kLargestTexture = 8192;

// The one decoder of the header's format. IMG_LoadTyped_RW tries every format SDL2_image knows
// first and uses the type only for formats without a signature: a WebP file holding "<svg" went
// to the SVG parser (which also leaked).
SDL_Surface* decodeAs(PictureFormat f, SDL_RWops* rw) {
    switch (f) {
        case PictureFormat::Png:
            return IMG_LoadPNG_RW(rw);
        case PictureFormat::Jpeg:
            return IMG_LoadJPG_RW(rw);
        case PictureFormat::Webp:
            return IMG_LoadWEBP_RW(rw);
        case PictureFormat::Unknown:
            break;
    }
    return nullptr;
}

}  // namespace

Picture decodePictureBytes(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    const PictureHeader header = probePicture(bytes);
    if (header.format == PictureFormat::Unknown) return failed("not a PNG, JPEG or WebP picture");
    if (header.width > limits.maxSourceSide || header.height > limits.maxSourceSide ||
        int64_t(header.width) * header.height > limits.maxSourcePixels)
        return failed(
            fmt::format("{} x {} pixels is too large (at most {} a side, {} megapixels)", header.width,
                        header.height, limits.maxSourceSide, limits.maxSourcePixels / 1000000),
            header);
    if (bytes.size() > size_t(INT32_MAX)) return failed("too many bytes", header);
    if (header.format == PictureFormat::Png && !pngChunksFit(bytes))
        return failed("damaged PNG picture: cut short, or a chunk runs past the end of the file", header);
    initDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return failed(std::string("cannot read the bytes: ") + SDL_GetError(), header);
    // A file is only ever decoded as what its header says it is.
    SDL_Surface* decoded = decodeAs(header.format, rw);
    SDL_RWclose(rw);
    if (!decoded)
        return failed(fmt::format("damaged {} picture: {}", pictureFormatName(header.format), IMG_GetError()),
                      header);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return failed(std::string("cannot convert the pixels: ") + SDL_GetError(), header);

    Picture out;
    out.header = header;
    const int w = rgba->w, h = rgba->h;
    // The decoder's size wins over the header's, but it must still fit the limits.
    if (w <= 0 || h <= 0 || w > limits.maxSourceSide || h > limits.maxSourceSide ||
        int64_t(w) * h > limits.maxSourcePixels) {
        SDL_FreeSurface(rgba);
        return failed(fmt::format("decoded to {} x {} pixels", w, h), header);
    }
    const int maxSide = std::clamp(limits.maxSide, 1, kLargestTexture);
    int dw = w, dh = h;
    if (w > maxSide || h > maxSide) {
        const double s = double(maxSide) / std::max(w, h);
        dw = std::clamp(static_cast<int>(w * s + 0.5), 1, maxSide);
        dh = std::clamp(static_cast<int>(h * s + 0.5), 1, maxSide);
    }
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    if (dw == w && dh == h) {
        out.rgba.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::copy_n(px + size_t(y) * rgba->pitch, size_t(w) * 4,
                        out.rgba.begin() + size_t(h - 1 - y) * w * 4);
    } else {
        out.rgba = resample(px, w, h, rgba->pitch, dw, dh);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out.width = dw;
    out.height = dh;
    return out;
}

Picture decodePictureFile(const std::filesystem::path& path, const PictureLimits& limits) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return failed("no such file");
    if (!std::filesystem::is_regular_file(status)) return failed("not a regular file");
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return failed("cannot read its size: " + ec.message());
    if (size > limits.maxFileBytes)
        return failed(
            fmt::format("{} bytes is more than the {} a picture may have", size, limits.maxFileBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed("cannot be opened");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return decodePictureBytes(bytes, limits);
}

TexturePtr picturePlaceholder(const std::string& name) {
    return std::make_shared<PictureTexture>(name);
}

TexturePtr textureFromPicture(Picture picture, const std::string& name) {
    if (!picture.ok()) {
        log::warning("Picture \"{}\": {}; using a plain placeholder", name, picture.error);
        return picturePlaceholder(name);
    }
    return std::make_shared<PictureTexture>(picture.width, picture.height, std::move(picture.rgba), name);
}

TexturePtr loadPictureTexture(const std::filesystem::path& path, const PictureLimits& limits) {
    return textureFromPicture(decodePictureFile(path, limits), path.string());
}

TexturePtr requestLocalPicture(std::string_view url, const PictureLimits& limits) {
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) {
        log::warning("Picture \"{}\": only local files (file://) are read; using a plain placeholder", url);
        return picturePlaceholder(std::string(url));
    }
    const std::string path(url.substr(scheme.size()));
    if (path.empty()) {
        log::warning("Picture request \"{}\" names no file; using a plain placeholder", url);
        return picturePlaceholder(path);
    }
    return loadPictureTexture(path, limits);
}

}  // namespace ak
