// The player's pictures on arbitrary bytes: the header probe and the SDL2_image decode behind it.
// A decoded picture must hold exactly the pixels it claims, inside the limits asked for.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/device/PictureFile.h"

using namespace ak;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const PictureHeader header = probePicture(bytes);
    if (header.format != PictureFormat::Unknown) AK_FUZZ_CHECK(header.width > 0 && header.height > 0);
    const int orientation = static_cast<int>(header.orientation);
    AK_FUZZ_CHECK(orientation >= 1 && orientation <= 8);

    PictureLimits limits;
    // The game's thumbnails; small results keep the run fast without hiding any decoder path.
    limits.maxSide = 64;
    limits.maxSourcePixels = 4'000'000;
    const Picture p = decodePictureBytes(bytes, limits);
    if (p.ok()) {
        AK_FUZZ_CHECK(header.format != PictureFormat::Unknown);
        AK_FUZZ_CHECK(p.width > 0 && p.height > 0);
        AK_FUZZ_CHECK(p.width <= limits.maxSide && p.height <= limits.maxSide);
        AK_FUZZ_CHECK(p.rgba.size() == size_t(p.width) * size_t(p.height) * 4);
        volatile unsigned sum = 0;  // every byte is read, so a short buffer shows
        for (uint8_t v : p.rgba) sum = sum + v;
    } else {
        AK_FUZZ_CHECK(p.rgba.empty() && p.width == 0 && p.height == 0);
    }
    return 0;
}
