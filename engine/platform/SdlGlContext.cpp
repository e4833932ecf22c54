/*
 * Gives a program something to draw with: an OpenGL 3.3 core context on an SDL window, or an
 * offscreen one when that is asked for or no window can be had. OpenGraphics starts video, sets
 * the attributes, opens the window and creates its context, and a failure at any of these steps
 * falls through to EGL with the reason kept. The context only borrows its window, so the window
 * must outlive it.
 */
#include "engine/platform/SdlGlContext.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Must come before the header, which otherwise declares only types and constants and leaves
// glGetString undeclared.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "engine/core/Log.h"
#include "engine/platform/EglOffscreenContext.h"
#include "engine/platform/SdlPlatform.h"

namespace engine::platform {

// SDL chooses the window's pixel format from these values when it creates the window, so setting
// them later would not change an open one.
void SdlGlContext::PrepareAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

std::unique_ptr<SdlGlContext> SdlGlContext::Create(SdlPlatform& window, std::string& why) {
    // SDL also makes the new context current, which the glGetString call below depends on.
    SDL_GLContext gl = SDL_GL_CreateContext(window.window());
    if (!gl) {
        why = std::string("the window has no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlGlContext> c(new SdlGlContext());
    c->window_ = &window;
    c->context_ = gl;
    // An interval of 0 means Present does not wait for the display's vertical sync.
    SDL_GL_SetSwapInterval(0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    c->description_ =
        std::string("SDL window (") + SDL_GetCurrentVideoDriver() + "), " + (renderer ? renderer : "unknown renderer");
    return c;
}

SdlGlContext::~SdlGlContext() { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_)); }

bool SdlGlContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(window_->window(), static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlGlContext::Present() { SDL_GL_SwapWindow(window_->window()); }

// --- opening what a program draws with ---

Graphics OpenGraphics(const GraphicsOptions& options, std::string& why) {
    Graphics g;
    std::string windowWhy;
    if (!options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        const char* driver = nullptr;
        // SDL counts subsystem starts. This one is a probe for the driver name, and each path
        // where it succeeded gives it back once.
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (started) driver = SDL_GetCurrentVideoDriver();
        // SDL falls back to drivers without a screen; unless asked for, those are no display.
        const bool headlessDriver = driver && !std::getenv("SDL_VIDEODRIVER") &&
                                    (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (headlessDriver) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            windowWhy = std::string("no display (SDL found only its ") + driver + " driver)";
        } else if (started) {
            SdlGlContext::PrepareAttributes();
            g.window = SdlPlatform::Open(options.settings, options.title, SDL_WINDOW_OPENGL);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);  // Open holds its own reference
            if (g.window) {
                if (auto c = SdlGlContext::Create(*g.window, windowWhy)) {
                    g.context = std::move(c);
                    return g;
                }
                // The window is closed before going offscreen, so the result never pairs an
                // offscreen context with an unused window.
                g.window.reset();
            } else {
                windowWhy = "no window could open";
            }
        } else {
            windowWhy = std::string("no display: ") + SDL_GetError();
        }
        Log::Info("no window (" + windowWhy + "); drawing offscreen");
    }
    std::string eglWhy;
    if (auto c = EglOffscreenContext::Create(eglWhy)) {
        g.context = std::move(c);
        return g;
    }
    // Reached only when nothing can draw; the caller sees an empty context. Both reasons are
    // joined, as in "no window could open; " plus the EGL one, while a purely offscreen request
    // reports the EGL reason alone.
    why = windowWhy.empty() ? eglWhy : windowWhy + "; " + eglWhy;
    return g;
}

void ExitWithoutGraphics(const std::string& program, const std::string& reason) {
    // Written straight to stderr with the program's name, and the process then ends with status 2.
    // std::exit does not destroy the callers' local objects.
    std::fprintf(stderr, "%s: cannot draw: %s\n", program.c_str(), reason.c_str());
    std::exit(2);
}

}  // namespace engine::platform
