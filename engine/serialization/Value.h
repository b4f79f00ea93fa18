#pragma once
#include <cstdint>

namespace engine::nrbf {

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// A member or element value: 16 bytes. Strings, class instances and arrays are objects: values
// refer to them by id. Char and Decimal texts live in their graph (Graph::Text).
struct Value {
    enum class Kind : uint8_t { Null, Bool, Int, Float, Text, Ref } kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;  // for Bool/Int/Float/Text primitives
    int32_t ref = 0;  // object id for Ref
    union {
        int64_t i = 0;  // Bool (0/1) and every integer primitive (UInt64 as its bit pattern); Text: where in the graph
        double f;       // Single, Double
    };

    static Value Null() { return {}; }
    static Value Int32(int32_t v) { Value x; x.kind = Kind::Int; x.primitive = PrimitiveType::Int32; x.i = v; return x; }
    static Value Bool(bool v) { Value x; x.kind = Kind::Bool; x.primitive = PrimitiveType::Boolean; x.i = v; return x; }
    static Value Ref(int32_t id) { Value x; x.kind = Kind::Ref; x.ref = id; return x; }
};
static_assert(sizeof(Value) == 16);

}  // namespace engine::nrbf
