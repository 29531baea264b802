// gmessageSource: the base of the register sources that read a field of a
// driver's message. It takes the binding lines, binds the field when the file is
// read, and turns what the polling engine reports into the register's state: a
// value through the class setter, a communication error, or no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "registers/registerSource.h"
#include "registers/responseBinding.h"

namespace korval {

class gregister;

class gmessageSource : public gregisterSource, public gresponseBinding {
public:
    explicit gmessageSource(gregister& owner) : owner_(owner) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) final;
    void finish() final;
    bool isComplete() const final { return hasResponse() && sourceComplete(); }

    // The engine's reports, on the processing queue. A field that reached us means
    // the transaction worked: a register that follows communication leaves its
    // error before the value is stored.
    void decode(const uint8_t* bytes, size_t length) final;
    void setInactive(bool inactive) final;
    void fail(bool communicationLost) final;

    bool expectsFreshValue() const override { return true; }
    void registerAvailabilityChanged(bool) override {}

protected:
    gregister& owner() const { return owner_; }
    // The source's own keywords; unknown for any other.
    virtual greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) = 0;
    // What the source needs besides the RESPONSE (its TYPE, MASK...).
    virtual bool sourceComplete() const = 0;
    // Stores what the bytes give through the class setter; false when they give
    // nothing, which leaves the register without value.
    virtual bool storeField(const uint8_t* bytes, size_t length) = 0;

private:
    gregister& owner_;
};

// What names a register's source in the faults of the end-of-file checks.
std::string sourceHolderName(const gregister& owner);

}  // namespace korval
