#pragma once
// SerializedClass: the classes of this system that a terrain module file may hold, with the
// names they are written under.

#include <optional>
#include <string_view>

namespace noise {

enum class SerializedClass {
    TerrainModule,
    Node,
    GeneratorNode,
    OperatorNode,
    OutputNode,
    MacroNode,
    SerializableRect,
    SerializableColor,
    SerializableKeyframe,
    GENERATORTYPE,
    OPERATORTYPE,
    OUTPUTTYPE,
};

// "TerrainModule", "GeneratorNode+GENERATORTYPE", ...
std::string_view SerializedClassName(SerializedClass c);
// The class written under `name`, or nothing.
std::optional<SerializedClass> SerializedClassNamed(std::string_view name);

}  // namespace noise
