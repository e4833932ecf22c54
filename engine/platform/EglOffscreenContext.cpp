/*
 * Creates an OpenGL 3.3 core context through Mesa's surfaceless EGL platform and makes it current
 * with no surface at all. Create checks each capability before relying on it; when a step cannot
 * succeed, it puts the reason in `why` and returns null. The finished object keeps the display and
 * context handles for MakeCurrent and the destructor. Only the context is owned: the display is
 * never terminated here.
 */
#include "engine/platform/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

// Must precede the header, which declares the GL functions as callable prototypes only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace engine::platform {
namespace {

// eglGetError reports on the latest EGL call of this thread and resets the error, so call this
// straight after the failure. EGL_BAD_ALLOC, for example, appears as 0x3003.
std::string EglError(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // Only whole names count: looking for EGL_KHR_image, the hit inside EGL_KHR_image_base is
    // followed by an underscore, so the search goes on behind it.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(std::string& why) {
    // Without a display this asks for the client extensions; the result is null where EGL cannot
    // list them, which HasExtension treats as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return nullptr;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = EglError("eglInitialize on the surfaceless platform");
        return nullptr;
    }
    auto fail = [&](std::string reason) -> std::unique_ptr<EglOffscreenContext> {
        why = std::move(reason);  // the display stays initialised: other contexts may share it
        return nullptr;
    };
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL cannot make a context current without a surface");
    // EGL creates OpenGL ES contexts unless told otherwise, so this has to come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglError("eglBindAPI(OpenGL)"));
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyAttribs, &config, 1, &count) || count == 0)
            return fail(EglError("eglChooseConfig (OpenGL)"));
    }
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail(EglError("eglCreateContext (OpenGL 3.3 core)"));
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // No object owns the context yet, so it must be destroyed by hand on this path.
        eglDestroyContext(display, context);
        return fail(EglError("eglMakeCurrent"));
    }
    std::unique_ptr<EglOffscreenContext> c(new EglOffscreenContext());
    c->display_ = display;
    c->context_ = context;
    // glGetString needs a current context, so the description can only be built after
    // eglMakeCurrent.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    c->description_ = std::string("EGL surfaceless, ") + (renderer ? renderer : "unknown renderer");
    return c;
}

EglOffscreenContext::~EglOffscreenContext() {
    // Released first, because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);  // the display stays: other contexts may share it
}

bool EglOffscreenContext::MakeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

}  // namespace engine::platform
