// Reading the messages of a rules file: the text between the quotes, with its
// backslash escapes and its {NAME} or {NAME:FORMAT} value fields.
#pragma once

#include <string>
#include <string_view>

#include "simRules.h"

namespace korval {

// Values are looked up in rules by name, so they must be declared before use.
bool parseSimTemplate(std::string_view raw, const simRules& rules, simTemplate& out, std::string& error);

// FORMAT alone: "%05.1f" and the other printf conversions, bcd1 to bcd8, byte,
// be16, le16, be32, le32.
bool parseSimFormat(std::string_view text, simFormat& out);

}  // namespace korval
