#pragma once
// SdlGlContext: the OpenGL 3.3 core context of an SdlPlatform window (opened with
// SDL_WINDOW_OPENGL after PrepareAttributes). Present swaps the window's buffers. Main thread only.

#include <memory>
#include <string>

#include "engine/platform/GlContext.h"

namespace engine::platform {

class SdlGlContext : public GlContext {
public:
    // Sets the SDL attributes for a 3.3 core context; call before the window opens.
    static void PrepareAttributes();
    // The window's context, current; nothing (and `why`) when it cannot be made.
    static std::unique_ptr<SdlGlContext> Create(SdlPlatform& window, std::string& why);
    ~SdlGlContext() override;
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    bool MakeCurrent() override;
    void Present() override;
    bool hasWindow() const override { return true; }
    std::string description() const override { return description_; }

private:
    SdlGlContext() = default;
    SdlPlatform* window_ = nullptr;
    void* context_ = nullptr;
    std::string description_;
};

}  // namespace engine::platform
