// The texts that users and sign-on show the operator and write to the event log,
// each beside its number in the program's string table (0 for texts of our own,
// where the program had none), and the outcomes of user administration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace korval {

struct gnumberedMessage {
    int32_t number;
    std::string_view text;
};

namespace userMessage {
// Shown to the operator.
inline constexpr gnumberedMessage builtInNotRemovable{110, "L'usager intégré ne peut pas être supprimé."};
inline constexpr gnumberedMessage cannotRemoveYourself{112, "Ça, c'est vous. Prière de ne pas vous supprimer."};
inline constexpr gnumberedMessage passwordTooShort{
    114, "Le mot de passe est trop court. Veuiller entrer au moins cinq charactères."};
inline constexpr gnumberedMessage verificationDiffers{
    132, "Le mot de passe que vous avez indiqué dans la case « Vérifier mot de passe » ne correspond pas a celui que "
         "vous avez indiqué dans la case « Mot de passe ». Veuiller entrer le même mot de passe dans les deux cases."};
inline constexpr gnumberedMessage wrongOldPassword{137, "L'ancien mot de passe n'est pas correct."};
inline constexpr gnumberedMessage nameTaken{152, "Il y a déjà un usager avec ce nom."};
inline constexpr gnumberedMessage newVerificationDiffers{
    153, "Le mot de passe que vous avez indiqué dans la case « Vérifier nouveau mot de passe » ne correspond pas a "
         "celui que vous avez indiqué dans la case « Nouveau mot de passe ». Veuiller entrer le même mot de passe "
         "dans les deux cases."};
inline constexpr gnumberedMessage invalidSignOn{59006, "Le nom d'usager et mot de passe ne sont pas valides."};
inline constexpr gnumberedMessage sessionExpired{59009, "Votre poste c'est terminé. Vous avez été sorti automatiquement."};
inline constexpr gnumberedMessage usersDamaged{
    59016, "Les informations d'usagers ont été endommagées, peut être par une tentative de modification non "
           "autorisée. Toutes informations d'usagers ont être supprimées. Veuillez avertir l'administrateur du "
           "système immediatement."};
inline constexpr gnumberedMessage unknownUser{0, "Il n'y a pas d'usager avec ce nom."};
inline constexpr gnumberedMessage invalidName{0, "Un nom d'usager ne peut être vide ni contenir de caractère nul."};
inline constexpr gnumberedMessage builtInLevelFixed{0, "Le niveau de l'usager intégré ne peut pas être changé."};
inline constexpr gnumberedMessage ownLevelFixed{0, "Le niveau de l'usager entré ne peut pas être changé."};
inline constexpr gnumberedMessage levelOutOfRange{0, "Le niveau d'un usager va de 1 à 4."};
inline constexpr gnumberedMessage periodOutOfRange{0, "La durée d'un poste ne peut être négative."};
inline constexpr gnumberedMessage notPermitted{0, "Votre niveau d'accès ne permet pas cette opération."};
inline constexpr gnumberedMessage notSaved{0, "Les informations d'usagers n'ont pas pu être enregistrées."};

// The built-in user's name.
inline constexpr gnumberedMessage builtInName{59072, "Administrateur du système"};

// The event log: ^1 the user's name, ^2 the uplink port's.
inline constexpr gnumberedMessage signedOnLocally{59031, "^1 entré"};
inline constexpr gnumberedMessage signedOnRemotely{59089, "^1 entré à partir d'un ordinateur à distance"};
inline constexpr gnumberedMessage signedOnByUplink{59090, "^1 entré à partir du port série ^2"};
inline constexpr gnumberedMessage signedOff{59032, "^1 sorti"};
}  // namespace userMessage

// What a change to the users came to: done (and saved), or why not.
enum class guserOutcome {
    done,
    notPermitted,  // the asker's level is below the administrator's, or nobody is signed on there
    notSaved,  // done in memory, but the file or the global salt could not be written
    unknownUser,
    invalidName,
    nameTaken,
    verificationDiffers,
    newVerificationDiffers,
    passwordTooShort,
    wrongOldPassword,
    builtInNotRemovable,
    cannotRemoveYourself,
    builtInLevelFixed,
    ownLevelFixed,
    levelOutOfRange,
    periodOutOfRange,
};

struct guserChange {
    guserChange(guserOutcome outcome = guserOutcome::done, std::string saveFault = {})
        : outcome(outcome), saveFault(std::move(saveFault)) {}

    guserOutcome outcome;
    std::string saveFault;  // notSaved: the failed call and the reason
};

// The message of an outcome; done has none (number 0, empty text).
gnumberedMessage messageOf(guserOutcome outcome);

}  // namespace korval
