#pragma once
// TerrainModuleSerializer: the binding between MS-NRBF record graphs and TerrainModule documents.
//
// Reading binds classes by type name (TerrainModule::VersionDeserializationBinder: any library
// name), creates one object per object id (a node referenced from several places is one node),
// and assigns members to fields by name in any order; "Node+title" sets `title` like "title".
// Members the classes do not have are ignored; fields the stream lacks keep the empty state of a
// node before reading. Only this system's classes are instantiated; a member whose value has
// another type than its field is a failure naming both ("member frequency of GeneratorNode has
// type Int32 where Single is expected"). Node graphs with a cycle are refused, and so are
// documents whose nodes would hold more copied text or array elements than the limits below.
//
// Node fields are read and written by walking the field tables of NodeSerialization.
//
// Writing produces the saved fields of the document, members in declaration order followed by
// the node tail (title, rect, previewSize, inputs, hasOutput, Node+inputs, Node+lastInputCount,
// Node+hasOutput), every class in the one library TerrainModule::kLibraryName, enumerations as
// nested objects with an Int32 `value__`.
//
// Main thread only (it touches nodes).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "noise/TerrainModule.h"
#include "noise/nrbf/RecordGraph.h"

namespace noise {

class TerrainModuleSerializer {
public:
    // What reading one document copies out of its records at most: text bytes (titles, paths)
    // and array elements (ports, keyframes, seeds). A record referred to from several places
    // counts each time, so a small file cannot make the nodes hold huge copies of it.
    static constexpr std::size_t kMaxTextBytes = 8u << 20;
    static constexpr std::size_t kMaxArrayElements = 1u << 20;

    static nrbf::RecordGraph ToRecordGraph(const TerrainModule& doc);
    // MS-NRBF bytes of the document.
    static std::vector<std::uint8_t> Write(const TerrainModule& doc);

    // The document of a record graph, or nullptr with `error` set.
    static std::shared_ptr<TerrainModule> FromRecordGraph(const nrbf::RecordGraph& graph, std::string& error);
    // Decodes and binds; nullptr with `error` set. Does not rebuild modules.
    static std::shared_ptr<TerrainModule> Read(std::span<const std::uint8_t> bytes, std::string& error);
};

}  // namespace noise
