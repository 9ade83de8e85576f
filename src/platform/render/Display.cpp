// Window, off-screen and null displays: creation with fallbacks, window events, presenting and
// saving the last frame.
#include "platform/render/Display.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/PngFile.h"
#include "platform/render/gl/GlContext.h"

namespace ak {

namespace {
// Picks the best drawing target it can get (a window, an off-screen GL context or none) and keeps
// the size, focus, quit flag and context that go with it. Injected and SDL events pass through
// handle() first, which updates that state and tells the resize and active listeners, and then
// reach the event listeners and the caller. Drawing code fetches the context through glContext()
// and ends a frame with present(), whose count decides whether destroy() has a screenshot to save.
SDL_Window* asWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}
}  // namespace

// Tries the window, then off-screen, then settles for no context, so the caller gets a display
// whichever step fails. With headless set and neither offscreen nor a screenshot path, both
// attempts are skipped and the kind stays Null.
std::unique_ptr<Display> Display::create(const DisplayOptions& options) {
    std::unique_ptr<Display> d(new Display());
    d->options_ = options;
    d->width_ = std::max(1, options.width);
    d->height_ = std::max(1, options.height);

    if (!options.headless && !options.offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::warning("Display: no video ({}); rendering off-screen instead", SDL_GetError());
        } else {
            // Set before the window is tried, so destroy() gives the subsystem back even when the
            // window or its context fails.
            d->sdlVideo_ = true;
            // SDL reads these attributes when it creates the window and its context, so they have
            // to be set before SDL_CreateWindow.
            if (options.gles) {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            } else {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            }
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_Window* w = SDL_CreateWindow(
                options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d->width_, d->height_,
                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!w) {
                log::warning("Display: cannot open a window ({}); rendering off-screen instead",
                             SDL_GetError());
            } else {
                d->window_ = w;
                // Needs window_ set first: without it setFullscreen() would only record the
                // choice.
                d->setFullscreen(options.fullscreen);
                d->context_ = GlContext::createForWindow(w, options.gles, options.vsync);
                if (d->context_) {
                    d->kind_ = DisplayKind::Window;
                    int dw = 0, dh = 0;
                    // From here the size is in drawable pixels, not window points: a 1280 x 720
                    // window on a 2x screen gives 2560 x 1440.
                    SDL_GL_GetDrawableSize(w, &dw, &dh);
                    d->setSize(dw, dh);
                } else {
                    SDL_DestroyWindow(w);
                    d->window_ = nullptr;
                    log::warning("Display: no GL context on the window; rendering off-screen instead");
                }
            }
        }
    }
    // Headless runs draw only when a screenshot is asked for.
    if (!d->context_ && (!options.headless || options.offscreen || !options.screenshotPath.empty())) {
        d->context_ = GlContext::createOffscreen(options.gles);
        if (d->context_) {
            d->kind_ = DisplayKind::Offscreen;
        } else {
            log::warning("Display: no GL available; nothing will be drawn");
        }
    }
    if (!d->window_) d->fullscreen_ = options.fullscreen;
    if (d->context_) {
        // Generation 0 means no context was ever made; recreateContext() counts up from 1.
        d->generation_ = 1;
        log::message("Display: {} {} x {}, {}", d->kind_ == DisplayKind::Window ? "window" : "off-screen",
                     d->width_, d->height_, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    return d;
}

Display::~Display() {
    destroy();
}

// The order matters: the screenshot needs the context, close listeners run while it still exists,
// the context goes before its window, and the window before the video subsystem. Each step clears
// what it used, so the destructor's call after an explicit destroy() finds nothing left to do.
void Display::destroy() {
    if (context_ && !options_.screenshotPath.empty()) {
        if (presented_ > 0) {
            if (saveFrame(options_.screenshotPath))
                log::message("Screenshot saved to {}", options_.screenshotPath);
        } else {
            log::warning("Screenshot {}: no frame was drawn", options_.screenshotPath);
        }
        options_.screenshotPath.clear();
    }
    // Moved out first, so a close callback that calls removeListener() edits the emptied member
    // and not the list being walked.
    auto closing = std::move(listeners_);
    listeners_.clear();
    for (auto& l : closing)
        if (l.close) l.close();
    context_.reset();
    if (window_) {
        SDL_DestroyWindow(asWindow(window_));
        window_ = nullptr;
    }
    if (sdlVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideo_ = false;
    }
    injected_.clear();
}

// Answers for the context actually made: false without one, even if the options asked for GLES.
bool Display::isGles() const {
    return context_ && context_->gles();
}

// handle() runs first, so listeners and fn already see the new size and focus. A quit event does
// not cut the loop short; the rest of the queue is delivered before false is returned.
bool Display::pollEvents(const std::function<void(const SDL_Event&)>& fn) {
    auto deliver = [&](const SDL_Event& e) {
        handle(e);
        for (auto& l : listeners_)
            if (l.event) l.event(e);
        if (fn) fn(e);
    };
    // Injected events first: they stand for what happened before this poll.
    std::vector<std::unique_ptr<SDL_Event>> queued;
    // Swapped out so that an event injected during delivery waits for the next poll instead of
    // growing the vector under the loop.
    queued.swap(injected_);
    for (auto& e : queued) deliver(*e);
    // Without a window SDL's queue still carries the controllers and sensors.
    if (sdlVideo_ || SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) deliver(e);
    }
    return !quit_;
}

void Display::injectEvent(const SDL_Event& e) {
    injected_.push_back(std::make_unique<SDL_Event>(e));
}

void Display::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one change; setSize() drops the second because the
                // size already matches.
                case SDL_WINDOWEVENT_RESIZED: {
                    int w = e.window.data1, h = e.window.data2;
                    // High-density screens: the drawable is larger than the window's points.
                    if (window_) SDL_GL_GetDrawableSize(asWindow(window_), &w, &h);
                    setSize(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Focus and minimised are separate flags: each window event changes one and
                    // passes the other through. A window that loses focus and is then minimised
                    // reports inactive once, and restoring it without focus leaves it inactive.
                    setActive(false, minimized_);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setActive(true, minimized_);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    setActive(focused_, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    setActive(focused_, false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setActive(false, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setActive(true, false);
            break;
        case SDL_RENDER_DEVICE_RESET:
            recreateContext();
            break;
        default:
            break;
    }
}

// Listeners hear only real changes, judged after clamping: 0 x 0 on a 1 x 1 display is no change.
// Both members are updated before the first callback, so width() and height() agree with its
// arguments.
void Display::setSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    for (auto& l : listeners_)
        if (l.resize) l.resize(width_, height_);
}

// Sets the size at once instead of waiting for SDL's event; if that event brings the same size,
// setSize() ignores it.
void Display::resize(int width, int height) {
    if (window_) SDL_SetWindowSize(asWindow(window_), width, height);
    setSize(width, height);
}

// When SDL refuses the switch, fullscreen_ keeps its old value, so fullscreen() goes on describing
// the mode the window is really in.
void Display::setFullscreen(bool on) {
    if (window_) {
        if (SDL_SetWindowFullscreen(asWindow(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log::warning("Display: cannot switch {} fullscreen ({})", on ? "to" : "from", SDL_GetError());
            return;
        }
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(asWindow(window_), &dw, &dh);
        setSize(dw, dh);
    }
    if (on != fullscreen_) log::message("Display: {}", on ? "fullscreen" : "windowed");
    fullscreen_ = on;
}

// A buffer that is too short is ignored: size 32 needs 32 x 32 x 4 = 4096 bytes. The surface
// borrows the caller's pixels without copying them, so it must be freed before rgba can go away.
void Display::setIcon(const std::vector<uint8_t>& rgba, int size) {
    if (!window_ || size <= 0 || rgba.size() < static_cast<size_t>(size) * size * 4) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                        size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(asWindow(window_), s);
    SDL_FreeSurface(s);
}

// Compares active() before and after, so listeners are told only when the combined answer flips,
// not at each change of one flag.
void Display::setActive(bool focused, bool minimized) {
    const bool was = active();
    focused_ = focused;
    minimized_ = minimized;
    if (active() == was) return;
    // Copied: a listener may add or remove listeners.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.active) l.active(active());
}

// All four kinds of listener share one list and one id counter, starting at 1. Each entry fills a
// single callback slot in the order resize, active, event, close, and the loops skip empty slots.
int Display::addResizeListener(std::function<void(int, int)> fn) {
    listeners_.push_back({nextListener_, std::move(fn), {}, {}, {}});
    return nextListener_++;
}

int Display::addActiveListener(std::function<void(bool)> fn) {
    listeners_.push_back({nextListener_, {}, std::move(fn), {}, {}});
    return nextListener_++;
}

int Display::addEventListener(std::function<void(const SDL_Event&)> fn) {
    listeners_.push_back({nextListener_, {}, {}, std::move(fn), {}});
    return nextListener_++;
}

int Display::addCloseListener(std::function<void()> fn) {
    listeners_.push_back({nextListener_, {}, {}, {}, std::move(fn)});
    return nextListener_++;
}

// Works for any kind of listener, as ids are unique across kinds; an unknown id removes nothing.
void Display::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
        listeners_.end());
}

// The GLES choice is read before the old context is released, since it is gone afterwards. Success
// raises the generation, which tells users that their GL objects died with the old context. After
// a failure the generation stays as it was, and further calls return false at once.
bool Display::recreateContext() {
    if (!context_) return false;
    const bool gles = context_->gles();
    context_.reset();
    if (window_)
        context_ = GlContext::createForWindow(asWindow(window_), gles, options_.vsync);
    else
        context_ = GlContext::createOffscreen(gles);
    if (!context_) {
        log::error("Display: the GL context was lost and could not be made again; nothing will be drawn");
        kind_ = DisplayKind::Null;
        return false;
    }
    ++generation_;
    log::message("Display: GL context recreated (generation {})", generation_);
    return true;
}

// Makes the context current as a side effect; finish() and readFrame() rely on this before they
// touch GL. Returns null when there is none.
GlContext* Display::glContext() const {
    if (context_) context_->makeCurrent();
    return context_.get();
}

// Without a context nothing is counted, so framesPresented() above zero means a frame really went
// out.
void Display::present() {
    if (!context_) return;
    context_->makeCurrent();
    context_->present();
    ++presented_;
}

void Display::finish() {
    if (glContext()) glFinish();
}

bool Display::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    return glContext() && context_->readScreen(rgba, width, height);
}

bool Display::saveFrame(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        log::warning("Screenshot {}: nothing was drawn", path);
        return false;
    }
    // PNG rows run top to bottom; GL's bottom to top. Alpha is forced opaque so viewers show
    // the frame as it looked on screen.
    std::vector<uint8_t> flipped(rgba.size());
    // Four bytes a pixel: 1280 wide gives rows of 5120 bytes. With a height of 720, output row 0
    // is read from row 719 and row 719 from row 0.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &rgba[(h - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!writePngFile(path, w, h, flipped.data())) {
        log::error("Screenshot {}: cannot write the file", path);
        return false;
    }
    return true;
}

float Display::dpi() const {
    constexpr float kDesktopDpi = 96.0f;
    if (!window_) return kDesktopDpi;
    const int index = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    float diagonal = 0.0f;
    // Written as !(diagonal > 1) so that NaN is refused along with zero and negative values. A
    // reported 5000 also falls back to 96.
    if (index < 0 || SDL_GetDisplayDPI(index, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 1.0f) ||
        diagonal > 2000.0f) {
        log::message("Display: the system gives no screen density; taking {} dpi", kDesktopDpi);
        return kDesktopDpi;
    }
    return diagonal;
}

}  // namespace ak
