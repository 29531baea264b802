// gfileReader: opening with its sharing rules and Retry/Cancel question, buffered
// reads across the 4096-byte buffer, push-back, and the word, line and keyword-line
// operations on awkward files (CR line ends, no final line feed, NUL bytes, noise).
#include "stationfile/fileReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "stationfile/stationKeywordIds.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::string_literals;

// Answers each message box with the next scripted answer, after running an
// optional action (to change the file between two attempts).
class scriptedOperator final : public goperatorInterface {
public:
    // The answers are used in the order given, one for each message box.
    explicit scriptedOperator(std::vector<gmessageAnswer> answers) : answers_(std::move(answers)) {}
    gmessageAnswer messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) override {
        texts.emplace_back(text);
        // Every box the reader shows on a failed open must offer Retry and Cancel with the error
        // icon.
        EXPECT_EQ(buttons, gmessageButtons::RetryCancel);
        EXPECT_EQ(icon, gmessageIcon::Error);
        // Runs before the answer is returned, so the file can change before the reader makes its
        // next attempt.
        if (beforeAnswer) beforeAnswer();
        // The text was just appended, so calls() is the 1-based number of this box and
        // answers_[calls() - 1] is its scripted answer; once the script runs out every further box
        // gets Cancel, which ends the reader's retries.
        return calls() <= answers_.size() ? answers_[calls() - 1] : gmessageAnswer::Cancel;
    }
    // Counts the boxes shown so far, since each box appends exactly one text.
    size_t calls() const { return texts.size(); }

    std::vector<std::string> texts;
    std::function<void()> beforeAnswer;

private:
    std::vector<gmessageAnswer> answers_;
};

// Makes bytes that do not repeat every 256 positions, so a byte read from the wrong place shows
// up: the i / 251 term adds 1 every 251 bytes, so byte 0 is 0 while byte 256 is (1792 + 1) % 256 =
// 1.
std::string patternBytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

class fileReaderTest : public ::testing::Test {
protected:
    // Writes station.stn afresh and reopens the fixture's reader on it, so each case in a loop
    // starts at position 0 of its own text.
    void openText(const std::string& text, gbuffering buffering = gbuffering::buffered) {
        path_ = test::writeFile("station.stn", text);
        ASSERT_TRUE(reader.open(path_.c_str(), gopenMode::read, buffering, nullptr));
    }
    // Sizes the string to the request, then shrinks it to the count read returns, so a short read
    // near end of file gives back only real bytes.
    std::string readBytes(uint32_t count) {
        std::string bytes(count, '\0');
        bytes.resize(reader.read(bytes.data(), count));
        return bytes;
    }

    std::filesystem::path path_;
    gfileReader reader;
};

// ---- reads and push-back around the buffer ----

TEST_F(fileReaderTest, readsOfAnySizeReturnTheFileInOrderAcrossBufferBoundaries) {
    // 20000 bytes fill four 4096-byte buffers and part of a fifth.
    const std::string content = patternBytes(20000);
    // In the first sequence 10 + 4086 ends exactly on the buffer edge at 4096, the next read of 1
    // is the first byte of the refill, 4095 more reach 8192, and the final request of 20000 gets
    // only the 11806 bytes left.
    const std::vector<std::vector<uint32_t>> sequences = {
        {10, 4086, 1, 4095, 2, 20000},   // ends exactly on, then one past, the buffer
        {4000, 200, 4000, 5000, 9000},   // short reads straddling the boundary
        {1, 9000, 5000, 7000},           // a large request goes straight to the caller
        {4096, 4096, 4096, 4096, 4096},  // whole buffers, the last one short
        {20001},
    };
    for (const auto& sequence : sequences) {
        openText(content);
        std::string got;
        for (uint32_t count : sequence) {
            got += readBytes(count);
            // Position must equal the total returned after every single read, so a slip at a
            // refill fails at the step that caused it.
            ASSERT_EQ(reader.position(), static_cast<int64_t>(got.size()));
        }
        EXPECT_EQ(got, content);
        EXPECT_EQ(reader.read(got.data(), 1), 0u) << "end of file reads nothing";
        EXPECT_EQ(reader.length(), 20000);
    }
}

TEST_F(fileReaderTest, unreadGivesBackTheLastByteAtAndAroundTheBufferEdges) {
    const std::string content = patternBytes(12000);
    struct Case {
        const char* what;
        std::vector<uint32_t> readsBefore;
        gbuffering buffering;
    };
    // Each case reads up to a different spot before the push-back; in the end-of-file case the
    // second read returns 0 bytes, so end stays 12000 and the byte given back is the file's last.
    const Case cases[] = {
        {"last byte of a full buffer", {1, 4095}, gbuffering::buffered},
        {"first byte of a refilled buffer", {1, 4095, 1}, gbuffering::buffered},
        {"after a read that bypassed the buffer", {5000}, gbuffering::buffered},
        {"after a refill that met end of file", {12000, 1}, gbuffering::buffered},
        {"unbuffered", {3000}, gbuffering::unbuffered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openText(content, c.buffering);
        int64_t end = 0;
        // end adds the counts read returns, not the counts asked for, so it tracks the true
        // position even when a read comes up short.
        for (uint32_t count : c.readsBefore) end += reader.read(std::string(count, ' ').data(), count);
        reader.unread();
        EXPECT_EQ(reader.position(), end - 1);
        // Reading two bytes checks that the byte given back is the last one read and that reading
        // goes on in order after it; at end of file substr and the read both yield one byte.
        EXPECT_EQ(readBytes(2), content.substr(end - 1, 2));
    }
}

TEST_F(fileReaderTest, unreadAtTheStartOfTheFileDoesNothing) {
    openText("ab");
    // There is no byte before position 0 to give back, so position stays 0 and the file still
    // reads from its start.
    reader.unread();
    EXPECT_EQ(reader.position(), 0);
    EXPECT_EQ(readBytes(2), "ab");
}

// ---- words and lines ----

struct KeywordLineCase {
    const char* what;
    std::string text;
    gkeywordLine::Result result;
    // The expected keyword id; it is only checked when the expected result is keyword.
    int32_t id;
    std::string value;
};

TEST_F(fileReaderTest, keywordLinesAreRecognisedSkippedOrRefused) {
    // Keywords match in any letter case, the value loses leading and trailing blanks but keeps
    // inner ones, a CR before the LF is dropped, # marks a comment only as the start of the first
    // word, and only one first word is looked up, so the spaced keyword BIG ENDIAN is unknown
    // here.
    const KeywordLineCase cases[] = {
        {"blanks around END", "  END  \n", gkeywordLine::keyword, kwEND, ""},
        {"lower case", "end\n", gkeywordLine::keyword, kwEND, ""},
        {"mixed case, tab", "\tMaSk\t\n", gkeywordLine::keyword, kwMASK, ""},
        {"value trimmed", "TITLE   Station  A \t\n", gkeywordLine::keyword, kwTITLE, "Station  A"},
        {"# inside a value is kept", "TITLE Pump # 3\n", gkeywordLine::keyword, kwTITLE, "Pump # 3"},
        {"CR LF line end", "PROGRAM  run\r\n", gkeywordLine::keyword, kwPROGRAM, "run"},
        {"no final line feed", "DRIVER modem  \t ", gkeywordLine::keyword, kwDRIVER, "modem"},
        {"keyword alone at end of file", "PORT", gkeywordLine::keyword, kwPORT, ""},
        {"NUL bytes are ordinary", "TITLE a\0b\n"s, gkeywordLine::keyword, kwTITLE, "a\0b"s},
        {"comment", "# REGISTER x\n", gkeywordLine::skipped, -1, ""},
        {"word starting with #", "#REGISTER x\n", gkeywordLine::skipped, -1, ""},
        {"blanks and tabs only", " \t  \t\n", gkeywordLine::skipped, -1, ""},
        {"empty line", "\n", gkeywordLine::skipped, -1, ""},
        {"blanks then end of file", "   ", gkeywordLine::skipped, -1, ""},
        {"end of file", "", gkeywordLine::endOfFile, -1, ""},
        {"unknown word", "REGISTRE r1\n", gkeywordLine::unknown, -1, ""},
        {"a spaced keyword is not a first word", "BIG ENDIAN\n", gkeywordLine::unknown, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openText(c.text);
        gkeywordLine line = readKeywordLine(reader);
        EXPECT_EQ(line.result, c.result);
        // For skipped, unknown and end-of-file results only the result is checked.
        if (c.result != gkeywordLine::keyword) continue;
        EXPECT_EQ(line.id, c.id);
        EXPECT_FALSE(line.value.isNull());
        EXPECT_EQ(line.value.view(), c.value);
        // A second read must find end of file, which shows the first one consumed the whole line,
        // its line end included.
        EXPECT_EQ(readKeywordLine(reader).result, gkeywordLine::endOfFile);
    }
}

TEST_F(fileReaderTest, aFileReadsLineByLineWithTheLineOfEachWord) {
    openText("TITLE a\r\n\n# note\r\nREGISTRE r1 x\nBIG ENDIAN\n\tEND");
    struct Expected {
        gkeywordLine::Result result;
        const char* word;
        uint32_t line;
    };
    const Expected expected[] = {
        {gkeywordLine::keyword, "TITLE", 1}, {gkeywordLine::skipped, "", 2}, {gkeywordLine::skipped, "#", 3},
        {gkeywordLine::unknown, "REGISTRE", 4}, {gkeywordLine::unknown, "BIG", 5}, {gkeywordLine::keyword, "END", 6},
    };
    for (const auto& e : expected) {
        gkeywordLine line = readKeywordLine(reader);
        EXPECT_EQ(line.result, e.result);
        // Compares only as many bytes as the expected word has, so "" checks nothing for the empty
        // line and "#" checks only the first byte of the comment's word.
        EXPECT_EQ(line.word.view().substr(0, std::strlen(e.word)), e.word);
        // wordLine is the 1-based line of the word just read, counted through CR LF ends, empty
        // lines and comments.
        EXPECT_EQ(reader.wordLine(), e.line) << e.word;
        if (line.result == gkeywordLine::unknown) {
            // Reading that rest here also consumes it, so the next readKeywordLine starts on the
            // following line.
            EXPECT_FALSE(reader.readRestOfLine().isEmpty()) << "the rest of an unknown line stays unread";
        }
    }
    EXPECT_EQ(readKeywordLine(reader).result, gkeywordLine::endOfFile);
}

// Lines longer than a third of the read buffer: some lie whole in it, others
// cross its end, and both read the same.
TEST_F(fileReaderTest, linesAcrossTheBufferEndReadLikeLinesInside) {
    std::string text;
    std::vector<std::string> values;
    for (int i = 0; i < 8; ++i) {
        // Values run from 1500 to 2179 bytes, each more than a third of 4096, and the 97-byte
        // steps move the buffer end to a different offset inside the lines; the trailing " x"
        // checks that an inner blank is kept.
        values.push_back(std::string(1500 + 97 * i, static_cast<char>('a' + i)) + " x");
        // Odd lines start with a tab and extra blanks; every line ends with a blank and CR LF that
        // must be trimmed.
        text += (i % 2 ? "\tTITLE  " : "TITLE ") + values.back() + " \r\n";
        text += i % 3 ? "# note\n" : "\n";
    }
    openText(text + "BIG ENDIAN\n");
    for (size_t i = 0; i < values.size(); ++i) {
        gkeywordLine line = readKeywordLine(reader);
        ASSERT_EQ(line.result, gkeywordLine::keyword) << i;
        EXPECT_EQ(line.value.view(), values[i]) << i;
        EXPECT_EQ(reader.wordLine(), 2 * i + 1);
        EXPECT_EQ(readKeywordLine(reader).result, gkeywordLine::skipped) << i;
    }
    EXPECT_EQ(readKeywordLine(reader).result, gkeywordLine::unknown);
    EXPECT_EQ(reader.readRestOfLine(), "ENDIAN");
}

TEST_F(fileReaderTest, aCarriageReturnAloneDoesNotEndALine) {
    openText("TITLE a\rEND\r");
    EXPECT_EQ(reader.readWord(), "TITLE");
    // A CR followed by other bytes is kept inside the rest of the line, while the trailing CR at
    // end of file is trimmed like any blank.
    EXPECT_EQ(reader.readRestOfLine(), "a\rEND");
    // Nothing is left, so readWord reports end of file with a null word.
    EXPECT_TRUE(reader.readWord().isNull());
}

TEST_F(fileReaderTest, readWordLeavesTheLineFeedAndTellsEndOfFileFromAnEmptyWord) {
    openText("A  \nB");
    EXPECT_EQ(reader.readWord(), "A");
    // After "A" only blanks and the LF remain on the line, so readWord stops at the LF with an
    // empty word, not null; null is kept for end of file.
    gstr empty = reader.readWord();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    // The LF is left unread, as this one-byte read shows.
    EXPECT_EQ(readBytes(1), "\n");
    EXPECT_EQ(reader.readWord(), "B");
    EXPECT_TRUE(reader.readWord().isNull());
    // At end of file both readWord and readRestOfLine return null.
    EXPECT_TRUE(reader.readRestOfLine().isNull());
}

TEST_F(fileReaderTest, wordsAndLinesFarLongerThanTheBufferAreReadWhole) {
    // The word is almost five buffers long and the value has 5000 bytes on each side of an inner
    // blank.
    const std::string word(20000, 'W');
    const std::string value = std::string(5000, 'v') + " " + std::string(5000, 'w');
    openText(word + " TITLE\n  TITLE " + value + "  \nEND\n");
    EXPECT_EQ(reader.readWord().view(), word);
    EXPECT_EQ(reader.readRestOfLine(), "TITLE");
    gkeywordLine title = readKeywordLine(reader);
    EXPECT_EQ(title.id, kwTITLE);
    EXPECT_EQ(title.value.view(), value);
    // Line counts stay right after words and values that spanned several refills.
    EXPECT_EQ(reader.wordLine(), 2u);
    EXPECT_EQ(readKeywordLine(reader).id, kwEND);
    EXPECT_EQ(reader.wordLine(), 3u);
}

TEST_F(fileReaderTest, lineCountFollowsALineFeedPushedBackOutsideTheBuffer) {
    // The LF sits at index 4999, so a single 5000-byte read ends just past it.
    openText(std::string(4999, 'a') + "\nWORD\n");
    EXPECT_EQ(readBytes(5000).back(), '\n');  // one read bypassing the buffer
    reader.unread();                          // so the file itself steps back
    EXPECT_TRUE(reader.readWord().isEmpty());
    EXPECT_EQ(reader.wordLine(), 1u);
    reader.skipPast('\n');
    EXPECT_EQ(reader.readWord(), "WORD");
    EXPECT_EQ(reader.wordLine(), 2u);
}

// Words are split eight bytes at a time: every blank must end a word at any place
// in those eight, and bytes that are blanks with the top bit set must not.
TEST_F(fileReaderTest, everyBlankEndsAWordOfAnyLengthAndNoOtherByteDoes) {
    const std::string inWords = "A\x89\xa0z~\x1f!\x0e\x08\x8d\xff\x00"s;
    for (const char blank : {' ', '\t', '\v', '\f', '\r'}) {
        // Lengths 1 to 20 put the word's end at every offset inside an eight-byte group, across up
        // to three groups.
        for (size_t length = 1; length <= 20; ++length) {
            std::string word;
            // The word is built by cycling through inWords, so longer words repeat its bytes at
            // new offsets.
            for (size_t i = 0; i < length; ++i) word += inWords[i % inWords.size()];
            SCOPED_TRACE(testing::Message() << "blank " << int(blank) << ", length " << length);
            // The word appears twice: after two leading blanks and ended by the blank under test,
            // for readKeywordLine, and alone on the next line ended by an LF, for readWord.
            openText("  " + word + blank + "rest\n" + word + "\n");
            gkeywordLine line = readKeywordLine(reader);
            // None of these words is a keyword, so the result is unknown and line.word holds the
            // whole word.
            EXPECT_EQ(line.result, gkeywordLine::unknown);
            EXPECT_EQ(line.word.view(), word);
            EXPECT_EQ(reader.readWord().view(), "rest");
            reader.skipPast('\n');
            EXPECT_EQ(reader.readWord().view(), word) << "through readWord";
        }
    }
}

TEST_F(fileReaderTest, wordsMayHoldNulBytes) {
    // NUL is not a blank, so it stays inside words, also in the last byte before end of file.
    openText("\0\0 x\0"s);
    EXPECT_EQ(reader.readWord().view(), "\0\0"s);
    EXPECT_EQ(reader.readWord().view(), "x\0"s);
}

TEST_F(fileReaderTest, skipPastStopsAfterTheByteOrAtEndOfFile) {
    openText("abc\ndef");
    reader.skipPast('\n');
    // "abc\n" is consumed up to and including the LF, giving position 4; the next call finds no LF
    // and stops at end of file, position 7.
    EXPECT_EQ(reader.position(), 4);
    reader.skipPast('\n');
    EXPECT_EQ(reader.position(), 7);
}

TEST_F(fileReaderTest, binaryNoiseIsReadToTheEndWithoutFault) {
    // A fixed seed gives the same noise on every run, so a failure repeats.
    std::mt19937 random(20240611);
    std::string noise(50000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    noise += "\nEND";
    openText(noise);
    int lines = 0;
    gkeywordLine line;
    // readKeywordLine leaves the rest of an unknown line unread, so skipPast moves past it;
    // without that the loop could read the same line's leftovers word by word.
    for (; (line = readKeywordLine(reader)).result != gkeywordLine::endOfFile; ++lines) {
        ASSERT_LT(lines, 100000) << "the reader must make progress";
        if (line.result == gkeywordLine::unknown) reader.skipPast('\n');
    }
    // Every byte of the noise must have been consumed.
    EXPECT_EQ(reader.position(), reader.length());
}

// ---- opening ----

TEST(fileReaderOpen, aMissingFileAsksRetryThenCancelWithTheNotFoundMessage) {
    // A fresh folder means the file is certainly absent.
    const std::string path = (test::freshFolder() / "missing.stn").string();
    scriptedOperator operatorAnswers({gmessageAnswer::Retry, gmessageAnswer::Cancel});
    gfileReader reader;
    // The first attempt fails, Retry tries again, that fails too, and Cancel makes open return
    // false: two boxes.
    EXPECT_FALSE(reader.open(path.c_str(), gopenMode::read, gbuffering::buffered, &operatorAnswers));
    ASSERT_EQ(operatorAnswers.calls(), 2u);
    EXPECT_EQ(operatorAnswers.texts[0], "Le fichier " + path + " n'a pas pu été trouvé.");
    EXPECT_FALSE(reader.isOpen());
}

TEST(fileReaderOpen, retrySucceedsOnceTheFileIsThere) {
    const auto path = test::freshFolder() / "late.stn";
    scriptedOperator operatorAnswers({gmessageAnswer::Retry});
    // Creates the file while the first box is shown, so the Retry attempt finds it and no second
    // box appears.
    operatorAnswers.beforeAnswer = [&] { std::ofstream(path) << "END\n"; };
    gfileReader reader;
    EXPECT_TRUE(reader.open(path.c_str(), gopenMode::read, gbuffering::buffered, &operatorAnswers));
    EXPECT_EQ(operatorAnswers.calls(), 1u);
    EXPECT_EQ(readKeywordLine(reader).id, kwEND);
}

TEST(fileReaderOpen, withoutAnOperatorAFailedOpenJustFails) {
    gfileReader reader;
    EXPECT_FALSE(reader.open((test::freshFolder() / "missing.stn").c_str(), gopenMode::read, gbuffering::buffered,
                             nullptr));
    EXPECT_FALSE(reader.isOpen());
    // A reader whose open failed reads 0 bytes and gives null words.
    EXPECT_EQ(reader.read(nullptr, 0), 0u);
    EXPECT_TRUE(reader.readWord().isNull());
}

TEST(fileReaderOpen, eachFailureShowsTheMessageOfItsCause) {
    const auto folder = test::freshFolder();
    const auto existing = test::writeFile("here.stn", "x");
    struct Case {
        std::string path;
        gopenMode mode;
        std::string message;
    };
    // The cases are an empty path, a path below a regular file, createExclusive on a file that
    // exists, and a folder opened for reading; the empty path leaves two spaces in the message.
    const Case cases[] = {
        {"", gopenMode::read, "Le nom  n'est pas un nom de fichier valide."},
        {existing.string() + "/below", gopenMode::read,
         "Le nom " + existing.string() + "/below n'est pas un nom de fichier valide."},
        {existing.string(), gopenMode::createExclusive, "Le fichier " + existing.string() + " n'a pas pu été ouvert."},
        {folder.string(), gopenMode::read, "Le fichier " + folder.string() + " n'a pas pu été ouvert."},
    };
    for (const Case& c : cases) {
        scriptedOperator operatorAnswers({gmessageAnswer::Cancel});
        gfileReader reader;
        EXPECT_FALSE(reader.open(c.path.c_str(), c.mode, gbuffering::buffered, &operatorAnswers));
        ASSERT_EQ(operatorAnswers.calls(), 1u);
        EXPECT_EQ(operatorAnswers.texts[0], c.message);
    }
}

TEST(fileReaderOpen, causesMapToTheirMessages) {
    // Each errno maps to a cause and each cause to its message, with %1 where the path goes;
    // ENOTDIR and ENAMETOOLONG share the invalid-name message, and EEXIST gets the plain
    // could-not-open one.
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "Le fichier %1 n'a pas pu été trouvé."},
        {ENOTDIR, "Le nom %1 n'est pas un nom de fichier valide."},
        {ENAMETOOLONG, "Le nom %1 n'est pas un nom de fichier valide."},
        {EMFILE, "Le fichier %1 n'a pas pu été ouvert. Il y a déjà trop de fichiers ouverts."},
        {EACCES, "Vous n'avez pas permission d'ouvrir le fichier %1."},
        {EIO, "Il y a eu une erreur de matériel en essayant d'ouvrir le fichier %1."},
        {EWOULDBLOCK, "Le fichier %1 est utilisé par un autre programme."},
        {EEXIST, "Le fichier %1 n'a pas pu été ouvert."},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_STREQ(openFailureMessage(openFailureFromErrno(error)), message) << error;
    }
}

TEST(fileReaderOpen, readersShareAFileThatAWriterHoldsAlone) {
    const auto path = test::writeFile("shared.stn", "END\n");
    gfileReader first, second, writer;
    ASSERT_TRUE(first.open(path.c_str(), gopenMode::read, gbuffering::buffered, nullptr));
    // Two read opens of the same file may be held at the same time.
    EXPECT_TRUE(second.open(path.c_str(), gopenMode::read, gbuffering::buffered, nullptr));

    scriptedOperator operatorAnswers({gmessageAnswer::Cancel});
    // A read-write open is refused while any reader holds the file, with the
    // used-by-another-program message.
    EXPECT_FALSE(writer.open(path.c_str(), gopenMode::readWriteAppend, gbuffering::buffered, &operatorAnswers));
    ASSERT_EQ(operatorAnswers.calls(), 1u);
    EXPECT_EQ(operatorAnswers.texts[0], "Le fichier " + path.string() + " est utilisé par un autre programme.");

    first.close();
    second.close();
    ASSERT_TRUE(writer.open(path.c_str(), gopenMode::readWriteAppend, gbuffering::buffered, nullptr));
    // Once the writer holds the file alone, even a read open is refused.
    EXPECT_FALSE(first.open(path.c_str(), gopenMode::read, gbuffering::buffered, nullptr));
}

TEST(fileReaderOpen, readWriteOpensAtTheEndWithoutTruncatingOrCreatesTheFile) {
    const auto path = test::writeFile("log.txt", "12345");
    gfileReader reader;
    // An existing file is opened at its end, position 5, and its length is kept, so nothing was
    // truncated.
    ASSERT_TRUE(reader.open(path.c_str(), gopenMode::readWriteAppend, gbuffering::unbuffered, nullptr));
    EXPECT_EQ(reader.position(), 5);
    EXPECT_EQ(reader.length(), 5);

    const auto fresh = test::freshFolder() / "new.txt";
    // A read-write open of a missing file creates it, empty, with position 0.
    ASSERT_TRUE(reader.open(fresh.c_str(), gopenMode::readWriteAppend, gbuffering::buffered, nullptr));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(reader.position(), 0);
}

TEST(fileReaderOpen, createExclusiveMakesANewFileOnly) {
    const auto path = test::freshFolder() / "out.txt";
    gfileReader reader;
    EXPECT_TRUE(reader.open(path.c_str(), gopenMode::createExclusive, gbuffering::unbuffered, nullptr));
    EXPECT_TRUE(std::filesystem::exists(path));
    reader.close();
    // After close the file exists, so a second exclusive create fails.
    EXPECT_FALSE(reader.open(path.c_str(), gopenMode::createExclusive, gbuffering::unbuffered, nullptr));
}

}  // namespace
}  // namespace korval
