// EGL surfaceless and SDL window contexts, and the screen framebuffer both draw into.
#include "platform/render/gl/GlContext.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/core/Log.h"

namespace ak {

// Sets up a GL context either without a window or on an SDL window, and keeps one framebuffer
// object that stands for the screen in both cases. A factory builds the right subclass, whose init
// makes its context current; drawing then targets screenFramebuffer, after which readScreen copies
// the pixels out or present blits them to the window. The framebuffer is made on first request and
// remade when the size changes. This destructor frees no GL objects: each subclass calls
// releaseScreen in its own destructor, while its context still exists and is current.
GlContext::~GlContext() = default;

// Needs the owning context to be current, because GL names mean nothing in another one. Zeroing
// the names and sizes makes a second call harmless and forces the next screenFramebuffer call to
// build anew.
void GlContext::releaseScreen() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    fboWidth_ = fboHeight_ = 0;
}

uint32_t GlContext::screenFramebuffer(int width, int height) {
    // A minimised window can report 0 x 0; at least one pixel each way keeps the storage valid.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    // The same size returns the same object with its picture intact, and without binding it. Any
    // other size drops the old picture.
    if (fbo_ && width == fboWidth_ && height == fboHeight_) return fbo_;
    releaseScreen();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // An incomplete framebuffer is only logged; its name is still stored and returned.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("Screen framebuffer {} x {} is incomplete", width, height);
    fboWidth_ = width;
    fboHeight_ = height;
    return fbo_;
}

// Gives tightly packed RGBA8, bottom row first as GL stores it, so 640 x 480 fills 1,228,800
// bytes. Returns false and leaves the arguments alone when no screen framebuffer exists yet. The
// context must be current.
bool GlContext::readScreen(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!fbo_) return false;
    width = fboWidth_;
    height = fboHeight_;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

namespace {

class EglContext final : public GlContext {
public:
    // Also cleans up after an init that stopped halfway, since each handle still at its "none"
    // value skips its step.
    ~EglContext() override {
        if (display_ != EGL_NO_DISPLAY) {
            if (context_ != EGL_NO_CONTEXT) {
                // GL deletes act on the current context, which may be another display's at this
                // point.
                eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
                releaseScreen();
                // EGL puts off destroying a context while it is current, so it is let go first.
                eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                eglDestroyContext(display_, context_);
            }
            eglTerminate(display_);
        }
    }

    bool init(bool gles) {
        gles_ = gles;
        // The EXT entry point: EGL 1.5's eglGetPlatformDisplay aborts through epoxy before any
        // display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            log::warning("EGL: no surfaceless platform on this machine");
            return false;
        }
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            log::warning("EGL: cannot initialise the surfaceless display (error 0x{:x})", eglGetError());
            // With the handle reset, the destructor does not terminate a display that never
            // initialised.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // eglCreateContext makes a context for whichever API is bound, so this has to come before
        // it.
        if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
            log::warning("EGL: cannot bind the {} API", gles ? "GLES" : "GL");
            return false;
        }
        // No surface is ever made, but the default config filter asks for window surfaces.
        const EGLint cfgAttribs[] = {EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                     EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, cfgAttribs, &config, 1, &count) || count < 1) {
            // Drivers that offer no matching config may still create a context without one, if
            // they have this extension.
            if (!epoxy_has_egl_extension(display_, "EGL_KHR_no_config_context")) {
                log::warning("EGL: no config for {}", gles ? "GLES 3" : "GL 3.3");
                return false;
            }
            config = EGL_NO_CONFIG_KHR;
        }
        std::vector<EGLint> attribs;
        if (gles) {
            attribs = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        } else {
            attribs = {EGL_CONTEXT_MAJOR_VERSION,
                       3,
                       EGL_CONTEXT_MINOR_VERSION,
                       3,
                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                       EGL_NONE};
        }
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attribs.data());
        if (context_ == EGL_NO_CONTEXT) {
            log::warning("EGL: cannot create a {} context (error 0x{:x})", gles ? "GLES 3" : "GL 3.3 core",
                         eglGetError());
            return false;
        }
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            log::warning("EGL: cannot make the context current (error 0x{:x})", eglGetError());
            return false;
        }
        return true;
    }

    void makeCurrent() override {
        if (eglGetCurrentContext() != context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

// Borrows the window and never destroys it, so the window must outlive this object.
class SdlContext final : public GlContext {
public:
    ~SdlContext() override {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            releaseScreen();
            SDL_GL_DeleteContext(context_);
        }
    }

    bool init(SDL_Window* window, bool gles, bool vsync) {
        window_ = window;
        gles_ = gles;
        context_ = SDL_GL_CreateContext(window);
        if (!context_) {
            log::warning("SDL: cannot create a GL context: {}", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window, context_);
        // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        return true;
    }

    void makeCurrent() override {
        if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    }

    void present() override {
        // Nothing has been drawn yet, so there is no picture to show and no swap.
        if (!fbo_) return;
        int w = 0, h = 0;
        // The drawable can differ from the framebuffer in size, for example after a resize; the
        // blit then stretches the picture to fit.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fboWidth_, fboHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

// When init fails, the half-built object is destroyed on return and its destructor releases what
// had been made.
std::unique_ptr<GlContext> GlContext::createOffscreen(bool gles) {
    auto c = std::make_unique<EglContext>();
    if (!c->init(gles)) return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::createForWindow(SDL_Window* window, bool gles, bool vsync) {
    auto c = std::make_unique<SdlContext>();
    if (!c->init(window, gles, vsync)) return nullptr;
    return c;
}

}  // namespace ak
