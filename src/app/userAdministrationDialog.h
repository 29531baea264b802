// CUserAdministrationDialog: "Change les informations d'usagers": the users with
// their level and sign-on period; adding, editing, deleting a user and setting a
// new password, each through the users' administration (which refuses all of it
// below the administrator's level). The forms open over the list without blocking
// it, and the list is read again when one closes.
#pragma once

#include <QDialog>
#include <string>

class QTreeWidget;

namespace korval {

class goperatorInterface;
class guserAdministration;

class CUserAdministrationDialog final : public QDialog {
    Q_OBJECT
public:
    CUserAdministrationDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent = nullptr);

    void refresh();
    // The buttons' commands, on the selected user where they need one.
    void addUser();
    void editUser();
    void removeUser();
    void resetPassword();
    // Selects the user of that name in the list; false when there is none.
    bool select(const std::string& name);

private:
    std::string selected() const;
    void openForm(QDialog* form);

    guserAdministration& users_;
    goperatorInterface& ui_;
    QTreeWidget* list_;
};

}  // namespace korval
