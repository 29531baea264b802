// jhashDatabaseTable: an owning hash table of named objects (case-sensitive names)
// with crossReference, which finds a name or creates an empty entry for it and
// counts the creation: the station loader balances that count against declarations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"
#include "foundation/nameHash.h"

namespace korval {

class gnamedObject : public jhashEntry<gstr> {
public:
    const gstr& key() const override { return name_; }
    const gstr& name() const { return name_; }
    void setName(const gstr& name) { name_ = name; }

private:
    gstr name_;
};

template <class T>
class jhashDatabaseTable : public jhashImplementedTable<gstr> {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit jhashDatabaseTable(uint32_t bucketCount, Factory factory = [] { return std::make_unique<T>(); })
        : jhashImplementedTable<gstr>(gnameHashPolicy::instance, bucketCount), factory_(std::move(factory)) {}
    ~jhashDatabaseTable() override { clear(); }

    T* find(const gstr& name) const { return static_cast<T*>(lookup(name)); }

    T* crossReference(const gstr& name, int32_t& counter) {
        if (T* found = find(name)) return found;
        std::unique_ptr<T> created = factory_();
        created->setName(name);
        if (!enter(created.get())) throw "enter failed in jhashDatabaseTable::crossReference()";
        ++counter;
        return created.release();
    }

    // Deletes every entry.
    void clear() {
        for (Entry* e : detachAll()) delete static_cast<T*>(e);
    }

    // Calls f(T&) for each entry in bucket order.
    template <class F>
    void forEach(F&& f) const {
        jhashIterator<gstr> it(*this);
        while (it.next()) f(*static_cast<T*>(it.get()));
    }

private:
    Factory factory_;
};

}  // namespace korval
