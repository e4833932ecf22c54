#pragma once
// ShellTemplate: the template of a planet shell (atmosphere, water) read from a small text
// file, so the shells are content. Main thread only.
//
// One directive a line; blank lines and lines starting with '#' are skipped:
//   object NAME                  the new object's name (required, first)
//   sphere RADIUS SEGMENTS RINGS the mesh: a UV sphere (unit radius = the planet radius)
//   shader NAME                  the material's shader, by name
//   float NAME V                 material parameters
//   color NAME R G B A
//   vector NAME X Y Z W
//   component WaterShader        components added to the object
//   component AutoRotate X Y Z
// Every instance gets its own material (the mesh is shared). A file that cannot be read or
// understood gives no template and logs the file, the line and what is wrong.

#include <optional>
#include <string_view>

#include "engine/core/Template.h"

namespace engine {
class Resources;
}

namespace planet {

class ShellTemplate {
public:
    ShellTemplate() = delete;

    // The template described by `text`; `where` names the source in log lines.
    static std::optional<engine::Template> Parse(std::string_view text, std::string_view where);
    // Parse of the resource file `relative` under the resources root.
    static std::optional<engine::Template> Load(const engine::Resources& resources, std::string_view relative);
};

}  // namespace planet
