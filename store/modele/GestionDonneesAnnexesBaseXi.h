#pragma once
// TGestionDonneesAnnexesBaseXi: the annex data of the service calls of one object model. The
// calling side sends the 10 bytes "SIMULATION" while its model is in a simulation, nothing
// otherwise; the receiving side runs the call inside a transaction of its own model, a simulation
// one for "SIMULATION", which it commits only when the call succeeded and is no simulation. Any
// other annex bytes refuse the call. Sent as an object, it resolves its model on the receiving
// side from the serialisation context's object "BaseXi".
#include "foundation/serialisation/ObjetSerialisable.h"
#include "store/interfaces/InvocateurService.h"
#include "store/modele/BaseXi.h"

class TGestionDonneesAnnexesBaseXi : public TObjetSerialisable, public IGestionDonneesAnnexes {
  DECLARE_CLASS(TGestionDonneesAnnexesBaseXi, TObjetSerialisable)
  INTERFACES(TGestionDonneesAnnexesBaseXi, TObjetSerialisable, IGestionDonneesAnnexes)

 public:
  explicit TGestionDonneesAnnexesBaseXi(TBaseXi* AModele = nullptr) : TObjetSerialisable(true), FModele(AModele) {}

  // "SIMULATION" while the model is in a simulation, else nothing.
  TBytes DonneesAnnexes() override;
  // Nothing: a transaction; "SIMULATION": a simulation transaction; anything else raises
  // "Le serveur a reçu des données dans un format inconnu". The transaction is the context
  // handed back to FermerDonneesAnnexes (none when the model provides no transactions).
  Ref<IInterface> OuvrirDonneesAnnexes(const TBytes& ADonneesAnnexes) override;
  // Commits when the call succeeded and the transaction is no simulation, else rolls back.
  void FermerDonneesAnnexes(IInterface* AContexte, bool ASucces) override;

  // The model from the context's object "BaseXi".
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TBaseXi* Modele() const { return FModele; }

 private:
  TBaseXi* FModele;
};

// The annex bytes of a call made from a simulation.
const TBytes& DonneesAnnexesSimulation();
