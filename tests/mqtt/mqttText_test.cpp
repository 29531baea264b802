// Topic names, JSON texts, the stored settings and the password file of the MQTT
// bridge, without a broker.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "mqtt/mqttPayloads.h"
#include "mqtt/mqttSettings.h"
#include "mqtt/mqttTopics.h"
#include "log/loggedEvent.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Topic characters and % become %XX, so the escaping can be reversed. Valid UTF-8 passes through.
// Bytes that are not valid UTF-8, and the NUL (kept by building that string with an explicit
// length), are escaped byte by byte.
TEST(mqttTopicLevel, keepsEveryNameInsideOneLevel) {
    const std::pair<std::string, std::string> cases[] = {
        {"VOLTS", "VOLTS"},
        {"A#B/C+D", "A%23B%2FC%2BD"},
        {"50%", "50%25"},                      // '%' itself, so that the escaping reverses
        {"tension \xC3\xA9", "tension \xC3\xA9"},  // valid UTF-8 stays readable
        {"caf\xE9", "caf%E9"},                 // a Latin-1 byte is not UTF-8
        {std::string("a\0b", 3), "a%00b"},
        {"\xED\xA0\x80", "%ED%A0%80"},         // a surrogate is not UTF-8 either
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(escapeTopicLevel(name), level) << name;
}

// Only the final extension is dropped, and a name without one stays as it is. The prefix keeps its
// slash, while the station and register names are escaped into single levels.
TEST(mqttTopics, nameTheStationByItsFileWithoutExtension) {
    EXPECT_EQ(stationTopicName("demo.stn"), "demo");
    EXPECT_EQ(stationTopicName("site.v2.stn"), "site.v2");
    EXPECT_EQ(stationTopicName("plain"), "plain");
    const gmqttTopics topics("plant/korval", "st#1");
    EXPECT_EQ(topics.registerTopic("A/B"), "plant/korval/st%231/registers/A%2FB");
    EXPECT_EQ(topics.events(), "plant/korval/st%231/events");
    EXPECT_EQ(topics.status(), "plant/korval/st%231/status");
}

TEST(mqttJson, escapesQuotesControlsAndLatin1) {
    std::string out;
    appendJsonString(out, std::string("say \"hi\"\\\n\x01 \xC3\xA9 caf\xE9", 19));
    EXPECT_EQ(out, std::string("\"say \\\"hi\\\"\\\\\\u000a\\u0001 \xC3\xA9 caf\xC3\xA9\""));
}

// Month 12, day 13 become 2026-12-13 in ISO form with Z, type 1 is sent as kind R, and the quotes
// in the text are escaped.
TEST(mqttJson, givesAnEventItsTimeLetterAndText) {
    gloggedEvent event;
    event.time = {12, 13, 2026, 15, 4, 5};
    event.type = 1;
    event.text = gstr("DOOR \"open\"");
    EXPECT_EQ(eventPayload(event), "{\"time\":\"2026-12-13T15:04:05Z\",\"kind\":\"R\",\"text\":\"DOOR \\\"open\\\"\"}");
}

class mqttSettingsTest : public test::stationFixture {};

// An empty store leaves the bridge disabled, and a host alone enables it. The port defaults to
// 1883, QoS 7 is lowered to 2 and a keepalive of 1 is raised to 5. A prefix with a wildcard is
// replaced by the default.
TEST_F(mqttSettingsTest, readsTheStoreAndKeepsValuesInBounds) {
    EXPECT_FALSE(gmqttSettings::read(*settings).enabled());
    settings->writeText(mqttSettingsKey, "Host", "broker.plant");
    settings->writeNumber(mqttSettingsKey, "QoS", 7);
    settings->writeNumber(mqttSettingsKey, "KeepAliveSeconds", 1);
    settings->writeText(mqttSettingsKey, "Prefix", "plant/#");
    const gmqttSettings read = gmqttSettings::read(*settings);
    EXPECT_TRUE(read.enabled());
    EXPECT_EQ(read.host, "broker.plant");
    EXPECT_EQ(read.port, 1883);
    EXPECT_EQ(read.qos, 2);
    EXPECT_EQ(read.keepAliveSeconds, 5);
    EXPECT_EQ(read.prefix, "korval");  // a wildcard is no topic
}

// Mode 0640 lets the group read, so the file is refused with a fault that names chmod 600; at 0600
// it is accepted. Only the first line is taken, and a missing file gives no password.
TEST_F(mqttSettingsTest, takesThePasswordOnlyFromAFileNobodyElseMayRead) {
    const std::string path = test::freshFolder("mqtt") / "password";
    std::ofstream(path) << "s3cret\nignored\n";
    ::chmod(path.c_str(), 0640);
    const gpasswordFile open = readPasswordFile(path);
    EXPECT_FALSE(open.password);
    EXPECT_NE(open.fault.find("chmod 600"), std::string::npos) << open.fault;
    ::chmod(path.c_str(), 0600);
    const gpasswordFile closed = readPasswordFile(path);
    ASSERT_TRUE(closed.password) << closed.fault;
    EXPECT_EQ(*closed.password, "s3cret");
    EXPECT_FALSE(readPasswordFile(path + ".missing").password);
}

}  // namespace
}  // namespace korval
