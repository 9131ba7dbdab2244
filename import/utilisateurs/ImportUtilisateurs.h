#pragma once
// The user importer (text and directory imports): each tuple finds a user of the registered user
// base by its CAS identifier, or by its login and exact surname, or creates one, then updates the
// fields that hold a value and differ, through the user service only. The supervisor and the guest
// are never changed (their lines are skipped and counted), and the password is written only when
// the supervisor runs the import. A run is one transaction of the base, committed at its end also
// when it stops: the base file is written once, not at every change. A run given FEntreLots is
// cut instead into batches of about FDureeLot, each one transaction committed whole (its users
// written, notified and replicated) before FEntreLots lets the loop run; it stops after the batch
// where FEntreLots says so. A change the service refuses stops the run with its error, the lines
// before it kept. Also the table "Users" and the preview of the text import. Main thread.
#include <chrono>
#include <functional>

#include "import/noyau/DescriptionsTables.h"
#include "import/noyau/ImportSimulation.h"
#include "import/utilisateurs/ImportAvecRapport.h"
#include "import/utilisateurs/OptionsFormatImportSV.h"
#include "store/modele/TransactionBase.h"
#include "userbase/services/InterfacesServicesUTI.h"

class TChampImportString;
class TChampImportTelephone;
class TXiUtilisateur;

class TImportUtilisateurs : public TImportAvecRapport {
 public:
  using TImportAvecRapport::TImportAvecRapport;

  void InitialiserImport(TCorrespondanceImport& ACorresp) override;
  bool ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) override;
  void ValiderEtTransfererImport(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) override {}
  // Commits the run's transaction.
  void TerminerImport() override;
  // Commits the batch once it lasted FDureeLot, then asks FEntreLots.
  bool EntreTuples(Integer ANumeroTuple) override;

  // Called between two batches of a run, each committed: the loop's turn (a window handles what
  // waits, peers' logins among it). False ends the run there. Unset: the run is one transaction.
  std::function<bool()> FEntreLots;
  // Short enough that a peer's login, a few exchanges each waiting at most one batch, is answered
  // within a second.
  std::chrono::milliseconds FDureeLot{50};

  TChampImportString* FIdCAS = nullptr;
  TChampImportString* FLogin = nullptr;
  TChampImportString* FNom = nullptr;
  TChampImportString* FIdentLDAP = nullptr;
  TChampImportString* FCiv = nullptr;
  TChampImportString* FPreNom = nullptr;
  TChampImportString* FNewCAS = nullptr;
  TChampImportString* FPwd = nullptr;
  TChampImportString* FEmail = nullptr;
  TChampImportTelephone* FFixe = nullptr;
  TChampImportTelephone* FPort = nullptr;

 protected:
  void DeclarerChamps() override;

 private:
  // The preview's check of the identification fields (codes 1 and 5).
  void VerifierIdentification(Integer ANumeroLigne, TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur);
  // The user of the tuple, or a new one (ACree); 0 when none can be found or made.
  Cardinal TrouverOuCreerUtilisateur(bool& ACree);
  // The fields that hold a value and differ, in their fixed order.
  void MettreAJourUtilisateur(Cardinal ANumero, bool& AModifie, bool& AErreurCAS);
  Cardinal TitulaireCAS(const String& AIdentifiantCAS) const;
  bool EstProtege(Cardinal ANumero) const;

  // The batch's transaction committed; the base is looked up again for the next one (what ran
  // meanwhile may have changed it).
  void ValiderLot();

  std::chrono::steady_clock::time_point FDebutLot;
  Ref<IServiceUtilisateur> FService;
  Ref<ITransactionBase> FTransaction;
  TXiUtilisateur* FTable = nullptr;
  bool FParSuperviseur = false;
};

// The importable tables of the user imports: "Users" alone. Its part of a format is the mapping
// alone.
class TViewImportBaseUtilisateurs : public TViewImportBase {
 public:
  using TViewImportBase::TViewImportBase;
  void LireOptions(const TProprietes& AProprietes, TCorrespondanceImport* ACorresp) override;
  void EcrireOptions(TProprietes& AProprietes, const TCorrespondanceImport* ACorresp) override;

 protected:
  void DeclarerTables() override;
};

// The preview of the text import: a delimited text source and the options of the text import.
class TViewImportSimulationUtilisateurs : public TViewImportSimulation {
 public:
  TViewImportSimulationUtilisateurs();
  TOptionsFormatImportSV& GetOptionsFormatSV() const;
  void LireOptions(const TProprietes& AProprietes) override;
  void EcrireOptions(TProprietes& AProprietes) const override;
};
