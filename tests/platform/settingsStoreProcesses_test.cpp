// gsettingsStore shared between processes: two writers at once on a fresh file, and a
// writer killed mid-series, after which the file opens, passes SQLite's integrity
// check and holds every write that completed before the kill.
#include "platform/settingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/temporaryHome.h"

namespace korval {
namespace {

std::string integrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        // Only the first row is kept. For a damaged file that row is just the first complaint the
        // check reports.
        if (sqlite3_step(check) == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// Gives each write in a series its own value name, for example 7 becomes "v7", so no write in the
// series overwrites another.
std::string valueName(int i) { return "v" + std::to_string(i); }

// Writes count numbers under key; the exit status says whether every write succeeded.
[[noreturn]] void writeSeriesAndExit(const std::filesystem::path& file, const char* key, int count) {
    bool allWritten = true;
    {
        gsettingsStore store(file);
        // The write comes before && so that a failed write does not short-circuit the later ones.
        // Every write is still attempted, and allWritten only records that one of them failed.
        for (int i = 0; i < count; ++i) allWritten = store.writeNumber(key, valueName(i), i) && allWritten;
    }
    // The inner scope has already closed the store by this point. _exit ends the forked child
    // without running the exit handlers and static destructors it inherited from the test runner.
    _exit(allWritten ? 0 : 1);
}

// Returns -1 when waitpid fails or when the child did not exit normally, for example when a signal
// killed it. A crashed child therefore never reads as status 0.
int exitStatusOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file does not exist yet, so the two processes race to create the store as well as to write
// to it. Each process writes 400 values under its own key.
TEST(settingsStoreProcesses, TwoProcessesWritingAFreshStoreAtOnceLoseNothing) {
    constexpr int count = 400;
    auto file = test::freshFolder() / "shared.settings";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test body, because writeSeriesAndExit ends the child with
    // _exit.
    if (child == 0) writeSeriesAndExit(file, "Child", count);

    {
        gsettingsStore store(file);
        for (int i = 0; i < count; ++i) EXPECT_TRUE(store.writeNumber("Parent", valueName(i), i));
    }
    // The parent waits for the child before reopening the file. Every write from the child has
    // then finished before the read-back checks begin.
    ASSERT_EQ(exitStatusOf(child), 0);

    // A third store, opened after both writers closed theirs, has to find all 800 values.
    gsettingsStore store(file);
    for (const char* key : {"Parent", "Child"}) {
        EXPECT_EQ(store.values(key).size(), static_cast<size_t>(count)) << key;
        for (int i = 0; i < count; ++i) EXPECT_EQ(store.readNumber(key, valueName(i)), i) << key;
    }
    EXPECT_EQ(integrityOf(file), "ok");
}

TEST(settingsStoreProcesses, AWriterKilledMidSeriesKeepsEveryCompletedWrite) {
    auto file = test::freshFolder() / "killed.settings";
    // The child writes the index of each completed write into this pipe, and the parent reads
    // those indexes to learn how far the child got.
    int acknowledgements[2];
    ASSERT_EQ(pipe(acknowledgements), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acknowledgements[0]);
        gsettingsStore store(file);
        // The bound of one million only caps the loop. The parent kills the child long before it
        // reaches the end.
        for (int32_t i = 0; i < 1000000; ++i) {
            if (!store.writeBinary("Series", valueName(i), std::vector<uint8_t>(64, static_cast<uint8_t>(i)))) _exit(1);
            // The index is sent only after writeBinary has returned true. Every index in the pipe
            // therefore stands for a write that finished.
            if (write(acknowledgements[1], &i, sizeof i) != sizeof i) _exit(1);
        }
        _exit(0);
    }
    // The parent closes its copy of the write end. Once the killed child's copy is gone too, read
    // reports end of file, so the drain loop below stops instead of blocking.
    close(acknowledgements[1]);

    int32_t last = -1;
    // Reads acknowledgements until index 300 arrives, which means 301 writes are done. The loop
    // also stops early if the pipe ends.
    while (last < 300 && read(acknowledgements[0], &last, sizeof last) == sizeof last) {
    }
    // SIGKILL gives the store no chance to finish a transaction in progress or to close the file.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Acknowledgements already in the pipe are writes the child completed before it died.
    for (int32_t more = 0; read(acknowledgements[0], &more, sizeof more) == sizeof more;) last = more;
    close(acknowledgements[0]);
    // If the child stopped before index 300, last stays below 300 and the test stops here.
    ASSERT_GE(last, 300);

    // The integrity check runs before any store opens the file again.
    EXPECT_EQ(integrityOf(file), "ok");
    gsettingsStore store(file);
    // Each value is 64 copies of the low byte of its index. For example, index 300 gives bytes of
    // 44, because 300 − 256 = 44.
    for (int32_t i = 0; i <= last; ++i) {
        EXPECT_EQ(store.readBinary("Series", valueName(i)), std::vector<uint8_t>(64, static_cast<uint8_t>(i))) << i;
    }
    // After the kill, the store still accepts new writes.
    EXPECT_TRUE(store.writeNumber("Series", "after", 1));
}

}  // namespace
}  // namespace korval
