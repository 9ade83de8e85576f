// A current GL context and the framebuffer that stands for the screen. Every frame is drawn into
// an own framebuffer object, so off-screen and windowed runs share one path and the last frame
// can always be read back; a window gets it blitted before the swap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace ak {

class GlContext {
public:
    virtual ~GlContext();
    bool gles() const { return gles_; }
    // Several displays may live in one process (tests, tools): each use makes its own current.
    virtual void makeCurrent() = 0;
    // The framebuffer to draw the screen into, sized to width x height.
    uint32_t screenFramebuffer(int width, int height);
    int screenWidth() const { return fboWidth_; }
    int screenHeight() const { return fboHeight_; }
    // Copies the screen framebuffer to the window's and swaps (windows only).
    virtual void present() {}
    bool readScreen(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // Surfaceless EGL on Mesa; null (with a log line) when EGL or the context is missing.
    static std::unique_ptr<GlContext> createOffscreen(bool gles);
    // A context on an SDL window; null (with a log line) on failure.
    static std::unique_ptr<GlContext> createForWindow(SDL_Window* window, bool gles, bool vsync);

protected:
    void releaseScreen();
    bool gles_ = false;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    int fboWidth_ = 0, fboHeight_ = 0;
};

}  // namespace ak
