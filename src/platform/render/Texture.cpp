// Texture creation, decoding with stb_image, and the placeholder for pictures that fail to load.
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"

namespace ak {

namespace {
// Ids start at 1 and come from an atomic counter, so textures made on different threads still get
// distinct ones.
std::atomic<uint64_t> g_nextTextureId{1};

// Big enough for any picture of the game's own; a larger header is taken as a broken file.
constexpr int kMaxEdge = 8192;

// Clamps before scaling and adds 0.5 so the cast rounds to nearest: 0.5 gives 128, and 1.7 gives
// 255 instead of wrapping.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f);
}

// Zero and negative edges become 1, so the pixel buffer is never empty and getPixel has a valid
// range to clamp to.
int clampEdge(int v) {
    return std::clamp(v, 1, kMaxEdge);
}
}  // namespace

// The buffer is sized from the clamped members, not the arguments, so width_ and height_ must stay
// declared before pixels_ in the class. It starts as transparent black.
Texture::Texture(int width, int height, std::string name)
    : width_(clampEdge(width)),
      height_(clampEdge(height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0),
      name_(std::move(name)),
      id_(g_nextTextureId.fetch_add(1)) {}

std::shared_ptr<Texture> Texture::create(int width, int height, Color fill, std::string name) {
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < t->pixels_.size(); i += 4) std::memcpy(&t->pixels_[i], px, 4);
    return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const std::vector<uint8_t>& rgba,
                                             std::string name) {
    // The edges are checked before the multiplication, so negative values are never cast to size_t
    // and the constructor's clamp cannot change a size that passed.
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge ||
        rgba.size() != static_cast<size_t>(width) * height * 4) {
        log::warning("Texture '{}': {} bytes do not make {} x {} RGBA pixels; using the placeholder", name,
                     rgba.size(), width, height);
        return placeholder(std::move(name));
    }
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    t->pixels_ = rgba;
    return t;
}

std::shared_ptr<Texture> Texture::generate(int width, int height, const std::function<Color(int, int)>& fn,
                                           std::string name) {
    // The loops run over the texture's own size, which may differ from the arguments after
    // clamping. fn is called row by row from y = 0, the bottom row.
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x) t->setPixel(x, y, fn(x, y));
    return t;
}

std::shared_ptr<Texture> Texture::placeholder(std::string name) {
    auto t = std::make_shared<Texture>(64, 64, std::move(name));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 x 8 texels: (0, 0) gives 0 and is magenta, (8, 0) gives 1 and is black,
            // (8, 8) gives 2 and is magenta again.
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            t->setPixel(x, y, magenta ? Color(1, 0, 1, 1) : Color(0, 0, 0, 1));
        }
    t->filterMode = FilterMode::Point;
    t->markPlaceholder();
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warning("Texture '{}': file not found; using the placeholder", path);
        return placeholder(path);
    }
    // An empty file gives no bytes, which decode turns into the placeholder.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes.data(), bytes.size(), path);
}

std::shared_ptr<Texture> Texture::decode(const uint8_t* data, size_t size, std::string name) {
    // stb_image takes the length as an int, so a larger buffer has to be refused before the cast
    // below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log::warning("Texture '{}': no picture data; using the placeholder", name);
        return placeholder(std::move(name));
    }
    const int len = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    // Check the header first so a corrupt size never turns into a huge allocation.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp) || w <= 0 || h <= 0 || w > kMaxEdge ||
        h > kMaxEdge) {
        log::warning("Texture '{}': not a readable PNG or JPEG picture; using the placeholder", name);
        return placeholder(std::move(name));
    }
    // The final 4 asks for RGBA whatever the file holds; comp still reports the file's own channel
    // count, so the row size must not be taken from it.
    stbi_uc* decoded = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!decoded) {
        log::warning("Texture '{}': broken picture ({}); using the placeholder", name, stbi_failure_reason());
        return placeholder(std::move(name));
    }
    auto t = std::make_shared<Texture>(w, h, std::move(name));
    // Files store the top row first; keep the bottom row first like GL does.
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 4, row 0 is filled from decoded row 3 and row 3 from decoded row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&t->pixels_[y * row], decoded + static_cast<size_t>(h - 1 - y) * row, row);
    // The decoded buffer belongs to stb_image and is released here once its rows are copied.
    stbi_image_free(decoded);
    return t;
}

// Coordinates outside the picture read the nearest edge texel: x = 70 in a 64 wide texture reads
// column 63. setPixel ignores such coordinates instead.
Color Texture::getPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

// Replaces the whole picture at its current size; only the byte count is compared, so the caller
// must supply rows of width_ texels, bottom row first.
void Texture::setPixels(const std::vector<uint8_t>& rgba) {
    if (rgba.size() != pixels_.size()) {
        log::warning("Texture '{}': setPixels with {} bytes for {} x {}; ignored", name_, rgba.size(), width_,
                     height_);
        return;
    }
    pixels_ = rgba;
}

// Old contents are dropped, not scaled. The id stays the same, so the version is what tells the
// resized texture from its earlier state.
void Texture::reinitialize(int width, int height) {
    width_ = clampEdge(width);
    height_ = clampEdge(height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    ++version_;
}

// A depth of 1 to 16 gives 16 and anything above gives 24, so 32 also ends as 24.
RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : Texture(width, height, std::move(name)), depthBits_(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)) {
    mipmaps = false;
    wrapMode = WrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, int depthBits, std::string name) {
    return std::make_shared<RenderTexture>(width, height, depthBits, std::move(name));
}

void RenderTexture::resize(int width, int height) {
    // An unchanged size returns early, which keeps the contents and the version.
    if (width == width_ && height == height_) return;
    reinitialize(width, height);
}

// Leaves version_ alone, unlike reinitialize, since these pixels came from the GPU. Data of
// another size, such as one read before a resize, is dropped without a log line.
void RenderTexture::setReadBack(std::vector<uint8_t> rgba) {
    if (rgba.size() == pixels_.size()) pixels_ = std::move(rgba);
}

}  // namespace ak
