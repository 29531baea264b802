// The lexer of the task: cuts the program text into words at the read position,
// enters variables, and remembers what it read at each position of the text.
#include <array>

#include "scl/sclKeywordTable.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

enum charClass : uint8_t { other = 0, nameChar = 1, follower = 2 };

// nameChar: letters, digits and "_"; follower: what may stand after a name.
constexpr std::array<uint8_t, 256> makeClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit || c == '_') classes[c] = nameChar | follower;
    }
    for (unsigned char c : std::string_view(" \t\n\"+-*/^=<>%$&[]():;,.#\\")) classes[c] |= follower;
    return classes;
}

constexpr std::array<uint8_t, 256> classes = makeClasses();

bool is(char c, charClass kind) { return (classes[static_cast<unsigned char>(c)] & kind) != 0; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

sclTask::cachedExtra& sclTask::newExtra(uint32_t& extra) {
    extras_.emplace_back();
    extra = static_cast<uint32_t>(extras_.size());
    return extras_.back();
}

void sclTask::rememberLiteral(std::unique_ptr<sclKeyword> word) {
    literals_.push_back(std::move(word));
    remember(wordStart_, literals_.back().get(), false);
}

// A name not entered as a variable is remembered as the unknown word.
void sclTask::remember(const char* start, sclKeyword* word, bool isName) {
    cachedWord& cached = cache_[static_cast<size_t>(start - text_)];
    cached.word = word;
    cached.next = readPosition() | (isName ? nameBit : 0);
}

sclKeyword* sclTask::rereadWithVariables() {
    read_ = wordStart_;
    return parseKeyword(true);
}

void sclTask::skipBlanks() {
    for (;;) {
        while (isBlank(*read_)) ++read_;
        if (*read_ != '\\') return;
        const char* backslash = read_++;
        while (isBlank(*read_)) ++read_;
        if (*read_ != '\n') failAt(sclErr::misplacedLineContinuation, static_cast<uint32_t>(backslash - text_));
        ++read_;
    }
}

// Reads a word that is not remembered yet and remembers it (errors are not).
sclKeyword* sclTask::lexWord(bool enterVariables) {
    const char* start = read_;
    wordStart_ = start;
    const char c = *read_;
    if (is(c, nameChar) && !isDigit(c)) return lexName(enterVariables);
    sclKeyword* word = nullptr;
    switch (c) {
    case '\0': word = words_.textEnd; break;
    case '\n':
        // The next line's number and indentation belong to this line end.
        ++read_;
        while (isDigit(*read_) || isBlank(*read_)) ++read_;
        word = words_.lineEnd;
        break;
    case '"': ++read_; word = words_.stringLiteral; break;
    case '$': ++read_; word = words_.hexadecimalLiteral; break;
    case '&': ++read_; word = words_.octalLiteral; break;
    case '%': ++read_; word = words_.binaryLiteral; break;
    default:
        if (isDigit(c) || c == '.') {
            word = words_.decimalLiteral;
        } else {
            word = lexOperator(c);
            skipBlanks();
        }
    }
    remember(start, word, false);
    return word;
}

// Punctuation and operators, one or two characters.
sclKeyword* sclTask::lexOperator(char first) {
    const char second = *++read_;
    // The two-character comparisons, in either order of their characters.
    auto twoCharacters = [&](sclKeyword* word) {
        ++read_;
        return word;
    };
    switch (first) {
    case '(': return words_.leftParenthesis;
    case ')': return words_.rightParenthesis;
    case '*': return words_.times;
    case '+': return words_.plus;
    case ',': return words_.comma;
    case '-': return words_.minus;
    case '/': return words_.divide;
    case ':': return words_.colon;
    case ';': return words_.semicolon;
    case '[': return words_.leftBracket;
    case ']': return words_.rightBracket;
    case '^': return words_.power;
    case '<':
        if (second == '>') return twoCharacters(words_.unequal);
        if (second == '=') return twoCharacters(words_.lessOrEqual);
        return words_.less;
    case '=':
        if (second == '<') return twoCharacters(words_.lessOrEqual);
        if (second == '>') return twoCharacters(words_.greaterOrEqual);
        return words_.equal;
    case '>':
        if (second == '<') return twoCharacters(words_.unequal);
        if (second == '=') return twoCharacters(words_.greaterOrEqual);
        return words_.greater;
    default: fail(sclErr::illegalCharacter);
    }
}

// A name: a keyword, else the task's variable (or the unknown word when variables
// are not entered). Whether a new variable is an array depends on a "[" right
// after the name.
sclKeyword* sclTask::lexName(bool enterVariables) {
    const char* start = read_;
    const char* end = start;
    while (is(*end, nameChar)) ++end;
    if (*end == '$' || *end == '%' || *end == '#') ++end;
    if (*end != '\0' && !is(*end, follower)) failAt(sclErr::illegalCharacter, static_cast<uint32_t>(end - text_));
    name_.assign(start, static_cast<uint32_t>(end - start));
    const bool arrayFollows = *end == '[';
    read_ = end;
    skipBlanks();
    sclKeyword* word = sclKeywordTable::instance().find(name_.view());
    const bool isName = word == nullptr;
    if (isName && enterVariables) {
        if (end[-1] == '#') fail(sclErr::illegalCharacter);
        word = findVariable(name_);
        if (!word) word = enterVariable(name_, arrayFollows, "entering variable failed in sclTask::parseKeyword()");
    }
    if (!word) word = words_.unknown;
    remember(start, word, isName);
    return word;
}

}  // namespace korval
