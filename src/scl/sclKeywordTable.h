// sclKeywordTable: the process-wide table of the 239 SCL keywords, filled once at
// first use and read-only afterwards, and the shared words the lexer returns for
// punctuation, operators and literals. Names are matched without regard to case.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/jhashTable.h"
#include "scl/sclKeyword.h"

namespace korval {

constexpr int32_t sclKeywordCount = 239;

// A set of keywords by id (the order in which the table entered them): the
// statements and functions that a kind of task does not allow.
using sclKeywordSet = std::bitset<sclKeywordCount>;

// The words that are not found by name, and those the interpreter compares with.
struct sclSpecialWords {
    sclEndOfLine* textEnd;
    sclEndOfLine* lineEnd;
    sclStatementSeparator* colon;
    sclTermination* comma;
    sclTermination* semicolon;
    sclTermination* rightParenthesis;
    sclTermination* rightBracket;
    sclUnaryOperator* leftParenthesis;
    sclSubscriptWord* leftBracket;
    sclSign* plus;
    sclSign* minus;
    sclBinaryOperator* times;
    sclBinaryOperator* divide;
    sclBinaryOperator* power;
    sclBinaryOperator* equal;
    sclBinaryOperator* unequal;
    sclBinaryOperator* greater;
    sclBinaryOperator* less;
    sclBinaryOperator* greaterOrEqual;
    sclBinaryOperator* lessOrEqual;
    sclStringLiteral* stringLiteral;
    sclNumberLiteral* decimalLiteral;
    sclNumberLiteral* hexadecimalLiteral;
    sclNumberLiteral* octalLiteral;
    sclNumberLiteral* binaryLiteral;
    sclUnknownKeyword* unknown;
};

class sclKeywordTable {
public:
    static const sclKeywordTable& instance();

    // The keyword of that name, null for a name that is no keyword.
    sclKeyword* find(std::string_view name) const;
    // -1 for a name that is no keyword.
    int32_t idOf(std::string_view name) const;
    uint32_t count() const { return table_.count(); }
    // Every keyword name, by id.
    const std::vector<gstr>& names() const { return names_; }
    const sclSpecialWords& words() const { return words_; }

    // The set of the named keywords; a name that is no keyword is an internal error.
    sclKeywordSet setOf(std::initializer_list<std::string_view> names) const;

    sclKeywordTable(const sclKeywordTable&) = delete;
    sclKeywordTable& operator=(const sclKeywordTable&) = delete;
    ~sclKeywordTable();

private:
    struct entry;

    sclKeywordTable();
    void createSpecialWords();
    void enterOperatorsAndTerminations();
    void enterConstantsAndBlockWords();
    void enterStatements();
    void enterFunctions();
    template <class T, class... Args>
    T* own(Args&&... args);
    void enter(const char* name, sclKeyword* word);

    jhashImplementedTable<gstr> table_;
    std::vector<std::unique_ptr<sclKeyword>> words_owned_;
    std::vector<std::unique_ptr<entry>> entries_;
    std::vector<gstr> names_;
    sclSpecialWords words_{};
};

// The shared words, for quick comparison: sclWords().colon...
inline const sclSpecialWords& sclWords() { return sclKeywordTable::instance().words(); }

}  // namespace korval
