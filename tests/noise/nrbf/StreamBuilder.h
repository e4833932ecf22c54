/*
 * Builds a byte stream in memory through chained calls: each method appends to `bytes` and returns
 * the same builder, so the order of calls is the order in the stream. Record methods write a type
 * byte and then their fields through the little-endian I32 and the length-prefixed Str. Ids are
 * written as given, with no check against earlier records.
 */
#pragma once
// StreamBuilder: writes MS-NRBF records by hand for decoder tests (every record variant, also
// the ones our encoder never chooses).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nrbf_test {

class StreamBuilder {
public:
    std::vector<std::uint8_t> bytes;

    StreamBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    StreamBuilder& F32(float f) {
        std::uint32_t u;
        static_assert(sizeof u == sizeof f);
        __builtin_memcpy(&u, &f, 4);
        return I32(static_cast<std::int32_t>(u));
    }
    StreamBuilder& Str(const std::string& s) {
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        // The length goes out in groups of seven bits, lowest first, with the top bit set while
        // more follow: 300 becomes AC 02. The do-while still writes one zero byte for an empty
        // string.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            bytes.push_back(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& Header(std::int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Str(name); }
    StreamBuilder& End() { return U8(11); }
    StreamBuilder& Null() { return U8(10); }
    StreamBuilder& Ref(std::int32_t id) { return U8(9).I32(id); }
    StreamBuilder& String(std::int32_t id, const std::string& s) { return U8(6).I32(id).Str(s); }
    // ClassInfo: id, name, member names.
    StreamBuilder& ClassInfo(std::int32_t id, const std::string& name, std::initializer_list<std::string> members) {
        // No type byte is written here; the caller appends it first with U8.
        I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        return *this;
    }
};

}  // namespace nrbf_test
