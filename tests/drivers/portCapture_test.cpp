// What a port's capture shows: the texts of transmissions, replies, left-over
// bytes, time-outs and messages, and how the printing sink writes them.
#include "drivers/captureSink.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "engineFixture.h"

namespace korval {
namespace {

// One captured call: its text and its bytes. The defaulted == lets whole sequences be compared.
struct capturedEntry {
    std::string text, bytes;
    bool operator==(const capturedEntry&) const = default;
};

class recordingCapture final : public gcaptureSink {
public:
    // The port name is dropped, and the views are copied into strings so the entries outlive the
    // call.
    void captured(std::string_view, std::string_view text, std::string_view bytes) override {
        entries.add({std::string(text), std::string(bytes)});
    }
    // The engine adds entries from its own thread while the test waits on them.
    test::watched<capturedEntry> entries;
};

TEST(captureText, aTransmissionIsNamedAfterWhoAskedForIt) {
    // The cases change the name, the requester, the fourth flag and the fifth flag. The fourth
    // flag turns "Commande" into "Réplique". An empty name gives the non-standard wording. With
    // the fifth flag false, "avec réponse" and the driver are both left out.
    struct textCase {
        gtransmission sent;
        const char* expected;
    } cases[] = {
        {{"STATUS", "RTU", "", false, true}, "Commande « STATUS » envoyée à RTU"},
        {{"STATUS", "RTU", "REMOTE", false, true}, "Commande « STATUS » envoyée à RTU par télécommande « REMOTE »"},
        {{"ACK", "RTU", "REMOTE", true, false}, "Réplique « ACK » envoyée à RTU par télécommande « REMOTE »"},
        {{"", "RTU", "REMOTE", false, true},
         "Commande non-standarde avec réponse «  » envoyée à RTU par télécommande « REMOTE »"},
        {{"", "RTU", "REMOTE", false, false}, "Commande non-standarde envoyée par télécommande « REMOTE »"},
    };
    for (const textCase& c : cases) EXPECT_EQ(transmissionText(c.sent), c.expected);
}

TEST(captureText, thePrintingSinkEscapesBytesOutsidePrintableText) {
    std::ostringstream out;
    gstreamCaptureSink sink(out);
    // The bytes are V, 1, a backslash, 0x02 and CR. The backslash is escaped too, so every \x in
    // the output starts an escape.
    sink.captured("LINE", "Réponse valide reçue", "V1\\\x02\r");
    // Empty bytes leave out the bracketed part altogether.
    sink.captured("LINE", "(Pas de réponse requise)", "");
    EXPECT_EQ(out.str(), "LINE: Réponse valide reçue [V1\\x5C\\x02\\x0D]\nLINE: (Pas de réponse requise)\n");
}

class portCaptureTest : public test::engineFixture {};

TEST_F(portCaptureTest, pollingShowsEachTransmissionItsReplyAndLeftOverBytes) {
    // RESET declares no response, so after it is sent the capture shows that no reply is needed,
    // and nothing is read.
    load("PORT LINE\n  DEVICE_PATH @LINE@\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n    POLL RTU, RESET\n  END\nEND\n"
         "DRIVER RTU\n  TIMEOUT 0.03\n  COMMAND STATUS, \"S\\r\", VALUE\n  COMMAND RESET, \"R\\r\"\n"
         "  RESPONSE VALUE, VALUE_MASK\nEND\n"
         "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n");
    recordingCapture capture;
    // STATUS is answered with V12\r and then XY. XY matches nothing and shows as left-over bytes.
    // The shown reply is V12, without its suffix.
    answer([](const std::string& request, size_t) { return request == "S\r" ? "V12\rXY" : ""; });
    startEngine();
    engine->setCapture(port(), &capture);
    // The capture is attached while polling runs, so it may begin mid-pass. Waiting for three
    // valid replies covers at least two whole passes from a STATUS send.
    ASSERT_TRUE(capture.entries.waitFor([](const auto& all) {
        return std::count(all.begin(), all.end(), capturedEntry{"Réponse valide reçue", "V12"}) >= 3;
    }));
    engine->setCapture(port(), nullptr);
    std::vector<capturedEntry> seen = capture.entries.snapshot();
    // The comparison starts at the first STATUS send, so a half-seen pass at the start does not
    // matter.
    auto first = std::find(seen.begin(), seen.end(), capturedEntry{"Commande « STATUS » envoyée à RTU", "S\r"});
    ASSERT_GE(seen.end() - first, 6);
    EXPECT_EQ(std::vector<capturedEntry>(first, first + 6),
              (std::vector<capturedEntry>{{"Commande « STATUS » envoyée à RTU", "S\r"},
                                          {"Réponse valide reçue", "V12"},
                                          {"Charactères superflues dans la mémoire tampon", "XY"},
                                          {"Commande « RESET » envoyée à RTU", "R\r"},
                                          {"(Pas de réponse requise)", ""},
                                          {"Commande « STATUS » envoyée à RTU", "S\r"}}));
}

TEST_F(portCaptureTest, aSilentDeviceShowsATimeoutWithWhatCame) {
    load("PORT LINE\n  DEVICE_PATH @LINE@\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
         "DRIVER RTU\n  TIMEOUT 0.03\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
         "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n");
    recordingCapture capture;
    // "V" alone never completes the mask, so after the driver's 0.03 s timeout the capture shows a
    // timeout together with the bytes that did arrive.
    answer([](const std::string&, size_t) { return "V"; });
    startEngine();
    engine->setCapture(port(), &capture);
    ASSERT_TRUE(capture.entries.waitFor([](const auto& all) {
        return std::find(all.begin(), all.end(), capturedEntry{"Dépassement du temps imparti", "V"}) != all.end();
    }));
    engine->setCapture(port(), nullptr);
}

}  // namespace
}  // namespace korval
