// The user administration's list and commands.
#include "app/userAdministrationDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/userForms.h"
#include "platform/operatorInterface.h"
#include "users/userAdministration.h"

namespace korval {

namespace {

// Zero or negative means no limit. Otherwise only whole minutes count, and the minutes are padded
// to two digits: 5,430,000 ms → 90 min → "1 h 30 min", and 3,900,000 ms → 65 min → "1 h 05 min".
QString periodText(int32_t ms) {
    if (ms <= 0) return QStringLiteral("Illimitée");
    const int minutes = ms / 60000;
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

CUserAdministrationDialog::CUserAdministrationDialog(guserAdministration& users, goperatorInterface& ui,
                                                     QWidget* parent)
    : QDialog(parent), users_(users), ui_(ui), list_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Informations d'usagers"));
    list_->setObjectName(QStringLiteral("users"));
    list_->setHeaderLabels({QStringLiteral("Usager"), QStringLiteral("Niveau"), QStringLiteral("Durée du poste")});
    list_->setRootIsDecorated(false);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto* buttons = new QVBoxLayout;
    // Helper that makes a button, wires its click to the given member and stacks it in the button
    // column. Its by-reference captures are used only during this constructor.
    auto button = [&](const QString& text, void (CUserAdministrationDialog::*command)()) {
        auto* push = new QPushButton(text, this);
        connect(push, &QPushButton::clicked, this, command);
        buttons->addWidget(push);
    };
    button(QStringLiteral("&Ajouter..."), &CUserAdministrationDialog::addUser);
    button(QStringLiteral("&Modifier..."), &CUserAdministrationDialog::editUser);
    button(QStringLiteral("&Supprimer"), &CUserAdministrationDialog::removeUser);
    button(QStringLiteral("Mot de &passe..."), &CUserAdministrationDialog::resetPassword);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    // "Fermer" accepts the dialog, so the dialog always ends as Accepted when closed this way.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // A double-click edits the selected user, since the click has already made that row current.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &CUserAdministrationDialog::editUser);
    resize(520, 300);
    refresh();
}

void CUserAdministrationDialog::refresh() {
    // The selected name is kept before clear() drops the items. The same user is selected again if
    // still listed, else the first row is selected. An empty list leaves no selection.
    const std::string keep = selected();
    list_->clear();
    for (const guserListing& user : users_.users()) {
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(user.name), QString::number(user.level),
                                                 periodText(user.signOnPeriodMs)});
        if (user.name == keep) list_->setCurrentItem(item);
    }
    if (!list_->currentItem() && list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

bool CUserAdministrationDialog::select(const std::string& name) {
    // Only the first column (the user name) is matched, and only exactly.
    const QList<QTreeWidgetItem*> found = list_->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list_->setCurrentItem(found.front());
    return true;
}

std::string CUserAdministrationDialog::selected() const {
    const QTreeWidgetItem* item = list_->currentItem();
    // Returns an empty string when no row is current, which removeUser and resetPassword take as
    // "nothing to do".
    return item ? item->text(0).toStdString() : std::string();
}

// open() shows the form window-modal without blocking the caller. The form deletes itself once
// closed, and finished triggers refresh whether it was accepted or cancelled.
void CUserAdministrationDialog::openForm(QDialog* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QDialog::finished, this, &CUserAdministrationDialog::refresh);
    form->open();
}

void CUserAdministrationDialog::addUser() { openForm(new CNewUserDialog(users_, ui_, this)); }

void CUserAdministrationDialog::editUser() {
    // The listing is read again and searched by the selected name. If nothing is selected or the
    // name is gone, no form opens. The form gets its own copy of the found listing.
    const std::vector<guserListing> users = users_.users();
    const std::string name = selected();
    const auto user = std::find_if(users.begin(), users.end(), [&](const guserListing& each) { return each.name == name; });
    if (user != users.end()) openForm(new CUserEditDialog(users_, *user, ui_, this));
}

void CUserAdministrationDialog::removeUser() {
    const std::string name = selected();
    if (name.empty()) return;
    const std::string question = "Supprimer l'usager " + name + " ?";
    if (ui_.messageBox(question, gmessageButtons::YesNo, gmessageIcon::Question) != gmessageAnswer::Yes) return;
    // The removal is asked for only after a Yes. Any outcome other than done is shown as a
    // warning, and the list is refreshed either way.
    const guserChange change = users_.removeUser(name);
    if (change.outcome != guserOutcome::done) {
        ui_.messageBox(messageOf(change.outcome).text, gmessageButtons::Ok, gmessageIcon::Warning);
    }
    refresh();
}

void CUserAdministrationDialog::resetPassword() {
    const std::string name = selected();
    // Nothing opens when no user is selected.
    if (!name.empty()) openForm(new CPasswordResetDialog(users_, name, ui_, this));
}

}  // namespace korval
