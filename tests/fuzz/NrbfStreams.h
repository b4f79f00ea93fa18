#pragma once
// Hand-made MS-NRBF streams for the fuzz corpus, the corpus test and the benchmarks: hostile
// streams of a chosen size that a safe decoder must reject quickly and in bounded memory.
#include <cstdint>
#include <string>
#include <vector>

namespace nrbf_streams {

class Bytes {
public:
    std::vector<uint8_t> v;
    Bytes& U8(int b) {
        v.push_back(uint8_t(b));
        return *this;
    }
    Bytes& I32(int32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(uint32_t(x) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s) {
        uint32_t n = uint32_t(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            v.push_back(b);
        } while (n);
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Header(int32_t root = 1) { return U8(0x00).I32(root).I32(-1).I32(1).I32(0); }
    size_t size() const { return v.size(); }
};

// Arrays nested inline, each declaring `declared` elements but holding only the next array.
inline std::vector<uint8_t> NestedArrays(size_t targetSize, int32_t declared) {
    Bytes b;
    b.Header();
    for (int32_t id = 1; b.size() + 9 <= targetSize; ++id) b.U8(0x10).I32(id).I32(declared);
    return b.v;
}

// One class with many long member names, then instances by ClassWithId that repeat them for a
// few bytes each: every instance would copy the whole member list.
inline std::vector<uint8_t> RepeatedMetadata(size_t targetSize, int members = 64, size_t nameLength = 200) {
    Bytes b;
    b.Header();
    b.U8(0x0C).I32(1000000).Str("Lib");
    b.U8(0x05).I32(1).Str("Wide").I32(members);
    for (int m = 0; m < members; ++m) b.Str(std::string(nameLength, char('a' + m % 26)) + std::to_string(m));
    for (int m = 0; m < members; ++m) b.U8(0x00);  // primitive
    for (int m = 0; m < members; ++m) b.U8(0x01);  // Boolean
    b.I32(1000000);
    for (int m = 0; m < members; ++m) b.U8(1);
    for (int32_t id = 2; b.size() + 9 + size_t(members) <= targetSize; ++id) {
        b.U8(0x01).I32(id).I32(1);
        for (int m = 0; m < members; ++m) b.U8(0);
    }
    return b.v;
}

// Arrays of the longest allowed length, each filled by one run of nulls in five bytes.
inline std::vector<uint8_t> NullRuns(size_t targetSize, int32_t length = 1 << 22) {
    Bytes b;
    b.Header();
    for (int32_t id = 1; b.size() + 14 <= targetSize; ++id) b.U8(0x10).I32(id).I32(length).U8(0x0E).I32(length);
    return b.v;
}

// A string that claims almost 2 GiB, then filler.
inline std::vector<uint8_t> HugeString(size_t targetSize) {
    Bytes b;
    b.Header();
    b.U8(0x06).I32(1);
    b.v.insert(b.v.end(), {0xfe, 0xff, 0xff, 0xff, 0x07});
    b.v.resize(std::max(targetSize, b.size()), 'x');
    return b.v;
}

}  // namespace nrbf_streams
