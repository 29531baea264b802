// The file statements: text and binary line ends, the modes and their errors, the
// positions and lengths, sharing between holders, and a task's files closed with
// the task however it ends.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scl/sclConsoleTask.h"
#include "scl/sclFileStatements.h"
#include "sclRunner.h"
#include "support/temporaryHome.h"

namespace korval::test {
namespace {

namespace fs = std::filesystem;

class sclFiles : public ::testing::Test {
protected:
    // The program with each "DIR/" naming the test's own folder.
    std::string inFolder(std::string text) const {
        // Each search resumes at the index of the last match, and replace swaps the 4 characters
        // of DIR/ for the folder path plus a slash, so with folder /tmp/x the text "DIR/a" becomes
        // "/tmp/x/a".
        for (size_t at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/", at)) {
            text.replace(at, 4, folder_.string() + "/");
        }
        return text;
    }
    sclOutcome run(std::string_view text) const { return runScl(inFolder(std::string(text))); }
    // Reads back in binary mode so that every CR and LF byte comes out exactly as the program
    // wrote it.
    std::string contents(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        return read.str();
    }
    // Writes the bytes verbatim in binary mode, replacing any earlier content; the unnamed stream
    // closes at the end of the statement, so the file is complete before the next program runs.
    void create(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // Set up for each fixture instance, so each test has its own folder and its own DIR/ target.
    fs::path folder_ = freshFolder("files");
};

// The descriptors of the process; the first run opens the tests' station and its
// settings, which stay open, so that a count taken after it compares like with like.
size_t openDescriptors() {
    // A function-local static, so the warm-up program runs once per process; every later count
    // therefore already includes the descriptors that first run leaves open.
    static const bool stationOpen = !runScl("X = 1").error;
    // Checked on each call, so a failed warm-up shows up in every test that counts descriptors.
    EXPECT_TRUE(stationOpen);
    // Each entry of /proc/self/fd is one open descriptor. The iterator's own descriptor appears in
    // every count alike, so differences between counts are unaffected.
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(sclFiles, textFileWrittenThenReadLineByLine) {
    // The first line writes and closes, the second reopens to read. A trailing semicolon on PRINT#
    // suppresses the line end, so "!" joins the previous line, and a comma separates items with a
    // tab.
    const sclOutcome outcome = run(lines({
        R"(OPEN 1, "DIR/a.txt", 2, 1 : PRINT# 1, "one" : PRINT# 1, "x", 5; : PRINT# 1, "!" : CLOSE 1)",
        R"(OPEN 1, "DIR/a.txt", 1, 1 : INPUT# 1, A$ : INPUT# 1, B$ : INPUT# 1, C$ : PRINT A$; "|"; B$; "|"; C$; "|")",
    }));
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(contents("a.txt"), "one\nx\t5!\n");
    // The third INPUT# reads past the last line and yields an empty string, not an error.
    EXPECT_EQ(outcome.output, "one|x\t5!||");
}

TEST_F(sclFiles, lineEndsOfTextAndBinaryFiles) {
    // Four lines ending in a lone CR, a CR LF, a lone LF, and no end at all.
    create("ends", "a\rb\r\nc\nd");
    const std::string reading = R"(INPUT# 1, A$ : INPUT# 1, B$ : INPUT# 1, C$ : PRINT ASCII(A$); LEN(A$); " "; B$; "/"; C$)";
    // Text lines end at CR, LF or CR LF; binary lines at LF only, CR kept.
    sclOutcome text = run(R"(OPEN 1, "DIR/ends", 1, 1 : INPUT# 1, A$ : INPUT# 1, B$ : INPUT# 1, C$ : INPUT# 1, D$ : )"
                          R"(INPUT# 1, E$ : PRINT A$; B$; C$; D$; "["; E$; "]")");
    // As text, each of the three line ends closes one line, which gives a, b, c and d; the fifth
    // read is past the end and is empty.
    EXPECT_EQ(text.output, "abcd[]") << text;
    sclOutcome binary = run(R"(OPEN 1, "DIR/ends", 1, 2 : )" + reading);
    // As binary, only LF ends a line, so A$ is a CR b CR, which prints its first code as 97 and
    // its length as 4; B$ is c and C$ is the unterminated d.
    EXPECT_EQ(binary.output, "974 c/d") << binary;
    // Counted reads: a binary file's LF comes back as CR.
    sclOutcome counted = run(R"(OPEN 1, "DIR/ends", 1, 2 : INPUT# 1, A$, 6 : INPUT# 1, B$, 100 : )"
                             R"(PRINT A$ = "a" + RET$ + "b" + RET$ + RET$ + "c"; "/"; B$)");
    // Six characters are a, CR, b, CR, the LF read back as CR, and c, so the comparison prints
    // vrai. The count of 100 then stops at the end of the file and returns the last LF, as CR,
    // followed by d.
    EXPECT_EQ(counted.output, "vrai/\rd") << counted;
    // Written: each CR becomes LF in a binary file, kept in a text file.
    EXPECT_FALSE(run(R"(OPEN 1, "DIR/b", 2, 2 : PRINT# 1, "x" + RET$ + "y" : CLOSE 1 : )"
                     R"(OPEN 2, "DIR/t", 2, 1 : PRINT# 2, "x" + RET$ + "y")")
                     .error);
    // PRINT# ends the item with LF, and in binary the embedded CR has also become LF.
    EXPECT_EQ(contents("b"), "x\ny\n");
    // In text the CR stays and only the line end is LF.
    EXPECT_EQ(contents("t"), "x\ry\n");
}

TEST_F(sclFiles, modesCreateEmptyAndAppend) {
    create("old", "old\n");
    create("kept", "kept\n");
    // Mode 2 empties an existing file, so FLEN prints 0. Mode 3 keeps the content and starts at
    // its end, so FPOS prints 5, the four letters of kept plus its LF. Mode 3 also creates a
    // missing file.
    const sclOutcome outcome = run(lines({
        R"(OPEN 1, "DIR/old", 2, 1 : PRINT FLEN(1); : PRINT# 1, "new")",
        R"(OPEN 2, "DIR/kept", 3, 1 : PRINT FPOS(2); : PRINT# 2, "more")",
        R"(OPEN 3, "DIR/fresh", 3, 1 : PRINT# 3, "first")",
    }));
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(outcome.output, "05");
    EXPECT_EQ(contents("old"), "new\n");
    EXPECT_EQ(contents("kept"), "kept\nmore\n");
    EXPECT_EQ(contents("fresh"), "first\n");
}

TEST_F(sclFiles, positionsAndLengths) {
    // After ten bytes, length and position are both 10. LIMITFLEN 1, 4 cuts the file and pulls the
    // position back to 4, while LIMITFLEN 1, 100 leaves the length at 4. SETFPOS 1, 1 then
    // overwrites the second byte.
    const sclOutcome outcome = run(lines({
        R"(OPEN 1, "DIR/p", 2, 2 : PRINT# 1, "0123456789"; : PRINT FLEN(1); FPOS(1); " ";)",
        R"(LIMITFLEN 1, 4 : PRINT FLEN(1); FPOS(1); " "; : LIMITFLEN 1, 100 : PRINT FLEN(1); " ";)",
        R"(SETFPOS 1, 1 : PRINT# 1, "x"; : CLOSE 1)",
        R"(OPEN 1, "DIR/p", 1, 2 : SETFPOS 1, 2 : INPUT# 1, A$, 1 : PRINT A$; FPOS(1); " ";)",
        R"(SETFPOS 1, 50 : INPUT# 1, B$ : PRINT "["; B$; "]"; FPOS(1))",
    }));
    EXPECT_FALSE(outcome.error) << outcome;
    // Reading one byte at position 2 gives 2 and moves the position to 3. Reading at 50, past the
    // end, gives an empty string and leaves FPOS at 50.
    EXPECT_EQ(outcome.output, "1010 44 4 23 []50");
    EXPECT_EQ(contents("p"), "0x23");
}

TEST_F(sclFiles, failedOpenEndsTheProgramOrClearsTheFlag) {
    // Without a status variable, a failed OPEN ends the program, so b is never printed.
    EXPECT_EQ(run(R"(PRINT "a"; : OPEN 1, "DIR/missing", 1, 1 : PRINT "b")").output, "a");
    // With a boolean fifth argument, the failure is reported there instead and the program goes
    // on. Opening the folder path itself fails (faux), and a new file succeeds (vrai).
    EXPECT_EQ(run(R"(OPEN 1, "DIR/", 2, 1, OK% : PRINT OK%; : OPEN 1, "DIR/w", 2, 1, OK% : PRINT OK%)").output,
              "fauxvrai");
    // A second writer, or a writer of a file being read, is refused; readers share.
    create("shared", "s\n");
    const sclOutcome shared = run(lines({
        R"(OPEN 1, "DIR/shared", 1, 1 : OPEN 2, "DIR/shared", 1, 1, A% : OPEN 3, "DIR/shared", 3, 1, B%)",
        R"(CLOSE 1 : CLOSE 2 : OPEN 4, "DIR/shared", 2, 1, C% : OPEN 5, "DIR/shared", 3, 1, D% : PRINT A%; B%; C%; D%)",
    }));
    // A% is vrai because readers share, B% is faux because a reader is still open. After both
    // readers close, C% is vrai, and D% is faux because that writer is still open.
    EXPECT_EQ(shared.output, "vraifauxvraifaux") << shared;
}

class sclFileErrors : public sclFiles, public ::testing::WithParamInterface<sclErrorCase> {};

TEST_P(sclFileErrors, endTheProgram) {
    const sclErrorCase& c = GetParam();
    // The file r exists so that rows opening it to read fail for the reason in the table, not
    // because the file is missing.
    create("r", "r\n");
    const sclOutcome outcome = run(c.program);
    EXPECT_EQ(outcome.error, c.error) << c.program << "\n" << outcome;
    EXPECT_EQ(outcome.line, c.line) << c.program;
}

// The rows show that modes run from 1 to 3 and kinds are 1 or 2, both whole numbers only. They
// also show that a file number can be open only once, and that a negative file number or an INPUT#
// count of 0 fails the value checks.
INSTANTIATE_TEST_SUITE_P(
    table, sclFileErrors,
    ::testing::Values(
        sclErrorCase{"OPEN 1, \"DIR/a\", 2, 1\nOPEN 1, \"DIR/b\", 2, 1", sclErr::duplicateFileNumber, 2},
        sclErrorCase{"OPEN 1, \"DIR/a\", \\\n4, 1", sclErr::illegalValue, 2},
        sclErrorCase{"OPEN 1, \"DIR/a\", 1.5, 1", sclErr::illegalValue, 1},
        sclErrorCase{"OPEN 1, \"DIR/a\", 2, \\\n0", sclErr::illegalValue, 2},
        sclErrorCase{"OPEN 1, \"DIR/a\", 2", sclErr::tooFewArguments, 1},
        sclErrorCase{"OPEN -1, \"DIR/a\", 2, 1", sclValue::checkError(sclValue::UNSIGNED), 1},
        sclErrorCase{"OPEN 1, \"DIR/a\", 2, 1, OK", sclErr::booleanVariableExpected, 1},
        sclErrorCase{"CLOSE 7", sclErr::fileNotOpen, 1},
        sclErrorCase{"OPEN 1, \"DIR/a\", 2, 1 : CLOSE 1\nCLOSE 1", sclErr::fileNotOpen, 2},
        sclErrorCase{"OPEN 1, \"DIR/r\", 1, 1\nPRINT# 1, \"x\"", sclErr::openedForReadingOnly, 2},
        sclErrorCase{"OPEN 1, \"DIR/r\", 1, 1\nLIMITFLEN 1, 1", sclErr::openedForReadingOnly, 2},
        sclErrorCase{"OPEN 1, \"DIR/a\", 3, 1\nINPUT# 1, A$", sclErr::openedForWritingOnly, 2},
        sclErrorCase{"OPEN 1, \"DIR/r\", 1, 1 : INPUT# 1, A", sclErr::stringVariableExpected, 1},
        sclErrorCase{"OPEN 1, \"DIR/r\", 1, 1 : INPUT# 1, A$, 0", sclValue::checkError(sclValue::POSITIVE), 1},
        sclErrorCase{"PRINT# 2, \"x\"", sclErr::fileNotOpen, 1},
        sclErrorCase{"INPUT# 2, A$", sclErr::fileNotOpen, 1},
        sclErrorCase{"SETFPOS 2, 0", sclErr::fileNotOpen, 1},
        sclErrorCase{"X = \\\nFLEN(2)", sclErr::fileNotOpen, 2},
        sclErrorCase{"X = FPOS(2)", sclErr::fileNotOpen, 1}));

// However the task ends, it leaves no descriptor open, and no process it starts
// inherits one while it runs.
TEST_F(sclFiles, taskClosesItsFilesWhenAnErrorEndsIt) {
    // Taken after the warm-up run inside openDescriptors, so only the task's own files can change
    // the count.
    const size_t before = openDescriptors();
    // Twenty files are opened and written and a twenty-first is opened to append. Then CLOSE 99, a
    // number never opened, ends the task with an error while all 21 are still open.
    const std::unique_ptr<gprogram> program = testProgram(inFolder(lines({
        R"(FOR I = 1 TO 20 : OPEN I, "DIR/f" + STR$(I), 2, 1 : PRINT# I, I : NEXT)",
        R"(OPEN 30, "DIR/g", 3, 1 : CLOSE 99)",
    })));
    {
        sclConsoleTask task(*program, {}, nullptr, nullptr, nullptr, 100000);
        // runToEnd reports the error as false, but the task object still holds its files.
        EXPECT_FALSE(task.runToEnd());
        // All 21 descriptors stay open until the task is destroyed.
        EXPECT_EQ(openDescriptors(), before + 21);
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            const int fd = std::stoi(entry.path().filename().string());
            // Only descriptors pointing into the test's folder are checked, and each must carry
            // close-on-exec so that a process started meanwhile does not inherit it.
            if (fs::read_symlink(entry.path()).string().starts_with(folder_.string())) {
                EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << entry.path();
            }
        }
    }
    // Leaving the scope destroys the task, which must close every file it opened.
    EXPECT_EQ(openDescriptors(), before);
    // What was printed before the error is in the file once the task has closed it.
    EXPECT_EQ(contents("f1"), "1\n");
}

TEST_F(sclFiles, hundredsOfFilesAreBoundedNotFatal) {
    const size_t before = openDescriptors();
    // Each OPEN with a status variable either succeeds or sets OK% false without ending the
    // program. Nothing is closed, so the successes stop at the limit.
    const sclOutcome outcome = run(lines({
        R"(N = 0 : FOR I = 1 TO 400 : OPEN I, "DIR/many" + STR$(I), 2, 1, OK% : IF OK% THEN N = N + 1)",
        R"(NEXT : PRINT N)",
    }));
    EXPECT_FALSE(outcome.error) << outcome;
    // Exactly sclMaximumOpenFiles of the 400 opens succeed.
    EXPECT_EQ(outcome.output, std::to_string(sclMaximumOpenFiles));
    // The program ends normally with every file still open, and the run still leaves no descriptor
    // behind.
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace korval::test
