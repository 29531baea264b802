// The keyword table: 239 names in one hash table of 30 buckets, entered once, and
// the shared words that punctuation, operators and literals read as.
#include "scl/sclKeywordTable.h"

#include "foundation/nameHash.h"
#include "scl/sclFlowStatements.h"
#include "scl/sclFunction.h"
#include "scl/sclStatementTable.h"

namespace korval {

// A hash entry keyed by name. id is the index the entry received in entries_, which is its place
// in the order of entry.
struct sclKeywordTable::entry final : jhashEntry<gstr> {
    entry(const char* name, sclKeyword* word, int32_t id) : name(name), word(word), id(id) {}
    const gstr& key() const override { return name; }
    gstr name;
    sclKeyword* word;
    int32_t id;
};

namespace {

// The single-precision value of pi, held as a double.
constexpr double singlePrecisionPi = 3.1415927410125732;

}  // namespace

// As a function-local static, the table is built once, on the first call, which C++ does only once
// even when several threads call it first. It lives until exit, together with every word it owns.
const sclKeywordTable& sclKeywordTable::instance() {
    static const sclKeywordTable table;
    return table;
}

// The order of these calls fixes every id: operator and clause words first (AND is 0), then
// constants and block words, statements, and functions last. If the number of entries differs from
// sclKeywordCount, construction throws a string.
sclKeywordTable::sclKeywordTable() : table_(gnameHashPolicyNoCase::instance, 30) {
    createSpecialWords();
    enterOperatorsAndTerminations();
    enterConstantsAndBlockWords();
    enterStatements();
    enterFunctions();
    if (count() != sclKeywordCount) throw "wrong number of keywords in sclKeywordTable::sclKeywordTable()";
}

sclKeywordTable::~sclKeywordTable() = default;

template <class T, class... Args>
T* sclKeywordTable::own(Args&&... args) {
    auto word = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = word.get();
    words_owned_.push_back(std::move(word));
    return raw;
}

void sclKeywordTable::enter(const char* name, sclKeyword* word) {
    // The id is the size before the push, so ids run 0, 1, 2, ... in call order. A name the hash
    // table already holds throws before names_ or entries_ are touched.
    auto added = std::make_unique<entry>(name, word, static_cast<int32_t>(entries_.size()));
    if (!table_.enter(added.get())) throw "duplicate keyword in sclKeywordTable::enter()";
    names_.push_back(added->name);
    entries_.push_back(std::move(added));
}

// These words are reached through words_ only, never by name, because none of them is entered in
// the hash table. A termination takes two errors: one for ending an expression wrongly and one for
// standing where "=" was required. So ")" reports an unmatched parenthesis in the first case but a
// syntax error in the second.
void sclKeywordTable::createSpecialWords() {
    words_.textEnd = own<sclEndOfLine>(true);
    words_.lineEnd = own<sclEndOfLine>(false);
    words_.colon = own<sclStatementSeparator>();
    words_.comma = own<sclTermination>(sclErr::misplacedParameterSeparator, sclErr::misplacedParameterSeparator);
    words_.semicolon = own<sclTermination>(sclErr::misplacedPrintListSeparator, sclErr::misplacedPrintListSeparator);
    words_.rightParenthesis = own<sclTermination>(sclErr::unmatchedRightParenthesis, sclErr::syntaxError);
    words_.rightBracket = own<sclTermination>(sclErr::syntaxError, sclErr::syntaxError);
    words_.leftParenthesis = own<sclUnaryOperator>(sclOperator::parenthesis, sclLevel::parenthesis);
    words_.leftBracket = own<sclSubscriptWord>();
    words_.plus = own<sclSign>(sclOperator::plus, sclLevel::sum);
    words_.minus = own<sclSign>(sclOperator::minus, sclLevel::sum);
    words_.times = own<sclBinaryOperator>(sclOperator::times, sclLevel::product);
    words_.divide = own<sclBinaryOperator>(sclOperator::divide, sclLevel::product);
    words_.power = own<sclBinaryOperator>(sclOperator::power, sclLevel::power);
    words_.equal = own<sclBinaryOperator>(sclOperator::equal, sclLevel::comparison);
    words_.unequal = own<sclBinaryOperator>(sclOperator::unequal, sclLevel::comparison);
    words_.greater = own<sclBinaryOperator>(sclOperator::greater, sclLevel::comparison);
    words_.less = own<sclBinaryOperator>(sclOperator::less, sclLevel::comparison);
    words_.greaterOrEqual = own<sclBinaryOperator>(sclOperator::greaterOrEqual, sclLevel::comparison);
    words_.lessOrEqual = own<sclBinaryOperator>(sclOperator::lessOrEqual, sclLevel::comparison);
    words_.stringLiteral = own<sclStringLiteral>();
    words_.decimalLiteral = own<sclNumberLiteral>(10);
    words_.hexadecimalLiteral = own<sclNumberLiteral>(16);
    words_.octalLiteral = own<sclNumberLiteral>(8);
    words_.binaryLiteral = own<sclNumberLiteral>(2);
    words_.unknown = own<sclUnknownKeyword>();
}

void sclKeywordTable::enterOperatorsAndTerminations() {
    enter("AND", own<sclBinaryOperator>(sclOperator::andWord, sclLevel::andWord));
    enter("OR", own<sclBinaryOperator>(sclOperator::orWord, sclLevel::orXor));
    enter("XOR", own<sclBinaryOperator>(sclOperator::xorWord, sclLevel::orXor));
    enter("NOT", own<sclUnaryOperator>(sclOperator::notWord, sclLevel::notWord));
    enter("DO", own<sclClauseWord>(sclTerminator::doWord, sclErr::doWithoutWhile));
    enter("STEP", own<sclClauseWord>(sclTerminator::step, sclErr::stepWithoutFor));
    enter("THEN", own<sclClauseWord>(sclTerminator::then, sclErr::thenWithoutIf));
    enter("TO", own<sclClauseWord>(sclTerminator::to, sclErr::toWithoutFor));
    enter("REM", own<sclRemark>());
}

void sclKeywordTable::enterConstantsAndBlockWords() {
    enter("TRUE%", own<sclBooleanConstant>(true));
    enter("FALSE%", own<sclBooleanConstant>(false));
    enter("PI", own<sclNumericalConstant>(singlePrecisionPi));
    enter("RET$", own<sclStringConstant>("\r"));
    enter("TAB$", own<sclStringConstant>("\t"));
    enter("QUT$", own<sclStringConstant>("\""));
    enter("ELSE", own<sclBlockKeyword>(sclBlockKind::elseWord, sclErr::misplacedElse, sclElse));
    enter("ELSEIF", own<sclBlockKeyword>(sclBlockKind::elseif, sclErr::misplacedElseif, sclElseif));
    enter("ENDDO", own<sclBlockKeyword>(sclBlockKind::enddo, sclErr::misplacedEnddo, sclEnddo));
    enter("ENDIF", own<sclBlockKeyword>(sclBlockKind::endif, sclErr::misplacedEndif, sclEndif));
    enter("UNTIL", own<sclBlockKeyword>(sclBlockKind::until, sclErr::misplacedUntil, sclUntil));
    enter("GOSUB", own<sclFlowControlCommand>(sclTerminator::gosub, sclGosub));
    enter("GOTO", own<sclFlowControlCommand>(sclTerminator::gotoWord, sclGoto));
}

void sclKeywordTable::enterStatements() {
    // The id handed to sclCommand is read before enter runs, and enter reads the same
    // entries_.size(). Each command's id therefore equals its table id, which is the id that
    // forbidden-command sets use. The families are entered in the order flow, console, station.
    for (auto family : {sclFlowStatements(), sclConsoleStatements(), sclStationStatements()}) {
        for (const sclStatementEntry& statement : family) {
            enter(statement.name, own<sclCommand>(static_cast<int32_t>(entries_.size()), statement.handler));
        }
    }
}

void sclKeywordTable::enterFunctions() {
    // As with statements, each sclFunction's id is read before enter and so equals the id that
    // enter assigns.
    for (const sclFunctionEntry& function : sclFunctionEntries()) {
        enter(function.name, own<sclFunction>(static_cast<int32_t>(entries_.size()), function));
    }
}

sclKeyword* sclKeywordTable::find(std::string_view name) const {
    // Returns nullptr when no keyword has the name; the comparison follows the table's hash
    // policy.
    const auto* found = static_cast<const entry*>(table_.lookup(gstr(name)));
    return found ? found->word : nullptr;
}

int32_t sclKeywordTable::idOf(std::string_view name) const {
    // Returns -1 for a name that is no keyword.
    const auto* found = static_cast<const entry*>(table_.lookup(gstr(name)));
    return found ? found->id : -1;
}

// Sets one bit per id. For example, setOf({"GOTO"}) sets bit 21, because GOTO follows the nine
// operator and clause words and the twelve constants and block words entered before it. An unknown
// name throws instead of being skipped.
sclKeywordSet sclKeywordTable::setOf(std::initializer_list<std::string_view> names) const {
    sclKeywordSet set;
    for (std::string_view name : names) {
        const int32_t id = idOf(name);
        if (id < 0) throw "unknown keyword in sclKeywordTable::setOf()";
        set.set(static_cast<size_t>(id));
    }
    return set;
}

}  // namespace korval
