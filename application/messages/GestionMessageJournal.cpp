/*
 * Answers messages without a user: a message to be shown is written to the journal, then
 * ReponseFermeture derives the result from its kind and buttons. Both entry points return at once
 * and keep nothing between calls.
 */
#include "application/messages/GestionMessageJournal.h"

#include "foundation/support/Format.h"
#include "application/messages/MessagesSimples.h"
#include "application/services/JournalApplication.h"

namespace {

// The answer of the button that closes the box, as nobody chose another.
Integer ReponseFermeture(Byte AGenre, TBoutonsMessage ABoutons) {
  // The order of the tests decides. mbOuiNon (3) contains the No bit (2) and gives mrNo; mbFermer
  // (8) gives mrCancel; mbOK alone (4) gives mrOk. A confirmation gets mrNo whatever its buttons.
  if (AGenre == kGenreConfirmation || (ABoutons & mbNo) != 0) return mrNo;
  if ((ABoutons & mbCancel) != 0) return mrCancel;
  if ((ABoutons & mbOK) != 0) return mrOk;
  return ReponseSansAffichage(AGenre);
}

void Journaliser(const String& AMessage, const String& ATitre, Byte AGenre) {
  JournaliserApplication(ATitre.empty() ? Format(u"[%s] %s", {NomGenreMessage(AGenre), AMessage})
                                        : Format(u"[%s] %s : %s", {NomGenreMessage(AGenre), ATitre, AMessage}));
}

}  // namespace

Integer TGestionMessageJournal::AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre,
                                                Byte AGenre, TBoutonsMessage ABoutons, TObject* AControle,
                                                bool AElargirAuTexte, bool ALiberer, Byte AModeCaseACocher) {
  // A message not to be shown leaves no journal line, and its buttons are not looked at: even a
  // confirmation gets mrYes here.
  if (!AAfficher) return AGenre == kGenreInformation || AGenre == kGenreMascotte ? mrOk : mrYes;
  Journaliser(AMessage, ATitre, AGenre);
  return ReponseFermeture(AGenre, ABoutons);
}

Integer TGestionMessageJournal::AfficherMessageAvecDelai(const String& AMessage, const String& ATitre,
                                                         Cardinal ADelai, Byte AGenre, TBoutonsMessage ABoutons,
                                                         bool AOption1, bool AOption2) {
  Journaliser(AMessage, ATitre, AGenre);
  // ADelai plays no part: the closing answer is given without waiting.
  return ReponseFermeture(AGenre, ABoutons);
}
