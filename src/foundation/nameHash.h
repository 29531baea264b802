// The two name hash policies: case-sensitive for the station's object names,
// case-insensitive for station keywords and record words. Bucket order, and so the
// order of every walk over the station's tables, depends on these exact functions.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"

namespace korval {

uint32_t hashName(std::string_view name);        // start 0x0AAAAAAA, rotl 5, xor signed byte
uint32_t hashNameNoCase(std::string_view name);  // start 0xAAAAAAAA, rotl 5, xor (byte & 0x5F)

struct gnameHashPolicy final : jhashPolicy<gstr> {
    uint32_t hash(const gstr& key) const override { return hashName(key.view()); }
    bool equal(const gstr& a, const gstr& b) const override { return a.compare(b) == 0; }
    static const gnameHashPolicy instance;
};

struct gnameHashPolicyNoCase final : jhashPolicy<gstr> {
    uint32_t hash(const gstr& key) const override { return hashNameNoCase(key.view()); }
    bool equal(const gstr& a, const gstr& b) const override { return a.compareNoCase(b) == 0; }
    static const gnameHashPolicyNoCase instance;
};

}  // namespace korval
