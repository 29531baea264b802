// Tests of garrayFixed: the misuse texts, creation, resizing and the assignment rules,
// over the element kinds the system stores (bytes, numbers, pointers, strings).
#include "foundation/garrayFixed.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/gstr.h"
#include "thrownText.h"

namespace korval {
namespace {

using test::thrownText;

// Builds an array of the given size holding 10, 20, 30 and so on. Size 3 gives 10, 20, 30, so
// later checks can tell which elements survived.
garrayFixed<int> counting(int32_t size) {
    garrayFixed<int> a(size);
    for (int32_t i = 0; i < size; ++i) a[i] = 10 * (i + 1);
    return a;
}

// Each misuse throws the exact text named here. The final size check shows that the refused
// create, resize and assignment left the array at its size of 2.
TEST(garrayFixedMisuse, throwsTheTextOfEachOperation) {
    garrayFixed<int> created(2);
    garrayFixed<int> other(3);
    EXPECT_EQ(thrownText([] { garrayFixed<int> a(-1); }), "size negative in garrayFixed::garrayFixed(int newSize)");
    EXPECT_EQ(thrownText([] { garrayFixed<int>().create(0); }), "size not positive in garrayFixed::create()");
    EXPECT_EQ(thrownText([&] { created.create(4); }), "array already initialized in garrayFized::create()");
    EXPECT_EQ(thrownText([&] { created.resize(0); }), "size not positive in garrayFixed::resize()");
    EXPECT_EQ(thrownText([&] { created = other; }), "array sizes don't match in garrayFixed::operator =()");
    EXPECT_EQ(created.size(), 2);
}

// A size of 0 gives no storage, so begin equals end. create is allowed only then, and its 3 new
// elements read 0.0.
TEST(garrayFixedCreate, givesStorageOnlyToAnArrayWithoutIt) {
    garrayFixed<double> a(0);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.begin(), a.end());
    a.create(3);
    EXPECT_EQ(a.size(), 3);
    for (double& x : a) EXPECT_EQ(x, 0.0);
}

// Growing from 3 to 5 keeps 10, 20, 30 and adds zeros. Shrinking to 2 keeps 10 and 20.
TEST(garrayFixedResize, keepsTheFirstElementsWhenGrowingOrShrinking) {
    garrayFixed<int> a = counting(3);
    a.resize(5);
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[2], 30);
    EXPECT_EQ(a[4], 0);
    a.resize(2);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[1], 20);
}

// resize on a default array works like create: the two new gstr elements are null.
TEST(garrayFixedResize, givesStorageToAnEmptyArray) {
    garrayFixed<gstr> a;
    a.resize(2);
    EXPECT_EQ(a.size(), 2);
    EXPECT_TRUE(a[1].isNull());
}

// An empty target takes the source's size. A target of equal size gets its values copied, so a
// later change to source[0] does not reach it.
TEST(garrayFixedAssignment, givesAnEmptyArrayTheSourcesSizeAndCopiesEqualSizes) {
    garrayFixed<int> source = counting(3);
    garrayFixed<int> empty;
    empty = source;
    ASSERT_EQ(empty.size(), 3);
    EXPECT_EQ(empty[2], 30);

    garrayFixed<int> same(3);
    same = source;
    EXPECT_EQ(same[0], 10);
    source[0] = 99;
    EXPECT_EQ(same[0], 10);  // a copy, not shared storage
}

// Both a bigger source and an empty source are refused by a target of size 2, and each refusal
// leaves its size and values as they were.
TEST(garrayFixedAssignment, refusesDifferentSizesAndLeavesTheTargetAsItWas) {
    garrayFixed<int> target = counting(2);
    garrayFixed<int> bigger = counting(4);
    garrayFixed<int> empty;
    EXPECT_FALSE(thrownText([&] { target = bigger; }).empty());
    EXPECT_FALSE(thrownText([&] { target = empty; }).empty());
    ASSERT_EQ(target.size(), 2);
    EXPECT_EQ(target[1], 20);
}

// A move leaves the source at size 0, where create is allowed again. Move assignment leaves taken
// at size 0 in the same way.
TEST(garrayFixedMove, leavesTheSourceWithoutStorageReadyToBeCreatedAgain) {
    garrayFixed<int> source = counting(3);
    garrayFixed<int> taken(std::move(source));
    EXPECT_EQ(taken.size(), 3);
    EXPECT_EQ(source.size(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    source.create(2);
    EXPECT_EQ(source.size(), 2);
    garrayFixed<int> assigned;
    assigned = std::move(taken);
    EXPECT_EQ(assigned[2], 30);
    EXPECT_EQ(taken.size(), 0);  // NOLINT(bugprone-use-after-move)
}

// An empty fixture whose only use is to carry the element type.
template <class T>
class garrayFixedElements : public ::testing::Test {};

using ElementKinds = ::testing::Types<unsigned char, double, void*, gstr>;
// Runs every typed test once for each of the four element kinds.
TYPED_TEST_SUITE(garrayFixedElements, ElementKinds);

// Copy construction takes a's size of 2. After the copy grows to 4, assigning it to a is refused
// because the sizes differ; once it is back at 2 the assignment goes through.
TYPED_TEST(garrayFixedElements, behaveTheSameForEveryKind) {
    garrayFixed<TypeParam> a(2);
    a[0] = TypeParam{};
    garrayFixed<TypeParam> copy(a);
    EXPECT_EQ(copy.size(), 2);
    copy.resize(4);
    EXPECT_EQ(copy.size(), 4);
    EXPECT_FALSE(thrownText([&] { a = copy; }).empty());
    copy.resize(2);
    a = copy;
    EXPECT_EQ(a.size(), 2);
}

}  // namespace
}  // namespace korval
