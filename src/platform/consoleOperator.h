// gconsoleOperator: the operator interface of the command-line tools and the
// headless service. Messages are written to a stream (stderr by default); questions
// are answered as if the operator declined, since nobody is there to answer.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/operatorInterface.h"

namespace korval {

// Writes text as one line of out: whatever line feeds end it are replaced by one,
// so that a message ends its line whether its text brought a line feed or not.
void writeLine(std::FILE* out, std::string_view text);

class gconsoleOperator final : public goperatorInterface {
public:
    explicit gconsoleOperator(std::FILE* out = stderr) : out_(out) {}
    gmessageAnswer messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) override;

private:
    std::FILE* out_;
};

}  // namespace korval
