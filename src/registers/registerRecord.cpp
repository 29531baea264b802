// gregister: the declaration record, which carries a register's declaration to a
// remote computer and into the station cache file. Its first byte, the format,
// doubles as the item kind of the state transfer.
#include "net/byteStream.h"
#include "registers/register.h"
#include "registers/registerMessages.h"
#include "registers/registerSupplement.h"

namespace korval {

namespace {

enum : uint8_t { formatBefore509 = 1, formatWithRepeatOn = 3 };

// ORDER RECORD KINDS: the class codes follow the register record kinds.
grecordKind kindOfClassCode(uint8_t code) {
    switch (code) {
        case classBistate: return grecordKind::bistateRegister;
        case classDigital: return grecordKind::digitalRegister;
        case classAnalog: return grecordKind::analogRegister;
        case classString: return grecordKind::stringRegister;
        default: break;
    }
    throw fsocketBadData;
}

}  // namespace

void gregister::transmitDeclaration(fbyteStream& stream) const {
    if (isLocal()) return;
    if (!supplement_) throw "supplement NULL in gregister::transmitDeclaration()";
    const uint32_t version = stream.protocolVersion();
    const uint8_t format = version >= versionDeclarationFormat3 ? formatWithRepeatOn : formatBefore509;
    writeByte(stream, format);
    writeString(stream, name());
    writeString(stream, title());
    writeByte(stream, static_cast<uint8_t>(level()));
    writeFlag(stream, latchState_ != glatchState::notLatching);
    writeFlag(stream, followsCommunication());
    if (version >= versionMaskableFlag) writeFlag(stream, maskable());
    if (format == formatWithRepeatOn) writeFlag(stream, repeatOn_);
    supplement_->writeDeclaration(stream);
}

void gregister::receiveDeclaration(fbyteStream& stream, uint8_t format) {
    if (format != formatBefore509 && format != formatWithRepeatOn) throw fsocketBadData;
    gstr title = readString(stream);
    const uint8_t level = readByte(stream);
    const bool latching = readFlag(stream);
    const bool followsCommunication = readFlag(stream);
    const bool maskable = stream.protocolVersion() >= versionMaskableFlag ? readFlag(stream) : true;
    const bool repeatOn = format == formatWithRepeatOn && readFlag(stream);
    gregisterSupplement* supplement = setClass(grecordType::of(kindOfClassCode(readByte(stream))));
    if (!supplement) throw fsocketBadData;
    supplement->readDeclaration(stream);
    {
        std::lock_guard lock(nameLock_);
        title_ = std::move(title);
    }
    local_ = false;
    level_ = level;
    latching_ = latching;
    latchState_ = latching ? glatchState::armed : glatchState::notLatching;
    autoMask_ = followsCommunication;
    mask_ = maskable;
    repeatOn_ = repeatOn;
    gdeclaredIn::finish();  // defined, without the local station's settings
}

}  // namespace korval
