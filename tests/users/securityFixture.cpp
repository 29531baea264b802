// Test support for users and sign-on.
#include "securityFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/temporaryHome.h"

namespace korval::test {

void sharedLines::add(std::string_view line) {
    {
        // The lock is held only for the append; waiters are notified after it is released.
        std::lock_guard guard(lock_);
        lines_.emplace_back(line);
    }
    added_.notify_all();
}

std::vector<std::string> sharedLines::lines() const {
    std::lock_guard guard(lock_);
    // A copy is made under the lock, so the caller reads it while other threads keep adding.
    return lines_;
}

bool sharedLines::waitFor(const std::string& text, std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    // The predicate is checked before waiting, so a line added before the call counts; false means
    // no such line appeared within limit.
    return added_.wait_for(guard, limit, [&] { return std::find(lines_.begin(), lines_.end(), text) != lines_.end(); });
}

// Members are built in the order the header declares them, so folder exists before tablePath and
// the settings store are made from it.
securityFixture::securityFixture()
    : folder(freshFolder()),
      tablePath(folder / "users"),
      machine(std::make_unique<gsettingsStore>(folder / "machine.settings")) {
    useMachineId("0123456789abcdef0123456789abcdef");
}

void securityFixture::useMachineId(const std::string& id) {
    // The file name carries the id, so each id used in a test gets a file of its own.
    const auto file = folder / ("machine-id-" + id);
    std::ofstream(file) << id << "\n";
    setenv("KORVAL_MACHINE_ID_FILE", file.c_str(), 1);
}

std::unique_ptr<gsecurity> securityFixture::openSecurity() {
    return std::make_unique<gsecurity>(gsecurityServices{ui, events, *machine, tablePath});
}

void securityFixture::writeTable(const std::vector<uint8_t>& image) const {
    // The image replaces the whole user table file, byte for byte.
    std::ofstream(tablePath, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                     static_cast<std::streamsize>(image.size()));
}

std::vector<uint8_t> securityFixture::readTable() const {
    std::ifstream in(tablePath, std::ios::binary);
    // The whole file as bytes; a file that cannot be opened gives an empty image.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void securityFixture::addUser(gsecurity& security, const std::string& name, const std::string& password,
                              int32_t level) {
    ASSERT_EQ(security.addUser(name, password, password).outcome, guserOutcome::done) << name;
    // Level 1 skips setUserLevel and keeps the level addUser gives.
    if (level != 1) {
        ASSERT_EQ(security.setUserLevel(name, level).outcome, guserOutcome::done) << name;
    }
}

}  // namespace korval::test
