// Reading SCHEDULE and INTERVAL values.
#include "scl/programSchedule.h"

#include <array>
#include <cctype>

namespace korval {

namespace {

// The index of each name is its bit in gprogramSchedule::weekdays, Sunday at 0.
constexpr std::array<std::string_view, 7> dayNames = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr uint32_t longestInterval = 604800;

// Commas separate words just as blanks do.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == ','; }

// Matches a three-letter name in any letter case and gives its index; any other length, or an
// unknown name, gives null.
std::optional<int> dayOf(std::string_view word) {
    if (word.size() != 3) return std::nullopt;
    for (size_t day = 0; day < dayNames.size(); ++day) {
        bool same = true;
        for (size_t i = 0; i < 3; ++i) {
            if (std::toupper(static_cast<unsigned char>(word[i])) != dayNames[day][i]) same = false;
        }
        if (same) return static_cast<int>(day);
    }
    return std::nullopt;
}

// Two digits at value[at], no more than limit.
std::optional<uint16_t> twoDigits(std::string_view value, size_t at, uint16_t limit) {
    // The length is checked before either character is read, so a short value yields null rather
    // than reading past its end.
    if (at + 2 > value.size() || !std::isdigit(static_cast<unsigned char>(value[at])) ||
        !std::isdigit(static_cast<unsigned char>(value[at + 1]))) {
        return std::nullopt;
    }
    const auto number = static_cast<uint16_t>((value[at] - '0') * 10 + (value[at + 1] - '0'));
    if (number > limit) return std::nullopt;
    return number;
}

}  // namespace

std::optional<gprogramSchedule> parseProgramSchedule(std::string_view value) {
    const auto hours = twoDigits(value, 0, 23);
    const auto minutes = twoDigits(value, 3, 59);
    // value[2] is only read once both reads succeeded, which needs at least five characters.
    if (!hours || !minutes || value[2] != ':') return std::nullopt;
    gprogramSchedule schedule;
    schedule.minuteOfDay = static_cast<uint16_t>(*hours * 60 + *minutes);
    std::string_view rest = value.substr(5);
    // "08:30MON" is rejected: weekdays must be set off by a blank or comma.
    if (!rest.empty() && !isBlank(rest.front())) return std::nullopt;
    uint8_t days = 0;
    for (;;) {
        while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) break;
        size_t end = 0;
        while (end < rest.size() && !isBlank(rest[end])) ++end;
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        const size_t dash = word.find('-');
        const auto first = dayOf(word.substr(0, dash));
        // A word without a dash is a single day, its own range.
        const auto last = dash == std::string_view::npos ? first : dayOf(word.substr(dash + 1));
        // "MON-" fails because the empty name after the dash is no day.
        if (!first || !last) return std::nullopt;
        // A range may pass the end of the week (FRI-MON).
        for (int day = *first;; day = (day + 1) % 7) {
            // FRI-MON sets bits 5, 6, 0 and 1, giving 0x63.
            days = static_cast<uint8_t>(days | 1u << day);
            if (day == *last) break;
        }
    }
    // With no weekday words, days stays 0 and the default of every day is kept.
    if (days) schedule.weekdays = days;
    return schedule;
}

std::optional<uint32_t> parseProgramInterval(std::string_view value) {
    // At most six digits, so the sum below stays well inside 32 bits.
    if (value.empty() || value.size() > 6) return std::nullopt;
    uint32_t seconds = 0;
    for (const char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        seconds = seconds * 10 + static_cast<uint32_t>(c - '0');
    }
    // "0" and anything above a week are rejected.
    if (seconds < 1 || seconds > longestInterval) return std::nullopt;
    return seconds;
}

}  // namespace korval
