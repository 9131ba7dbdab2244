#pragma once
// TFrameParametresPublicationServeurDonnees: how one data server (a planning) is reached: its
// published name, how it listens on the internal network (the shared part of the publication
// screens) and how it is reached from outside (public address and port). Every change is one call
// of the data-server service; afterwards each field shows what the user base holds. A data server
// in service shows every field read-only; a launched one lets only its ports and public address
// change; an administrator who does not administer it changes nothing. Main thread only.
#include "admin/publication/FrameParametresPublication.h"

class TKvbsSkinEdit;

class TFrameParametresPublicationServeurDonnees : public TFrameParametresPublication {
 public:
  explicit TFrameParametresPublicationServeurDonnees(TWinControl* AParent = nullptr);
  ~TFrameParametresPublicationServeurDonnees() override;

  // Leaving the published-name edit, as the user does.
  void NomPublicationExit();

  TLabel* LabelNomPublication = nullptr;
  TKvbsSkinEdit* EditNomPublication = nullptr;
  TLabel* LabelURLPubliqueServeur = nullptr;
  TLabel* LabelPortTCPServeur = nullptr;
  TChampClique* EditTCPServeurExterne = nullptr;

 protected:
  bool LireElement(TypeParametresPublication& APublication, String& ANomHote) override;
  bool CalculerEditable() override { return EstAdministrateurDe(Numero()); }
  void LierContenuAdresses(TContenuAffAdresseIP& AContenu) override { AContenu.SetServeurDonnees(Numero()); }
  bool ModifierAdresseIpEcoute(const String& AAdresse) override;
  bool ModifierPortTcpEcoute(const String& APort) override;
  bool ModifierAdressesIpLocales(const std::vector<String>& AAdresses) override;
  bool ModifierNomMachineLocale(const String& ANom) override;
  String NomJournal() override;
  bool AvertirPortReserve() const override { return true; }
  String MessageEchecPortEcoute() const override;
  String TexteTitreReseauInterne() const override;
  String TexteTitreAccesExterieur() const override;
  int CreerChampsHaut(TPanel& AParent) override;
  int CreerChampsAccesExterieur(TPanel& AParent, int ATop) override;
  void AfficherChamps(const TypeParametresPublication& APublication) override;

 private:
  void SaisirAdressePublique();
  void SaisirPortPublic();
  // The focus after Enter in the published-name edit.
  void PasserAuChampSuivant();
  String NomPublieStocke();
};
