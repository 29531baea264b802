// Tests of the chained hash tables: entering, lookup, removal by identity, bucket-order
// iteration, and crossReference of the named-object table.
#include "foundation/jhashDatabaseTable.h"
#include "foundation/jhashTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "thrownText.h"

namespace korval {
namespace {

using test::thrownText;

// Integer keys that hash to themselves, so each test chooses its buckets.
struct Item : jhashEntry<int> {
    // Stores the key and returns it by reference, as jhashEntry's key() requires.
    explicit Item(int k) : value(k) {}
    const int& key() const override { return value; }
    int value;
};

struct IdentityPolicy : jhashPolicy<int> {
    // The hash is the key itself. The expected orders below treat keys that differ by a multiple
    // of four as sharing one of four buckets: 1, 5, 9 and 13 share one, 2 and 6 another.
    uint32_t hash(const int& key) const override { return static_cast<uint32_t>(key); }
    bool equal(const int& a, const int& b) const override { return a == b; }
};
const IdentityPolicy identity;

// Collects the entries in iterator order. The cast back to Item holds because only Items are
// entered in these tests.
std::vector<const Item*> walk(const jhashImplementedTable<int>& table) {
    std::vector<const Item*> order;
    jhashIterator<int> it(table);
    while (it.next()) order.push_back(static_cast<const Item*>(it.get()));
    return order;
}

std::vector<int> keys(const jhashImplementedTable<int>& table) {
    std::vector<int> order;
    for (const Item* item : walk(table)) order.push_back(item->value);
    return order;
}

class jhashFourBuckets : public ::testing::Test {
protected:
    // ASSERT_TRUE in a void helper ends only the helper on failure, not the calling test.
    void enterAll(std::initializer_list<Item*> items) {
        for (Item* item : items) ASSERT_TRUE(table.enter(item));
    }
    // The table holds pointers to the fixture's items, which are entered by address.
    jhashImplementedTable<int> table{identity, 4};
    Item six{6}, one{1}, five{5}, two{2}, nine{9};
};

// Entering 6, 1, 5, 2, 9 puts 1, 5, 9 in one chain and 6, 2 in another. The lower bucket is
// visited first and each chain keeps insertion order, giving 1, 5, 9, 6, 2.
TEST_F(jhashFourBuckets, iterationVisitsBucketsInOrderAndEachChainInInsertionOrder) {
    enterAll({&six, &one, &five, &two, &nine});
    EXPECT_EQ(keys(table), (std::vector<int>{1, 5, 9, 6, 2}));
    EXPECT_EQ(table.count(), 5u);
}

// A second entry with an equal key is refused. lookup still returns the first entry and the walk
// is unchanged.
TEST_F(jhashFourBuckets, enterRefusesAnEqualKeyAndLeavesTheTableUnchanged) {
    enterAll({&one, &five});
    Item otherFive(5);
    EXPECT_FALSE(table.enter(&otherFive));
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.lookup(5), &five);
    EXPECT_EQ(walk(table), (std::vector<const Item*>{&one, &five}));
}

// 13 falls in the bucket of 1, 5 and 9, so lookup walks the whole chain before answering null. 2
// falls in a bucket with no entries.
TEST_F(jhashFourBuckets, lookupWalksTheChainAndAnswersNoneForAnAbsentKey) {
    enterAll({&one, &five, &nine});
    EXPECT_EQ(table.lookup(9), &nine);
    EXPECT_EQ(table.lookup(13), nullptr);  // same bucket, not present
    EXPECT_EQ(table.lookup(2), nullptr);   // empty bucket
}

// Removing 5 unlinks it from the middle of its chain, and removing 1 unlinks the head. Entering 5
// again appends it after 9.
TEST_F(jhashFourBuckets, removeUnlinksThatEntryAndKeepsTheRestOfItsChain) {
    enterAll({&one, &five, &nine});
    table.remove(&five);
    EXPECT_EQ(keys(table), (std::vector<int>{1, 9}));
    EXPECT_EQ(table.lookup(5), nullptr);
    table.remove(&one);
    EXPECT_EQ(keys(table), (std::vector<int>{9}));
    EXPECT_TRUE(table.enter(&five));  // an unlinked entry can be entered again
    EXPECT_EQ(keys(table), (std::vector<int>{9, 5}));
}

// 2's bucket holds nothing, which gives the empty text. 9 and otherFive fall in the bucket of 1
// and 5 but were never entered, which gives the not-in-table text.
TEST_F(jhashFourBuckets, removeThrowsForAnEmptyBucketOrAnEntryOutsideItsChain) {
    enterAll({&one, &five});
    Item otherFive(5);
    EXPECT_EQ(thrownText([&] { table.remove(&two); }), "empty table in jhashImplementedTable::remove()");
    EXPECT_EQ(thrownText([&] { table.remove(&nine); }), "not in the table in jhashImplementedTable::remove()");
    // Identity, not key equality: an equal key that was never entered is not removed.
    EXPECT_EQ(thrownText([&] { table.remove(&otherFive); }), "not in the table in jhashImplementedTable::remove()");
    EXPECT_EQ(keys(table), (std::vector<int>{1, 5}));
}

// get throws before the first next and again once next has returned false. The next call after
// that starts over from the first entry. 1 comes before 2 because its bucket is visited first.
TEST_F(jhashFourBuckets, anIteratorIsUnstartedBeforeItsFirstStepAndAfterItsLast) {
    enterAll({&two, &one});
    jhashIterator<int> it(table);
    EXPECT_EQ(thrownText([&] { it.get(); }), "unitialized iterator in jhashIterator::get()");
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.get(), &one);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.get(), &two);
    EXPECT_FALSE(it.next());
    EXPECT_EQ(thrownText([&] { it.get(); }), "unitialized iterator in jhashIterator::get()");
    ASSERT_TRUE(it.next());  // starts over
    EXPECT_EQ(it.get(), &one);
}

// next on an empty table keeps answering false.
TEST(jhashIterator, overAnEmptyTableEndsAtOnce) {
    jhashImplementedTable<int> table(identity, 3);
    jhashIterator<int> it(table);
    EXPECT_FALSE(it.next());
    EXPECT_FALSE(it.next());
}

struct Named : gnamedObject {};

// crossReference returns the entry with that name or creates one. It adds to created only when it
// creates. Names match exactly, so "PUMP" gets an entry of its own.
TEST(jhashDatabaseTable, crossReferenceCreatesAnUnknownNameOnceAndCountsIt) {
    jhashDatabaseTable<Named> table(17);
    int32_t created = 0;
    Named* pump = table.crossReference("Pump", created);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->name(), "Pump");
    EXPECT_EQ(created, 1);
    EXPECT_EQ(table.crossReference("Pump", created), pump);
    EXPECT_EQ(created, 1);
    Named* upper = table.crossReference("PUMP", created);  // names are case-sensitive
    EXPECT_NE(upper, pump);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(table.find("PUMP"), upper);
    EXPECT_EQ(table.count(), 2u);
}

// Bucket numbers must never decrease along the forEach walk; the test does not depend on which
// bucket a name lands in.
TEST(jhashDatabaseTable, forEachWalksInBucketOrder) {
    jhashDatabaseTable<Named> table(7);
    int32_t created = 0;
    for (const char* name : {"A", "AB", "B", "C", "D"}) table.crossReference(name, created);
    std::vector<std::pair<uint32_t, std::string>> order;
    table.forEach([&](Named& s) { order.emplace_back(table.bucketOf(s.name()), std::string(s.name().view())); });
    ASSERT_EQ(order.size(), 5u);
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(order[i - 1].first, order[i].first);
}

// A factory whose entries all carry one fixed key, so entering a second one is refused.
struct FixedKeyNamed : gnamedObject {
    // Every entry reports "fixed" as its key, whatever its name. "second" is not found, so a new
    // entry is made, and enter refuses it because its key equals the first entry's.
    const gstr& key() const override { return fixed; }
    gstr fixed{"fixed"};
};

TEST(jhashDatabaseTable, crossReferenceThrowsWhenTheNewEntryIsRefused) {
    jhashDatabaseTable<FixedKeyNamed> table(1);
    int32_t created = 0;
    table.crossReference("first", created);
    EXPECT_EQ(thrownText([&] { table.crossReference("second", created); }),
              "enter failed in jhashDatabaseTable::crossReference()");
    // created is not counted for the refused entry, and the table keeps only the first.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(table.count(), 1u);
}

// clear empties the table, so "a" is created anew. The caller's counter is not reset and goes from
// 2 to 3.
TEST(jhashDatabaseTable, clearDeletesEveryEntryAndEmptiesTheTable) {
    jhashDatabaseTable<Named> table(5);
    int32_t created = 0;
    table.crossReference("a", created);
    table.crossReference("b", created);
    table.clear();
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.find("a"), nullptr);
    table.crossReference("a", created);
    EXPECT_EQ(created, 3);
}

}  // namespace
}  // namespace korval
