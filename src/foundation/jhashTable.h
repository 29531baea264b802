// jhashImplementedTable and jhashIterator: chained hash tables with a fixed bucket
// count. Chains keep insertion order and iteration walks buckets 0..n-1, so every
// walk over a table is in bucket order, not declaration order. The table does not
// own its entries (jhashDatabaseTable does).
#pragma once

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
        : policy_(policy), buckets_(bucketCount, nullptr) {}
    jhashImplementedTable(const jhashImplementedTable&) = delete;
    jhashImplementedTable& operator=(const jhashImplementedTable&) = delete;
    virtual ~jhashImplementedTable() = default;

    uint32_t bucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    uint32_t bucketOf(const Key& key) const { return policy_.hash(key) % bucketCount(); }
    uint32_t count() const { return count_; }

    Entry* lookup(const Key& key) const {
        for (Entry* e = buckets_[bucketOf(key)]; e; e = e->hashNext_) {
            if (policy_.equal(e->key(), key)) return e;
        }
        return nullptr;
    }

    // Refuses (false) an entry whose key is already present; appends to the chain.
    bool enter(Entry* entry) {
        Entry** link = &buckets_[bucketOf(entry->key())];
        for (; *link; link = &(*link)->hashNext_) {
            if (policy_.equal((*link)->key(), entry->key())) return false;
        }
        entry->hashNext_ = nullptr;
        *link = entry;
        ++count_;
        return true;
    }

    // Unlinks this very entry (identity, not key equality).
    void remove(Entry* entry) {
        Entry** link = &buckets_[bucketOf(entry->key())];
        if (!*link) throw "empty table in jhashImplementedTable::remove()";
        for (; *link; link = &(*link)->hashNext_) {
            if (*link == entry) {
                *link = entry->hashNext_;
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
        count_ = 0;
        return entries;
    }

private:
    template <class> friend class jhashIterator;
    const jhashPolicy<Key>& policy_;
    std::vector<Entry*> buckets_;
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
