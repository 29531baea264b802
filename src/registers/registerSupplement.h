// gregisterSupplement: the abstract base of the four class supplements, which hold
// what belongs to one register class (its value, its class keywords, its encodings).
// Operations a class does not have throw their "was called" text; the state
// encodings of the base know no opcode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/blockPool.h"
#include "foundation/gstr.h"
#include "registers/registerSource.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

class fbyteStream;
class gregister;

// The class codes of the declaration record. ORDER RECORD KINDS: bistate to string.
enum gregisterClassCode : uint8_t { classBistate = 0, classDigital = 1, classAnalog = 2, classString = 3 };

class gregisterSupplement {
public:
    explicit gregisterSupplement(gregister& owner) : owner_(owner) {}
    gregisterSupplement(const gregisterSupplement&) = delete;
    gregisterSupplement& operator=(const gregisterSupplement&) = delete;
    virtual ~gregisterSupplement();
    // One per register: from the same pool as registers.
    static void* operator new(std::size_t size) { return gblockPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { gblockPool::release(block, size); }

    // A keyword line the common register keywords did not take; unknown when the
    // class has no such keyword. A keyword that opens a block sets block to it.
    virtual greceiveResult receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block);
    // The end of the declaration, after the register's own resolution.
    virtual void finish() {}
    virtual gregisterClassCode classCode() const = 0;
    virtual bool canAlarm() const = 0;
    // The class part of the declaration record: the class code, then the class's own fields.
    virtual void writeDeclaration(fbyteStream& stream) const = 0;
    // Reads the class's own fields (the code was read by the register).
    virtual void readDeclaration(fbyteStream& stream) = 0;

    // Asks the source, when there is one: see gregisterSource::expectsFreshValue.
    bool sourceQuery() const;
    void sourceNotice(bool available);
    void setSource(std::unique_ptr<gregisterSource> source);
    gregisterSource* source() const { return source_.get(); }

    virtual bool getPolarity() const;
    virtual void setPolarity(bool inverted);
    virtual gstr getUnits() const;
    virtual void setUnits(const gstr& units);
    virtual void deleteUnits();
    virtual int32_t getDecimals() const;
    virtual void setDecimals(int32_t decimals);
    virtual void updateChangedUserData();

    // The class value of opcode 6 and the full value of opcode 11; the full value is
    // the plain value unless the class says otherwise.
    virtual void transmitValue(fbyteStream& stream) const = 0;
    virtual void receiveValue(fbyteStream& stream) = 0;
    // Payloads of the class's own opcodes.
    virtual void transmitState(fbyteStream& stream, uint8_t opcode) const;
    virtual void receiveState(fbyteStream& stream, uint8_t opcode);
    virtual void transmitFull(fbyteStream& stream) const { transmitValue(stream); }
    virtual void receiveFull(fbyteStream& stream) { receiveValue(stream); }

protected:
    gregister& owner() const { return owner_; }

private:
    gregister& owner_;
    std::unique_ptr<gregisterSource> source_;
};

}  // namespace korval
