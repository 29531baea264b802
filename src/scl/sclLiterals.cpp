// Number and string literals, and REM: words that read their own characters at
// the read position. What a literal reads at a position is remembered by the task.
#include <cstring>

#include "scl/sclKeyword.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// The characters that may follow a name or a number.
const char followers[] =
    " \t\nABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\"_+-*/^=<>%$&[]():;,.#\\";

int32_t literalError(int code) {
    switch (code) {
    case gnumFormat::noDigit:
    case gnumFormat::noFractionDigit:
    case gnumFormat::noExponentDigit: return 11;
    case gnumFormat::badFollower: return 27;
    case gnumFormat::secondPoint:
    case gnumFormat::pointInExponent:
    case gnumFormat::pointNotDecimal: return 40;
    case gnumFormat::letterInExponent:
    case gnumFormat::exponentNotDecimal: return 45;
    case gnumFormat::digitNotInBase: return 26;
    default: return 62;
    }
}

const char* lineOrTextEnd(const char* p) {
    while (*p && *p != '\n') ++p;
    return p;
}

}  // namespace

sclNumberLiteral::sclNumberLiteral(int base) : format_(base, '.', followers) {}

sclKeyword* sclNumberLiteral::parseValue(sclTask& task, sclValue& value, bool) {
    const char*& cursor = task.cursor();
    sclTask::cachedWord& cached = task.cacheAt(cursor);
    if (!cached.literalEnd) {
        const char* end = nullptr;
        double number = 0;
        const int code = format_.parse(cursor, end, number, gnumFormat::LeadingSign::refused);
        if (code != gnumFormat::numberRead) task.fail(literalError(code));
        cursor = end;
        task.skipBlanks();
        cached.number = number;
        cached.literalEnd = task.readPosition();
    } else {
        cursor = task.text() + cached.literalEnd;
    }
    value.setNumber(cached.number);
    return task.parseKeyword(false);
}

sclKeyword* sclNumberLiteral::evaluateBinaryOperator(sclTask& task, sclValue&) { task.fail(4); }

sclStop sclNumberLiteral::scan(sclTask& task, sclSkipMode, sclState& state) {
    state = sclState::inside;
    const char*& cursor = task.cursor();
    const char* end = nullptr;
    if (format_.scan(cursor, end, gnumFormat::LeadingSign::refused) == gnumFormat::badFollower) task.fail(27);
    cursor = end > cursor ? end : cursor + 1;
    task.skipBlanks();
    return sclStop::goOn;
}

sclKeyword* sclStringLiteral::parseValue(sclTask& task, sclValue& value, bool) {
    const char*& cursor = task.cursor();
    const char* start = cursor;
    sclTask::cachedWord& cached = task.cacheAt(start);
    if (!cached.literalEnd) {
        const char* close = start;
        while (*close && *close != '\n' && *close != '"') ++close;
        if (*close != '"') task.fail(97);
        cursor = close + 1;
        task.skipBlanks();
        cached.literalLength = static_cast<uint32_t>(close - start);
        cached.literalEnd = task.readPosition();
    } else {
        cursor = task.text() + cached.literalEnd;
    }
    value.setString(std::string_view(start, cached.literalLength));
    return task.parseKeyword(false);
}

sclKeyword* sclStringLiteral::evaluateBinaryOperator(sclTask& task, sclValue&) { task.fail(4); }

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
    if (state == sclState::afterThen) task.fail(48);
    task.cursor() = lineOrTextEnd(task.cursor());
    return task.parseKeyword(false)->getStatementEnd();
}

sclStop sclRemark::scan(sclTask& task, sclSkipMode, sclState& state) {
    state = sclState::inside;
    task.cursor() = lineOrTextEnd(task.cursor());
    return sclStop::goOn;
}

}  // namespace korval
