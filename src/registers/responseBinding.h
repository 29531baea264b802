// gresponseBinding: the lines that tie a register source to one field of a
// driver's message (RESPONSE port, driver, message; KEY; OFFSET; LENGTH), and the
// binding itself, made once the whole file is read and the message can be found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drivers/responseField.h"
#include "foundation/gstr.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

class gregisterContext;
class gport;
class gdriver;
class gdriverResponse;

class gresponseBinding : public gresponseField {
public:
    // The binding's own keywords; unknown for any other.
    greceiveResult receiveBindingKeyword(gregisterContext& station, int32_t id, const gstr& value);
    // A binding needs its RESPONSE.
    bool hasResponse() const { return port_ != nullptr; }
    // Once the file is read, finds the message in its driver and enters this field
    // in the port's fields of that message; a message the driver does not have
    // rejects the file, the fault naming it and what holds the binding.
    void bindAtEndOfFile(gregisterContext& station, std::string holder);

    // Null until bound.
    const gport* port() const { return port_; }
    const gdriverResponse* response() const { return response_; }

private:
    greceiveResult receiveResponse(gregisterContext& station, const gstr& value);
    bool bind(const std::string& holder, std::string& fault);

    gport* port_ = nullptr;
    gdriver* driver_ = nullptr;
    gstr messageName_;
    const gdriverResponse* response_ = nullptr;
    bool offsetGiven_ = false, lengthGiven_ = false;
};

}  // namespace korval
