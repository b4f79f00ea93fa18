#pragma once
// MS-NRBF (.NET Remoting Binary Format) object graphs: a safe decoder into a generic graph and an
// encoder from one. No type is ever created from a name in a stream; callers map the graph onto
// their own record types, checking class names and member lists.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/serialization/SharedList.h"

namespace engine::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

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

// A member or element value. Strings, class instances and arrays are objects: values refer to them by id.
struct Value {
    enum class Kind { Null, Bool, Int, Float, Text, Ref } kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;  // for Bool/Int/Float/Text primitives
    int64_t i = 0;     // Bool (0/1) and every integer primitive (UInt64 as its bit pattern)
    double f = 0;      // Single, Double
    std::string text;  // Char, Decimal (as written)
    int32_t ref = 0;   // object id for Ref

    static Value Null() { return {}; }
    static Value Int32(int32_t v) { Value x; x.kind = Kind::Int; x.primitive = PrimitiveType::Int32; x.i = v; return x; }
    static Value Bool(bool v) { Value x; x.kind = Kind::Bool; x.primitive = PrimitiveType::Boolean; x.i = v; return x; }
    static Value Ref(int32_t id) { Value x; x.kind = Kind::Ref; x.ref = id; return x; }
};

struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive / PrimitiveArray
    std::string className;                          // SystemClass / Class
    int32_t libraryId = 0;                          // Class
    bool operator==(const MemberType&) const = default;
};

struct ClassObject {
    std::string name;
    int32_t libraryId = 0;  // 0 for system classes
    SharedList<std::string> memberNames;  // shared by the instances of a class in a decoded graph
    SharedList<MemberType> memberTypes;
    std::vector<Value> values;
};
struct StringObject {
    std::string value;
};
struct ArrayObject {
    MemberType item;  // what the elements are
    std::vector<Value> elements;
};
using Object = std::variant<ClassObject, StringObject, ArrayObject>;

struct Graph {
    int32_t rootId = 1;
    std::map<int32_t, std::string> libraries;  // id -> name
    std::map<int32_t, Object> objects;
    const Object* Find(int32_t id) const {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : &it->second;
    }
};

struct DecodeLimits {
    size_t maxInput = 64u << 20;          // bytes
    size_t maxValuesPerByte = 64;         // elements and members declared, per input byte
    size_t maxArrayLength = 1u << 22;     // elements of one array
    size_t maxRecords = 1u << 22;         // records of every kind in one stream
    size_t maxDepth = 1u << 17;           // objects being filled at once (inline nesting)
    // Approximate bytes of graph (objects, values, names, texts) per input byte, and the budget a
    // stream of any size may use; runs of nulls are charged for the elements they stand for.
    size_t maxMemoryPerByte = 64;
    size_t minMemoryBudget = 1u << 20;
    // Streams longer than this are checked whole before any of the graph is built, so that a
    // hostile one costs a parse and no allocation; shorter ones are checked as they are built.
    size_t checkFirstAbove = 64u << 10;
};

// Decodes a whole stream (header to message end). On failure returns false with one line in error.
bool Decode(std::span<const uint8_t> bytes, Graph& out, std::string& error, const DecodeLimits& limits = {});

// Encodes graph the way a .NET writer lays it out: header, each library before the first record
// that uses it, ClassWithMembersAndTypes for the first instance of a class and ClassWithId after,
// each string written once (BinaryObjectString) and referenced after, other objects written after
// the current one in first-come order, arrays of classes as single-dimension BinaryArray records,
// runs of nulls compressed, message end. Throws std::invalid_argument for an inconsistent graph.
std::vector<uint8_t> Encode(const Graph& graph);

}  // namespace engine::nrbf
