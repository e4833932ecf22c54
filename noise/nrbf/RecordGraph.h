#pragma once
// RecordGraph: a decoded MS-NRBF object graph in plain structs, independent of any class model.
//   TypeRef    - the recorded type of a member or of array elements
//   Value      - one member or element: null, a primitive, or a reference to an object id
//   ClassInfo  - a class record's metadata (name, library, member names and types)
//   Object     - a class instance, a string or an array, with its values
//   RecordGraph- libraries, class metadata, objects by id, the root id
// Plain data: no synchronisation; share only immutable instances between threads.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "noise/nrbf/Records.h"

namespace noise::nrbf {

struct TypeRef {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::int32_t libraryId = 0;                     // Class

    static TypeRef Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, 0}; }
    static TypeRef String() { return {BinaryType::String, PrimitiveType::None, {}, 0}; }
    static TypeRef Object() { return {BinaryType::Object, PrimitiveType::None, {}, 0}; }
    static TypeRef Class(std::string name, std::int32_t library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), library};
    }
    static TypeRef SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0};
    }
    static TypeRef PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, 0}; }
    bool operator==(const TypeRef&) const = default;
};

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };

    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;  // Primitive only
    std::int32_t ref = 0;                      // Reference only: the object id
    std::uint64_t bits = 0;                    // Primitive: the value's bytes (Decimal: index into decimals)

    static Value Null() { return {}; }
    static Value Reference(std::int32_t id) { return {Kind::Reference, PrimitiveType::None, id, 0}; }
    static Value Boolean(bool v);
    static Value Int32(std::int32_t v);
    static Value Single(float v);
    static Value Double(double v);
    static Value OfBits(PrimitiveType type, std::uint64_t bits) { return {Kind::Primitive, type, 0, bits}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
    bool AsBoolean() const { return bits != 0; }
    std::int32_t AsInt32() const;
    float AsSingle() const;
    double AsDouble() const;
    bool operator==(const Value&) const = default;
};

struct ClassInfo {
    std::string name;
    bool system = false;         // system class (no library)
    std::int32_t libraryId = 0;  // when not system
    bool hasTypes = true;        // the record carried member type information
    std::vector<std::string> memberNames;
    std::vector<TypeRef> memberTypes;  // empty when !hasTypes
    bool operator==(const ClassInfo&) const = default;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, Array };

    std::int32_t id = 0;
    Kind kind = Kind::Class;
    std::uint32_t classIndex = 0;  // Class: index into RecordGraph::classes
    std::string text;              // String: UTF-8 bytes as stored
    // Array:
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    TypeRef elementType;
    // Class members in metadata order, or array elements in storage order.
    std::vector<Value> values;
    // Written inside the record that refers to it (value types such as enumerations).
    bool nested = false;
};

class RecordGraph {
public:
    std::int32_t rootId = 0;
    std::int32_t headerId = -1;
    std::vector<std::pair<std::int32_t, std::string>> libraries;
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    std::vector<std::string> decimals;  // Decimal primitives as their recorded text

    // The object with this id, or nullptr.
    const Object* Find(std::int32_t id) const;
    Object* Find(std::int32_t id);
    const ClassInfo& ClassOf(const Object& object) const { return classes[object.classIndex]; }
    // The library name for an id, or nullptr.
    const std::string* LibraryName(std::int32_t id) const;

    // Building (encoder side and tests): ids are assigned by the caller.
    std::int32_t AddLibrary(std::int32_t id, std::string name);
    std::uint32_t AddClass(ClassInfo info);
    // Adds an object; returns false when the id is already taken.
    bool AddObject(Object object);

    // Index of a member by name in a class, or -1.
    static int MemberIndex(const ClassInfo& info, std::string_view name);

private:
    std::unordered_map<std::int32_t, std::size_t> byId_;
    std::unordered_map<std::int32_t, std::size_t> libraryById_;  // first library of an id
};

}  // namespace noise::nrbf
