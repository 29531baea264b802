// guserTable: adding, removing and renaming users keep the hash table's chains.
#include "users/user.h"

namespace korval {

bool guserTable::add(std::unique_ptr<guser> user) {
    if (!enter(user.get())) return false;
    user.release();
    return true;
}

void guserTable::erase(guser& user) {
    remove(&user);
    delete &user;
}

void guserTable::rename(guser& user, const gstr& name) {
    remove(&user);
    user.setName(name);
    if (!enter(&user)) throw "name already taken in guserTable::rename()";
}

guser* guserTable::builtInUser() const {
    guser* found = nullptr;
    forEach([&](guser& user) {
        if (user.builtIn) found = &user;
    });
    return found;
}

}  // namespace korval
