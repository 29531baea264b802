// SOURCE BIT COLLECTION (digital): a value put together from bits of several
// fields. Each SECTION block reads its own field and keeps its part, (number
// rotated left) XOR value, AND mask; the register's value is the OR of the parts,
// XOR the collection's MASK, made once every section reading the same message as
// the one that just arrived has a fresh part. The register is in communication
// error while any section's last transaction failed, and without value while any
// section is.
#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "registers/digitalSupplement.h"
#include "registers/messageSource.h"
#include "registers/numberDecoding.h"
#include "registers/register.h"
#include "registers/responseBinding.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class gbitCollectionSource;

class gbitSection final : public gresponseBinding, public gkeywordReceiver {
public:
    gbitSection(gbitCollectionSource& collection, std::string holder)
        : collection_(collection), holder_(std::move(holder)) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return hasResponse() && mask_ && decoding_.isComplete(length()); }
    void finish() override;

    void decode(const uint8_t* bytes, size_t length) override;
    void setInactive(bool inactive) override;
    void fail(bool communicationLost) override;

    bool readsSameMessage(const gbitSection& other) const {
        return port() == other.port() && response() == other.response();
    }
    uint32_t part() const { return part_; }
    bool fresh() const { return fresh_; }
    void takeFreshness() { fresh_ = false; }
    bool noValue() const { return noValue_; }
    bool lastTransactionFailed() const { return failed_; }

private:
    greceiveResult receiveRotation(const gstr& value);

    gbitCollectionSource& collection_;
    std::string holder_;
    gnumberDecoding decoding_;
    std::optional<gbitMask> mask_;
    std::optional<int32_t> rotation_;
    uint32_t part_ = 0;
    bool fresh_ = false;
    bool noValue_ = true;
    bool failed_ = false;
};

class gbitCollectionSource final : public gregisterSource {
public:
    explicit gbitCollectionSource(gregister& owner) : owner_(owner), digital_(*owner.getDigitalSupplement()) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwMASK: return unsignedOnce(value, mask_);
            case kwSECTION: return openSection(value);
            default: return gregisterSource::receiveKeyword(id, value);
        }
    }
    bool isComplete() const override { return !sections_.empty(); }
    bool expectsFreshValue() const override { return true; }
    void registerAvailabilityChanged(bool) override {}

    gregisterContext& station() const { return owner_.station(); }

    // A section took a new part: combine unless a section is without value or
    // another one on the same message is still to come.
    void sectionStored(const gbitSection& stored) {
        sectionStateChanged();
        for (const auto& section : sections_) {
            if (section->noValue()) return;
            if (section.get() != &stored && section->readsSameMessage(stored) && !section->fresh()) return;
        }
        combine();
    }
    void sectionStateChanged() {
        bool failed = false, noValue = false;
        for (const auto& section : sections_) {
            failed = failed || section->lastTransactionFailed();
            noValue = noValue || section->noValue();
        }
        owner_.setCommError(failed);
        if (noValue) owner_.setNoValue(true, gflagChange::announced);
    }

private:
    greceiveResult openSection(const gstr& value) {
        if (!value.isEmpty()) return greceiveResult::badValue;
        sections_.push_back(std::make_unique<gbitSection>(
            *this, sourceHolderName(owner_) + ", SECTION " + std::to_string(sections_.size() + 1)));
        openBlock(*sections_.back());
        return greceiveResult::accepted;
    }
    void combine() {
        uint32_t bits = 0;
        for (const auto& section : sections_) {
            bits |= section->part();
            section->takeFreshness();
        }
        digital_.store(static_cast<int32_t>(bits ^ mask_.value_or(0)));
    }

    gregister& owner_;
    gdigitalSupplement& digital_;
    std::optional<uint32_t> mask_;
    std::vector<std::unique_ptr<gbitSection>> sections_;
};

greceiveResult gbitSection::receiveKeyword(int32_t id, const gstr& value) {
    greceiveResult result = receiveBindingKeyword(collection_.station(), id, value);
    if (result != greceiveResult::unknown) return result;
    switch (id) {
        case kwTYPE: return decoding_.receiveType(value);
        case kwMASK: return bitMaskOnce(value, mask_);
        case kwROTATE_LEFT: return receiveRotation(value);
        default: return gkeywordReceiver::receiveKeyword(id, value);
    }
}

// From -31 to 31; a negative count rotates right.
greceiveResult gbitSection::receiveRotation(const gstr& value) {
    if (rotation_) return greceiveResult::twice;
    std::optional<int32_t> count;
    greceiveResult result = integerOnce(value, -31, count);
    if (result != greceiveResult::accepted) return result;
    if (*count > 31) return greceiveResult::badValue;
    rotation_ = count;
    return result;
}

void gbitSection::finish() {
    if (isComplete()) bindAtEndOfFile(collection_.station(), holder_);
}

void gbitSection::decode(const uint8_t* bytes, size_t length) {
    failed_ = false;
    const std::optional<uint32_t> number = decoding_.decode(bytes, length);
    if (!number) {
        noValue_ = true;
        collection_.sectionStateChanged();
        return;
    }
    part_ = (std::rotl(*number, rotation_.value_or(0)) ^ mask_->value) & mask_->mask;
    fresh_ = true;
    noValue_ = false;
    collection_.sectionStored(*this);
}

void gbitSection::setInactive(bool inactive) {
    if (!inactive) return;
    noValue_ = true;
    collection_.sectionStateChanged();
}

void gbitSection::fail(bool communicationLost) {
    failed_ = communicationLost;
    noValue_ = true;
    collection_.sectionStateChanged();
}

}  // namespace

std::unique_ptr<gregisterSource> makeBitCollectionSource(gregister& owner) {
    return std::make_unique<gbitCollectionSource>(owner);
}

}  // namespace korval
