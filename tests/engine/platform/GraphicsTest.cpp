// Opening what a program draws with: offscreen EGL without any display, the window when asked,
// and the one-line exit when neither works.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/EglOffscreenContext.h"
#include "engine/platform/GlContext.h"
#include "engine/platform/SdlPlatform.h"

// The macro has to be set before glcorearb.h is included, because without it that header declares
// only function pointer types and the direct gl calls below would not compile.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

using namespace engine;
using namespace engine::platform;

namespace {

TEST(Graphics, OffscreenIsAnOpenGl33CoreContextWithoutAWindow) {
    GraphicsOptions o;
    o.offscreen = true;
    std::string why;
    Graphics g = OpenGraphics(o, why);
    // A machine without EGL skips the test instead of failing it, with the reason that
    // OpenGraphics left in why.
    if (!g.context) GTEST_SKIP() << "no EGL: " << why;
    EXPECT_FALSE(g.window);
    EXPECT_FALSE(g.context->hasWindow());
    EXPECT_TRUE(g.context->description().starts_with("EGL surfaceless, ")) << g.context->description();
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The two numbers fold into one for the comparison: 3.3 gives 33 and 4.6 gives 46, so a newer
    // context passes too.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    // Drawing needs no surface: a framebuffer of our own clears and reads back.
    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    // Half of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    glDeleteRenderbuffers(1, &rb);
    glDeleteFramebuffers(1, &fbo);
    // OpenGL keeps an error flag until it is read, so one check at the end covers the calls above
    // it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Graphics, WithoutADisplayAWindowedRunDrawsOffscreenAndSaysSo) {
    const char* display = std::getenv("DISPLAY");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    LogCapture log;
    GraphicsOptions o;
    std::string why;
    Graphics g = OpenGraphics(o, why);
    // DISPLAY is put back before the skips below, since GTEST_SKIP returns from the test at once.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    if (!g.context && !g.window) GTEST_SKIP() << "no EGL: " << why;
    if (g.window) GTEST_SKIP() << "a window opened without DISPLAY (another video driver)";
    EXPECT_FALSE(g.context->hasWindow());
    bool said = false;
    // The reason inside the brackets depends on the machine, so only the start and the end of the
    // message are matched, and one matching entry is enough.
    for (const auto& e : log.entries())
        said |= e.text.starts_with("no window (") && e.text.ends_with("); drawing offscreen");
    EXPECT_TRUE(said);
}

TEST(GraphicsDeathTest, NeitherDisplayNorEglExitsWithStatus2AndOneLine) {
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
    // pattern is anchored at both ends, so extra text on stderr fails the test as well.
    EXPECT_EXIT(ExitWithoutGraphics("planet-viewer", "no display: x; EGL has no surfaceless platform"),
                ::testing::ExitedWithCode(2),
                "^planet-viewer: cannot draw: no display: x; EGL has no surfaceless platform\n$");
}

}  // namespace
