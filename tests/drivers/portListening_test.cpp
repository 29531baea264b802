// Ports that wait for data: POLL lines naming MESSAGEs, messages recognised as
// they arrive, decoded and answered, unknown bytes shown under capture, and a line
// that goes away while the port listens.
#include <gtest/gtest.h>

#include "drivers/captureSink.h"
#include "engineFixture.h"

namespace korval {
namespace {

// ALARM is recognised by ALARM_MASK: the prefix "!", A, digits and the suffix "\r". The driver
// then sends its ACK reply, "K\r".
const char* listeningStation =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  WAIT_FOR_DATA YES\n  POLLING_SEQUENCE\n    POLL RTU, ALARM\n  END\nEND\n"
    "DRIVER RTU\n  MESSAGE ALARM, ALARM_MASK, ACK\n  REPLY ACK, \"K\\r\"\nEND\n"
    "MASK ALARM_MASK\n  PATTERN A#+\n  PREFIX \"!\"\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 16\n  TIMEOUT 0.05\nEND\n";

class capturedTexts final : public gcaptureSink {
public:
    void captured(std::string_view, std::string_view text, std::string_view bytes) override {
        // Each entry joins the text and the bytes as "text [bytes]" so sequences compare as plain
        // strings.
        entries.add(std::string(text) + " [" + std::string(bytes) + "]");
    }
    test::watched<std::string> entries;
};

class portListeningTest : public test::engineFixture {};

TEST_F(portListeningTest, aMessageIsDecodedAndAnsweredWithItsReply) {
    load(listeningStation);
    test::recordingField& field = bind("ALARM", 1);
    capturedTexts capture;
    startEngine();
    engine->setCapture(port(), &capture);
    // The xx garbage is skipped. The message only completes with the second write, and only then
    // is the reply sent.
    line.send("xx!A");  // garbage first, then the message in two pieces
    line.send("5\r");
    EXPECT_EQ(line.receive(2), "K\r");
    ASSERT_TRUE(field.calls.waitForCount(1));
    EXPECT_EQ(field.calls.snapshot(), (std::vector<std::string>{"decode:5"}));
    ASSERT_TRUE(capture.entries.waitForCount(2));
    engine->setCapture(port(), nullptr);
    // The message is shown as A5, without its "!" prefix or "\r" suffix, while the reply is shown
    // with its "\r".
    EXPECT_EQ(capture.entries.snapshot(),
              (std::vector<std::string>{"Message « ALARM » reçu de RTU [A5]", "Réplique envoyée [K\r]"}));
}

TEST_F(portListeningTest, bytesThatMatchNoMessageEndAtTheInterCharacterTimeout) {
    load(listeningStation);
    capturedTexts capture;
    startEngine();
    engine->setCapture(port(), &capture);
    // The bytes have the prefix and suffix but B instead of A, so no message matches. They are
    // shown whole, as an unknown message, once no more bytes come.
    line.send("!B7\r");
    ASSERT_TRUE(capture.entries.waitForCount(1));
    EXPECT_EQ(capture.entries.snapshot().front(), "Message inconnu reçu [!B7\r]");
    line.send("!A1\r");  // the port listens again
    // A valid message right after the unknown one is still answered, so the unknown bytes were
    // cleared.
    EXPECT_EQ(line.receive(2), "K\r");
    engine->setCapture(port(), nullptr);
}

TEST_F(portListeningTest, aDisabledMessageIsNotRecognised) {
    load(listeningStation);
    capturedTexts capture;
    startEngine();
    // Only the ALARM response is switched off, before capture starts, and that is enough for even
    // a well-formed message to go unknown.
    engine->setResponseEnabled(driver(), response("ALARM"), false);
    engine->setCapture(port(), &capture);
    line.send("!A1\r");
    ASSERT_TRUE(capture.entries.waitForCount(1));
    EXPECT_EQ(capture.entries.snapshot().front(), "Message inconnu reçu [!A1\r]");
    engine->setCapture(port(), nullptr);
}

TEST_F(portListeningTest, aLineThatGoesAwayIsLoggedOnceAndSoIsTheFailureToReopenIt) {
    load(listeningStation);
    startEngine();
    line.send("!A1\r");
    ASSERT_EQ(line.receive(2), "K\r") << "the line is open";
    // Closing the master side while the port listens makes it lose the line and try to reopen it.
    line.closeMaster();
    const test::loggedLine failed{geventKind::fault, "LINE n'as pas pu être ouvert sur " + line.slavePath()};
    ASSERT_TRUE(events.waitForText(failed.text));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a retry or more, each logging nothing
    // One line for the loss and one for the first failed reopen, and none for the retries during
    // the sleep.
    EXPECT_EQ(events.lines.snapshot(),
              (std::vector<test::loggedLine>{{geventKind::fault, "LINE perdu sur " + line.slavePath()}, failed}));
    EXPECT_EQ(engine->runnerOf(port())->state(), gportState::closed);
}

class portListeningDeclaration : public test::stationFixture {};

TEST_F(portListeningDeclaration, onlyAPortThatWaitsForDataMayPollAMessage) {
    for (const char* wait : {"YES", "NO"}) {
        std::string text = listeningStation;
        // @LINE@ is six characters long and is replaced by /dev/null. The only YES in the text is
        // WAIT_FOR_DATA's value.
        text.replace(text.find("@LINE@"), 6, "/dev/null");
        text.replace(text.find("YES"), 3, wait);
        // With NO, the POLL naming a MESSAGE fails the port check.
        EXPECT_EQ(load(text).code, std::string(wait) == "YES" ? gloadCode::ok : gloadCode::portCheck) << wait;
        // Unloading between the two loads makes the second one start from an empty station.
        station->unload();
    }
}

}  // namespace
}  // namespace korval
