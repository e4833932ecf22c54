#pragma once
// EglOffscreenContext: an OpenGL 3.3 core context on Mesa's surfaceless EGL platform: no display,
// no window, no pbuffer; everything is drawn into framebuffer objects. Main thread only.

#include <memory>
#include <string>

#include "engine/platform/GlContext.h"

namespace engine::platform {

class EglOffscreenContext : public GlContext {
public:
    // The context, current on this thread; nothing (and `why`) when EGL cannot start.
    static std::unique_ptr<EglOffscreenContext> Create(std::string& why);
    ~EglOffscreenContext() override;
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    bool MakeCurrent() override;
    void Present() override {}
    bool hasWindow() const override { return false; }
    std::string description() const override { return description_; }

private:
    EglOffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string description_;
};

}  // namespace engine::platform
