/*
 * Packs primitives into the 64 raw bits of a Value and back, and keeps id lookups beside the
 * graph's vectors. The maps hold positions, not pointers, so they stay right when a vector grows.
 * Entries must be added through AddObject and AddLibrary and not erased or reordered afterwards,
 * or a lookup misses or lands on the wrong entry.
 */
#include "noise/nrbf/RecordGraph.h"

#include <bit>
#include <cstring>

namespace noise::nrbf {

Value Value::Boolean(bool v) { return OfBits(PrimitiveType::Boolean, v ? 1 : 0); }
// The step through uint32 zero-extends: -1 is stored as 0x00000000FFFFFFFF, so the upper half
// stays clear for bitwise equality.
Value Value::Int32(std::int32_t v) { return OfBits(PrimitiveType::Int32, static_cast<std::uint32_t>(v)); }
Value Value::Single(float v) { return OfBits(PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)); }
Value Value::Double(double v) { return OfBits(PrimitiveType::Double, std::bit_cast<std::uint64_t>(v)); }

std::int32_t Value::AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
float Value::AsSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
double Value::AsDouble() const { return std::bit_cast<double>(bits); }

const Object* RecordGraph::Find(std::int32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &objects[it->second];
}

// The pointer aims into `objects`; an AddObject that makes the vector reallocate leaves it
// dangling.
Object* RecordGraph::Find(std::int32_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &objects[it->second];
}

const std::string* RecordGraph::LibraryName(std::int32_t id) const {
    auto it = libraryById_.find(id);
    return it == libraryById_.end() ? nullptr : &libraries[it->second].second;
}

std::int32_t RecordGraph::AddLibrary(std::int32_t id, std::string name) {
    // emplace keeps an existing key, so for a repeated id LibraryName gives the first name, though
    // the later pair is still listed.
    libraryById_.emplace(id, libraries.size());
    libraries.emplace_back(id, std::move(name));
    return id;
}

std::uint32_t RecordGraph::AddClass(ClassInfo info) {
    classes.push_back(std::move(info));
    return static_cast<std::uint32_t>(classes.size() - 1);
}

bool RecordGraph::AddObject(Object object) {
    if (byId_.count(object.id)) return false;
    byId_.emplace(object.id, objects.size());
    objects.push_back(std::move(object));
    return true;
}

int RecordGraph::MemberIndex(const ClassInfo& info, std::string_view name) {
    for (std::size_t i = 0; i < info.memberNames.size(); ++i)
        if (info.memberNames[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace noise::nrbf
