#pragma once
// TNetBaseUTI: the network database of the user base. It stores a TBaseXiUTI in its ".profils"
// file (version 4.0.0.<sub-version>, product 4), one network table per user-base table, the
// stored layout of each chosen by the version of the file being read; after every change made
// through the tables outside a transaction (each runs in a transaction of its own), and at the
// commit of an outermost transaction, the whole file is written again (atomically, by the file
// object) before anything is committed: a change whose save fails is rolled back and its caller
// gets the error. A failed save is journaled (category "Base") and remembered until a save
// succeeds. Streams may carry a states section (run states of the
// data and secondary servers). Main thread only.
#include "store/fichier/NetBasePersonnalisee.h"
#include "store/modele/GestionnaireArticlesInitiaux.h"
#include "userbase/ServicesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"
#include "admin/droits/InterventionsBaseUtilisateurs.h"

class TNetXiBaseUtilisateurs;
class TNetBaseUTI;

// The commit of an outermost transaction writes the whole base first: a failed write rolls the
// transaction back and reaches the caller.
class TNetTransactionBaseUTI : public TNetTransaction {
  DECLARE_CLASS(TNetTransactionBaseUTI, TNetTransaction)

 public:
  TNetTransactionBaseUTI(TNetBaseUTI* ABase, bool ASimulation, TBaseXi* AModele);

 protected:
  void EtapePreparer() override;
  void EtapeValider() override;

 private:
  TNetBaseUTI* FBaseUTI;
  bool FBaseEcrite = false;  // by EtapePreparer
};

class TNetBaseUTI : public TNetBasePersonnalisee, public INetBaseUtilisateurs {
  DECLARE_CLASS(TNetBaseUTI, TNetBasePersonnalisee)
  INTERFACES(TNetBaseUTI, TNetBasePersonnalisee, INetBaseUtilisateurs)

 public:
  // The model is not owned; the base becomes its network database.
  TNetBaseUTI(Ref<IPersonnalisationNetBase> APersonnalisation, TBaseXiUTI* AModele, Cardinal AEtat = 0);
  ~TNetBaseUTI() override;
  // The file object first, then the version and the model.
  void AfterConstruction() override;

  // Version 4.0.0.ASousVersion, product AProduit, files of the products in AProduitsAcceptes
  // (bit n for product n) accepted as well.
  void DefinirProduitEtVersion(Byte AProduit, Cardinal ASousVersion, Word AProduitsAcceptes);
  bool EstGenreAutorise(Byte AProduit) override;
  TypeVersion GetVersionApplication() override { return FVersionBase; }
  Byte Produit() const { return FProduit; }

  TBaseXiUTI* BaseUTI() const { return FBaseUTI; }
  // The rights hook (may be none) and the built-in article managers, given to the tables when
  // they are made: set them before the first read.
  void SetInterventions(const Ref<IInterventionsBaseUtilisateurs>& AInterventions);
  const Ref<IInterventionsBaseUtilisateurs>& Interventions() const { return FInterventions; }

  // The states section: data servers, then secondary servers. LireEtats raises "décalage" for a
  // wrong marker and "décalage entre nombre d'articles" for a count that is not the table's, before
  // any state of that table changes.
  void EcrireEtats(IFormatter* AFormateur);
  void LireEtats(IFormatter* AFormateur);

  // Writes the base when it is open for writing, outside a transaction and not suppressed (bit 0
  // of the model's options); called by the tables after each change (a failure is journaled and
  // remembered: the changes that callers make run in a transaction of their own, see
  // EnregistrementAttendu, and never get here outside one).
  void EnregistrementImmediat();
  // Whether a change made now is to be saved at once: open for writing, no transaction current,
  // saves not suppressed, and the model's services the local ones (a client only tries changes).
  bool EnregistrementAttendu();
  // Writes the base now: raises on failure (journaled, and remembered until a save succeeds).
  void Enregistrer();
  // Writes the base now: false (and journaled) on failure.
  bool Ecrire();
  // Whether its file is open for writing.
  bool OuverteEnEcriture() const;
  // Whether the last save failed (none succeeded since).
  bool EchecEnregistrement() const { return FEchecEnregistrement; }
  // Whether the last file read was refused as it stands (a later version, another product);
  // OublierRefus before a read.
  bool FichierRefuse() const { return FRefus; }
  void OublierRefus() { FRefus = false; }

  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override;
  Ref<ITransactionBase> CreerTransaction(bool ASimulation) override;

 protected:
  void CreerNetDonnees() override;
  // Nothing to append when the commit being made has just written the whole base.
  void EcrireCommandesFichier(const std::vector<TypeCommandeSerialisee>& ACommandes) override;
  // A copy's clone is a user base too, over the same model (its network tables write the copy).
  TNetBase* CreerBaseVide(Cardinal AEtat) override;
  Ref<IErreur> ApresLectureBase() override;

 protected:
  // A network table of the model's table registered under the datum name.
  template <class TNet, class... A>
  TNet* CreerNetTable(const String& ANom, TXiClientServeur_* ATable, A&&... AArgs);

 private:
  friend class TNetTransactionBaseUTI;

  TBaseXiUTI* FBaseUTI;
  Ref<IInterventionsBaseUtilisateurs> FInterventions;
  TypeVersion FVersionBase;
  Byte FProduit = 4;
  Word FProduitsAcceptes = 0;
  bool FEchecEnregistrement = false;
  bool FRefus = false;
  bool FCommitDejaEcrit = false;
};

template <class TNet, class... A>
inline TNet* TNetBaseUTI::CreerNetTable(const String& ANom, TXiClientServeur_* ATable, A&&... AArgs) {
  // The data of a copy write the tables; they never become their persistence.
  IPersistanceXi* delegue = ATable->GetDelegue();
  TNet* xi = ::Creer<TNet>(this, ANom, ATable, FBaseUTI, std::forward<A>(AArgs)...);
  if (GetOptions() & kEtatClone) ATable->SetDelegue(delegue);
  xi->SetModelePublication(FBaseUTI);
  xi->SetReceveurCommandes(this, Formateurs()->GetClasseEcriture(),
                           Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this)));
  AjouterNetDonnee(xi);
  return xi;
}
