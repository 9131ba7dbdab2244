/*
 * Keeps the event categories of a journal in a table by key and decides by level whether an event
 * of a category passes. The constructor declares the mandatory category "Interne", so it exists
 * before a descendant adds its own through DeclarerCategorie. SetNiveauActivation and
 * NiveauAtteint both go through Categorie, and so treat an undeclared key alike: nothing changes
 * and nothing passes.
 */
#include "foundation/support/ResourceString.h"
#include "web/journaux/JournalEvenements.h"

RESOURCESTRING(I_JournalEvenements_RS_PrioriteInfo, u"Informations");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteWarning, u"Avertissement");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteErreur, u"Anomalie");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteSuccesSecurite, u"SuccesSecurite");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteEchecSecurite, u"EchecSecurite");

String PrioriteInfo() { return I_JournalEvenements_RS_PrioriteInfo; }
String PrioriteWarning() { return I_JournalEvenements_RS_PrioriteWarning; }
String PrioriteErreur() { return I_JournalEvenements_RS_PrioriteErreur; }
String PrioriteSuccesSecurite() { return I_JournalEvenements_RS_PrioriteSuccesSecurite; }
String PrioriteEchecSecurite() { return I_JournalEvenements_RS_PrioriteEchecSecurite; }

TCustomJournalEvenements::TCustomJournalEvenements() : TObjetInterfacable(true) {
  DeclarerCategorie(u"Interne", u"Interne", u"Interne", 1, true, 1, 1);
}

void TCustomJournalEvenements::DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription,
                                                 Integer AIDMessages, bool AObligatoire,
                                                 Cardinal ANiveauActivationMax, Cardinal ANiveauActivation) {
  // The activation level goes before its maximum here, the reverse of this method's own
  // parameters. Declaring a key again replaces its TCategorie, so a pointer got earlier from
  // Categorie must not be kept across it.
  FCategories[ACle] = std::make_unique<TCategorie>(ACle, ANom, ADescription, AObligatoire, AIDMessages,
                                                   ANiveauActivation, ANiveauActivationMax);
}

TCategorie* TCustomJournalEvenements::SetNiveauActivation(const String& ACle, Cardinal ANiveau) {
  TCategorie* c = Categorie(ACle);
  if (c != nullptr) c->FNiveauActivation = ANiveau;
  return c;
}

TCategorie* TCustomJournalEvenements::Categorie(const String& ACle) const {
  auto it = FCategories.find(ACle);
  return it == FCategories.end() ? nullptr : it->second.get();
}

bool TCustomJournalEvenements::NiveauAtteint(const String& ACategorie, Cardinal ANiveau) const {
  const TCategorie* c = Categorie(ACategorie);
  // A category at level 1 lets an event of level 1 through and holds back one of level 2.
  return c != nullptr && c->FNiveauActivation >= ANiveau;
}
