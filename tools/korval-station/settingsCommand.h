// korval-station settings: the machine's (or with --user, the user's) settings store.
#pragma once

namespace korval {

// argv[1] is "settings"; the exit status: 0 done, 1 no such value or the store
// refused the change, 64 bad usage.
int settingsCommand(int argc, char** argv);

}  // namespace korval
