// PNG output for the content tests.
#include "PictureFiles.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

namespace ak::content::testing {

// Writes a texture's RGBA bytes as a PNG in the test output folder. savePng asks pictureFolder for
// the path, which makes any folder still lacking.
std::string pictureFolder() {
    const std::filesystem::path dir = std::filesystem::path(AK_BINARY_DIR) / "test_output" / "content";
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool savePng(const Texture& texture, const std::string& fileName) {
    const int w = texture.width(), h = texture.height();
    const std::vector<uint8_t>& src = texture.pixels();
    std::vector<uint8_t> flipped(src.size());
    // Texture rows run bottom first, so with h = 4 file row 0 takes texture row 3.
    for (int y = 0; y < h; ++y)
        std::copy_n(src.begin() + static_cast<size_t>(h - 1 - y) * w * 4, w * 4,
                    flipped.begin() + static_cast<size_t>(y) * w * 4);
    std::string name = fileName;
    // A slash would name a subfolder that was not created.
    for (char& ch : name)
        if (ch == '/') ch = '_';
    const std::string path = pictureFolder() + "/" + name + ".png";
    return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) != 0;
}

}  // namespace ak::content::testing
