#pragma once
// MS-NRBF (.NET Remoting Binary Format) object graphs: a safe decoder into a generic graph and an
// encoder from one. No type is ever created from a name in a stream; callers map the graph onto
// their own record types, checking class names and member lists.
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/serialization/SharedList.h"
#include "engine/serialization/SharedText.h"
#include "engine/serialization/Value.h"
#include "engine/serialization/ValueList.h"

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

struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive / PrimitiveArray
    std::string className;                          // SystemClass / Class
    int32_t libraryId = 0;                          // Class
    bool operator==(const MemberType&) const = default;
};

struct ClassObject {
    SharedText name;  // shared by the instances of a class in a decoded graph
    int32_t libraryId = 0;  // 0 for system classes
    SharedList<std::string> memberNames;  // shared by the instances of a class in a decoded graph
    SharedList<MemberType> memberTypes;
    ValueList values;
};
struct StringObject {
    std::string value;
};
struct ArrayObject {
    MemberType item;  // what the elements are
    ValueList elements;
};
using Object = std::variant<ClassObject, StringObject, ArrayObject>;

// Objects by id. Entries live in a few large chunks, so a graph costs a handful of allocations
// instead of a tree node per object, and an entry never moves once added (references into the
// table stay valid as it grows, as with a map). A vector of entry pointers sorted by id serves
// lookups (binary search) and iteration (in rising id order). Ids must not be changed through
// an iterator.
class ObjectTable {
public:
    using Entry = std::pair<int32_t, Object>;

    template <class E>
    class Iter {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = E*;
        using reference = E&;
        Iter() = default;
        explicit Iter(Entry* const* p) : p_(p) {}
        E& operator*() const { return **p_; }
        E* operator->() const { return *p_; }
        Iter& operator++() { ++p_; return *this; }
        Iter operator++(int) { Iter t = *this; ++p_; return t; }
        Iter& operator--() { --p_; return *this; }
        Iter operator--(int) { Iter t = *this; --p_; return t; }
        bool operator==(const Iter&) const = default;
    private:
        Entry* const* p_ = nullptr;
    };
    using iterator = Iter<Entry>;
    using const_iterator = Iter<const Entry>;

    ObjectTable() = default;
    ObjectTable(const ObjectTable& o);
    ObjectTable& operator=(const ObjectTable& o);
    ObjectTable(ObjectTable&& o) noexcept { *this = std::move(o); }
    ObjectTable& operator=(ObjectTable&& o) noexcept;
    ~ObjectTable() { Clear(); }

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // Room for n more entries in one chunk.
    void reserve(size_t n);
    iterator begin() { return iterator(order_.data()); }
    iterator end() { return iterator(order_.data() + order_.size()); }
    const_iterator begin() const { return const_iterator(order_.data()); }
    const_iterator end() const { return const_iterator(order_.data() + order_.size()); }
    auto rbegin() { return std::reverse_iterator<iterator>(end()); }
    auto rend() { return std::reverse_iterator<iterator>(begin()); }
    auto rbegin() const { return std::reverse_iterator<const_iterator>(end()); }
    auto rend() const { return std::reverse_iterator<const_iterator>(begin()); }

    Object* Find(int32_t id);
    const Object* Find(int32_t id) const { return const_cast<ObjectTable*>(this)->Find(id); }
    Object& at(int32_t id);
    const Object& at(int32_t id) const { return const_cast<ObjectTable*>(this)->at(id); }
    // The object with this id, added empty (a default ClassObject) when absent.
    Object& operator[](int32_t id);

    // Bulk building: Append adds an entry without looking for its id (O(1)); ids out of order
    // leave the table unsorted until Seal, and lookups on an unsorted table throw
    // std::logic_error. Seal sorts and throws std::invalid_argument on a repeated id.
    Entry& Append(int32_t id, Object&& o);
    void Seal();

private:
    Entry& Store(int32_t id, Object&& o);
    void Sorted() const;
    void Clear() noexcept;
    // Chunks are raw storage: an entry is constructed when it is added, and every constructed
    // entry is in order_ exactly once, which is how they are destroyed.
    struct FreeChunk {
        void operator()(Entry* p) const { ::operator delete(static_cast<void*>(p)); }
    };
    std::vector<std::unique_ptr<Entry, FreeChunk>> chunks_;
    size_t chunkUsed_ = 0, chunkSize_ = 0;  // of the last chunk
    std::vector<Entry*> order_;             // by id once sealed
    std::vector<int32_t> ids_;              // the id of each entry in order_: searched and sorted without reaching into entries
    bool unsorted_ = false;
};

struct Graph {
    int32_t rootId = 1;
    std::map<int32_t, std::string> libraries;  // id -> name
    ObjectTable objects;
    std::string texts;  // the Char and Decimal values' texts, end to end
    const Object* Find(int32_t id) const { return objects.Find(id); }

    // A Char or Decimal value holding s (as written).
    Value AddText(PrimitiveType p, std::string_view s);
    // The text of a Text value; empty for any other, or for one that is not of this graph.
    std::string_view Text(const Value& v) const;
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
