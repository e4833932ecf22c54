/*
 * Builds shader text and resource paths purely from its arguments, without reading files.
 */
#include "engine/render/ShaderSource.h"

namespace engine {

std::string ShaderSource::Assemble(GlslTarget target, ShaderStage stage, std::string_view prelude,
                                   std::string_view body) {
    // GLSL wants #version before any other code. ES has no default precision for fragment floats
    // or for shadow samplers, so it is declared here.
    std::string s = target == GlslTarget::Core330 ? "#version 330 core\n"
                                                  : "#version 300 es\n"
                                                    "precision highp float;\n"
                                                    "precision highp int;\n"
                                                    "precision highp sampler2D;\n"
                                                    "precision highp sampler2DShadow;\n";
    s += stage == ShaderStage::Vertex ? "#define VERTEX\n" : "#define FRAGMENT\n";
    s += prelude;
    // The leading newline ends a prelude lacking one; #line makes compiler messages count from the
    // body's first line.
    s += "\n#line 1\n";
    s += body;
    return s;
}

std::string ShaderSource::PathOf(std::string_view shaderName, ShaderStage stage) {
    return "shaders/" + std::string(shaderName) + (stage == ShaderStage::Vertex ? ".vert" : ".frag");
}

}  // namespace engine
