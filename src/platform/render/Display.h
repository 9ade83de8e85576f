// Where frames go: a resizable SDL window with a GL 3.3 context, an off-screen EGL context on the
// software rasteriser (headless screenshots), or nothing at all (headless, no GL needed).
// The executable makes one, polls its events each frame and presents after the World's frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace ak {

struct DisplayOptions {
    bool headless = false;  // no window; with a screenshot path, render off-screen through EGL
    int width = 1280;       // pixels
    int height = 720;
    std::string title = "antarkota";
    std::string screenshotPath;  // PNG of the last frame, written when the display is destroyed
    bool vsync = true;
    bool gles = false;        // ask for GLES 3 instead of desktop GL 3.3 core (the phone's path)
    bool offscreen = false;   // draw off-screen through EGL even without a screenshot (tests, benchmarks)
    bool fullscreen = false;  // the desktop's own mode, no mode switch
};

enum class DisplayKind { Null, Offscreen, Window };

class GlContext;

class Display {
public:
    // Never fails: a window that cannot open falls back to off-screen, and off-screen without EGL
    // to drawing nothing, each with a log line.
    static std::unique_ptr<Display> create(const DisplayOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    DisplayKind kind() const { return kind_; }
    bool hasGL() const { return context_ != nullptr; }
    bool isGles() const;
    const DisplayOptions& options() const { return options_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Dots per inch of the screen the window is on (the diagonal figure SDL reports); 96 without
    // a window or when the system does not say.
    float dpi() const;

    // Handles window events itself (resize, focus, minimise, close, context reset) and hands every
    // event, those included, to fn. False once the user asked to quit.
    bool pollEvents(const std::function<void(const SDL_Event&)>& fn = {});
    // Queued for the next pollEvents as if the system had sent it (tests, headless scripting).
    void injectEvent(const SDL_Event& e);
    // Shows the frame (a window swaps its buffers; off-screen keeps it for the screenshot).
    void present();
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Active means focused and not minimised; the RenderSystem pauses the game clock otherwise.
    bool active() const { return focused_ && !minimized_; }
    bool minimized() const { return minimized_; }
    // Listeners return an id for removeListener.
    int addResizeListener(std::function<void(int width, int height)> fn);
    int addActiveListener(std::function<void(bool active)> fn);
    // Sees every event pollEvents delivers, after the display handled it (debug buttons).
    int addEventListener(std::function<void(const SDL_Event&)> fn);
    // Called once when the display is destroyed, while its context still exists, so users
    // (the renderer) can let go of their GL objects whichever of them goes first.
    int addCloseListener(std::function<void()> fn);
    void removeListener(int id);
    // Off-screen and null displays change size only when told to.
    void resize(int width, int height);

    // Fullscreen at the desktop's resolution, or back to the window. Without a window only the
    // choice is kept, so a headless run answers as a window would.
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // The window's icon: RGBA8, size x size, top row first. Ignored without a window.
    void setIcon(const std::vector<uint8_t>& rgba, int size);

    // Drops the GL context and makes a new one (what a phone does after the app was in the
    // background). The renderer notices the new generation and re-uploads from CPU copies.
    bool recreateContext();
    uint64_t contextGeneration() const { return generation_; }

    // Waits until the GPU (or the software rasteriser) has finished everything asked of it.
    void finish();
    // The last frame drawn to the screen, RGBA8, bottom row first; false without GL.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // The last frame as a PNG file; false (and a log line) without GL or when the file fails.
    bool saveFrame(const std::string& path) const;
    // Saves the screenshot if one was asked for and releases the window and context.
    void destroy();

    // For the renderer: the context, current on this thread.
    GlContext* glContext() const;
    uint64_t framesPresented() const { return presented_; }

private:
    Display() = default;
    void handle(const SDL_Event& e);
    void setSize(int width, int height);
    void setActive(bool focused, bool minimized);

    DisplayOptions options_;
    DisplayKind kind_ = DisplayKind::Null;
    std::unique_ptr<GlContext> context_;
    void* window_ = nullptr;  // SDL_Window
    bool sdlVideo_ = false;
    int width_ = 0, height_ = 0;
    bool focused_ = true, minimized_ = false, quit_ = false, fullscreen_ = false;
    uint64_t generation_ = 0;
    uint64_t presented_ = 0;
    std::vector<std::unique_ptr<SDL_Event>> injected_;
    struct Listener {
        int id;
        std::function<void(int, int)> resize;
        std::function<void(bool)> active;
        std::function<void(const SDL_Event&)> event;
        std::function<void()> close;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace ak
