// korval-station scl: the program file run from the command line, its output, its
// exit status and the error line on stderr.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval::test {
namespace {

// The tool is built beside the test programs: build/tools next to build/tests.
std::filesystem::path toolPath() {
    // Both parent_path calls climb from the running test executable, read through the Linux
    // /proc/self/exe link, to the directory that holds the tests directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "korval-station";
}

// status holds the tool's exit code, or -1 when the process did not exit normally, for instance
// when a signal ended it.
struct toolRun {
    int status;
    std::string out;
    std::string err;
};

// Binary mode hands back the bytes exactly as the tool wrote them, so a stray carriage return
// would still show in a comparison.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each run gets a fresh folder holding the program file and the captured out and err files. The
// arguments are pasted into a shell command line, so the shell splits and unquotes them first:
// 'S$=a b' reaches the tool as one argument. Stdin comes from /dev/null, so any read from the
// console meets end of input at once.
toolRun runTool(const std::string& program, const std::string& arguments = "") {
    const auto folder = freshFolder();
    const auto source = folder / "program.scl";
    std::ofstream(source, std::ios::binary) << program;
    const std::string command = toolPath().string() + " scl " + source.string() + " " + arguments + " >" +
                                (folder / "out").string() + " 2>" + (folder / "err").string() + " </dev/null";
    // std::system returns a wait status, not an exit code, so WIFEXITED and WEXITSTATUS decode it
    // on the next line.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(folder / "out"), readAll(folder / "err")};
}

TEST(sclCommand, printsTheConsoleTextsEndedByOneLineFeed) {
    // The trailing ";" joins "a" and "b" on one line, the comma puts a tab between 1 and 2, and
    // the last line still ends with a line feed although the source has none.
    const toolRun run = runTool("PRINT \"a\";\nPRINT \"b\"\nPRINT 1, 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "ab\n1\t2\n");
    EXPECT_EQ(run.err, "");
}

TEST(sclCommand, removesCarriageReturns) {
    EXPECT_EQ(runTool("10 PRINT 1\r\n20 GOTO 40\r\n30 PRINT 3\r\n40 PRINT 4\r\n").out, "1\n4\n");
}

TEST(sclCommand, reportsAScriptErrorWithItsLineAndStatus2) {
    // Output printed before the failing line is kept. The error report reads "error <number> line
    // <line>: <message>" and the exit status is 2.
    const toolRun run = runTool("PRINT 1\nX = 1 +\nPRINT 2");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(run.err, "error 100 line 2: Value expected\n");
}

// The machine's memory ceiling for programs, set low below KORVAL_HOME.
TEST(sclCommand, endsAProgramThatRunsOutOfMemoryWithError1) {
    gsettingsStore settings = gsettingsStore::openMachine();
    ASSERT_TRUE(settings.writeNumber("Settings", "ScriptMemoryLimit", 1));
    const toolRun run = runTool("A$ = \"x\"\nWHILE 1 = 1 DO\nA$ = A$ + A$\nENDDO");
    settings.deleteValue("Settings", "ScriptMemoryLimit");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "error 1 line 3: Array too large\n");
}

TEST(sclCommand, passesProgramArguments) {
    // N*2 gives 1.5*2 = 3, the quoted S$ keeps its space, and F%=on sets a boolean that prints as
    // vrai.
    const toolRun run = runTool("PRINT N * 2; \" \"; S$; \" \"; F%", "N=1.5 'S$=a b' F%=on");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "3 a b vrai\n");
}

TEST(sclCommand, refusesMalformedArguments) {
    // Each call is refused with status 64: a number that does not parse, 1 given to a boolean, a
    // keyword used as a name, and a name that starts with a digit.
    EXPECT_EQ(runTool("PRINT 1", "N=abc").status, 64);
    EXPECT_EQ(runTool("PRINT 1", "F%=1").status, 64);
    EXPECT_EQ(runTool("PRINT 1", "PRINT=1").status, 64);
    EXPECT_EQ(runTool("PRINT 1", "1X=1").status, 64);
}

}  // namespace
}  // namespace korval::test
