// korval-station users: the station's users for its administrator.
#pragma once

namespace korval {

// argv[1] is "users"; the exit status: 0 done (check: the password matches), 1
// refused (the message on stderr; check: no match), 64 bad usage.
int usersCommand(int argc, char** argv);

}  // namespace korval
