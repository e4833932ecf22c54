#pragma once
// GlContext: an OpenGL 3.3 core context, current on the thread that made it, and what it presents
// to. Two kinds: EglOffscreenContext (no display at all; the renderer draws into framebuffers of
// its own) and SdlGlContext (the SDL window's context; Present swaps). Main thread only.
//
//   OpenGraphics(options)     the window's context, or offscreen when asked or when no display
//                             can open; nothing (with the reasons) when neither works
//   ExitWithoutGraphics(program, reason)   one line on stderr, exit status 2

#include <memory>
#include <string>

#include "engine/platform/Settings.h"

namespace engine::platform {

class SdlPlatform;

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the finished frame (a window swaps its buffers; offscreen there is nothing to show).
    virtual void Present() = 0;
    // true: framebuffer 0 is a window surface to draw the frame into.
    virtual bool hasWindow() const = 0;
    // What the context runs on, e.g. "EGL surfaceless, llvmpipe (LLVM 15.0.6, 256 bits)".
    virtual std::string description() const = 0;
};

struct GraphicsOptions {
    bool offscreen = false;  // true: never open a window
    std::string title = "engine";
    GameSettings settings;  // window size
};

struct Graphics {
    std::unique_ptr<SdlPlatform> window;  // empty offscreen
    std::unique_ptr<GlContext> context;
};

// Opens the window and its context (or offscreen EGL, see above) and makes the context current.
// On failure `why` names every reason and the result has no context.
Graphics OpenGraphics(const GraphicsOptions& options, std::string& why);

// "PROGRAM: cannot draw: REASON" on stderr, then exit(2).
[[noreturn]] void ExitWithoutGraphics(const std::string& program, const std::string& reason);

}  // namespace engine::platform
