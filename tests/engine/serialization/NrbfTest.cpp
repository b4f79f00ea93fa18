/*
 * Checks the graph codec from both sides: streams are assembled byte by byte from small helpers,
 * then compared with what Encode writes or handed to Decode and read back by following object ids.
 * SmallGraph is the shared sample for the layout and round-trip tests. Further tests cover
 * encodings the writer need not choose itself, streams that must be refused with a given reason,
 * and very deep nesting. The last test uses ObjectTable directly, where entries are appended in
 * any order and Seal must run before the first lookup.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/serialization/Nrbf.h"

using namespace engine::nrbf;

namespace {

// Taking ints lets callers list computed values such as v & 0xff without narrowing errors. Each
// value is cut to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}
void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }
// The length goes into a single byte. That matches the format's prefix, which holds seven bits per
// byte, for strings of up to 127 bytes; a longer one needs a prefix spelled out by hand, as
// hugeString does below.
std::vector<uint8_t> Str(const std::string& s) {
    std::vector<uint8_t> out{uint8_t(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}
// Least significant byte first: 5 becomes 05 00 00 00, and -1 becomes four ff bytes.
std::vector<uint8_t> I32(int32_t v) { return Bytes({v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff}); }

MemberType Prim(PrimitiveType p) { return MemberType{BinaryType::Primitive, p, "", 0}; }
// The library id is fixed at 2, so a graph using this type has to define library 2.
MemberType Cls(const std::string& n) { return MemberType{BinaryType::Class, PrimitiveType::None, n, 2}; }
MemberType StrType() { return MemberType{BinaryType::String, PrimitiveType::None, "", 0}; }

// Pair{A=5, B=true, Label="ab", Items=[Item{1,"ab"}, null, Item{2,"c"}]}
Graph SmallGraph() {
    Graph g;
    g.rootId = 1;
    g.libraries[2] = "Lib";
    g.objects[1] = ClassObject{"Pair", 2, {"A", "B", "Label", "Items"}, {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Boolean), StrType(), Cls("Item[]")},
                               {Value::Int32(5), Value::Bool(true), Value::Ref(3), Value::Ref(4)}};
    // Both the Label of the pair and the Tag of the first item point at this string. That sharing
    // is what makes the writer produce one inline string and one later reference.
    g.objects[3] = StringObject{"ab"};
    g.objects[4] = ArrayObject{Cls("Item"), {Value::Ref(5), Value::Null(), Value::Ref(6)}};
    g.objects[5] = ClassObject{"Item", 2, {"N", "Tag"}, {Prim(PrimitiveType::Int32), StrType()}, {Value::Int32(1), Value::Ref(3)}};
    // Class name, library, member names and member types equal those of object 5, which lets the
    // writer refer to that object's metadata instead of repeating it.
    g.objects[6] = ClassObject{"Item", 2, {"N", "Tag"}, {Prim(PrimitiveType::Int32), StrType()}, {Value::Int32(2), Value::Ref(7)}};
    g.objects[7] = StringObject{"c"};
    return g;
}

TEST(Nrbf, TheWriterLaysOutRecordsAsTheFormatDefines) {
    std::vector<uint8_t> e;
    Append(e, Bytes({0x00}));  // header: root 1, header id -1, version 1.0
    Append(e, I32(1));
    Append(e, I32(-1));
    Append(e, I32(1));
    Append(e, I32(0));
    Append(e, Bytes({0x0C}));  // library 2 "Lib" before the first class that uses it
    Append(e, I32(2));
    Append(e, Str("Lib"));
    Append(e, Bytes({0x05}));  // class with members and types
    Append(e, I32(1));
    Append(e, Str("Pair"));
    Append(e, I32(4));
    for (auto* n : {"A", "B", "Label", "Items"}) Append(e, Str(n));
    // The four kind bytes come first, then the extra details in member order for those kinds that
    // need them: 8 for A, 1 for B, nothing for the string, and the class name with its library for
    // Items.
    Append(e, Bytes({0x00, 0x00, 0x01, 0x04, 0x08, 0x01}));  // primitive, primitive, string, class; Int32, Boolean
    Append(e, Str("Item[]"));
    Append(e, I32(2));
    Append(e, I32(2));  // library id of the class
    // A member declared as primitive is written as bare bytes with no record type in front,
    // because the metadata already tells the reader what to expect. The Boolean that follows is a
    // single byte for the same reason.
    Append(e, I32(5));
    Append(e, Bytes({0x01, 0x06}));  // true; the string inline the first time
    Append(e, I32(3));
    Append(e, Str("ab"));
    Append(e, Bytes({0x09}));  // member reference to the array, written next
    Append(e, I32(4));
    Append(e, Bytes({0x07}));  // binary array: single, rank 1, length 3, of class Item
    Append(e, I32(4));
    Append(e, Bytes({0x00}));
    Append(e, I32(1));
    Append(e, I32(3));
    Append(e, Bytes({0x04}));
    Append(e, Str("Item"));
    Append(e, I32(2));
    // The three elements are a reference to 5, a null and a reference to 6. The items themselves
    // follow after the array, in the order in which they were referenced.
    Append(e, Bytes({0x09}));
    Append(e, I32(5));
    Append(e, Bytes({0x0A, 0x09}));
    Append(e, I32(6));
    Append(e, Bytes({0x05}));  // first Item: full class record
    Append(e, I32(5));
    Append(e, Str("Item"));
    Append(e, I32(2));
    Append(e, Str("N"));
    Append(e, Str("Tag"));
    Append(e, Bytes({0x00, 0x01, 0x08}));
    Append(e, I32(2));
    Append(e, I32(1));
    Append(e, Bytes({0x09}));  // "ab" again: a reference
    Append(e, I32(3));
    Append(e, Bytes({0x01}));  // second Item: class with id, metadata of object 5
    Append(e, I32(6));
    // After its own id 6 the record names object 5 as the source of its metadata, so the member
    // values follow at once: N as a bare 2, then the Tag string inline because "c" has not
    // appeared before.
    Append(e, I32(5));
    Append(e, I32(2));
    Append(e, Bytes({0x06}));
    Append(e, I32(7));
    Append(e, Str("c"));
    Append(e, Bytes({0x0B}));  // message end
    EXPECT_EQ(Encode(SmallGraph()), e);
}

TEST(Nrbf, DecodingWhatWasWrittenGivesTheSameGraph) {
    Graph g = SmallGraph(), back;
    std::string err;
    ASSERT_TRUE(Decode(Encode(g), back, err)) << err;
    // Equal encodings cover what Encode writes, but would also hide an error made the same way
    // twice. The lookups below therefore check single values by following the ids.
    EXPECT_EQ(Encode(back), Encode(g));
    auto& pair = std::get<ClassObject>(*back.Find(1));
    EXPECT_EQ(pair.values[0].i, 5);
    EXPECT_EQ(std::get<StringObject>(*back.Find(pair.values[2].ref)).value, "ab");
    auto& items = std::get<ArrayObject>(*back.Find(pair.values[3].ref));
    EXPECT_EQ(items.elements[1].kind, Value::Kind::Null);
}

TEST(Nrbf, CharAndDecimalValuesKeepTheirTextThroughTheFormat) {
    Graph g;
    g.libraries[2] = "Lib";
    // A text value is created through its graph and later read through the graph that owns it,
    // which is why the checks below ask back, not g, for the text.
    Value sign = g.AddText(PrimitiveType::Char, "\xe2\x82\xac");  // one UTF-8 character
    Value price = g.AddText(PrimitiveType::Decimal, "-12.50");
    g.objects[1] = ClassObject{"Price", 2, {"Sign", "Amount", "Rate"},
                               {Prim(PrimitiveType::Char), Prim(PrimitiveType::Decimal), Prim(PrimitiveType::Double)},
                               {sign, price, Value{}}};
    // The third slot starts as a default Value and is turned into a double in place: f holds the
    // number, while kind and primitive say how to read it.
    auto& rate = std::get<ClassObject>(g.objects.at(1)).values[2];
    rate.kind = Value::Kind::Float;
    rate.primitive = PrimitiveType::Double;
    rate.f = 0.25;
    const std::vector<uint8_t> bytes = Encode(g);
    std::vector<uint8_t> tail = Str("\xe2\x82\xac");
    Append(tail, Str("-12.50"));
    // 0.25 is 2 to the power -2, so the biased exponent is 1023 - 2 = 1021, or 0x3fd. The top
    // bytes are 3f d0, and in little-endian order they come last.
    Append(tail, Bytes({0, 0, 0, 0, 0, 0, 0xd0, 0x3f, 0x0B}));  // 0.25 as a little-endian double, message end
    // Guards the iterator arithmetic below: stepping back by the tail's size must not go past the
    // start of the encoded bytes.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - std::ptrdiff_t(tail.size())));
    Graph back;
    std::string err;
    ASSERT_TRUE(Decode(bytes, back, err)) << err;
    const auto& c = std::get<ClassObject>(*back.Find(1));
    EXPECT_EQ(c.values[0].kind, Value::Kind::Text);
    EXPECT_EQ(back.Text(c.values[0]), "\xe2\x82\xac");
    EXPECT_EQ(back.Text(c.values[1]), "-12.50");
    EXPECT_EQ(c.values[1].primitive, PrimitiveType::Decimal);
    EXPECT_EQ(c.values[2].f, 0.25);
    EXPECT_EQ(back.Text(c.values[2]), "") << "only text values have a text";
    EXPECT_EQ(Encode(back), bytes);
}

TEST(Nrbf, TheReaderAcceptsOtherLegalEncodings) {
    // Inline nested class, forward string reference, ArraySingleObject with a null run.
    std::vector<uint8_t> s;
    Append(s, Bytes({0x00}));
    Append(s, I32(1));
    Append(s, I32(-1));
    Append(s, I32(1));
    Append(s, I32(0));
    Append(s, Bytes({0x0C}));
    Append(s, I32(2));
    Append(s, Str("Lib"));
    Append(s, Bytes({0x05}));
    Append(s, I32(1));
    Append(s, Str("Holder"));
    Append(s, I32(3));
    for (auto* n : {"Inner", "Name", "List"}) Append(s, Str(n));
    // Of these three kinds just the class needs extra details, so the bytes after it are one class
    // name and one library id, both for the member Inner.
    Append(s, Bytes({0x04, 0x01, 0x05}));  // class, string, object array
    Append(s, Str("Inner"));
    Append(s, I32(2));
    // This second 2 is the library of Holder itself; the one before it belonged to the member's
    // type.
    Append(s, I32(2));
    Append(s, Bytes({0x03}));  // Inner written inline as ClassWithMembers (no types)
    Append(s, I32(5));
    Append(s, Str("Inner"));
    Append(s, I32(1));
    Append(s, Str("V"));
    Append(s, I32(2));
    // Since this class record declares no member types, the value must bring its own. The first
    // 0x08 is the record type, the second the primitive type Int32.
    Append(s, Bytes({0x08, 0x08}));  // member primitive typed Int32 42
    Append(s, I32(42));
    Append(s, Bytes({0x09}));  // Name: a reference to a string defined later
    Append(s, I32(9));
    Append(s, Bytes({0x10}));  // List inline: ArraySingleObject of 4
    Append(s, I32(6));
    Append(s, I32(4));
    // This record has a one-byte count. Three nulls and the reference after them fill the four
    // elements, so the array is complete and the next record is at the top level.
    Append(s, Bytes({0x0D, 0x03}));  // three nulls
    Append(s, Bytes({0x09}));
    Append(s, I32(9));
    // String 9 is defined after both references to it, so a reader cannot reject an unknown id
    // when it meets one; it has to wait until the stream has ended.
    Append(s, Bytes({0x06}));
    Append(s, I32(9));
    Append(s, Str("late"));
    Append(s, Bytes({0x0B}));
    Graph g;
    std::string err;
    ASSERT_TRUE(Decode(s, g, err)) << err;
    auto& holder = std::get<ClassObject>(*g.Find(1));
    auto& inner = std::get<ClassObject>(*g.Find(holder.values[0].ref));
    EXPECT_EQ(inner.values[0].i, 42);
    EXPECT_EQ(std::get<StringObject>(*g.Find(holder.values[1].ref)).value, "late");
    auto& list = std::get<ArrayObject>(*g.Find(holder.values[2].ref));
    ASSERT_EQ(list.elements.size(), 4u);
    EXPECT_EQ(list.elements[3].ref, 9);
}

TEST(Nrbf, HostileStreamsAreRejectedWithoutHugeAllocations) {
    std::vector<uint8_t> head;
    Append(head, Bytes({0x00}));
    Append(head, I32(1));
    Append(head, I32(-1));
    Append(head, I32(1));
    Append(head, I32(0));
    struct Case {
        std::vector<uint8_t> body;
        const char* expected;
    };
    // Copies the shared header in front of each body, so a case fails because of its body and not
    // for want of a valid start.
    auto with = [&](std::vector<uint8_t> body) {
        std::vector<uint8_t> v = head;
        Append(v, body);
        return v;
    };
    std::vector<uint8_t> hugeArray = Bytes({0x10});
    Append(hugeArray, I32(1));
    // The largest int32 as a length, with no element bytes after it.
    Append(hugeArray, I32(0x7fffffff));
    std::vector<uint8_t> hugeString = Bytes({0x06});
    Append(hugeString, I32(1));
    // The length prefix carries seven bits per byte, lowest first: four ff bytes give 28 one bits
    // and the final 07 adds three more, which makes 0x7fffffff.
    Append(hugeString, Bytes({0xff, 0xff, 0xff, 0xff, 0x07}));
    std::vector<uint8_t> hugeMembers = Bytes({0x05});
    Append(hugeMembers, I32(1));
    Append(hugeMembers, Str("X"));
    // 100 million members are announced and not one name follows, so the count has to be refused
    // before room is made for it.
    Append(hugeMembers, I32(100000000));
    std::vector<uint8_t> dangling = Bytes({0x10});
    Append(dangling, I32(1));
    Append(dangling, I32(1));
    Append(dangling, Bytes({0x09}));
    Append(dangling, I32(77));
    Append(dangling, Bytes({0x0B}));
    std::vector<uint8_t> twice = Bytes({0x06});
    Append(twice, I32(1));
    Append(twice, Str("a"));
    Append(twice, Bytes({0x06}));
    Append(twice, I32(1));
    Append(twice, Str("b"));
    Append(twice, Bytes({0x0B}));
    // The short case without the shared header breaks off inside the header itself. The body
    // holding just a message end is well formed but defines no root, and 0x63 is 99 in decimal,
    // the number the error reports.
    const Case cases[] = {
        {with(hugeArray), "array length"},
        {with(hugeString), "string length"},
        {with(hugeMembers), "member count"},
        {with(dangling), "reference to missing object 77"},
        {with(twice), "used twice"},
        {with({0x0B}), "root object 1 is missing"},
        {Bytes({0x00, 0x01}), "unexpected end"},
        {with({0x63}), "record type 99"},
    };
    for (const Case& c : cases) {
        Graph g;
        std::string err;
        EXPECT_FALSE(Decode(c.body, g, err));
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
}

TEST(Nrbf, DeepInlineNestingNeedsNoRecursion) {
    // 100,000 nested inline objects: an explicit stack, so no stack overflow.
    std::vector<uint8_t> s;
    Append(s, Bytes({0x00}));
    Append(s, I32(1));
    Append(s, I32(-1));
    Append(s, I32(1));
    Append(s, I32(0));
    const int depth = 100000;
    // Each array has one element, and that element is the next array record. At 9 bytes per level
    // the stream is about 900,000 bytes long.
    for (int i = 1; i <= depth; ++i) {
        Append(s, Bytes({0x10}));
        Append(s, I32(i));
        Append(s, I32(1));
    }
    // One null fills the innermost array, and that completes all the enclosing ones, so the
    // message end can follow directly.
    Append(s, Bytes({0x0A}));
    Append(s, Bytes({0x0B}));
    Graph g;
    std::string err;
    ASSERT_TRUE(Decode(s, g, err)) << err;
    EXPECT_EQ(g.objects.size(), size_t(depth));
}

TEST(Nrbf, TheObjectTableKeepsIdOrderAndItsEntriesInPlace) {
    ObjectTable t;
    // Out of order, as a stream with inline strings adds them; enough to span several chunks.
    std::vector<const Object*> added;
    for (int32_t i = 0; i < 100; ++i) {
        // Even steps give 1, 3, 5 up to 99 and odd steps give 999, 997 down to 901. The ids are
        // distinct but far from sorted, and the largest one is added second, as added[1].
        const int32_t id = i % 2 ? 1000 - i : i + 1;
        added.push_back(&t.Append(id, StringObject{std::to_string(id)}).second);
    }
    EXPECT_THROW(t.Find(1), std::logic_error) << "an unsorted table refuses lookups";
    t.Seal();
    ASSERT_EQ(t.size(), 100u);
    // Zero lies below the smallest id, so the first comparison holds. The strict comparison also
    // rules out equal neighbours.
    int32_t last = 0;
    for (auto& [id, o] : t) {
        EXPECT_LT(last, id);
        last = id;
        EXPECT_EQ(std::get<StringObject>(o).value, std::to_string(id));
    }
    EXPECT_EQ(t.rbegin()->first, 999);
    EXPECT_EQ(t.Find(999), added[1]) << "entries do not move when the table grows or sorts";
    // The two lookups treat an absent id differently: Find answers with a null pointer, while at
    // throws.
    EXPECT_EQ(t.Find(500), nullptr);
    EXPECT_THROW(t.at(500), std::out_of_range);

    Object& three = t[3];
    // Inserting into a sealed table keeps it sorted without another Seal. Id 500 falls between 99
    // and 901, and the reference to entry 3 taken before must still be valid afterwards.
    t[500] = StringObject{"mid"};
    EXPECT_EQ(&t[3], &three);
    EXPECT_EQ(std::get<StringObject>(t.at(500)).value, "mid");
    auto before = t.begin();
    while (before->first != 500) ++before;
    // Stepping back from 500 has to reach 99, which shows that the iterator moves in both
    // directions across an entry inserted later.
    EXPECT_LT((--before)->first, 500);

    ObjectTable copy = t;
    std::get<StringObject>(copy.at(500)).value = "changed";
    EXPECT_EQ(std::get<StringObject>(t.at(500)).value, "mid") << "a copy owns its objects";
    EXPECT_EQ(copy.size(), t.size());

    ObjectTable twice;
    twice.Append(4, StringObject{"a"});
    twice.Append(2, StringObject{"b"});
    // Append accepts the repeated id; the clash is reported by Seal. The two 4s are not neighbours
    // as added, so comparing each entry with the previous one before sorting would miss them.
    twice.Append(4, StringObject{"c"});
    EXPECT_THROW(twice.Seal(), std::invalid_argument);
}

}  // namespace
