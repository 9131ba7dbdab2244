/*
 * Carries the simulation state of a model across a service call as annex bytes, then opens and
 * closes a transaction around that call on the other side. Both directions use the one marker
 * array, so they agree by comparing whole contents. The model is a plain pointer, not counted, set
 * by the constructor or by Deserialiser.
 */
#include "store/modele/GestionDonneesAnnexesBaseXi.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(GestionDonneesAnnexesBaseXi_RS_DonneesAnnexesInconnues, u"Le serveur a reçu des données dans un format inconnu");
RESOURCESTRING(GestionDonneesAnnexesBaseXi_RS_SansModele, u"Aucune base pour les données annexes");

ENREGISTRER_CLASSE_SERIALISABLE(TGestionDonneesAnnexesBaseXi)

const TBytes& DonneesAnnexesSimulation() {
  static const TBytes octets = {'S', 'I', 'M', 'U', 'L', 'A', 'T', 'I', 'O', 'N'};
  return octets;
}

TBytes TGestionDonneesAnnexesBaseXi::DonneesAnnexes() {
  // Without a model the answer is the same empty array as outside a simulation.
  if (FModele != nullptr && FModele->EstEnSimulation()) return DonneesAnnexesSimulation();
  return {};
}

Ref<IInterface> TGestionDonneesAnnexesBaseXi::OuvrirDonneesAnnexes(const TBytes& ADonneesAnnexes) {
  bool simulation = false;
  // The bytes are judged before the model is looked at, so an unknown format is reported as such
  // even with no model. The comparison is exact: the marker plus one byte is refused.
  if (ADonneesAnnexes == DonneesAnnexesSimulation())
    simulation = true;
  else if (!ADonneesAnnexes.empty())
    throw Exception(GestionDonneesAnnexesBaseXi_RS_DonneesAnnexesInconnues);
  if (FModele == nullptr) throw EInvalidOperation(GestionDonneesAnnexesBaseXi_RS_SansModele);
  Ref<ITransactionBase> transaction = FModele->CreerTransaction(simulation);
  return Ref<IInterface>(transaction.get());
}

void TGestionDonneesAnnexesBaseXi::FermerDonneesAnnexes(IInterface* AContexte, bool ASucces) {
  Ref<ITransactionBase> transaction = Supports<ITransactionBase>(AContexte);
  if (!transaction) return;
  if (ASucces && !transaction->EstSimulation())
    transaction->Valider();
  else
    transaction->Annuler();
}

void TGestionDonneesAnnexesBaseXi::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  Ref<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
  if (!contexte) throw EInvalidOperation(GestionDonneesAnnexesBaseXi_RS_SansModele);
  // The cast gives null both for a missing object and for one of another class, so a single test
  // covers the two.
  FModele = dynamic_cast<TBaseXi*>(contexte->GetObjet(u"BaseXi"));
  if (FModele == nullptr) throw EInvalidOperation(GestionDonneesAnnexesBaseXi_RS_SansModele);
}
