/*
 * Keeps the message handlers in a vector whose last element is the top, and forwards each message
 * to that one alone. Empiler and Depiler must be paired by the component that wants its own
 * presentation for a while, since Depiler removes whatever is on top without checking whose it is.
 */
#include "application/messages/PileGestionMessageSimple.h"

#include "foundation/support/Exception.h"
#include "application/messages/MessagesSimples.h"

TPileGestionMessageSimple::TPileGestionMessageSimple(IGestionMessageSimple* AGestionnaire) : TObjetInterfacable(true) {
  // Null is allowed here and leaves the stack empty, while Empiler refuses it, hence the test.
  if (AGestionnaire != nullptr) Empiler(AGestionnaire);
}

Integer TPileGestionMessageSimple::AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre,
                                                   Byte AGenre, TBoutonsMessage ABoutons, TObject* AControle,
                                                   bool AElargirAuTexte, bool ALiberer, Byte AModeCaseACocher) {
  if (FPile.empty()) return ReponseSansAffichage(AGenre);
  // The handler stays alive for the call even when it pops itself.
  const Ref<IGestionMessageSimple> sommet = FPile.back();
  return sommet->AfficherMessage(AAfficher, AMessage, ATitre, AGenre, ABoutons, AControle, AElargirAuTexte, ALiberer,
                                 AModeCaseACocher);
}

Integer TPileGestionMessageSimple::AfficherMessageAvecDelai(const String& AMessage, const String& ATitre,
                                                            Cardinal ADelai, Byte AGenre, TBoutonsMessage ABoutons,
                                                            bool AOption1, bool AOption2) {
  if (FPile.empty()) return mrNone;
  // A reference of its own, as in AfficherMessage: the handler may be popped while its message is
  // still open.
  const Ref<IGestionMessageSimple> sommet = FPile.back();
  return sommet->AfficherMessageAvecDelai(AMessage, ATitre, ADelai, AGenre, ABoutons, AOption1, AOption2);
}

void TPileGestionMessageSimple::Empiler(IGestionMessageSimple* AGestionnaire) {
  if (AGestionnaire == nullptr) throw EArgumentException(u"Gestionnaire de messages absent");
  // The stored reference shares ownership of the handler. Pushing the same handler twice makes two
  // entries, which need two calls of Depiler.
  FPile.emplace_back(AGestionnaire);
}

void TPileGestionMessageSimple::Depiler() {
  if (FPile.empty()) throw EListError(u"Pile de gestionnaires de messages vide");
  // The handler is moved out first and released only on return, when the vector is already
  // shortened; a destructor that calls back into the stack then finds the new top.
  const Ref<IGestionMessageSimple> sommet = std::move(FPile.back());
  FPile.pop_back();
}
