#pragma once
// TFrameParametresPublicationServeurSecondaire: the publication of one secondary server (an HTTP
// server or a web service of a data server): its network mode, listen address and port (the shared
// part of the publication screens), its root, its protocol (HTTP or HTTPS) and its public URL (the
// one set, else the default one built from the protocol, machine name, port and root). The rules
// of the data server's screen apply, the rights being those of the administrator on the secondary
// server's data server. After a change of the port, root or protocol of an HTTP server, the
// reservation of its URL prefix is asked of the administration tool ("Configuration du serveur
// HTTP"), with its HTTP pages shown when the publication is encrypted or Ctrl is held. Main thread.
#include <functional>

#include "admin/publication/FrameParametresPublication.h"
#include "application/outils/ParamConfigAdminWindows.h"

class TFrameParametresPublicationServeurSecondaire : public TFrameParametresPublication {
 public:
  explicit TFrameParametresPublicationServeurSecondaire(TWinControl* AParent = nullptr);
  ~TFrameParametresPublicationServeurSecondaire() override;

  // AHttps: the protocol button chosen, as the user does.
  void ProtocoleClick(bool AHttps);

  TLabel* LabelTitreConfiguration = nullptr;
  TLabel* Label1CRPrefixe = nullptr;
  TChampClique* Edit1CRPrefixe = nullptr;
  TLabel* Label1CRChoixProtocole = nullptr;
  TKvSkinRadioButton* RB1CRHTTP = nullptr;
  TKvSkinRadioButton* RB1CRHTTPS = nullptr;
  TLabel* LabelPCRPrefixe = nullptr;
  TChampClique* EditPCRPrefixe = nullptr;
  TLabel* LabelPCRChoixProtocole = nullptr;
  TKvSkinRadioButton* RBPCRHTTP = nullptr;
  TKvSkinRadioButton* RBPCRHTTPS = nullptr;
  TLabel* LabelAdressePublique = nullptr;
  TLabel* LabelURLPublique = nullptr;

  // Sends the request to the administration tool (LancerConfigAdminWindows by default).
  std::function<void(TWinControl*, const TypeParamConfigAdminWindows&)> EnvoyerRequete;
  // Whether Ctrl is held (by default the keyboard's state).
  std::function<bool()> ControleEnfonce;

 protected:
  bool LireElement(TypeParametresPublication& APublication, String& ANomHote) override;
  bool CalculerEditable() override;
  void LierContenuAdresses(TContenuAffAdresseIP& AContenu) override { AContenu.SetServeurSecondaire(Numero()); }
  bool ModifierAdresseIpEcoute(const String& AAdresse) override;
  bool ModifierPortTcpEcoute(const String& APort) override;
  bool ModifierAdressesIpLocales(const std::vector<String>& AAdresses) override;
  bool ModifierNomMachineLocale(const String& ANom) override;
  String NomJournal() override;
  bool AvertirPortReserve() const override { return false; }
  String MessageEchecPortEcoute() const override;
  String TexteTitreReseauInterne() const override;
  String TexteTitreAccesExterieur() const override;
  int LignesSupplementaires() const override { return 2; }
  int CreerChampsHaut(TPanel& AParent) override;
  void CreerChampsUneCarte(TPanel& APanel, int ATop) override;
  void CreerChampsPlusieursCartes(TPanel& APanel, int ATop) override;
  int CreerChampsAccesExterieur(TPanel& AParent, int ATop) override;
  void AfficherChamps(const TypeParametresPublication& APublication) override;
  void BasculerChampsMode(bool AUneCarte, const TypeParametresPublication& APublication) override;
  void ApresChangementEcoute() override;

 private:
  // The root and protocol fields of one mode.
  struct TChampsMode {
    TChampClique* Racine;
    TKvSkinRadioButton* Http;
    TKvSkinRadioButton* Https;
  };
  TChampsMode ChampsMode(bool AUneCarte) const;
  void CreerChampsMode(TPanel& APanel, int ATop, TLabel*& ALabelRacine, TChampClique*& ARacine, TLabel*& ALabelProtocole,
                       TKvSkinRadioButton*& AHttp, TKvSkinRadioButton*& AHttps);
  void AfficherChampsMode(bool AUneCarte, bool AActifs, const TypeParametresPublication& APublication);
  void SaisirRacine(TChampClique& AChamp);
  void SaisirUrlPublique();
  void AfficherUrlPublique();
  TypeServeurSecondaire Lire();
  // The reservation of the URL prefix of an HTTP server asked of the administration tool.
  void DemanderReservation();
};
