// Source tests' fixture: a station with one port polling one driver, whose
// answer and unsolicited message both match any bytes, so that registers can
// bind fields to them; and a way to reach the fields a port holds.
#pragma once

#include <string>

#include "drivers/driver.h"
#include "drivers/port.h"
#include "drivers/responseField.h"
#include "registerFixture.h"

namespace korval::test {

// PORT P polls driver D's command ASK, answered by REPLY; D also sends NOTE.
inline const std::string equipment =
    "MASK ANY\n PATTERN .+\n BUFFER_SIZE 64\n TIMEOUT 1\nEND\n"
    "DRIVER D\n COMMAND ASK, \"?\", REPLY\n RESPONSE REPLY, ANY\n MESSAGE NOTE, ANY\nEND\n"
    "PORT P\n DEVICE ttyS0\n POLLING_SEQUENCE\n  POLL D, ASK\n END\nEND\n";

class sourceFixture : public registerFixture {
protected:
    // The field number index bound to message of D on P, in binding order.
    gresponseField& field(const char* message, size_t index = 0) {
        const gdriverResponse* response = station->drivers().find("D")->findMessage(gstr(message));
        if (!response) throw "no such message in sourceFixture::field()";
        const auto& fields = station->ports().find("P")->fieldsOf(*response);
        if (index >= fields.size()) throw "no such field in sourceFixture::field()";
        return *fields[index];
    }
    // The register name declared by text after the equipment, loaded.
    gregister& withEquipment(const std::string& text, const char* name) { return loaded(equipment + text, name); }

    static void decode(gresponseField& field, const std::string& bytes) {
        field.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

}  // namespace korval::test
