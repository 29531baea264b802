// Number and string literals, and REM: words that read their own characters at
// the read position. A literal read without fault is remembered at its position
// with its value.
#include <memory>

#include "scl/sclKeyword.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// The characters that may follow a name or a number.
const char followers[] =
    " \t\nABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\"_+-*/^=<>%$&[]():;,.#\\";

sclErr literalError(int code) {
    switch (code) {
    case gnumFormat::noDigit:
    case gnumFormat::noFractionDigit:
    case gnumFormat::noExponentDigit: return sclErr::digitExpected;
    case gnumFormat::badFollower: return sclErr::illegalCharacter;
    case gnumFormat::secondPoint:
    case gnumFormat::pointInExponent:
    case gnumFormat::pointNotDecimal: return sclErr::misplacedDecimalPoint;
    case gnumFormat::letterInExponent:
    case gnumFormat::exponentNotDecimal: return sclErr::misplacedExponent;
    case gnumFormat::digitNotInBase: return sclErr::illegalBinaryDigit;
    default: return sclErr::overflow;
    }
}

const char* lineOrTextEnd(const char* p) {
    while (*p && *p != '\n') ++p;
    return p;
}

// A number or string literal already read at its position: its value, without
// reading its characters again. It acts as the literal word in every other way.
class sclKnownLiteral final : public sclKeyword {
public:
    explicit sclKnownLiteral(const sclValue& value) : value_(value) {}
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool) override {
        if (value_.isString()) {
            value.setString(value_.string().view());
        } else {
            value.setClassifiedNumber(value_.number(), value_.type());
        }
        return task.parseKeyword(false);
    }
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue&) override { task.fail(sclErr::binaryOperatorExpected); }

private:
    const sclValue value_;
};

}  // namespace

sclNumberLiteral::sclNumberLiteral(int base) : format_(base, '.', followers) {}

sclKeyword* sclNumberLiteral::parseValue(sclTask& task, sclValue& value, bool) {
    const char*& cursor = task.cursor();
    const char* end = nullptr;
    double number = 0;
    const int code = format_.parse(cursor, end, number, gnumFormat::LeadingSign::refused);
    if (code != gnumFormat::numberRead) task.fail(literalError(code));
    cursor = end;
    task.skipBlanks();
    value.setNumber(number);
    task.rememberLiteral(std::make_unique<sclKnownLiteral>(value));
    return task.parseKeyword(false);
}

sclKeyword* sclNumberLiteral::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::binaryOperatorExpected);
}

// The word itself moved past a prefix ("$", "&", "%"), and a decimal literal
// starts with a digit or "." that the conversion always takes: skipping moves on.
sclStop sclNumberLiteral::scan(sclTask& task, sclSkipMode, sclState& state) {
    state = sclState::inside;
    const char*& cursor = task.cursor();
    const char* end = nullptr;
    if (format_.scan(cursor, end, gnumFormat::LeadingSign::refused) == gnumFormat::badFollower) {
        task.fail(sclErr::illegalCharacter);
    }
    cursor = end;
    task.skipBlanks();
    return sclStop::goOn;
}

sclKeyword* sclStringLiteral::parseValue(sclTask& task, sclValue& value, bool) {
    const char*& cursor = task.cursor();
    const char* close = cursor;
    while (*close && *close != '\n' && *close != '"') ++close;
    if (*close != '"') task.fail(sclErr::unmatchedStringDelimiter);
    value.setString(std::string_view(cursor, static_cast<size_t>(close - cursor)));
    cursor = close + 1;
    task.skipBlanks();
    task.rememberLiteral(std::make_unique<sclKnownLiteral>(value));
    return task.parseKeyword(false);
}

sclKeyword* sclStringLiteral::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::binaryOperatorExpected);
}

sclStop sclStringLiteral::scan(sclTask& task, sclSkipMode, sclState& state) {
    state = sclState::inside;
    const char*& cursor = task.cursor();
    while (*cursor && *cursor != '\n' && *cursor != '"') ++cursor;
    if (*cursor == '"') {
        ++cursor;
        task.skipBlanks();
    }
    return sclStop::goOn;
}

sclState sclRemark::execute(sclTask& task, sclState state) {
    if (state == sclState::afterThen) task.fail(sclErr::misplacedRemark);
    task.cursor() = lineOrTextEnd(task.cursor());
    return task.parseKeyword(false)->getStatementEnd();
}

sclStop sclRemark::scan(sclTask& task, sclSkipMode, sclState& state) {
    state = sclState::inside;
    task.cursor() = lineOrTextEnd(task.cursor());
    return sclStop::goOn;
}

}  // namespace korval
