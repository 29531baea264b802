// The record word table: 20 buckets, case-insensitive, built once.
#include "stationfile/recordType.h"

#include <array>

#include "foundation/nameHash.h"

namespace korval {

namespace {

// ORDER RECORD KINDS: indexed by grecordKind.
std::array<grecordType, 11> recordTypes{{
    {"SCREEN", grecordKind::screen, 0},
    {"DRIVER", grecordKind::driver, 0},
    {"MASK", grecordKind::mask, 0},
    {"BISTATE_REG", grecordKind::bistateRegister, 0},
    {"DIGITAL_REG", grecordKind::digitalRegister, 1},
    {"ANALOG_REG", grecordKind::analogRegister, 1},
    {"STRING_REG", grecordKind::stringRegister, 1},
    {"PORT", grecordKind::port, 0},
    {"PARAMETER", grecordKind::parameter, 0},
    {"PROGRAM", grecordKind::program, 0},
    {"REQUEST", grecordKind::request, 0},
}};

// Built on the first call, thread-safely as a function-local static, and never freed. Its entries
// are the recordTypes elements themselves. A failed enter throws a C string out of that first
// call.
const jhashImplementedTable<gstr>& recordWordTable() {
    static const auto* table = [] {
        auto* built = new jhashImplementedTable<gstr>(gnameHashPolicyNoCase::instance, 20);
        for (grecordType& type : recordTypes) {
            if (!built->enter(&type)) throw "enter failed in grecordType::lookup()";
        }
        return built;
    }();
    return *table;
}

}  // namespace

bool grecordType::isRegister() const {
    return kind_ == grecordKind::bistateRegister || kind_ == grecordKind::digitalRegister ||
           kind_ == grecordKind::analogRegister || kind_ == grecordKind::stringRegister;
}

// The kind's value indexes the array directly, so the array must stay in grecordKind's order:
// analogRegister, value 5, gives the sixth entry, "ANALOG_REG".
const grecordType& grecordType::of(grecordKind kind) { return recordTypes[static_cast<size_t>(kind)]; }

// An exact, case-sensitive match in the scan below returns without hashing. Any other spelling,
// such as "Driver", falls through to the case-insensitive table, which returns null when no record
// word matches.
const grecordType* grecordType::lookup(std::string_view word) {
    // Files mostly spell record words as declared: that spelling needs no hashing.
    for (const grecordType& type : recordTypes) {
        if (type.name().view() == word) return &type;
    }
    return static_cast<const grecordType*>(recordWordTable().lookup(gstr(word)));
}

}  // namespace korval
