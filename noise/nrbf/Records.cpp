/*
 * Maps record type codes to names, tells which primitive codes count as values, and gives their
 * size in bytes. Each function depends on its argument alone. A code it does not know yields
 * "invalid", false or 0 instead of an error, so the caller has to check for these results.
 */
#include "noise/nrbf/Records.h"

namespace noise::nrbf {

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
        // Reached by None as well as by numbers outside the enum, which a cast from a raw byte can
        // produce.
        default:
            return "invalid";
    }
}

std::string_view BinaryTypeName(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new one; numbers outside the enum end up here.
    return "invalid";
}

bool IsValuePrimitive(PrimitiveType type) {
    auto v = static_cast<int>(type);
    // Tests the numeric code, so the result hangs on the enum's numbering: 1 and 16 pass, while 0,
    // 4 and 17 fail.
    return v >= 1 && v <= 16 && v != 4;
}

int PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // 0 means no fixed size, not an empty value. Char, Decimal, Null and String land here
        // along with invalid codes, so handle 0 before multiplying by an element count.
        default:
            return 0;
    }
}

}  // namespace noise::nrbf
