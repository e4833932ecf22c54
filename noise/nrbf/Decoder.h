#pragma once
// Decoder: MS-NRBF bytes -> RecordGraph, for untrusted input.
// Decodes without recursion (an explicit stack of open records), checks every declared count
// against the bytes that remain before it allocates, bounds nesting, objects, values, members and
// string lengths, and checks cross-references once the stream is read (references to objects
// defined later are allowed). Failures are reported as text with the byte offset.
// Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "noise/nrbf/RecordGraph.h"

namespace noise::nrbf {

struct Limits {
    std::size_t maxDepth = 64;             // records open inside one another
    std::size_t maxObjects = 1 << 16;      // objects with an id (classes, strings, arrays)
    std::size_t maxValues = 1 << 19;       // member values and array elements, in total
    std::size_t maxMembers = 1 << 16;      // member declarations over all class records
    std::size_t maxStringBytes = 1 << 20;  // one length-prefixed string
};

struct DecodeResult {
    bool ok = false;
    RecordGraph graph;
    std::string error;  // "truncated at byte 17", "unknown record type 0x2A at byte 5", ...
};

DecodeResult Decode(std::span<const std::uint8_t> bytes, const Limits& limits = {});

}  // namespace noise::nrbf
