// korval-station settings list|get|set|unset: values printed as KEY, NAME and
// VALUE, numbers in decimal, texts with their control characters as \xHH, bytes
// in hexadecimal.
#include "settingsCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commandUsage.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// Exit status for a missing value or a change the store did not take.
constexpr int notDone = 1;

constexpr const char* usageText =
    "usage: korval-station settings list [--user] [KEY]\n"
    "       korval-station settings get [--user] KEY NAME\n"
    "       korval-station settings set [--user] [--text] KEY NAME VALUE\n"
    "       korval-station settings unset [--user] KEY NAME\n"
    "KEY is a path such as Security or 'Settings\\LogPort'; VALUE is a number unless --text.\n";

struct settingsArguments {
    bool user = false;
    bool text = false;
    std::vector<std::string> operands;
};

// Options first, then the operands; false for an option the action does not take.
bool parseArguments(int argc, char** argv, bool takesText, settingsArguments& parsed) {
    // argv[1] is "settings" and argv[2] the action, so options start at index 3. Only arguments
    // that begin with "--" are options, so an operand like "-5" is kept as a value. For example,
    // "set --text Security Name abc" gives text true and three operands.
    int i = 3;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (std::strcmp(argv[i], "--user") == 0) {
            parsed.user = true;
        } else if (takesText && std::strcmp(argv[i], "--text") == 0) {
            parsed.text = true;
        } else {
            return false;
        }
    }
    parsed.operands.assign(argv + i, argv + argc);
    return true;
}

std::string shown(const gsettingsData& data) {
    std::string out;
    char hex[8];
    // Numbers print in decimal. In texts, every byte below 0x20 and the byte 0x7F print as \xHH,
    // so a tab becomes \x09. Byte data prints as two lowercase hex digits per byte, with no
    // separator.
    if (const auto* number = std::get_if<int32_t>(&data)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&data)) {
        for (char c : *text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte != 0x7F) {
                out += c;
                continue;
            }
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
        return out;
    }
    // Data that is neither a number nor a text is read as bytes.
    for (uint8_t byte : std::get<std::vector<uint8_t>>(data)) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        out += hex;
    }
    return out;
}

// A 32-bit number in decimal: signed, or up to 4294967295 for its bit pattern.
bool parseNumber(const std::string& text, int32_t& number) {
    char* end = nullptr;
    errno = 0;
    // The text is parsed as long long so values above INT32_MAX fit. "4294967295" passes the range
    // check and is stored as the bit pattern -1. "-2147483649", "12x" and an empty text are
    // refused.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || errno != 0 || value < INT32_MIN || value > UINT32_MAX) return false;
    number = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

// A write to the store answers false when another process held the file too long.
int taken(bool change) {
    // Returns 0 when the store took the change; otherwise it prints the message on stderr and
    // returns notDone.
    if (change) return 0;
    std::fputs("korval-station: the settings store did not take the change\n", stderr);
    return notDone;
}

int list(const gsettingsStore& store, const std::string& key) {
    for (const gsettingsEntry& entry : store.listValues(key)) {
        std::printf("%s\t%s\t%s\n", entry.key.c_str(), entry.name.c_str(), shown(entry.data).c_str());
    }
    return 0;
}

int get(const gsettingsStore& store, const std::string& key, const std::string& name) {
    const std::optional<gsettingsData> value = store.readValue(key, name);
    if (!value) {
        std::fprintf(stderr, "korval-station: no value %s under %s\n", name.c_str(), key.c_str());
        return notDone;
    }
    std::printf("%s\n", shown(*value).c_str());
    return 0;
}

int set(gsettingsStore& store, const settingsArguments& arguments) {
    const std::string& key = arguments.operands[0];
    const std::string& name = arguments.operands[1];
    const std::string& value = arguments.operands[2];
    int32_t number = 0;
    // Without --text the value must be a 32-bit number; a bad one is a usage error, not notDone.
    if (!arguments.text && !parseNumber(value, number)) {
        std::fprintf(stderr, "korval-station: %s is not a 32-bit number (--text stores a text)\n", value.c_str());
        return badUsage;
    }
    return taken(arguments.text ? store.writeText(key, name, value) : store.writeNumber(key, name, number));
}

int act(std::string_view action, const settingsArguments& arguments) {
    const std::vector<std::string>& operands = arguments.operands;
    // The operand count is checked for each action before the store is opened; list takes zero or
    // one key, and with none an empty key is passed.
    const bool valid = (action == "list" && operands.size() <= 1) || (action == "get" && operands.size() == 2) ||
                       (action == "set" && operands.size() == 3) || (action == "unset" && operands.size() == 2);
    if (!valid) return answerUsage(usageText);
    gsettingsStore store = arguments.user ? gsettingsStore::openUser() : gsettingsStore::openMachine();
    if (action == "list") return list(store, operands.empty() ? std::string() : operands[0]);
    if (action == "get") return get(store, operands[0], operands[1]);
    if (action == "set") return set(store, arguments);
    // Only unset is left once the checks above have passed.
    return taken(store.deleteValue(operands[0], operands[1]));
}

}  // namespace

int settingsCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) return answerUsage(usageText, true);
    settingsArguments arguments;
    // --text is accepted only for set, and argc < 3 means no action was given; the action name
    // itself is checked in act.
    if (argc < 3 || !parseArguments(argc, argv, std::strcmp(argv[2], "set") == 0, arguments)) {
        return answerUsage(usageText);
    }
    return act(argv[2], arguments);
}

}  // namespace korval
