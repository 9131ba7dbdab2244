/*
 * Performs a table's creations, changes and deletions through its TXiCourant methods, adding the
 * allocation of Idents and turning refusals of single operations into exceptions.
 */
#include "store/fichier/PersistanceBidonPourIdentsAuto.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(PersistanceBidon_RS_ModificationImpossible_S, u"%s : modification de l'article impossible");

Cardinal TPersistanceBidonPourIdentsAuto::Creer(const void* AData) {
  // The Ident is written into the caller's record despite the const, so AData must point to
  // writable memory.
  void* donnees = const_cast<void*>(AData);
  const Cardinal ident = FTable->ProchainIdent();
  FTable->EcrireIdent(donnees, ident);
  // The qualified name bypasses virtual dispatch, so an override in the table's own class is not
  // run.
  const Cardinal numero = FTable->TXiCourant::Creer(donnees);
  if (numero == 0) {
    // If the refused Ident was 8, the counter goes back to 7.
    FTable->SetCompteurIdent(ident - 1);
    throw EExceptionCreationImpossible(FTable);
  }
  return numero;
}

bool TPersistanceBidonPourIdentsAuto::Modifier(Cardinal N, const void* AData) {
  if (!FTable->TXiCourant::Modifier(N, AData))
    throw EExceptionModificationImpossible(Format(PersistanceBidon_RS_ModificationImpossible_S.Texte(), {GetNom()}));
  return true;
}

bool TPersistanceBidonPourIdentsAuto::Supprimer(Cardinal N) {
  if (!FTable->TXiCourant::Supprimer(N)) throw EExceptionArticleInexistant(FTable, N);
  return true;
}

Cardinal TPersistanceBidonPourIdentsAuto::SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) {
  return FTable->TXiCourant::SupprimerPlusieurs(ANumeros);
}

String TPersistanceBidonPourIdentsAuto::GetNom() { return FTable->ClassName() + u"_tmp"; }
