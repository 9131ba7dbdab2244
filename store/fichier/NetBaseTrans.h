#pragma once
// TNetBaseTrans: the network database whose changes are made inside transactions of its object
// model. It is the model's transaction provider: each transaction snapshots the tables, queues the
// serialised commands of the changes made under it, hands them to its parent when it commits, and
// the outermost commit appends them to the base file and hands them to the base's broadcaster. A
// change made while no transaction is current is committed at once. A failed append is reported
// to the event journals and tried once more after the file is reopened; when that fails too the
// server must stop (EExceptionArretServeurNecessaire). Main thread only.
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "store/fichier/NetBase.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"
#include "store/modele/DictionnaireParametres.h"
#include "store/modele/TransactionBaseMemoire.h"

struct ITransactionNetBase : ITransactionBase {
  DECLARE_IID(ITransactionNetBase, "{4EFC033F-B288-4A2A-9452-AB8150493605}")
  // Queued in order, after those already queued.
  virtual void AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) = 0;
};

struct INetBaseTrans : IBaseTrans {
  DECLARE_IID(INetBaseTrans, "{4BED4A90-2294-434F-B03A-3D1026A57E8B}")
  virtual void DebutModeLocal() = 0;
  virtual void FinModeLocal() = 0;
  virtual void CommitCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AReconnexion, bool AForcer) = 0;
  virtual void EcrireBase() = 0;
};

// Records a change of the base's named parameters as an "MP" command.
struct IGestionNetModifParametreBase : IInterface {
  DECLARE_IID(IGestionNetModifParametreBase, "{F3CFB414-BA89-4C0E-84D2-4A1BF1FAA7A9}")
  virtual void EnregistrerModificationParametres(const String& ANom, Integer AOperation, bool AForcer,
                                                 const std::vector<ICustomParametre*>& AParametres) = 0;
};

// Whether commits write nothing; looked up in the service locator at each question (the
// application publishes one that answers false; none published counts as false).
struct IModeCommit : IInterface {
  DECLARE_IID(IModeCommit, "{1AA6C10B-46CB-48C3-9999-09DF1B9ED3DB}")
  virtual bool CommandesDesactivees() = 0;
};
DECLARE_OBTENIR(IModeCommit)

// Receives the serialised commands of each commit (which of them go to clients, by
// ACS_DiffusionClient, is its choice).
struct IDiffuseurCommandes : IInterface {
  DECLARE_IID(IDiffuseurCommandes, "{B3E07A52-6C1D-4F8A-9E24-5D7C0B9A1E63}")
  virtual void DiffuserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) = 0;
};

class TNetBaseTrans;

// A transaction of a network database: the snapshot of the model, plus the queue of commands.
// A simulation runs its calls on the local services while it is open.
class TNetTransaction : public TTransactionBaseMemoire, public ITransactionNetBase {
  DECLARE_CLASS(TNetTransaction, TTransactionBaseMemoire)
  INTERFACES(TNetTransaction, TTransactionBaseMemoire, ITransactionNetBase)

 public:
  TNetTransaction(TNetBaseTrans* ABase, bool ASimulation, TBaseXi* AModele);
  void AfterConstruction() override;

  Integer GetNiveau() override { return TTransactionBaseMemoire::GetNiveau(); }
  void Annuler() override { TTransactionBaseMemoire::Annuler(); }
  void Valider() override { TTransactionBaseMemoire::Valider(); }
  Ref<ITransactionBase> CreerTransaction() override { return TTransactionBaseMemoire::CreerTransaction(); }
  void AjouterInfosSupplementaires(const std::vector<TInfosTransactionSupplementaire*>& AInfos) override {
    TTransactionBaseMemoire::AjouterInfosSupplementaires(AInfos);
  }
  TInfosTransactionSupplementaire* GetInfoSupplementaire(const String& ANom) override {
    return TTransactionBaseMemoire::GetInfoSupplementaire(ANom);
  }
  Ref<ITransactionBase> GetTransactionParente() override { return TTransactionBaseMemoire::GetTransactionParente(); }
  bool EstSimulation() override { return TTransactionBaseMemoire::EstSimulation(); }
  void AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override;

  const std::vector<TypeCommandeSerialisee>& Commandes() const { return FCommandes; }

 protected:
  // The snapshot commits; the queue goes to the parent, or, for the outermost, to the file and
  // the broadcaster.
  void EtapeValider() override;
  // The snapshot rolls back; the queue is dropped.
  void EtapeAnnuler() override;
  void ApresFin() override;

 private:
  TNetBaseTrans* FBaseNet;
  std::vector<TypeCommandeSerialisee> FCommandes;
  bool FModeLocal = false;
};

class TNetBaseTrans : public TNetBase, public INetBaseTrans, public IGestionNetModifParametreBase {
  DECLARE_CLASS(TNetBaseTrans, TNetBase)
  INTERFACES(TNetBaseTrans, TNetBase, IBaseTrans, INetBaseTrans, IGestionNetModifParametreBase)

 public:
  using TNetBase::TNetBase;
  ~TNetBaseTrans() override;

  // The model's transaction provider becomes this base (unless the state word has 0x200); the
  // previous model loses it.
  void SetBaseXi(TBaseXi* AModele) override;

  // --- IBaseTrans
  // On a client (the model's proxy list is not the base's local list) a transaction is always a
  // simulation (SimulationImposee).
  Ref<ITransactionBase> CreerTransaction(bool ASimulation) override;
  // The transaction as it answers ITransactionBase (the reference its creator holds).
  Ref<ITransactionBase> GetTransactionCourante() override { return Supports<ITransactionBase>(FTransactionCourante.get()); }
  // Stores it when it is a network transaction, else none; true when it stored it.
  bool SetTransactionCourante(const Ref<ITransactionBase>& ATransaction) override;
  bool EstEnSimulation() override;
  Ref<IGestionnaireInvocateursMultiplesCS> GetGestionnaireInvocateursMultiples() override;

  // --- INetBaseTrans
  void DebutModeLocal() override;
  void FinModeLocal() override;
  void CommitCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AReconnexion, bool AForcer) override;
  void EcrireBase() override { TNetBase::EcrireBase(nullptr); }
  void EcrireBase(IBinaryFormatter* ACible) { TNetBase::EcrireBase(ACible); }

  // --- IGestionNetModifParametreBase
  void EnregistrerModificationParametres(const String& ANom, Integer AOperation, bool AForcer,
                                         const std::vector<ICustomParametre*>& AParametres) override;

  // Rolls back every open transaction, innermost first, then flushes.
  void Flush();

  // Not in simulation, commits not switched off, not reading nor writing (state bits 0x1, 0x2),
  // and loaded (0x8000).
  bool PeutEnregistrerCommandes();
  // Whether a transaction asked with ASimulation is a simulation: always on a client, where a
  // request outside simulation is told to the developer warnings (AvertissementDeveloppeur.h).
  bool SimulationImposee(bool ASimulation);
  // Serialises the command, then queues it in the current transaction, or commits it at once.
  void EnregistrerCommandeModification(TCommandeModification* ACommande, bool AForcer);
  void EnregistrerCommandeSerialisee(TypeCommandeSerialisee ACommande, bool AForcer);

  // --- IReceveurCommandes: the table data's commands
  void AjouterCommande(TypeCommandeSerialisee ACommande) override { EnregistrerCommandeSerialisee(std::move(ACommande), false); }
  // Recording on, the base active, and PeutEnregistrerCommandes.
  bool PeutRecevoirCommandes() override;

  // --- the base's own simulation state
  void SetEnSimulation(bool AValeur) { FSimulation = AValeur; }
  bool EstEnSimulationPropre() const { return FSimulation; }

  // --- the serialisation context of the base's service calls (none set: the base itself)
  void SetContexteSerialisation(Ref<IContexteSerialisation> AContexte);
  Ref<IContexteSerialisation> GetContexteSerialisation();

  // --- the broadcaster of the commits (none: nothing broadcast)
  void SetDiffuseur(Ref<IDiffuseurCommandes> ADiffuseur) { FDiffuseur = std::move(ADiffuseur); }

  // The depth of the local mode (the model uses the base's local proxy list while it is above 0).
  Integer ProfondeurModeLocal() const { return FProfondeurModeLocal; }

 protected:
  // The append of a commit into the base file.
  virtual void EcrireCommandesFichier(const std::vector<TypeCommandeSerialisee>& ACommandes);
  // Closes the base file and opens it again in its mode.
  virtual void ReconnecterFichier();

 private:
  void JournaliserEchecEcriture(const Exception& AErreur);

  Ref<ITransactionNetBase> FTransactionCourante;
  Integer FProfondeurModeLocal = 0;
  bool FSimulation = false;
  Ref<IDiffuseurCommandes> FDiffuseur;
  Ref<IContexteSerialisation> FContexte;
};
