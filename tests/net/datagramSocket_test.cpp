// The UDP socket of station discovery on loopback: datagrams of another size are
// skipped, the sender is reported, and a socket never opened does nothing.
#include <gtest/gtest.h>

#include <string>

#include "net/datagramSocket.h"

namespace korval {
namespace {

constexpr uint32_t loopback = 0x7F000001;
const std::string probe = "Just say \"NO\" to Zorb!";

TEST(datagramSocket, receivesOnlyADatagramOfTheSizeAskedForWithItsSender) {
    fdatagramSocket station, remote;
    station.open({loopback, 0});
    remote.open({loopback, 0});
    ASSERT_TRUE(station.isOpen());
    ASSERT_NE(station.port(), 0);
    ASSERT_EQ(probe.size(), 22u);
    for (const std::string& sent : {probe.substr(0, 21), probe + "!", probe}) {
        remote.sendTo(sent.data(), uint32_t(sent.size()), {loopback, station.port()});
    }
    char received[22] = {};
    gsocketAddress sender;
    ASSERT_TRUE(station.receiveFrom(received, sizeof received, sender));
    EXPECT_EQ(std::string(received, sizeof received), probe);
    EXPECT_EQ(sender, (gsocketAddress{loopback, remote.port()}));
}

TEST(datagramSocket, doesNothingWithoutASocket) {
    fdatagramSocket closed;
    closed.sendTo(probe.data(), uint32_t(probe.size()), {loopback, 9});
    closed.enableBroadcast();
    char received[22];
    gsocketAddress sender;
    EXPECT_FALSE(closed.receiveFrom(received, sizeof received, sender));
    EXPECT_EQ(closed.port(), 0);
}

}  // namespace
}  // namespace korval
