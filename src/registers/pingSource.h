// gpingSource: SOURCE PING of a bistate register, which follows whether a host
// answers ICMP echo requests: on while it does not answer, off while it does.
// The station's gpingScheduler sends the requests; each check's outcome reaches
// the register through the processing queue.
#pragma once

#include <cstdint>
#include <optional>

#include "net/icmpEcho.h"
#include "registers/registerSource.h"

namespace korval {

class gregister;
class gbistateSupplement;

class gpingSource final : public gregisterSource {
public:
    static constexpr uint32_t defaultIntervalMs = 10000;
    static constexpr uint32_t defaultRetries = 3;
    static constexpr uint32_t defaultTimeoutMs = 1000;

    explicit gpingSource(gregister& owner);

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return address_.has_value(); }
    bool expectsFreshValue() const override { return true; }
    void registerAvailabilityChanged(bool) override {}

    const gipv4Address& address() const { return *address_; }
    // From the start of one check to the start of the next.
    uint32_t intervalMs() const { return intervalMs_.value_or(defaultIntervalMs); }
    // Echo requests per check: the host answers when any of them is answered.
    uint32_t retries() const { return retries_.value_or(defaultRetries); }
    // The wait for the answer to each request.
    uint32_t timeoutMs() const { return timeoutMs_.value_or(defaultTimeoutMs); }
    // YES: a host the network reports unreachable (or a request that cannot be
    // sent) is an alarm like a silent host. NO: it is a communication fault, which
    // puts a register that follows communication in error and leaves another one
    // without value.
    bool errorAsAlarm() const { return errorAsAlarm_.value_or(false); }

    // The outcome of one check, on the processing queue. A computer that may not
    // send echo requests leaves the register without value.
    void checked(gpingResult result);

private:
    gregister& owner_;
    gbistateSupplement& bistate_;
    std::optional<gipv4Address> address_;
    std::optional<uint32_t> intervalMs_, retries_, timeoutMs_;
    std::optional<bool> errorAsAlarm_;
};

}  // namespace korval
