#pragma once
// ShaderSource: the text the renderer compiles for one stage of a shader found by name: the
// version line of the target (with precision lines on GLSL ES), "#define VERTEX" or
// "#define FRAGMENT", the engine's prelude (shaders/Engine.glsl), "#line 1" and the file's own
// text. Shader files therefore carry no version line. Pure functions, any thread.

#include <string>
#include <string_view>

namespace engine {

enum class GlslTarget { Core330, Es300 };
enum class ShaderStage { Vertex, Fragment };

class ShaderSource {
public:
    static std::string Assemble(GlslTarget target, ShaderStage stage, std::string_view prelude, std::string_view body);
    // "shaders/NAME.vert" / "shaders/NAME.frag" under the resources root.
    static std::string PathOf(std::string_view shaderName, ShaderStage stage);
};

}  // namespace engine
