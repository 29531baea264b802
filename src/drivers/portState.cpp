// The port state texts, in the order of gportState.
#include "drivers/portState.h"

namespace korval {

namespace {

// ORDER gportState
constexpr std::string_view stateTexts[portStateCount] = {
    "Fermé",
    "Prêt",
    "Commande désactivée transmise",
    "Attend le délai de commande",
    "Attend une réponse",
    "Attend pour transmettre une commande",
    "Attend une tétécommande",
    "Attend pour avoir accès à une mémoire tampon",
    "Reçoit un message",
    "Transmet une commande",
    "Transmet une réplique",
};

}  // namespace

std::string_view portStateText(gportState state) {
    auto index = static_cast<int32_t>(state);
    return index >= 0 && index < portStateCount ? stateTexts[index] : std::string_view();
}

}  // namespace korval
