// The dialog of the network security options.
#include "app/networkOptionsDialog.h"

#include <QCheckBox>

#include "users/userAdministration.h"

namespace korval {

namespace {

// One check box of the dialog: the label it shows, its object name, and the gnetworkOptions member
// it reads and writes through a pointer to member, so that the constructor and apply share one
// loop.
struct optionBox {
    const char* name;  // the stored option's, as the box's object name
    const char* text;
    bool gnetworkOptions::*field;
};
// The order here sets the order of the rows and the index into boxes_. Its size must stay equal to
// the four entries of boxes_.
constexpr std::array<optionBox, 4> optionBoxes{{
    {"AllowConnect", "Permettre aux ordinateurs à distance de surveiller cette station",
     &gnetworkOptions::allowConnect},
    {"ConnectAuthentication", "Exiger un nom d'usager et un mot de passe avant la surveillance",
     &gnetworkOptions::connectAuthentication},
    {"AllowSignOn", "Permettre d'entrer à partir d'un ordinateur à distance", &gnetworkOptions::allowSignOn},
    {"AllowRtsRequests", "Permettre aux programmes d'autres ordinateurs d'exécuter des commandes ici",
     &gnetworkOptions::allowRtsRequests},
}};

}  // namespace

CNetworkOptionsDialog::CNetworkOptionsDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Options de sécurité réseau"), ui, parent), users_(users) {
    const gnetworkOptions stored = users.storedNetworkOptions();
    for (size_t i = 0; i < optionBoxes.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(optionBoxes[i].text), this);
        box->setObjectName(QString::fromUtf8(optionBoxes[i].name));
        // The box starts from the stored value, whatever the running network service uses until
        // its next start.
        box->setChecked(stored.*optionBoxes[i].field);
        addRow({}, box);
        // boxes_[i] and optionBoxes[i] always describe the same option, which is what apply relies
        // on.
        boxes_[i] = box;
    }
    addNote(QStringLiteral("Les options prennent effet au prochain démarrage de K.O.R.V.A.L."));
}

bool CNetworkOptionsDialog::apply() {
    // The loop starts from the stored options rather than from defaults, so any gnetworkOptions
    // field not listed in optionBoxes keeps its stored value.
    gnetworkOptions options = users_.storedNetworkOptions();
    for (size_t i = 0; i < optionBoxes.size(); ++i) options.*optionBoxes[i].field = boxes_[i]->isChecked();
    // The store's answer from setNetworkOptions goes to done, so a refused store is reported
    // through the form dialog's result.
    return done(users_.setNetworkOptions(options));
}

}  // namespace korval
