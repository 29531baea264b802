// How the program opens its SQLite files: write-ahead log so readers never wait for
// the writer, a busy wait instead of an immediate "database is locked", and
// synchronous=NORMAL, which in WAL mode loses nothing to a killed process (a commit
// is in the kernel's hands when it returns); a power cut may drop the last commits,
// never corrupt the file.
#include "platform/sqliteConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace korval {

namespace {

constexpr std::chrono::milliseconds busyTimeout{5000};

[[noreturn]] void fail(const char* call, sqlite3* db) {
    throw std::runtime_error(std::string(call) + ": " + sqlite3_errmsg(db));
}

}  // namespace

gsqliteConnection::gsqliteConnection(const std::filesystem::path& file, const char* schema) {
    int result = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        // Even a failed open may allocate a handle, which carries the reason.
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        sqlite3_close(db_);
        throw std::runtime_error("sqlite3_open_v2: " + reason);
    }
    try {
        sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout.count()));
        enterWalMode();
        execute("PRAGMA synchronous=NORMAL");
        execute(schema);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

gsqliteConnection::~gsqliteConnection() { sqlite3_close(db_); }

void gsqliteConnection::execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("sqlite3_exec", db_);
}

// Switching a fresh file to WAL needs it alone for a moment, and SQLite answers a
// second process opening it then with "database is locked" at once instead of
// waiting: retry until the busy timeout. Once switched, the file stays in WAL mode.
void gsqliteConnection::enterWalMode() {
    auto deadline = std::chrono::steady_clock::now() + busyTimeout;
    while (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (sqlite3_errcode(db_) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
            fail("sqlite3_exec", db_);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool gsqliteConnection::writeTransaction(const std::function<bool()>& work) {
    // IMMEDIATE takes the write lock at once, under the busy wait; a deferred
    // transaction could fail later on upgrading its read lock without waiting.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (work() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);  // fails harmlessly when already ended
    return false;
}

gsqliteStatement::gsqliteStatement(const gsqliteConnection& connection, const char* sql) {
    if (sqlite3_prepare_v3(connection.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) !=
        SQLITE_OK) {
        fail("sqlite3_prepare_v3", connection.handle());
    }
}

gsqliteStatement::~gsqliteStatement() { sqlite3_finalize(statement_); }

gsqliteStatement::Run::~Run() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void gsqliteStatement::Run::check(int result) {
    if (result != SQLITE_OK) failed_ = true;
}

gsqliteStatement::Run& gsqliteStatement::Run::bind(std::string_view text) {
    // SQLITE_TRANSIENT copies: the caller's text may not outlive the run.
    check(sqlite3_bind_text64(statement_, nextParameter_++, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

gsqliteStatement::Run& gsqliteStatement::Run::bind(int64_t number) {
    check(sqlite3_bind_int64(statement_, nextParameter_++, number));
    return *this;
}

gsqliteStatement::Run& gsqliteStatement::Run::bind(std::span<const uint8_t> bytes) {
    // An empty span may have no address, which SQLite would bind as NULL.
    static const uint8_t none = 0;
    const void* data = bytes.empty() ? &none : bytes.data();
    check(sqlite3_bind_blob64(statement_, nextParameter_++, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool gsqliteStatement::Run::nextRow() {
    if (failed_) return false;
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) failed_ = true;
    return false;
}

bool gsqliteStatement::Run::finish() {
    while (nextRow()) {
    }
    return !failed_;
}

int64_t gsqliteStatement::Run::number(int column) const { return sqlite3_column_int64(statement_, column); }

std::string gsqliteStatement::Run::text(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return data ? std::string(data, sqlite3_column_bytes(statement_, column)) : std::string();
}

std::vector<uint8_t> gsqliteStatement::Run::bytes(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(statement_, column)) : std::vector<uint8_t>();
}

}  // namespace korval
