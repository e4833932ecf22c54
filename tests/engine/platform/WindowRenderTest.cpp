// A real window: an X server of our own (Xvfb, Mesa's software renderer behind GLX), the SDL
// window's OpenGL context, the renderer's frame blitted into the window and read back from it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/GlContext.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using namespace engine::platform;

namespace {

// Xvfb on the first free display number from 90, for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) {
            why_ = "Xvfb is not installed";
            return;
        }
        for (int n = 90; n < 140 && pid_ <= 0; ++n) {
            const std::string number = std::to_string(n);
            std::filesystem::path socket = "/tmp/.X11-unix/X";
            socket += number;
            std::filesystem::path lock = "/tmp/.X";
            lock += number;
            lock += "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
            std::string display = ":";
            display += number;
            const pid_t pid = fork();
            if (pid == 0) {
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp", nullptr);
                _exit(127);
            }
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                display_ = display;
            } else {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        if (pid_ <= 0) why_ = "Xvfb did not start";
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

TEST(WindowRender, TheFrameIsDrawnIntoTheWindowsOwnFramebuffer) {
    VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << x.why();
#if defined(__SANITIZE_ADDRESS__)
    // The X client libraries and SDL's session-bus connection keep allocations to the end of the
    // process; our own code's leaks are checked by the offscreen tests.
    __lsan::ScopedDisabler systemLibrariesKeepTheirMemory;
#endif
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    Screen::Reset();
    GraphicsOptions o;
    o.title = "window test";
    o.settings.windowWidth = 160;
    o.settings.windowHeight = 120;
    std::string why;
    Graphics g = OpenGraphics(o, why);
    ASSERT_TRUE(g.context) << why;
    ASSERT_TRUE(g.window) << "no window on " << x.display();
    EXPECT_TRUE(g.context->hasWindow());
    EXPECT_EQ(Screen::width(), 160);
    {
        EngineOptions eo;
        eo.persistentPrefs = false;
        eo.resourcesRoot = TG_CONTENT_DIR;
        Engine engine(eo);
        engine.SetInputSource(g.window.get());
        GlRenderer gl(engine.resources());
        RenderSystem system(engine, &gl);
        SceneObject& cam = engine.scene().CreateObject("Camera");
        cam.transform().SetPosition(Vec3(0, 0, -3));
        auto& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClear::SolidColor;
        camera.backgroundColor = Color(0, 0, 0.5f, 1);
        // One big unlit quad over the middle of the view.
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        mesh->RecalculateBounds();
        SceneObject& quad = engine.scene().CreateObject("Quad");
        quad.AddComponent<MeshHolder>().mesh = mesh;
        auto material = Material::Create(Shader::Find("Unlit"));
        material->SetColor("_Color", Color(1, 0.5f, 0, 1));
        quad.AddComponent<Renderer>().SetSharedMaterial(material);
        engine.Frame(1.0 / 60.0);
        gl.BlitToWindow(Screen::width(), Screen::height());
        // The back buffer now holds the frame: the quad in the middle, the clear colour at the edge.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        unsigned char middle[4] = {}, corner[4] = {};
        glReadPixels(80, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        EXPECT_EQ(middle[0], 255);
        EXPECT_NEAR(middle[1], 128, 2);
        EXPECT_EQ(middle[2], 0);
        EXPECT_EQ(corner[0], 0);
        EXPECT_NEAR(corner[2], 128, 2);
        g.context->Present();
        EXPECT_EQ(gl.glErrors(), 0);
    }
    g.context.reset();
    g.window.reset();
    SDL_Quit();  // also ends SDL's session-bus connection, which a video start opens
    Screen::Reset();
}

}  // namespace
