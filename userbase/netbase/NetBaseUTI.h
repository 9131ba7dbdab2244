#pragma once
// TNetBaseUTI: the network database of the user base. It stores a TBaseXiUTI in its ".profils"
// file (version 4.0.0.<sub-version>, product 4), one network table per user-base table, the
// stored layout of each chosen by the version of the file being read. Every change made through
// the tables outside a transaction runs in a transaction of its own; the commit of an outermost
// transaction saves its changes before anything is committed: a change whose save fails is rolled
// back and its caller gets the error. The save is one record appended to the file's journal
// (store/fichier/JournalNetBase.h) and flushed, or the whole file written again (atomically, by
// the file object) when the journal would pass its threshold, when the commit's changes are not
// all described by its commands, or when the file is not in the current layouts. A failed save is
// journaled (category "Base") and remembered until a save succeeds. Streams may carry a states
// section (run states of the data and secondary servers). Main thread only.
#include <cstdint>
#include <map>

#include "store/fichier/NetBasePersonnalisee.h"
#include "store/modele/GestionnaireArticlesInitiaux.h"
#include "userbase/ServicesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"
#include "admin/droits/InterventionsBaseUtilisateurs.h"

class TNetXiBaseUtilisateurs;
class TNetBaseUTI;

// The commit of an outermost transaction saves its changes first (TNetBaseUTI::EnregistrerCommit):
// a failed save rolls the transaction back and reaches the caller. The transaction gathers, for
// that save, the command sections of its changes and how many changes each table had; an inner
// transaction hands them to its parent when it commits, and drops them when rolled back.
class TNetTransactionBaseUTI : public TNetTransaction {
  DECLARE_CLASS(TNetTransactionBaseUTI, TNetTransaction)

 public:
  TNetTransactionBaseUTI(TNetBaseUTI* ABase, bool ASimulation, TBaseXi* AModele);

  // ANombre changes of the table of ADonnee, with their command sections; without them the
  // changes are not described, and the commit writes the whole base.
  void NoterChangements(TNetXi* ADonnee, std::uint64_t ANombre, const TBytes* ASections);

 protected:
  void EtapePreparer() override;
  void EtapeValider() override;
  void EtapeAnnuler() override;

 private:
  friend class TNetBaseUTI;

  TNetBaseUTI* FBaseUTI;
  bool FBaseEcrite = false;  // by EtapePreparer
  std::map<TNetXi*, std::uint64_t> FChangements;
  TBytes FSections;
  bool FDecrite = true;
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
  // The save of an outermost commit (see above); raises as Enregistrer.
  void EnregistrerCommit(TNetTransactionBaseUTI& ATransaction);
  // The current transaction, when it is one of this base and no simulation.
  TNetTransactionBaseUTI* TransactionEnregistree();
  // Whether a commit may be saved as an append to the journal: the file open for writing, in the
  // current layouts, and the tables as the file and its journal hold them since the last save
  // (else the next commit writes the whole base).
  bool JournalPossible();
  // Whether the changes made in ATransaction are still worth describing for the journal: the
  // journal possible, no change of it or of a transaction around it left undescribed, and what
  // they gather with the journal still within its bound. Past that the commit writes the whole base
  // anyway, so a large transaction (a whole base made or imported) stops serialising its changes.
  bool DescriptionUtile(TNetTransactionBaseUTI& ATransaction);
  // The bytes of the journal's records (0: none, the file holds every change).
  Int64 TailleJournal() const;
  // The journal's records may reach max(AMinimum, a quarter of the file) bytes; past that a
  // commit writes the whole base, which ends the journal. 1 MiB by default.
  void DefinirSeuilJournal(Int64 AMinimum) { FSeuilJournal = AMinimum; }
  Int64 SeuilJournal() const;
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

  // The failed save journaled and remembered.
  void SignalerEchec(const Exception& AErreur);
  // The tables now are what the file and its journal hold.
  void NoterEtatDurable();
  // Whether the tables changed since the last save exactly by the changes counted.
  bool ChangementsDecrits(const std::map<TNetXi*, std::uint64_t>& AChangements);

  TBaseXiUTI* FBaseUTI;
  // The content versions of the tables (in the order of NetXis) when they last were what the file
  // and its journal hold; empty when unknown.
  std::vector<std::uint64_t> FVersionsDurables;
  // The file is in the current layouts (read so, or written by this base).
  bool FFichierCourant = false;
  Int64 FSeuilJournal = 1 << 20;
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
