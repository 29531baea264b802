// Station discovery on loopback: the responder answers the probe and nothing
// else, stops at once, and the prober finds it through the remembered hosts that
// the user's settings hold.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/datagramSocket.h"
#include "net/discoveryResponder.h"
#include "net/stationDiscovery.h"
#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
constexpr uint32_t loopback = 0x7F000001;
// The probe is 22 bytes, and the responder answers only exactly these bytes.
const std::string probe = "Just say \"NO\" to Zorb!";

// A free UDP port on loopback, taken from the system and given back.
uint16_t freePort() {
    // Binding port 0 lets the system choose a free port. The socket closes when this returns,
    // leaving the port free for the test.
    fdatagramSocket taken;
    taken.open({loopback, 0});
    return taken.port();
}

struct answered {
    bool any;
    std::string text;
};

answered firstAnswer(fdatagramSocket& remote, std::chrono::milliseconds within) {
    // The buffer is the probe's size, and all 22 bytes become the text, so a shorter answer would
    // show trailing zeros.
    char received[22] = {};
    gsocketAddress sender;
    // Returns false if nothing arrives before now plus within.
    const bool any = remote.receiveFrom(received, sizeof received, sender, std::chrono::steady_clock::now() + within);
    return {any, std::string(received, sizeof received)};
}

TEST(stationDiscovery, theResponderAnswersTheProbeAndIgnoresOtherSizesAndTexts) {
    const uint16_t port = freePort();
    gdiscoveryResponder responder;
    responder.start({loopback, port});
    fdatagramSocket remote;
    remote.open({loopback, 0});
    std::string otherText = probe;
    otherText[10] = 'X';
    std::string withZero = probe;
    withZero[5] = '\0';
    // Four decoys go first: one byte short, one byte long, one byte changed, and a zero inside.
    // The probe goes last, so the first answer must be to the probe and no further answer may
    // follow.
    for (const std::string& sent : {probe.substr(0, 21), probe + "!", otherText, withZero, probe}) {
        remote.sendTo(sent.data(), uint32_t(sent.size()), {loopback, port});
    }
    const answered first = firstAnswer(remote, 5s);
    ASSERT_TRUE(first.any);
    EXPECT_EQ(first.text, probe);
    EXPECT_FALSE(firstAnswer(remote, 200ms).any) << "only the probe is answered";
}

TEST(stationDiscovery, aStoppedResponderEndsAtOnceAndAnswersNoMore) {
    const uint16_t port = freePort();
    gdiscoveryResponder responder;
    responder.start({loopback, port});
    const auto before = std::chrono::steady_clock::now();
    // stop must return within a second, even though the responder is waiting for datagrams.
    responder.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    fdatagramSocket remote;
    remote.open({loopback, 0});
    remote.sendTo(probe.data(), uint32_t(probe.size()), {loopback, port});
    EXPECT_FALSE(firstAnswer(remote, 200ms).any);
    // The same responder can bind the same port again after stop.
    responder.start({loopback, port});  // and it starts again
    remote.sendTo(probe.data(), uint32_t(probe.size()), {loopback, port});
    EXPECT_TRUE(firstAnswer(remote, 5s).any);
}

TEST(stationDiscovery, theProberFindsTheResponderAtARememberedHostOnceUnlessOnlyTheLocalNetworkIsProbed) {
    const uint16_t port = freePort();
    gdiscoveryResponder responder;
    responder.start({loopback, port});
    gdiscoverySettings settings;
    // The same host twice must yield a single address in the result.
    settings.rememberedHosts = {loopback, loopback};  // answered twice, listed once
    EXPECT_EQ(discoverStations(settings, 300ms, port), (std::vector<gsocketAddress>{{loopback, port}}));
    // A responder on loopback hears no broadcast.
    settings.showLocalOnly = true;
    // With showLocalOnly the remembered hosts are not probed, and a broadcast never reaches
    // loopback, so nothing is found.
    EXPECT_TRUE(discoverStations(settings, 200ms, port).empty());
}

TEST(stationDiscovery, theSettingsAreTheRememberedHostsUpToTheFirstEmptySlotAndShowLocalOnly) {
    // A fresh store gives no remembered hosts and showLocalOnly false.
    gsettingsStore user{test::freshFolder() / "user.settings"};
    EXPECT_EQ(gdiscoverySettings::read(user).rememberedHosts.size(), 0u);
    EXPECT_FALSE(gdiscoverySettings::read(user).showLocalOnly);
    // 100 bytes make 25 four-byte slots. Slots 0 and 1 are filled and slot 2 (bytes 8 to 11) stays
    // zero, so the address at byte 12 lies after the first empty slot.
    std::vector<uint8_t> slots(100, 0);
    const uint8_t first[] = {192, 168, 1, 20}, second[] = {127, 0, 0, 1}, afterGap[] = {10, 0, 0, 1};
    std::copy(std::begin(first), std::end(first), slots.begin());
    std::copy(std::begin(second), std::end(second), slots.begin() + 4);
    std::copy(std::begin(afterGap), std::end(afterGap), slots.begin() + 12);
    user.writeBinary("Settings", "RemoteHostAddresses", slots);
    user.writeNumber("Settings", "ShowLocalOnly", 1);
    const gdiscoverySettings settings = gdiscoverySettings::read(user);
    EXPECT_EQ(settings.rememberedHosts, (std::vector<uint32_t>{0xC0A80114, loopback}));
    EXPECT_TRUE(settings.showLocalOnly);
}

}  // namespace
}  // namespace korval
