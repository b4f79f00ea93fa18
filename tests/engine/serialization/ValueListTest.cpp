/*
 * Puts ValueList through building, copying, moving, growing and resizing, with counted values
 * whose position gives away any loss or reordering.
 */
#include <gtest/gtest.h>

#include "engine/serialization/ValueList.h"

using namespace engine::nrbf;

namespace {

ValueList Counting(size_t n) {
    ValueList v;
    for (size_t i = 0; i < n; ++i) v.push_back(Value::Int32(int32_t(i)));
    return v;
}
void ExpectCounting(const ValueList& v, size_t n, const char* what) {
    // ASSERT leaves this helper on a wrong size, so the loop below never reads beyond the end. The
    // calling test carries on, and the label tells which step failed.
    ASSERT_EQ(v.size(), n) << what;
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(v[i].i, int64_t(i)) << what << " " << i;
}

// Sizes on both sides of what fits inline: copies, moves and growth keep every value.
TEST(ValueList, CopiesMovesAndGrowthKeepTheValuesInOrder) {
    for (size_t n : {size_t(0), size_t(1), ValueList::kInline, ValueList::kInline + 1, size_t(40)}) {
        ValueList a = Counting(n);
        ExpectCounting(a, n, "built");
        ValueList copy = a;
        // The copy's first element changes kind from Int to Boolean, so a shared buffer would show
        // up in a. An empty list has no element to change.
        if (n) copy[0] = Value::Bool(true);
        if (n) EXPECT_EQ(a[0].kind, Value::Kind::Int) << "a copy owns its values";
        ValueList moved = std::move(a);
        ExpectCounting(moved, n, "moved");
        EXPECT_TRUE(a.empty());
        // Assigning by copy here leaves moved intact, so it can still be the source of the move
        // below.
        a = moved;  // a moved-from list is usable again
        ExpectCounting(a, n, "assigned");
        ValueList target = Counting(50);
        target = std::move(moved);
        ExpectCounting(target, n, "move-assigned over a heap list");
        target.reserve(100);
        ExpectCounting(target, n, "reserved");
        // The new elements take positions n to n + 2. Checking target[n] and back() covers both
        // ends of the added run.
        target.append(3, Value::Ref(9));
        ASSERT_EQ(target.size(), n + 3);
        EXPECT_EQ(target.back().ref, 9);
        EXPECT_EQ(target[n].ref, 9);
    }
}

TEST(ValueList, ResizeFillsWithNullsAndShrinks) {
    ValueList v = Counting(1);
    // Growing from 1 to 5 must leave element 0 alone and give elements 1 to 4 the Null kind.
    v.resize(5);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].i, 0);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(v[i].kind, Value::Kind::Null);
    v.resize(1);
    ExpectCounting(v, 1, "shrunk");
    ValueList fromVector(std::vector<Value>{Value::Int32(0), Value::Int32(1), Value::Int32(2)});
    ExpectCounting(fromVector, 3, "from a vector");
    size_t seen = 0;
    // The counter rises once per visited element, so the final value of 3 also proves that
    // iteration ended at the right place.
    for (const Value& x : fromVector) EXPECT_EQ(x.i, int64_t(seen++));
    EXPECT_EQ(seen, 3u);
}

}  // namespace
