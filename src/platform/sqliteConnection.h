// gsqliteConnection and gsqliteStatement: a thin layer over the SQLite C interface
// for files that several threads and processes share. Outside text only ever
// reaches SQL through bound parameters; only constant SQL is executed directly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korval {

// Not thread-safe: the owner serialises every use of a connection and its statements.
class gsqliteConnection {
public:
    // Opens or creates file in write-ahead-log mode and runs schema, constant SQL of
    // CREATE ... IF NOT EXISTS statements. Throws std::runtime_error naming the failed
    // call and SQLite's reason ("sqlite3_open_v2: unable to open database file").
    gsqliteConnection(const std::filesystem::path& file, const char* schema);
    ~gsqliteConnection();
    gsqliteConnection(const gsqliteConnection&) = delete;
    gsqliteConnection& operator=(const gsqliteConnection&) = delete;

    // Constant SQL only; throws std::runtime_error ("sqlite3_exec: reason").
    void execute(const char* sql);
    // Runs work between BEGIN IMMEDIATE and COMMIT. False, with the work undone, when
    // work answers false or another writer holds the file beyond the busy timeout.
    bool writeTransaction(const std::function<bool()>& work);

    sqlite3* handle() const { return db_; }

private:
    void enterWalMode();

    sqlite3* db_ = nullptr;
};

// A prepared statement, reused for every run.
class gsqliteStatement {
public:
    // Throws std::runtime_error ("sqlite3_prepare_v3: reason").
    gsqliteStatement(const gsqliteConnection& connection, const char* sql);
    ~gsqliteStatement();
    gsqliteStatement(const gsqliteStatement&) = delete;
    gsqliteStatement& operator=(const gsqliteStatement&) = delete;

    // One execution: parameters are bound in order from 1; ending the run resets the
    // statement. The first failure sticks, so a chain of binds needs one check.
    class Run {
    public:
        explicit Run(sqlite3_stmt* statement) : statement_(statement) {}
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        Run& bind(std::string_view text);
        Run& bind(int64_t number);
        Run& bind(std::span<const uint8_t> bytes);
        bool nextRow();  // false at the end or on failure
        bool finish();   // steps past every row; true when the statement completed
        bool failed() const { return failed_; }

        int64_t number(int column) const;
        std::string text(int column) const;
        std::vector<uint8_t> bytes(int column) const;

    private:
        void check(int result);

        sqlite3_stmt* statement_;
        int nextParameter_ = 1;
        bool failed_ = false;
    };

    Run run() { return Run(statement_); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace korval
