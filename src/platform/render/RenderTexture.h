// A texture that cameras draw into (mirrors, the minimap, the screenshot): a colour and a depth
// buffer on the GPU; its CPU pixels are filled only when read back through the RenderSystem.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace ak {

class RenderTexture : public Texture {
public:
    // depthBits 0, 16 or 24; other values round up to the next of these.
    RenderTexture(int width, int height, int depthBits = 24, std::string name = {});
    static std::shared_ptr<RenderTexture> create(int width, int height, int depthBits = 24,
                                                 std::string name = {});

    bool isRenderTexture() const override { return true; }
    int depthBits() const { return depthBits_; }
    // Remakes the buffers at the next draw; the contents are lost.
    void resize(int width, int height);
    // How many times a camera drew into it; counted headless too, so game logic can be tested.
    uint64_t renderCount() const { return renderCount_; }
    void markRendered() { ++renderCount_; }
    // Marks the CPU copy as read back from the GPU (the GPU copy is not re-uploaded from it).
    void setReadBack(std::vector<uint8_t> rgba);

    bool isPowerOfTwo = false;

private:
    int depthBits_;
    uint64_t renderCount_ = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace ak
