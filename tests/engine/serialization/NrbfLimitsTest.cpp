// The decoder's limits: what may follow the end, caps on records and nesting, and the memory a
// hostile stream may make it use.
#include <gtest/gtest.h>

#include "engine/serialization/Nrbf.h"
#include "tests/fuzz/CountingNew.h"
#include "tests/fuzz/NrbfStreams.h"

using namespace engine::nrbf;
using nrbf_streams::Bytes;

namespace {

// A std::string return type rules out ASSERT macros here, so both checks are EXPECT and the error
// text is returned even when one fails. Callers then search that text for the reason they expect,
// which proves the stream failed on the intended limit and not on some other one.
std::string Rejection(const std::vector<uint8_t>& bytes, const DecodeLimits& limits = {}) {
    Graph g;
    std::string err;
    EXPECT_FALSE(Decode(bytes, g, err, limits));
    EXPECT_TRUE(g.objects.empty()) << "a rejected stream leaves an empty graph";
    return err;
}

// count instances of a two-member class (a string and a bool) in one array: a realistic record shape.
Graph ManyRecords(int count) {
    Graph g;
    g.libraries[2] = "Lib";
    ArrayObject list{MemberType{BinaryType::Class, PrimitiveType::None, "Row", 2}, {}};
    int32_t id = 10;
    for (int i = 0; i < count; ++i) {
        // Ids are handed out in pairs from 10: row 10 with name 11, row 12 with name 13, and so
        // on. They therefore never meet the list, which is object 1.
        int32_t row = id++, name = id++;
        g.objects[name] = StringObject{"Row" + std::to_string(i)};
        g.objects[row] = ClassObject{"Row", 2, {"Name", "On"},
                                     {MemberType{BinaryType::String, PrimitiveType::None, "", 0},
                                      MemberType{BinaryType::Primitive, PrimitiveType::Boolean, "", 0}},
                                     {Value::Ref(name), Value::Bool(i % 2)}};
        list.elements.push_back(Value::Ref(row));
    }
    g.objects[1] = std::move(list);
    return g;
}

TEST(NrbfLimits, NothingMayFollowTheMessageEnd) {
    std::vector<uint8_t> bytes = Encode(ManyRecords(2));
    Graph g;
    std::string err;
    ASSERT_TRUE(Decode(bytes, g, err)) << err;
    // The stream already ends with a message end. The extra byte is the same record type again,
    // and it still counts as one trailing byte because reading stops at the first end.
    bytes.push_back(0x0B);
    EXPECT_NE(Rejection(bytes).find("1 bytes after the message end"), std::string::npos);
}

TEST(NrbfLimits, RecordsAndNestingAreCappedBySettings) {
    DecodeLimits few;
    // Three rows, three names and the list make seven objects, so the cap of 5 is passed whatever
    // else in the stream counts as a record.
    few.maxRecords = 5;
    EXPECT_NE(Rejection(Encode(ManyRecords(3)), few).find("more than 5 records"), std::string::npos);
    DecodeLimits shallow;
    shallow.maxDepth = 100;
    // The same bytes fail for two reasons depending on the limit. With a cap of 100 the nesting
    // check stops first; with the default cap decoding goes on until the bytes run out.
    std::vector<uint8_t> nested = nrbf_streams::NestedArrays(2000, 1);
    EXPECT_NE(Rejection(nested, shallow).find("nested deeper than 100"), std::string::npos);
    EXPECT_NE(Rejection(nested).find("unexpected end"), std::string::npos) << "the default depth allows it";
}

TEST(NrbfLimits, LengthsTheRemainingBytesCannotHoldAreRefusedBeforeAllocating) {
    Bytes prim;
    // 1000 elements of 4 bytes need 4000 bytes and only 4 are left, so the length alone is enough
    // to refuse the array.
    prim.Header().U8(0x0F).I32(1).I32(1000).U8(0x08).I32(7);  // 1000 Int32 elements in 4 bytes
    EXPECT_NE(Rejection(prim.v).find("array length 1000 runs past the end"), std::string::npos);
    Bytes wide;  // a 50-member class, then an instance of it with no bytes for its members
    wide.Header().U8(0x0C).I32(2).Str("Lib").U8(0x05).I32(1).Str("W").I32(50);
    for (int i = 0; i < 50; ++i) wide.Str("m" + std::to_string(i));
    // The metadata lists 50 kind bytes of 0 (primitive) and then 50 type bytes of 1 (Boolean), so
    // one instance needs 50 value bytes. The first instance, object 1, gets all of its values
    // below.
    for (int i = 0; i < 50; ++i) wide.U8(0x00);
    for (int i = 0; i < 50; ++i) wide.U8(0x01);
    wide.I32(2);
    for (int i = 0; i < 50; ++i) wide.U8(1);
    // Record type 1 reuses the metadata of object 1 for a new object 3. A few bytes would thus
    // claim 50 members, and only one byte follows, so the count has to be compared with what is
    // left.
    wide.U8(0x01).I32(3).I32(1).U8(0);
    EXPECT_NE(Rejection(wide.v).find("class W has more members than bytes left"), std::string::npos);
}

TEST(NrbfLimits, HostileMegabytesAreRejectedInMemoryBoundedByTheirSize) {
    constexpr size_t kSize = 1u << 20;
    // These are the same defaults that Rejection uses when it is given no limits, so the budget
    // checked below is the one the decoder worked under.
    const DecodeLimits limits;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"nested arrays of the longest length", nrbf_streams::NestedArrays(kSize, int32_t(limits.maxArrayLength)), "more values"},
        {"deeply nested short arrays", nrbf_streams::NestedArrays(kSize, 2), "unexpected end"},
        {"class metadata repeated by ClassWithId", nrbf_streams::RepeatedMetadata(kSize), "unexpected end"},
        {"runs of nulls", nrbf_streams::NullRuns(kSize), "more"},
        {"a huge string", nrbf_streams::HugeString(kSize), "string length"},
    };
    for (const Case& c : cases) {
        std::string err;
        size_t peak = 0;
        {
            // The input was built before the window opens, so the measured span covers the
            // decoding. The peak must be read inside the braces, while the window still exists.
            counting_new::Window heap;
            err = Rejection(c.bytes);
            peak = heap.Peak();
        }
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        // The budget is maxMemoryPerByte per input byte; containers may hold up to twice what they use.
        EXPECT_LE(peak, 2 * limits.maxMemoryPerByte * c.bytes.size()) << c.what;
        RecordProperty(c.what, std::to_string(peak / c.bytes.size()) + " bytes per input byte");
    }
}

TEST(NrbfLimits, CheckingFirstAndCheckingWhileBuildingAgree) {
    // Large streams are checked whole before building, small ones as they are built.
    std::vector<uint8_t> good = Encode(ManyRecords(3));
    std::vector<uint8_t> trailing = good;
    Bytes dup;
    // The header takes 17 bytes and the first string record 7 (type, four id bytes, length, "a"),
    // so the second record starts at byte 24. The error names the start of the record that repeats
    // the id.
    dup.Header().U8(0x06).I32(1).Str("a").U8(0x06).I32(1).Str("b").U8(0x0B);
    Bytes missing;
    missing.Header().U8(0x10).I32(1).I32(1).U8(0x09).I32(77).U8(0x0B);
    Bytes rootless;
    // The header names object 5 as the root, but the stream defines just object 1.
    rootless.Header(5).U8(0x06).I32(1).Str("a").U8(0x0B);
    trailing.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;  // nullptr: decodes
    };
    // In the truncated case the three bytes cut off are the message end, the last row's Boolean
    // and the "2" of "Row2". Three bytes are then left for a string whose length says 4.
    const Case cases[] = {
        {"records", good, nullptr},
        {"an id used twice", dup.v, "at byte 24: object id 1 used twice"},
        {"a dangling reference", missing.v, "reference to missing object 77"},
        {"a missing root", rootless.v, "the root object 5 is missing"},
        {"bytes after the end", trailing, "1 bytes after the message end"},
        {"a truncated stream", std::vector<uint8_t>(good.begin(), good.end() - 3), "string length 4 runs past the end"},
    };
    for (const Case& c : cases) {
        // A threshold of 0 puts each of these streams above it, and SIZE_MAX puts none above it,
        // so both ways of checking see the same bytes and must give the same verdict and message.
        for (size_t threshold : {size_t(0), SIZE_MAX}) {
            DecodeLimits limits;
            limits.checkFirstAbove = threshold;
            Graph g;
            std::string err;
            const bool ok = Decode(c.bytes, g, err, limits);
            EXPECT_EQ(ok, c.error == nullptr) << c.what << " " << threshold << ": " << err;
            if (c.error) EXPECT_NE(err.find(c.error), std::string::npos) << c.what << " " << threshold << ": " << err;
            if (ok) EXPECT_EQ(Encode(g), c.bytes) << c.what;
        }
    }
}

TEST(NrbfLimits, AnArrayLongerThanItsBytesFillsFromARunOfNulls) {
    // 1000 elements in 20 bytes: more than the bytes left could hold one by one.
    Bytes b;
    // Record 0x0E carries a four-byte count, so 999 nulls cost 5 bytes. The inline string then
    // fills the last slot: 999 + 1 = 1000. A length check that allowed one element per remaining
    // byte would wrongly refuse this stream.
    b.Header().U8(0x10).I32(1).I32(1000).U8(0x0E).I32(999).U8(0x06).I32(2).Str("x").U8(0x0B);
    for (size_t threshold : {size_t(0), SIZE_MAX}) {
        DecodeLimits limits;
        limits.checkFirstAbove = threshold;
        Graph g;
        std::string err;
        ASSERT_TRUE(Decode(b.v, g, err, limits)) << threshold << ": " << err;
        const auto& a = std::get<ArrayObject>(*g.Find(1));
        ASSERT_EQ(a.elements.size(), 1000u) << threshold;
        EXPECT_EQ(a.elements[998].kind, Value::Kind::Null);
        EXPECT_EQ(a.elements[999].ref, 2);
        EXPECT_EQ(std::get<StringObject>(*g.Find(2)).value, "x");
    }
}

TEST(NrbfLimits, AMegabyteOfOrdinaryRecordsFitsTheBudget) {
    const std::vector<uint8_t> bytes = Encode(ManyRecords(50000));
    // This guards the test's own premise. A late row costs about 29 bytes: 9 for the class record,
    // 14 for a name such as "Row12345", 1 for the Boolean and 5 for its reference in the list.
    // 50,000 rows come to roughly 1.4 million bytes.
    ASSERT_GT(bytes.size(), 1u << 20);
    Graph g;
    std::string err;
    ASSERT_TRUE(Decode(bytes, g, err)) << err;
    EXPECT_EQ(std::get<ArrayObject>(*g.Find(1)).elements.size(), 50000u);
}

}  // namespace
