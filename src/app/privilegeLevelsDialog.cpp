// The dialog of the privilege levels.
#include "app/privilegeLevelsDialog.h"

#include <QComboBox>

#include "users/userAdministration.h"

namespace korval {

// The table must follow the order of the enumeration, since each text is found by position.
QString privilegeText(gprivilege privilege) {
    // ORDER PRIVILEGES
    static const char* const texts[privilegeCount] = {
        "Acquitter les alarmes :",
        "Envoyer des commandes :",
        "Diagnostics des ports :",
        "Activer et désactiver les pilotes :",
        "Masquer les alarmes :",
        "Calibrer :",
        "Modifier les limites :",
        "Modifier les délais de réaction :",
        "Renommer :",
        "Choisir le fichier journal :",
        "Utiliser le port de liaison :",
    };
    // Privileges are numbered from 1, so privilege 1 takes the first text, "Acquitter les alarmes
    // :".
    return QString::fromUtf8(texts[static_cast<int>(privilege) - 1]);
}

CPrivilegeLevelsDialog::CPrivilegeLevelsDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Privilèges d'usagers"), ui, parent), users_(users) {
    for (int index = 1; index <= privilegeCount; ++index) {
        const auto privilege = static_cast<gprivilege>(index);
        auto* list = new QComboBox(this);
        // Each list is named after the privilege's entry in privilegeSettings at the same
        // position, so the list can be found by that name.
        list->setObjectName(QString::fromUtf8(privilegeSettings[size_t(index - 1)].name.data(),
                                              qsizetype(privilegeSettings[size_t(index - 1)].name.size())));
        for (int level = lowestUserLevel; level <= highestUserLevel; ++level) list->addItem(QString::number(level));
        // The position in the list is the level minus lowestUserLevel. With levels 1 to 4, level 3
        // is position 2.
        list->setCurrentIndex(users.levels().levelOf(privilege) - lowestUserLevel);
        addRow(privilegeText(privilege), list);
        lists_[size_t(index - 1)] = list;
    }
}

bool CPrivilegeLevelsDialog::apply() {
    for (int index = 1; index <= privilegeCount; ++index) {
        const auto privilege = static_cast<gprivilege>(index);
        const int32_t level = lists_[size_t(index - 1)]->currentIndex() + lowestUserLevel;
        // Unchanged levels are skipped, so only the privileges the operator changed reach
        // setPrivilegeLevel.
        if (level == users_.levels().levelOf(privilege)) continue;
        // The loop stops at the first change that done() refuses, and the dialog stays open. The
        // privileges before it have already been passed to setPrivilegeLevel.
        if (!done(users_.setPrivilegeLevel(privilege, level))) return false;
    }
    return true;
}

}  // namespace korval
