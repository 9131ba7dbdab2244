/*
 * Routes the message calls to the published handler stack, or to the journal when that stack
 * cannot be used. The short forms only choose kind and buttons and go through
 * AfficherMessageSimple; the timed form follows the same path by itself. PileUtilisable decides
 * between the two routes and gives the reason that SansAffichage writes down.
 */
#include "application/messages/MessagesSimples.h"

#include "foundation/support/Format.h"
#include "foundation/support/ThreadPrincipal.h"
#include "application/services/JournalApplication.h"

namespace {

// The stack, when it may be used: main thread, and published.
Ref<IPileGestionMessageSimple> PileUtilisable(String& ARaison) {
  // The thread is tested first, so a secondary thread never looks up the stack. ARaison is filled
  // only when one of the tests fails; otherwise it stays as the caller passed it.
  Ref<IPileGestionMessageSimple> pile;
  if (!EstThreadPrincipal())
    ARaison = u"thread secondaire";
  else if (!EssayerObtenirIPileGestionMessageSimple(pile))
    ARaison = u"aucun gestionnaire de messages";
  return pile;
}

Integer SansAffichage(const String& ARaison, const String& AMessage, const String& ATitre, Byte AGenre) {
  const Integer reponse = ReponseSansAffichage(AGenre);
  // An error titled "Disque" with the text "Plein", sent from a secondary thread, gives "Message
  // non affiché (thread secondaire) [Erreur] Disque : Plein". A confirmation also gets " -> Non",
  // so the journal shows the answer the program went on with.
  JournaliserApplication(Format(u"Message non affiché (%s) [%s] %s : %s%s",
                                {ARaison, NomGenreMessage(AGenre), ATitre, AMessage,
                                 String(AGenre == kGenreConfirmation ? u" -> Non" : u"")}));
  return reponse;
}

}  // namespace

// Shared with the handler stack and the journal handler, so that their fallback answers agree.
Integer ReponseSansAffichage(Byte AGenre) { return AGenre == kGenreConfirmation ? mrNo : mrYes; }

String NomGenreMessage(Byte AGenre) {
  switch (AGenre) {
    case kGenreErreur: return u"Erreur";
    case kGenreConfirmation: return u"Confirmation";
    case kGenrePersonnalise: return u"Message";
    case kGenreInformation: return u"Information";
    case kGenreMascotte: return u"Mascotte";
    // A value outside the five kinds gets the same name as kGenrePersonnalise instead of failing.
    default: return u"Message";
  }
}

Integer AfficherMessageSimple(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                              TBoutonsMessage ABoutons, TObject* AControle, bool AElargirAuTexte, bool ALiberer,
                              Byte AModeCaseACocher) {
  String raison;
  const Ref<IPileGestionMessageSimple> pile = PileUtilisable(raison);
  // The reference held in pile keeps the stack alive until the handler has answered, which may be
  // long after for a modal box.
  if (!pile) return SansAffichage(raison, AMessage, ATitre, AGenre);
  return pile->AfficherMessage(AAfficher, AMessage, ATitre, AGenre, ABoutons, AControle, AElargirAuTexte, ALiberer,
                               AModeCaseACocher);
}

Integer AfficherErreur(const String& AMessage, const String& ATitre) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreErreur, mbFermer);
}

Integer DemanderConfirmation(const String& AMessage, const String& ATitre) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreConfirmation, mbOuiNon);
}

Integer AfficherInformation(const String& AMessage) {
  return AfficherMessageSimple(true, AMessage, String(), kGenreInformation, mbFermer);
}

Integer AfficherInformationAvecTitre(const String& AMessage, const String& ATitre) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreInformation, mbFermer);
}

Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal ADelai, Byte AGenre,
                                 TBoutonsMessage ABoutons, bool AOption1, bool AOption2) {
  String raison;
  const Ref<IPileGestionMessageSimple> pile = PileUtilisable(raison);
  // With no usable stack the answer is mrYes or mrNo, whereas a published but empty stack answers
  // mrNone to a timed message.
  if (!pile) return SansAffichage(raison, AMessage, ATitre, AGenre);
  return pile->AfficherMessageAvecDelai(AMessage, ATitre, ADelai, AGenre, ABoutons, AOption1, AOption2);
}
