// gconsoleOperator: the operator interface of the command-line tools and the
// headless service. Messages are written to a stream (stderr by default); questions
// are answered as if the operator declined, since nobody is there to answer.
#pragma once

#include <cstdio>

#include "platform/operatorInterface.h"

namespace korval {

class gconsoleOperator final : public goperatorInterface {
public:
    explicit gconsoleOperator(std::FILE* out = stderr) : out_(out) {}
    gmessageAnswer messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) override;

private:
    std::FILE* out_;
};

}  // namespace korval
