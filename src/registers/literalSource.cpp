// SOURCE LITERAL (string): the field's bytes, as they are, are the register's text.
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/stringSupplement.h"

namespace korval {

namespace {

// Needs nothing beyond the binding lines: with no keywords of its own and sourceComplete always
// true, the block is complete as soon as its RESPONSE is bound.
class gliteralSource final : public gmessageSource {
public:
    explicit gliteralSource(gregister& owner) : gmessageSource(owner), string_(*owner.getStringSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t, const gstr&) override { return greceiveResult::unknown; }
    bool sourceComplete() const override { return true; }
    bool storeField(const uint8_t* bytes, size_t length) override {
        // Every byte, zero bytes and an empty field included, goes into the text undecoded;
        // storeField returns true for every field, so a field that arrives never leaves the
        // register without value.
        string_.store(gstr(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length)));
        return true;
    }

    gstringSupplement& string_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeLiteralSource(gregister& owner) { return std::make_unique<gliteralSource>(owner); }

}  // namespace korval
