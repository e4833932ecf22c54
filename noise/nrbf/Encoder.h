#pragma once
// Encoder: RecordGraph -> MS-NRBF bytes.
// Layout: the stream header, then the root object and every object it reaches in the order first
// referred to (breadth first), each as a top-level record, then the message end. A library record
// is written just before the first record that names it. Strings are written in place at their
// first use and referred to afterwards; objects marked `nested` are written in place; all other
// references are member references. The first object of a class carries the full class record
// (with member types when the class has them); later objects of the same class refer to it.
// Single-dimension zero-based arrays use the compact array records; runs of nulls in arrays use
// the multiple-null records.
// Stateless; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "noise/nrbf/RecordGraph.h"

namespace noise::nrbf {

struct EncodeResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // an inconsistent graph: "object 3 has 2 values for 4 members", ...
};

EncodeResult Encode(const RecordGraph& graph);

}  // namespace noise::nrbf
