// SOURCE DIRECT (digital): the decoded number is the register's value.
#include <optional>

#include "registers/digitalSupplement.h"
#include "registers/messageSource.h"
#include "registers/numberDecoding.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

// Turns each decoded field into the value of a digital register through the digital supplement.
class gdirectSource final : public gmessageSource {
public:
    explicit gdirectSource(gregister& owner) : gmessageSource(owner), digital_(*owner.getDigitalSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        // Only TYPE belongs to this source; every other keyword is reported unknown here.
        return id == kwTYPE ? decoding_.receiveType(value) : greceiveResult::unknown;
    }
    // Complete once the decoding's type fits the field length.
    bool sourceComplete() const override { return decoding_.isComplete(length()); }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::optional<uint32_t> number = decoding_.decode(bytes, length);
        // An undecodable field returns false and leaves the register untouched.
        if (!number) return false;
        // The unsigned number is reinterpreted as signed, so 0xFFFFFFFF stores -1.
        digital_.store(static_cast<int32_t>(*number));
        return true;
    }

    gdigitalSupplement& digital_;
    gnumberDecoding decoding_;
};

}  // namespace

// The register must have a digital supplement, since the constructor dereferences it.
std::unique_ptr<gregisterSource> makeDirectSource(gregister& owner) { return std::make_unique<gdirectSource>(owner); }

}  // namespace korval
