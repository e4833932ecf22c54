/*
 * Builds one GL program from a vertex file, a fragment file and a shared prelude. Load reads the
 * three texts, Compile makes a shader object of each stage, and the constructor links them. A
 * failure is logged, frees the GL objects made so far and leaves id_ at 0, which the destructor
 * and Location test before calling GL.
 */
#include "engine/ui/UiShader.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::ui {
namespace {

std::optional<std::string> Load(const Resources& r, const std::string& relative) {
    if (!r.Exists(relative)) return std::nullopt;
    auto t = r.LoadText(relative);
    if (!t) return std::nullopt;
    return std::string(t->text());
}

GLuint Compile(GLenum stage, const std::string& prelude, const std::string& body, const std::string& what) {
    std::string src = "#version 330 core\n";
    src += stage == GL_VERTEX_SHADER ? "#define VERTEX\n" : "#define FRAGMENT\n";
    // The #line directive restarts the count, so compiler messages give line numbers within the
    // stage file rather than the assembled source.
    src += prelude + "\n#line 1\n" + body;
    GLuint sh = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        Log::Error("Shader " + what + " does not compile: " + log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

UiShader::UiShader(const Resources& resources, const std::string& name) {
    const auto prelude = Load(resources, "shaders/Engine.glsl");
    const auto vert = Load(resources, "shaders/" + name + ".vert");
    const auto frag = Load(resources, "shaders/" + name + ".frag");
    if (!prelude || !vert || !frag) {
        Log::Error("Shader " + name + ": shaders/" + name +
                   ".vert, .frag or shaders/Engine.glsl not found; the UI is not drawn");
        return;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, *prelude, *vert, "shaders/" + name + ".vert");
    // Skipped when the vertex stage failed, which leaves at most vs to free below.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, *prelude, *frag, "shaders/" + name + ".frag") : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program, so later
    // paths need only delete p.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader " + name + " does not link: " + log);
        glDeleteProgram(p);
        return;
    }
    id_ = p;
}

UiShader::~UiShader() {
    if (id_) glDeleteProgram(id_);
}

// GL ignores uniform uploads to location -1, its own answer for an unknown uniform.
int UiShader::Location(const char* uniform) const { return id_ ? glGetUniformLocation(id_, uniform) : -1; }

}  // namespace engine::ui
