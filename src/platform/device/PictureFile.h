// Pictures from outside the game (the player's gallery): untrusted files, so the header is read
// and bounded first, the pixels are decoded with SDL2_image (PNG, JPEG, WebP only) and the result
// is scaled down to a size a texture can take. Failures give a log line and a plain placeholder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"

namespace ak {

enum class PictureFormat { Unknown, Png, Jpeg, Webp };
const char* pictureFormatName(PictureFormat f);

// The way a camera says its picture should be turned to stand upright (the EXIF orientation
// tag, 1 to 8). The pixels are never turned: the orientation is reported beside them.
enum class PictureOrientation {
    Normal = 1,
    MirrorHorizontal,
    Rotate180,
    MirrorVertical,
    MirrorHorizontalRotate270,
    Rotate90,
    MirrorHorizontalRotate90,
    Rotate270,
};
const char* pictureOrientationName(PictureOrientation o);

// What the first bytes of a file say, read without decoding any pixel.
struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;  // Unknown: not a PNG, JPEG or WebP we can size
    int width = 0;
    int height = 0;
    PictureOrientation orientation = PictureOrientation::Normal;  // Normal when nothing says otherwise
};
// Never reads past the bytes given; a header cut short or out of range gives Unknown.
PictureHeader probePicture(std::span<const uint8_t> bytes);

struct PictureLimits {
    uintmax_t maxFileBytes = uintmax_t(64) << 20;
    int maxSourceSide = 20000;             // pixels, either side, before scaling down
    int64_t maxSourcePixels = 50'000'000;  // a 50-megapixel photo decodes in about 350 MB
    int maxSide = 2048;                    // the result's longer side at most
};

// Decoded pixels: RGBA8, bottom row first (the way Texture keeps them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    PictureHeader header;  // of the file, before scaling
    std::string error;     // why there are no pixels; empty on success
    bool ok() const { return error.empty(); }
};

// Safe to call from any thread. A path that is not a regular file (a folder, a device, a pipe)
// is refused without being opened for reading.
Picture decodePictureFile(const std::filesystem::path& path, const PictureLimits& limits = {});
Picture decodePictureBytes(std::span<const uint8_t> bytes, const PictureLimits& limits = {});

// Main thread: the picture as a texture named by its path, or (with a log line) a plain
// placeholder, white so a surface painted with it keeps its own colour.
TexturePtr textureFromPicture(Picture picture, const std::string& name);
TexturePtr loadPictureTexture(const std::filesystem::path& path, const PictureLimits& limits = {});
TexturePtr picturePlaceholder(const std::string& name);

// A local-file request as the game spells it: "file://" followed by the path as it is (no
// percent decoding: the game builds the link by joining the two). Any other link is refused.
TexturePtr requestLocalPicture(std::string_view url, const PictureLimits& limits = {});

}  // namespace ak
