/*
 * Hands tightly packed RGBA pixels to stb_image_write, after refusing empty sizes and a null
 * buffer.
 */
#include "platform/render/PngFile.h"

#include <stb_image_write.h>

namespace ak {

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace ak
