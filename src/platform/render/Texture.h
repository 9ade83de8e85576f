// A picture the renderer samples: RGBA8 pixels kept on the CPU side (so a lost GL context can be
// refilled and headless runs still know sizes and colours), copied to the GPU lazily on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// Rows run bottom to top: pixel (0, 0) is the bottom-left corner and uv (0, 0) samples it, the
// same way render textures come out of GL. Files are flipped on load to match.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(int width, int height, std::string name = {});
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture of one colour.
    static std::shared_ptr<Texture> create(int width, int height, Color fill = Color::white(),
                                           std::string name = {});
    // Pixels as RGBA8, width * height * 4 bytes, bottom row first. A wrong size gives the
    // placeholder and a log line.
    static std::shared_ptr<Texture> fromPixels(int width, int height, const std::vector<uint8_t>& rgba,
                                               std::string name = {});
    // Each pixel from a function of its coordinates (x right, y up).
    static std::shared_ptr<Texture> generate(int width, int height,
                                             const std::function<Color(int x, int y)>& fn,
                                             std::string name = {});
    // A PNG or JPEG of the game's own, from a file or from its bytes in memory. A missing or broken
    // picture logs a line and gives the magenta checker placeholder (never null).
    static std::shared_ptr<Texture> load(const std::string& path);
    static std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, std::string name);
    // A fresh 64 x 64 magenta and black checker, marked as a placeholder.
    static std::shared_ptr<Texture> placeholder(std::string name = "placeholder");

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool isPlaceholder() const { return placeholder_; }
    virtual bool isRenderTexture() const { return false; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Color getPixel(int x, int y) const;
    // Writes go to the CPU copy; apply() sends them to the GPU at the next draw.
    void setPixel(int x, int y, const Color& c);
    void setPixels(const std::vector<uint8_t>& rgba);
    void apply() { ++version_; }
    // Resizes and clears to transparent black.
    void reinitialize(int width, int height);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    // A process-unique id and a counter bumped whenever the GPU copy is out of date.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

protected:
    void markPlaceholder() { placeholder_ = true; }
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;

private:
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    bool placeholder_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ak
