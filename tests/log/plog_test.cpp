// The event log: its line format, events from other stations, the log window and
// forwarding, the file operations and the file's lock against other logs, the size
// rule and its warning, the printer on a pseudo-terminal, and recording from many
// threads.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/logSettings.h"
#include "log/plog.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "station/station.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// The fixture clock starts here, so lines read 03/15/2025 14:02:03 until a test moves now.
const geventTime ides{3, 15, 2025, 14, 2, 3};

// Remembers what it was shown; the log shows its warning from a thread of its own.
class watchingOperator final : public goperatorInterface {
public:
    // Records the text under the mutex and wakes any caller waiting in shown(). It always answers
    // Ok.
    gmessageAnswer messageBox(std::string_view text, gmessageButtons, gmessageIcon) override {
        std::lock_guard lock(mutex_);
        shown_.emplace_back(text);
        changed_.notify_all();
        return gmessageAnswer::Ok;
    }
    // What was shown once count messages were, or after a second.
    std::vector<std::string> shown(size_t count = 0) {
        std::unique_lock lock(mutex_);
        // Returns once count messages are in, or after a second either way. With the default count
        // of 0 it returns at once.
        changed_.wait_for(lock, 1s, [&] { return shown_.size() >= count; });
        return shown_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> shown_;
};

struct windowLine {
    std::string line;
    int32_t type;
    // A defaulted equality, so whole vectors of window lines can be compared in one expectation.
    bool operator==(const windowLine&) const = default;
};

class recordingWindow final : public glogWindow {
public:
    void addLine(std::string_view line, int32_t type) override { lines.push_back({std::string(line), type}); }
    std::vector<windowLine> lines;
};

class recordingForwarder final : public geventForwarder {
public:
    void forwardEvent(const gloggedEvent& event) override { events.push_back(event); }
    std::vector<gloggedEvent> events;
};

std::string readFile(const std::filesystem::path& path) {
    // Binary mode, so line ends and byte counts come back exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFileBytes(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class eventLog : public ::testing::Test {
protected:
    // The clock reads the atomic now, so tests move time by adding seconds. A universal time zone
    // keeps the text the same on any machine.
    eventLog() {
        log.setClock([this] { return now.load(); });
        log.setTimestampFormat(gtimestampFormat::fromFormats("%m/%d/%Y"));
        log.setTimeZone(gtimeZone::universal);
        log.setWindow(&window);
        log.setForwarder(&forwarder);
    }
    std::string contents() {
        // Flushes first, since writes may still be buffered when a test checks the file.
        log.flush();
        return readFile(file);
    }
    // Lines of exactly size bytes, line feed included, numbered from first.
    static std::string filler(int count, size_t size, int first = 0) {
        // For example filler(22, 50) gives 22 lines of 49 characters plus a line feed, 1100 bytes,
        // each starting "N line i " and padded with dots.
        std::string text;
        for (int i = first; i < first + count; ++i) {
            std::string line = "N line " + std::to_string(i) + " ";
            line.resize(size - 1, '.');
            text += line + '\n';
        }
        return text;
    }

    watchingOperator ui;
    std::filesystem::path file = test::freshFolder() / "events.log";
    std::atomic<std::time_t> now{ides.toUnix()};
    recordingWindow window;
    recordingForwarder forwarder;
    // Declared last, so it is built after, and destroyed before, the operator, window and
    // forwarder it is given.
    plog log{ui};
};

TEST_F(eventLog, writesOneLineAnEventWithItsColourLetterAndTimestamp) {
    ASSERT_TRUE(log.open(file.string()));
    log.write("Alarme générale", 1, gorigin::local, gforward::yes);
    // 61 seconds moves 14:02:03 to 14:03:04. Types 1, 2 and 42 take the letters R, G and N.
    now += 61;
    log.write("Retour à la normale", 2, gorigin::local, gforward::yes);
    log.write("Type inconnu", 42, gorigin::local, gforward::yes);
    EXPECT_EQ(contents(),
              "R 03/15/2025 14:02:03 - Alarme générale\n"
              "G 03/15/2025 14:03:04 - Retour à la normale\n"
              "N 03/15/2025 14:03:04 - Type inconnu\n");
}

// open appends after what the file already holds.
TEST_F(eventLog, appendsToTheEndOfAnExistingFile) {
    writeFileBytes(file, "G earlier line\n");
    ASSERT_TRUE(log.open(file.string()));
    log.write("next", 0, gorigin::local, gforward::no);
    EXPECT_EQ(contents(), "G earlier line\nN 03/15/2025 14:02:03 - next\n");
}

// Loading a station logs its opening as a type 7 event, letter B, and forwards it once.
TEST_F(eventLog, theStationModelLogsIntoIt) {
    ASSERT_TRUE(log.open(file.string()));
    gsettingsStore settings(test::freshFolder("settings") / "machine.settings");
    gstation station({ui, log, settings});
    auto stationFile = test::writeFile("site.stn", "PROGRAM P\nEND\n");
    ASSERT_EQ(station.loadStation(stationFile.string()).code, gloadCode::ok);
    EXPECT_EQ(contents(), "B 03/15/2025 14:02:03 - Fichier de station " + stationFile.string() + " ouvert\n");
    ASSERT_EQ(forwarder.events.size(), 1u);
    EXPECT_EQ(forwarder.events[0].type, 7);
}

// The window gets each local event without its colour letter, forwarded or not. A relayed event
// goes to the forwarder, keeping its origin, but not to the window. The forwarded time is ides
// itself, while the window shows it in local time.
TEST_F(eventLog, localEventsGoToTheWindowAndTheRemoteComputersInUniversalTime) {
    log.setTimeZone(gtimeZone::local);
    ASSERT_TRUE(log.open(file.string()));
    log.write("Défaut de communications avec RTU", 5, gorigin::local, gforward::yes);
    log.write("not forwarded", 0, gorigin::local, gforward::no);
    log.write("relayed", 3, gorigin::relayed, gforward::yes);
    std::string timestamp = gtimestampFormat::fromFormats("%m/%d/%Y").format(ides, gtimeZone::local);
    EXPECT_EQ(window.lines, (std::vector<windowLine>{{timestamp + " - Défaut de communications avec RTU", 5},
                                                     {timestamp + " - not forwarded", 0}}));
    ASSERT_EQ(forwarder.events.size(), 2u);
    EXPECT_EQ(forwarder.events[0], (gloggedEvent{ides, 5, gorigin::local, "Défaut de communications avec RTU"}));
    EXPECT_EQ(forwarder.events[1].origin, gorigin::relayed);
}

TEST_F(eventLog, aWindowThatEchoesTheFileTakesEveryLineItReceives) {
    class echo final : public glogWindow {
    public:
        void addLine(std::string_view line, int32_t) override { lines.emplace_back(line); }
        // everyLine asks for notShown events as well.
        gwindowLines takes() const override { return gwindowLines::everyLine; }
        std::vector<std::string> lines;
    } echoWindow;
    log.setWindow(&echoWindow);
    ASSERT_TRUE(log.open(file.string()));
    log.logEvent(geventKind::plain, "shown");
    log.logEvent(geventKind::red, "kept out of the window", glogMode::notShown);
    EXPECT_EQ(echoWindow.lines, (std::vector<std::string>{"03/15/2025 14:02:03 - shown",
                                                          "03/15/2025 14:02:03 - kept out of the window"}));
}

// Received events are written as "station : text". Only those of local origin reach the window, a
// month of 13 is printed as dashes, and none is forwarded.
TEST_F(eventLog, eventsFromOtherStationsNameTheirStationAndOnlyDirectOnesAreShown) {
    ASSERT_TRUE(log.open(file.string()));
    log.writeReceived({ides, 1, gorigin::local, "Porte ouverte"}, "SITE_NORD");
    log.writeReceived({ides, 6, gorigin::relayed, "Relayé"}, "SITE_SUD");
    log.writeReceived({{13, 1, 2025, 0, 0, 0}, 2, gorigin::local, "Heure impossible"}, "SITE_EST");
    EXPECT_EQ(contents(),
              "R 03/15/2025 14:02:03 - SITE_NORD : Porte ouverte\n"
              "G 03/15/2025 14:02:03 - SITE_SUD : Relayé\n"
              "G --/--/---- --:--:-- - SITE_EST : Heure impossible\n");
    EXPECT_EQ(window.lines, (std::vector<windowLine>{{"03/15/2025 14:02:03 - SITE_NORD : Porte ouverte", 1},
                                                     {"--/--/---- --:--:-- - SITE_EST : Heure impossible", 2}}));
    EXPECT_TRUE(forwarder.events.empty()) << "received events are not sent on";
}

// Same as thrownText: returns the thrown text, or "" when nothing was thrown.
std::string thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const char* text) {
        return text;
    }
    return "";
}

TEST_F(eventLog, fileOperationsInTheWrongStateThrowTheirTexts) {
    EXPECT_EQ(thrownBy([&] { log.change(file.string()); }), "file NULL in plog::change()");
    EXPECT_EQ(thrownBy([&] { log.adjustSize(); }), "file NULL in plog::adjustSize()");
    EXPECT_EQ(thrownBy([&] { log.close(); }), "") << "closing with no file does nothing";
    ASSERT_TRUE(log.open(file.string()));
    EXPECT_EQ(thrownBy([&] { log.open(file.string()); }), "file not NULL in plog::open()");
}

// A failed open reports the system call and its error, and leaves the log closed.
TEST_F(eventLog, aFileThatCannotBeOpenedLeavesTheLogClosed) {
    const glogOpening opening = log.open((test::freshFolder() / "absent" / "events.log").string());
    EXPECT_EQ(opening.outcome, glogOpenOutcome::failed);
    EXPECT_EQ(opening.error, "open: No such file or directory");
    EXPECT_TRUE(log.open(file.string())) << "still closed, so it may be opened";
}

// On every tenth event the second log tries the file and is refused, naming this process as the
// holder. Its writes are then made while closed, so the file holds only the first log's lines.
TEST_F(eventLog, aSecondLogIsRefusedTheFileAndTheFirstKeepsEveryLine) {
    ASSERT_TRUE(log.open(file.string()));
    plog second{ui};
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        log.write("first " + std::to_string(i), 0, gorigin::local, gforward::no);
        expected += "N 03/15/2025 14:02:03 - first " + std::to_string(i) + "\n";
        if (i % 10 != 0) continue;
        const glogOpening refused = second.open(file.string());
        EXPECT_EQ(refused.outcome, glogOpenOutcome::inUse);
        EXPECT_EQ(refused.holder, getpid()) << "a log of this very process";
        EXPECT_EQ(refused.path, file.string());
        second.write("second " + std::to_string(i), 0, gorigin::local, gforward::no);
        second.flush();
    }
    EXPECT_EQ(contents(), expected);
    log.close();
    EXPECT_TRUE(second.open(file.string())) << "free once the first closed it";
}

// A limit set before open makes the writes trim. The lock must survive that trim, a change to a
// symlink of the same file, and a refused change to a file the second log holds.
TEST_F(eventLog, theFileStaysHeldThroughTrimsAndChanges) {
    log.setMaxSize(1000);
    ASSERT_TRUE(log.open(file.string()));
    for (int i = 0; i < 100; ++i) log.write("event " + std::to_string(i), 1, gorigin::local, gforward::no);
    ASSERT_LE(contents().size(), 1000u) << "trimmed";
    plog second{ui};
    EXPECT_EQ(second.open(file.string()).outcome, glogOpenOutcome::inUse);

    std::filesystem::path alias = file.parent_path() / "alias.log";
    std::filesystem::create_symlink(file, alias);
    ASSERT_TRUE(log.change(alias.string())) << "the file already open here, under another name";
    log.write("kept", 0, gorigin::local, gforward::no);
    EXPECT_NE(contents().find("- kept\n"), std::string::npos);

    auto other = test::freshFolder("other") / "other.log";
    ASSERT_TRUE(second.open(other.string()));
    const glogOpening refused = log.change(other.string());
    EXPECT_EQ(refused.outcome, glogOpenOutcome::inUse);
    EXPECT_EQ(refused.holder, getpid());
    log.write("still here", 0, gorigin::local, gforward::no);
    EXPECT_NE(contents().find("- still here\n"), std::string::npos) << "the old file kept";
    plog third{ui};
    EXPECT_EQ(third.open(file.string()).outcome, glogOpenOutcome::inUse) << "and still held";
}

// A child process that holds path as its log file until it is killed.
class holdingProcess {
public:
    explicit holdingProcess(const std::string& path) {
        int ready[2];
        // If the pipe cannot be made, pid stays -1 and holding stays false, which fails the test's
        // ASSERT.
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            plogFile held;
            const char answer = held.open(path) ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1 || answer != 'y') _exit(1);
            for (;;) pause();
        }
        // Closing the parent's write end makes read return end of file if the child dies without
        // answering.
        close(ready[1]);
        char answer = 0;
        holding = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~holdingProcess() { kill(); }
    // SIGKILL gives the child no chance to close the file, and waitpid reaps it. Resetting pid
    // makes the destructor's call do nothing after an explicit kill.
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid = -1;
    bool holding = false;
};

// The lock is released when its holder dies, so the same log can open the file afterwards.
TEST(eventLogFile, anotherProcessHoldingTheFileIsNamedAndItsDeathFreesTheFile) {
    const std::string file = (test::freshFolder() / "events.log").string();
    holdingProcess holder(file);
    ASSERT_TRUE(holder.holding);
    watchingOperator ui;
    plog log(ui);
    const glogOpening refused = log.open(file);
    EXPECT_EQ(refused.outcome, glogOpenOutcome::inUse);
    EXPECT_EQ(refused.holder, holder.pid);
    holder.kill();
    EXPECT_TRUE(log.open(file)) << "a holder that died without closing leaves no lock behind";
}

// A change to a file that cannot be opened keeps the old file, so "second" still lands there. Only
// after a successful change does "third" go to the new file.
TEST_F(eventLog, changeSwitchesFilesOnlyWhenTheNewOneOpens) {
    ASSERT_TRUE(log.open(file.string()));
    log.write("first", 0, gorigin::local, gforward::no);
    EXPECT_FALSE(log.change((test::freshFolder() / "absent" / "x.log").string()));
    log.write("second", 0, gorigin::local, gforward::no);
    auto next = test::freshFolder("next") / "next.log";
    ASSERT_TRUE(log.change(next.string()));
    log.write("third", 0, gorigin::local, gforward::no);
    EXPECT_EQ(contents(), "N 03/15/2025 14:02:03 - first\nN 03/15/2025 14:02:03 - second\n");
    EXPECT_EQ(readFile(next), "N 03/15/2025 14:02:03 - third\n");
}

// Events written before open or after close go nowhere.
TEST_F(eventLog, eventsWhileClosedAreNotKept) {
    log.write("nowhere", 0, gorigin::local, gforward::no);
    ASSERT_TRUE(log.open(file.string()));
    log.write("kept", 0, gorigin::local, gforward::no);
    log.close();
    log.write("dropped", 0, gorigin::local, gforward::no);
    EXPECT_EQ(readFile(file), "N 03/15/2025 14:02:03 - kept\n");
}

TEST_F(eventLog, aFileOverItsLimitKeepsItsNewestHalfFromALineStart) {
    std::string old = filler(22, 50);  // 1100 bytes
    writeFileBytes(file, old);
    ASSERT_TRUE(log.open(file.string()));
    EXPECT_EQ(contents(), old) << "no limit: never trimmed";
    log.setMaxSize(1024);
    std::string kept = contents();
    EXPECT_LE(kept.size(), 512u);
    EXPECT_EQ(kept, old.substr(old.size() - kept.size())) << "the newest bytes, unchanged";
    EXPECT_EQ(kept, filler(10, 50, 12)) << "starting just after a line feed";
}

// Flushing every seventh write makes the trim meet batches of many sizes. Afterwards the file must
// be within the limit, start at a line, and end with the newest line.
TEST_F(eventLog, writingPastTheLimitTrimsAfterTheLineThatCrossedIt) {
    log.setMaxSize(1000);
    ASSERT_TRUE(log.open(file.string()));
    for (int i = 0; i < 200; ++i) {
        log.write("event " + std::to_string(i), 1, gorigin::local, gforward::no);
        if (i % 7 == 0) log.flush();  // batches of every size, and lines one by one
    }
    std::string text = contents();
    EXPECT_LE(text.size(), 1000u);
    EXPECT_EQ(text.find("R 03/15/2025"), 0u) << "the file starts at a line";
    EXPECT_NE(text.find("- event 199\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// The warning comes from the log's own thread, so shown(1) waits for it. It repeats only after a
// trim and a new limit, and further writes under the same limit give no third one.
TEST_F(eventLog, warnsOnceNearTheLimitAndAgainOnlyAfterATrimOrANewLimit) {
    writeFileBytes(file, filler(10, 50));  // 500 bytes
    log.setSizeWarning(true);
    ASSERT_TRUE(log.open(file.string()));
    log.setMaxSize(1000);  // 500 + 512 > 1000
    EXPECT_EQ(ui.shown(1).size(), 1u);
    EXPECT_EQ(ui.shown()[0], "Le fichier de journal est presque plein.");
    std::this_thread::sleep_for(20ms);  // the box is closed: one still open is not shown twice
    log.write("more", 0, gorigin::local, gforward::no);
    log.adjustSize();
    log.setMaxSize(1000);
    EXPECT_EQ(ui.shown(2).size(), 2u) << "a new limit gives the warning again";
    log.write("more", 0, gorigin::local, gforward::no);
    log.flush();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ui.shown().size(), 2u);
}

// The warning is off when the 1000 limit is set. Once it is on, the 2000 limit passes the check,
// since 500 + 512 is under 2000.
TEST_F(eventLog, noWarningWhenItIsOffOrTheFileIsFarFromFull) {
    writeFileBytes(file, filler(10, 50));
    ASSERT_TRUE(log.open(file.string()));
    log.setMaxSize(1000);
    log.setSizeWarning(true);
    log.setMaxSize(2000);
    log.flush();
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(eventLog, linesFromManyThreadsArriveWholeAndInEachThreadsOrder) {
    ASSERT_TRUE(log.open(file.string()));
    // The window and forwarder are detached because their recording vectors are not guarded for
    // use from several threads.
    log.setWindow(nullptr);
    log.setForwarder(nullptr);
    constexpr int threads = 4, perThread = 2000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                log.write("thread " + std::to_string(t) + " event " + std::to_string(i), 1, gorigin::local,
                          gforward::no);
            }
        });
    }
    for (std::thread& w : writers) w.join();
    std::istringstream lines(contents());
    // Every line must match whole, which shows lines from different threads never interleave; each
    // thread's numbers must then run 0, 1, 2, … in order.
    std::regex shape(R"(R 03/15/2025 14:02:03 - thread (\d) event (\d+))");
    std::vector<int> next(threads, 0);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
        int t = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), next[t]++);
    }
    EXPECT_EQ(count, threads * perThread);
}

class eventLogPrinter : public eventLog {
protected:
    // The printer writes to the pseudo-terminal's slave side and ends lines with CR LF. A load
    // delay of 0 prints at once.
    glogPrinterSettings printerSettings(int32_t loadDelayMs, int32_t dummyIntervalMs = noDummyLines) {
        glogPrinterSettings s;
        s.enabled = true;
        s.devicePath = pty.slavePath();
        s.lineTerm = glineTerm::crLf;
        s.loadDelayMs = loadDelayMs;
        s.dummyIntervalMs = dummyIntervalMs;
        return s;
    }
    test::pseudoTerminal pty;
};

// Only forwarded events of types 1 to 4 are printed, without their colour letter. Type 5 and the
// unforwarded type 3 reach only the file.
TEST_F(eventLogPrinter, printsForwardedAlarmEventsWithTheLineTerminator) {
    ASSERT_TRUE(log.open(file.string()));
    ASSERT_TRUE(log.openPrinter(printerSettings(0)));
    log.write("Alarme porte", 1, gorigin::local, gforward::yes);
    log.write("Défaut de communications avec RTU", 5, gorigin::local, gforward::yes);
    log.write("Alarme locale", 3, gorigin::local, gforward::no);
    log.write("Masquée", 4, gorigin::local, gforward::yes);
    log.flush();
    std::string expected = "03/15/2025 14:02:03 - Alarme porte\r\n03/15/2025 14:02:03 - Masquée\r\n";
    EXPECT_EQ(pty.receive(expected.size()), expected);
    EXPECT_EQ(pty.receive(1, 50ms), "") << "types outside 1 to 4 and unforwarded events are not printed";
    EXPECT_NE(contents().find("Défaut de communications"), std::string::npos);
}

// An event within the 150 ms start-up delay is dropped rather than held, so afterwards only "in
// time" arrives.
TEST_F(eventLogPrinter, printsNothingBeforeItsStartUpDelay) {
    ASSERT_TRUE(log.open(file.string()));
    ASSERT_TRUE(log.openPrinter(printerSettings(150)));
    log.write("too early", 1, gorigin::local, gforward::yes);
    log.flush();
    EXPECT_EQ(pty.receive(1, 50ms), "");
    std::this_thread::sleep_for(150ms);
    log.write("in time", 1, gorigin::local, gforward::yes);
    log.flush();
    EXPECT_EQ(pty.receive(32), "03/15/2025 14:02:03 - in time\r\n");
}

TEST_F(eventLogPrinter, printsTheTimestampAloneEveryDummyInterval) {
    ASSERT_TRUE(log.openPrinter(printerSettings(0, 40)));
    // Each dummy line is the 19-character timestamp plus CR LF, 21 bytes, so three take 63. The 2
    // s bound leaves room for the 40 ms interval.
    std::string printed = pty.receive(3 * 21, 2s);
    EXPECT_EQ(printed, "03/15/2025 14:02:03\r\n03/15/2025 14:02:03\r\n03/15/2025 14:02:03\r\n");
}

// An unopenable printer path makes openPrinter fail and shows one message naming the path.
TEST_F(eventLogPrinter, aPrinterThatCannotBeOpenedIsReportedAndLeftOff) {
    glogPrinterSettings s = printerSettings(0);
    s.devicePath = (test::freshFolder() / "absent").string();
    EXPECT_FALSE(log.openPrinter(s));
    std::vector<std::string> shown = ui.shown(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Impossible d'ourir " + s.devicePath + " comme port série pour le journal.");
}

}  // namespace
}  // namespace korval
