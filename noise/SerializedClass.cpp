/*
 * Translates between the classes a terrain file may hold and their written names. Both directions
 * search one table, so writing and reading can't disagree on a name.
 */
#include "noise/SerializedClass.h"

#include <array>
#include <utility>

namespace noise {

namespace {
constexpr std::array<std::pair<SerializedClass, std::string_view>, 12> kNames{{
    {SerializedClass::TerrainModule, "TerrainModule"},
    {SerializedClass::Node, "Node"},
    {SerializedClass::GeneratorNode, "GeneratorNode"},
    {SerializedClass::OperatorNode, "OperatorNode"},
    {SerializedClass::OutputNode, "OutputNode"},
    {SerializedClass::MacroNode, "MacroNode"},
    {SerializedClass::SerializableRect, "SerializableRect"},
    {SerializedClass::SerializableColor, "SerializableColor"},
    {SerializedClass::SerializableKeyframe, "SerializableKeyframe"},
    {SerializedClass::GENERATORTYPE, "GeneratorNode+GENERATORTYPE"},
    {SerializedClass::OPERATORTYPE, "OperatorNode+OPERATORTYPE"},
    {SerializedClass::OUTPUTTYPE, "OutputNode+OUTPUTTYPE"},
}};
}  // namespace

std::string_view SerializedClassName(SerializedClass c) {
    for (const auto& [cls, name] : kNames)
        if (cls == c) return name;
    // Reached only for a value without a table entry, so a new class needs its entry as well.
    return {};
}

std::optional<SerializedClass> SerializedClassNamed(std::string_view name) {
    for (const auto& [cls, n] : kNames)
        if (n == name) return cls;
    // The match is exact: "OutputNode+OUTPUTTYPE" is found, "OUTPUTTYPE" alone is not.
    return std::nullopt;
}

}  // namespace noise
