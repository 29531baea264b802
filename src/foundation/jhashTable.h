// jhashImplementedTable and jhashIterator: chained hash tables with a fixed bucket
// count. Chains keep insertion order and iteration walks buckets 0..n-1, so every
// walk over a table is in bucket order, not declaration order. Lookups go through
// an index that grows with the table, so a full table still finds a key in a step
// or two. The table does not own its entries (jhashDatabaseTable does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korval {

template <class Key>
class jhashEntry {
public:
    virtual ~jhashEntry() = default;
    virtual const Key& key() const = 0;

private:
    template <class> friend class jhashImplementedTable;
    template <class> friend class jhashIterator;
    jhashEntry* hashNext_ = nullptr;
};

// Hash and equality of a key type; name policies are in nameHash.h.
template <class Key>
struct jhashPolicy {
    virtual ~jhashPolicy() = default;
    virtual uint32_t hash(const Key& key) const = 0;
    virtual bool equal(const Key& a, const Key& b) const = 0;
};

template <class Key>
class jhashImplementedTable {
public:
    using Entry = jhashEntry<Key>;

    jhashImplementedTable(const jhashPolicy<Key>& policy, uint32_t bucketCount)
        : policy_(policy), buckets_(bucketCount, nullptr), tails_(bucketCount, nullptr) {}
    jhashImplementedTable(const jhashImplementedTable&) = delete;
    jhashImplementedTable& operator=(const jhashImplementedTable&) = delete;
    virtual ~jhashImplementedTable() = default;

    uint32_t bucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    uint32_t bucketOf(const Key& key) const { return policy_.hash(key) % bucketCount(); }
    uint32_t count() const { return count_; }

    Entry* lookup(const Key& key) const {
        if (index_.empty()) return nullptr;
        return index_[probe(key, policy_.hash(key))].entry;
    }

    // Refuses (false) an entry whose key is already present; appends to the chain.
    bool enter(Entry* entry) {
        makeRoomForOneMore();
        const uint32_t hash = policy_.hash(entry->key());
        slot& at = index_[probe(entry->key(), hash)];
        if (at.entry) return false;
        at = {hash, entry};
        appendToChain(entry, hash % bucketCount());
        ++count_;
        return true;
    }

    // Unlinks this very entry (identity, not key equality).
    void remove(Entry* entry) {
        const uint32_t hash = policy_.hash(entry->key());
        const uint32_t bucket = hash % bucketCount();
        Entry** link = &buckets_[bucket];
        if (!*link) throw "empty table in jhashImplementedTable::remove()";
        for (Entry* previous = nullptr; *link; previous = *link, link = &(*link)->hashNext_) {
            if (*link == entry) {
                *link = entry->hashNext_;
                if (tails_[bucket] == entry) tails_[bucket] = previous;
                unindex(entry, hash);
                entry->hashNext_ = nullptr;
                --count_;
                return;
            }
        }
        throw "not in the table in jhashImplementedTable::remove()";
    }

protected:
    // Detaches every chain and returns the entries, in bucket order, to the caller.
    std::vector<Entry*> detachAll() {
        std::vector<Entry*> entries;
        entries.reserve(count_);
        for (Entry*& head : buckets_) {
            for (Entry* e = head; e;) {
                Entry* next = e->hashNext_;
                e->hashNext_ = nullptr;
                entries.push_back(e);
                e = next;
            }
            head = nullptr;
        }
        for (Entry*& tail : tails_) tail = nullptr;
        std::vector<slot>().swap(index_);
        count_ = 0;
        return entries;
    }

private:
    // The lookup index: open addressing with linear probing over a power-of-two
    // number of slots, each keeping its entry's hash so that probing and growing
    // never touch the entries. Name hashes keep each byte in a few bits, so a key's
    // home slot is the top bits of its hash times 2^32 / golden ratio.
    struct slot {
        uint32_t hash = 0;
        Entry* entry = nullptr;
    };

    std::size_t mask() const { return index_.size() - 1; }
    std::size_t home(uint32_t hash) const { return (hash * 2654435769u) >> indexShift_; }

    // The slot holding key, or the empty slot that ends its probe sequence.
    std::size_t probe(const Key& key, uint32_t hash) const {
        for (std::size_t i = home(hash);; i = (i + 1) & mask()) {
            const slot& at = index_[i];
            if (!at.entry || (at.hash == hash && policy_.equal(at.entry->key(), key))) return i;
        }
    }

    // At most three quarters full, so every probe meets an empty slot: the index
    // starts at 8 slots and doubles.
    void makeRoomForOneMore() {
        if (4 * (std::size_t(count_) + 1) <= 3 * index_.size()) return;
        const uint32_t bits = 32 - indexShift_;
        reindex(index_.empty() ? 3 : bits + 1);
    }

    void reindex(uint32_t bits) {
        std::vector<slot> old(std::size_t(1) << bits);
        old.swap(index_);
        indexShift_ = 32 - bits;
        for (const slot& moved : old) {
            if (!moved.entry) continue;
            std::size_t i = home(moved.hash);
            while (index_[i].entry) i = (i + 1) & mask();
            index_[i] = moved;
        }
    }

    // Empties the entry's slot, then moves back each later entry of the run whose
    // home is not between the hole and itself, so no probe stops early.
    void unindex(Entry* entry, uint32_t hash) {
        std::size_t hole = home(hash);
        while (index_[hole].entry != entry) hole = (hole + 1) & mask();
        for (std::size_t i = (hole + 1) & mask(); index_[i].entry; i = (i + 1) & mask()) {
            if (((i - home(index_[i].hash)) & mask()) >= ((i - hole) & mask())) {
                index_[hole] = index_[i];
                hole = i;
            }
        }
        index_[hole] = {};
    }

    void appendToChain(Entry* entry, uint32_t bucket) {
        entry->hashNext_ = nullptr;
        (tails_[bucket] ? tails_[bucket]->hashNext_ : buckets_[bucket]) = entry;
        tails_[bucket] = entry;
    }

    template <class> friend class jhashIterator;
    const jhashPolicy<Key>& policy_;
    std::vector<Entry*> buckets_;
    std::vector<Entry*> tails_;  // last entry of each bucket's chain, for appending
    std::vector<slot> index_;
    uint32_t indexShift_ = 32;  // 32 less the log2 of the index size
    uint32_t count_ = 0;
};

// Walks a table in bucket order. next() returns false when the walk is over, and
// the iterator is then unstarted again.
template <class Key>
class jhashIterator {
public:
    using Entry = jhashEntry<Key>;

    explicit jhashIterator(const jhashImplementedTable<Key>& table) : table_(table) {}

    bool next() {
        if (current_ && current_->hashNext_) {
            current_ = current_->hashNext_;
            return true;
        }
        for (++bucket_; bucket_ < static_cast<int32_t>(table_.buckets_.size()); ++bucket_) {
            if (table_.buckets_[bucket_]) {
                current_ = table_.buckets_[bucket_];
                return true;
            }
        }
        bucket_ = -1;
        current_ = nullptr;
        return false;
    }

    Entry* get() const {
        if (!current_) throw "unitialized iterator in jhashIterator::get()";
        return current_;
    }

private:
    const jhashImplementedTable<Key>& table_;
    int32_t bucket_ = -1;
    Entry* current_ = nullptr;
};

}  // namespace korval
