#pragma once
// DocumentJson: a terrain module document as JSON and back, every saved field included.
//
// Nodes are listed once under "nodes" (serializedNodes first, then nodes reached only through
// `output` or inputs, breadth first); everything else names a node by its index there or null.
// Floats are JSON numbers that read back to the same float; NaN and the infinities are the
// strings "NaN", "Infinity" and "-Infinity". Enumerations are their names ("RIDGED"), or numbers
// for values outside the enumeration. In FromJson a missing node field takes the default of a new
// node of that kind, a missing document field the default of a new document.
// Main thread only.

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "noise/TerrainModule.h"

namespace terrain_tool {

class DocumentJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

nlohmann::ordered_json ToJson(const noise::TerrainModule& doc);
// Throws DocumentJsonError with the offending key.
std::shared_ptr<noise::TerrainModule> FromJson(const nlohmann::ordered_json& json);

// Every node of a document once: serializedNodes, then output, then inputs, breadth first.
std::vector<noise::NodePtr> AllNodes(const noise::TerrainModule& doc);
// "GeneratorNode", ...
std::string KindName(const noise::Node& node);
std::string EnumName(const noise::Node& node, bool last);

}  // namespace terrain_tool
