// The request frame read byte by byte on a driven clock: what is taken, what is
// dropped and why, the 1000 ms rule, and the reply frames the station writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uplink/frameReader.h"
#include "uplink/replyFrame.h"

namespace korval {
namespace {

using std::chrono::milliseconds;
using clock = guplinkFrameReader::clock;

// A request frame with its BCC computed, or with the one given.
std::string frame(char address, const std::string& data, int bcc = -1) {
    // Builds STX, the address, the data and ETX; the BCC is the XOR of all of these bytes, STX
    // included: for address 0x20 and data "A" that is 0x02 ^ 0x20 ^ 0x41 ^ 0x03 = 0x60, the value
    // the first case below writes by hand.
    std::string bytes = "\x02" + std::string(1, address) + data + "\x03";
    uint8_t sum = 0;
    for (char c : bytes) sum ^= static_cast<uint8_t>(c);
    // The default bcc of -1 takes the computed sum, and any other value is written as given, so a
    // case can build a frame whose BCC is wrong on purpose.
    bytes.push_back(static_cast<char>(bcc < 0 ? sum : bcc));
    return bytes;
}

// What one run of bytes produced: the reader's steps in order and the data of each request it
// handed over.
struct fed {
    std::vector<gframeStep> steps;  // every step but waiting
    std::vector<std::string> requests;
};

// Feeds bytes gap apart to a reader of address 0x20.
fed feedAll(const std::string& bytes, milliseconds gap = milliseconds(1)) {
    // A fresh reader of address 0x20 for every call, so nothing read in one case carries into the
    // next.
    guplinkFrameReader reader(0x20);
    fed out;
    // The clock starts at its epoch and moves gap ahead before each byte, so the first byte
    // arrives at gap and each later byte exactly gap after the one before.
    clock::time_point now{};
    for (char c : bytes) {
        now += gap;
        const gframeStep step = reader.feed(static_cast<uint8_t>(c), now);
        if (step == gframeStep::waiting) continue;
        out.steps.push_back(step);
        // The request is taken as soon as the reader reports it, so two frames back to back give
        // two entries in order.
        if (step == gframeStep::request) out.requests.push_back(reader.takeRequest().data);
    }
    return out;
}

TEST(uplinkFrameReader, takesOnlyWholeFramesForItsAddressWithTheRightBcc) {
    using step = gframeStep;
    // Each row gives bytes sent a millisecond apart, the non-waiting steps expected and the
    // request data taken. Noise before STX gives no step at all. A control byte or an STX inside a
    // frame ends it with notPrintable, for another address too, and reading resumes at the next
    // STX. A frame for another address is read to its end before otherAddress is reported.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<step> steps;
        std::vector<std::string> requests;
    } cases[] = {
        {"acknowledge with BCC 0x60", std::string("\x02\x20\x41\x03\x60"), {step::request}, {"A"}},
        {"the same with another BCC", std::string("\x02\x20\x41\x03\x61"), {step::badBcc}, {}},
        {"another address read to its end", frame(0x21, "A"), {step::otherAddress}, {}},
        {"a frame without data", frame(0x20, ""), {step::request}, {""}},
        {"noise before STX", "xyz" + frame(0x20, "U"), {step::request}, {"U"}},
        {"two frames back to back", frame(0x20, "U") + frame(0x20, "A"), {step::request, step::request}, {"U", "A"}},
        {"a control character inside", std::string("\x02\x20U\x01") + "\x03\x00", {step::notPrintable}, {}},
        {"an STX inside is dropped with its frame", std::string("\x02\x20U\x02\x20") + frame(0x20, "A"),
         {step::notPrintable, step::request}, {"A"}},
        {"another address's bad byte", std::string("\x02\x21U\x7f\x03"), {step::notPrintable}, {}},
        {"other frame then ours", frame(0x21, "UR") + frame(0x20, "UR"), {step::otherAddress, step::request}, {"UR"}},
    };
    // The row's description goes with each failure, so a mismatch names the case it came from.
    for (const auto& c : cases) {
        const fed got = feedAll(c.bytes);
        EXPECT_EQ(got.steps, c.steps) << c.what;
        EXPECT_EQ(got.requests, c.requests) << c.what;
    }
}

TEST(uplinkFrameReader, dropsAFrameWhoseNextByteIsLaterThanASecond) {
    guplinkFrameReader reader(0x20);
    clock::time_point now{};
    EXPECT_FALSE(reader.deadline()) << "no deadline before STX";
    reader.feed(0x02, now);
    reader.feed(0x20, now += milliseconds(1000));
    ASSERT_TRUE(reader.deadline());
    // The deadline is one second after the last byte taken: the address came at 1000 ms, so the
    // deadline is 2000 ms.
    EXPECT_EQ(*reader.deadline(), now + milliseconds(1000));
    // 'U' arrives at 2001 ms, one millisecond past the deadline, so the open frame is dropped and
    // missingByte is reported in place of a step for 'U'.
    EXPECT_EQ(reader.feed('U', now += milliseconds(1001)), gframeStep::missingByte);
    EXPECT_FALSE(reader.deadline()) << "the late byte is not an STX: nothing opens";

    // expire takes no time and drops whatever frame is open, as a caller would on reaching the
    // deadline without a byte: STX here, then missingByte at once.
    reader.feed(0x02, now);
    EXPECT_EQ(reader.expire(), gframeStep::missingByte);
    EXPECT_EQ(reader.expire(), gframeStep::waiting) << "nothing left to drop";

    reader.feed(0x02, now);
    // An STX 1500 ms after the last one still ends the old frame with missingByte, but it also
    // opens a new one, so the rest of a frame fed after it (substr(1) leaves out its STX)
    // completes a request.
    EXPECT_EQ(reader.feed(0x02, now += milliseconds(1500)), gframeStep::missingByte);
    gframeStep last = gframeStep::waiting;
    for (char c : frame(0x20, "A").substr(1)) last = reader.feed(static_cast<uint8_t>(c), now);
    EXPECT_EQ(last, gframeStep::request) << "a late STX opens the next frame";
    EXPECT_EQ(reader.takeRequest().data, "A");
    // With a gap of exactly 1000 ms every byte falls on its deadline and the frame is still taken.
    EXPECT_EQ(feedAll(frame(0x20, "A"), milliseconds(1000)).requests, std::vector<std::string>{"A"})
        << "a byte exactly a second later still counts";
}

TEST(uplinkFrameReader, keepsAtMostItsLimitAndMarksTheRequestOverlong) {
    guplinkFrameReader reader(0x20);
    // Three bytes more than the reader keeps.
    const std::string data(guplinkFrameReader::maximumData + 3, 'P');
    gframeStep last = gframeStep::waiting;
    // Every byte comes at the clock's epoch, so none is late and only the length is under test.
    for (char c : frame(0x20, data)) last = reader.feed(static_cast<uint8_t>(c), {});
    ASSERT_EQ(last, gframeStep::request) << "the BCC covers every byte, kept or not";
    const guplinkRequest request = reader.takeRequest();
    EXPECT_TRUE(request.overlong);
    // The kept data stops at maximumData; the three extra bytes are dropped and overlong records
    // that they were.
    EXPECT_EQ(request.data.size(), guplinkFrameReader::maximumData);
}

TEST(uplinkReplyFrame, carriesKindAddressLetterTextAndBcc) {
    // A reply is the kind byte (0x06 for ack, 0x15 for nak), the address, the opcode letter, the
    // text and ETX, then the XOR of all of them: here 0x06 ^ 0x20 ^ 0x41 ^ 0x03 = 0x64.
    EXPECT_EQ(replyFrame(greplyKind::ack, 0x20, 'A', ""), std::string("\x06\x20\x41\x03") + char(0x06 ^ 0x20 ^ 0x41 ^ 0x03));
    const std::string nak = replyFrame(greplyKind::nak, 0x7e, 'U', "USR");
    EXPECT_EQ(nak.substr(0, 7), std::string("\x15\x7eUUSR\x03"));
    EXPECT_EQ(static_cast<uint8_t>(nak[7]), 0x15 ^ 0x7e ^ 'U' ^ 'U' ^ 'S' ^ 'R' ^ 0x03);
    // The number is padded to two digits and held at 99: 3 gives PRM03 and 150 gives PRM99.
    EXPECT_EQ(parameterMismatchText(3), "PRM03");
    EXPECT_EQ(parameterMismatchText(150), "PRM99");
    // The number is padded to four digits and held at 9999, then the text follows as given: 12
    // gives PRG0012 and 123456 gives PRG9999.
    EXPECT_EQ(programErrorText(12, "Illegal value"), "PRG0012Illegal value");
    EXPECT_EQ(programErrorText(123456, "x"), "PRG9999x");
}

}  // namespace
}  // namespace korval
