// Value forms of screen declarations. Every reader walks the comma-separated
// fields once and is complete only when the last field is its last one.
#include "station/screenValues.h"

#include <algorithm>
#include <initializer_list>

#include "station/fontTable.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

constexpr auto accepted = greceiveResult::accepted;
constexpr auto badValue = greceiveResult::badValue;

// The value of one hexadecimal digit of either case, or -1 for anything else.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads text[at] and text[at + 1] unchecked, so the caller must have checked the length; out is
// written only when both are digits.
bool hexPair(std::string_view text, size_t at, uint8_t& out) {
    int high = hexDigit(text[at]), low = hexDigit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    out = static_cast<uint8_t>(high * 16 + low);
    return true;
}

// The index of the keyword field among choices (its position in the list), or -1.
int32_t keywordChoice(gfieldResult& result, const gstr& value, uint32_t& position, std::initializer_list<int32_t> choices) {
    // A keyword that is well formed but not among choices also gives -1; result keeps the lookup's
    // field state for the next call to more.
    int32_t id = 0;
    result = lookupValueKeyword(value, position, id);
    if (result == fieldMalformed) return -1;
    auto found = std::find(choices.begin(), choices.end(), id);
    return found == choices.end() ? -1 : static_cast<int32_t>(found - choices.begin());
}

// Reads one more field with form when the previous field said more follow.
template <class Out>
bool more(gfieldResult& result, gfieldResult (*form)(const gstr&, uint32_t&, Out&), const gstr& value,
          uint32_t& position, Out& out) {
    // A previous fieldLast makes this false, so a value with too few fields fails here instead of
    // reading past its end.
    if (result != fieldMore) return false;
    result = form(value, position, out);
    return result != fieldMalformed;
}

// Only a field that ended the value counts; fieldMore here means fields were left over.
greceiveResult last(gfieldResult result) { return result == fieldLast ? accepted : badValue; }

}  // namespace

gfieldResult colourField(const gstr& value, uint32_t& position, gcolour& out) {
    gstr field;
    gfieldResult result = nextField(value, position, field);
    std::string_view text = field.view();
    // Example: "1F-a0-FF" gives red 31, green 160, blue 255, while "1F-A0-F" fails on its length
    // of 7.
    if (result == fieldMalformed || text.size() != 8 || text[2] != '-' || text[5] != '-') return fieldMalformed;
    if (!hexPair(text, 0, out.red) || !hexPair(text, 3, out.green) || !hexPair(text, 6, out.blue)) return fieldMalformed;
    return result;
}

greceiveResult integersValue(const gstr& value, int32_t* out, int count) {
    uint32_t position = 0;
    // Starting at fieldMore lets the first call to more read; with count 4, "1,2,3" fails at the
    // fourth read and "1,2,3,4,5" fails in last.
    gfieldResult result = fieldMore;
    for (int i = 0; i < count; ++i) {
        if (!more(result, integerField, value, position, out[i])) return badValue;
    }
    return last(result);
}

greceiveResult rectangleValue(const gstr& value, grectangle& out) {
    int32_t sides[4];
    if (integersValue(value, sides, 4) != accepted) return badValue;
    out = {sides[0], sides[1], sides[2], sides[3]};
    return accepted;
}

greceiveResult normalisedRectangleValue(const gstr& value, grectangle& out) {
    if (rectangleValue(value, out) != accepted) return badValue;
    // Example: 10,20,5,0 becomes left 5, top 0, right 10, bottom 20.
    if (out.left > out.right) std::swap(out.left, out.right);
    if (out.top > out.bottom) std::swap(out.top, out.bottom);
    return accepted;
}

greceiveResult colourValue(const gstr& value, gcolour& out) {
    uint32_t position = 0;
    return last(colourField(value, position, out));
}

greceiveResult lineStyleValue(const gstr& value, glineStyle& out) {
    uint32_t position = 0;
    gfieldResult result = fieldMore;
    // keywordChoice's -1 for no match makes pen 0, which the check below rejects; a match gives
    // pens 1 to 5 in list order.
    out.pen = 1 + keywordChoice(result, value, position, {kwSOLID, kwDASHED, kwDOTTED, kwCENTER_LINE, kwBREAK_LINE});
    if (out.pen == 0) return badValue;
    // Widths below 1 are rejected, the same bound readLineStyle applies to a received line style.
    if (!more(result, integerField, value, position, out.width) || out.width < 1) return badValue;
    if (!more(result, colourField, value, position, out.colour)) return badValue;
    return last(result);
}

greceiveResult fillStyleValue(const gstr& value, gfillStyle& out) {
    uint32_t position = 0;
    gfieldResult result = fieldMore;
    out = {};
    switch (keywordChoice(result, value, position, {kwEMPTY, kwCOLOR, kwCOLOR_PATTERN, kwPATTERN})) {
        // EMPTY takes no more fields, so anything after it makes last fail.
        case 0: return last(result);
        case 1:
            out.kind = gfillKind::solid;
            return more(result, colourField, value, position, out.foreground) ? last(result) : badValue;
        case 2:
            // COLOR PATTERN is the fixed-brush kind, with brushes 0 to 4; PATTERN is the
            // two-colour kind, with patterns 0 to 21 and both colours.
            out.kind = gfillKind::fixedBrush;
            if (!more(result, integerField, value, position, out.pattern)) return badValue;
            return out.pattern >= 0 && out.pattern <= 4 ? last(result) : badValue;
        case 3:
            out.kind = gfillKind::pattern;
            if (!more(result, integerField, value, position, out.pattern) || out.pattern < 0 || out.pattern > 21) {
                return badValue;
            }
            if (!more(result, colourField, value, position, out.foreground)) return badValue;
            return more(result, colourField, value, position, out.background) ? last(result) : badValue;
        default: return badValue;
    }
}

greceiveResult textStyleValue(const gstr& value, gtextStyle& out) {
    uint32_t position = 0;
    gstr font;
    gfieldResult result = nextField(value, position, font);
    out.font = fontIndex(font.view());
    // The font must be found by fontIndex and must be followed by more fields, since the weight
    // keyword is required.
    if (result == fieldMalformed || out.font < 0 || result != fieldMore) return badValue;
    out.weight = keywordChoice(result, value, position, {kwNORMAL, kwBOLD, kwITALIC, kwBOLD_ITALIC});
    if (out.weight < 0 || !more(result, integerField, value, position, out.size) || out.size <= 6) return badValue;
    // keywordChoice reads without checking for fieldMore, so the caller checks first; without
    // this, a style ending at its size would try to read an alignment that is not there.
    if (result != fieldMore) return badValue;
    out.alignment = keywordChoice(result, value, position, {kwLEFT, kwCENTER, kwRIGHT});
    if (out.alignment < 0 || !more(result, colourField, value, position, out.colour)) return badValue;
    return last(result);
}

}  // namespace korval
