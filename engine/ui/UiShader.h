#pragma once
// UiShader: one GL program of the UI renderers, found by name under the resources root as
// shaders/NAME.vert and .frag and compiled in the renderer's form (version line, stage define,
// shaders/Engine.glsl, the file). Not found or not compiling: logged with the compiler's
// message, id() 0 and nothing drawn. Needs a current GL context; main thread only.

#include <string>

namespace engine {
class Resources;
}

namespace engine::ui {

class UiShader {
public:
    UiShader(const Resources& resources, const std::string& name);
    ~UiShader();
    UiShader(const UiShader&) = delete;
    UiShader& operator=(const UiShader&) = delete;

    unsigned id() const { return id_; }
    int Location(const char* uniform) const;

private:
    unsigned id_ = 0;
};

}  // namespace engine::ui
