#pragma once
// TFrameConfigMaj: the update settings of the controller, over the update client (IClientSvcMaj).
// Top to bottom: whether the client reaches the update service, the automatic-update choices,
// the two buttons (search now, the service's journal) and the newer version known. Every change
// is applied, saved and announced to the service at once. Two layouts, chosen at creation: the
// expert one (Shift and Ctrl held, nothing else) edits both the on/off switch and the fixed-hour
// choice; the simple one keeps the fixed-hour choice as stored and shows one check box. The
// option "latest version" is never changed here. Main thread only.
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "web/servicesadmin/ClientSvcMaj.h"

class TFrameConfigMaj : public TKvSkinFrame {
 public:
  // The colours of the connection line.
  static constexpr TColor KCouleurNonConnecte = 0x0000FF;          // red
  static constexpr TColor KCouleurSansInternet = RGB(255, 165, 0);  // orange
  static constexpr TColor KCouleurConnecte = RGB(0, 128, 0);        // green

  explicit TFrameConfigMaj(TWinControl* AParent = nullptr);
  ~TFrameConfigMaj() override;

  // Connects the client (waiting at most its connection delay) and shows its state and options.
  void Initialiser(Ref<IClientSvcMaj> AClient);
  void AfficherParametres(const TypeParamClientSvcMajV1& AParametres);
  TypeParamClientSvcMajV1 LireControles() const;
  void ActualiserEtats();
  void AfficherMeilleureVersion();

  // The handlers.
  void SurModifMajAutomatique(TWinControl* ASender);
  void edHeureMajClick(TWinControl* ASender);
  void btnRechercherMajClick(TWinControl* ASender);
  void btnJournalClick(TWinControl* ASender);

  bool ModeExpert() const { return FModeExpert; }
  bool HeureFixe() const { return FHeureFixe; }
  Integer HeureMaj() const { return FHeureMaj; }

  TLabel* LabelConnecte = nullptr;
  TKvSkinCheckBoxGroupBox* gbMajAutomatique = nullptr;
  TKvSkinRadioButton* rbMajHeureFixe = nullptr;
  TKvSkinRadioButton* rbMajDesQuePossible = nullptr;
  TKvSkinPanel* PanelMajHeureFixe = nullptr;
  TKvSkinCheckBox* cbMajHeureFixe = nullptr;
  TKvSkinCheckBox* cbMajDesQuePossible = nullptr;
  TKvSkinCheckBox* cbMajDemarrage = nullptr;
  TKvSkinPanel* PanelBoutons = nullptr;
  TKvbsSkinButton* btnRechercherMaj = nullptr;
  TKvbsSkinButton* btnJournal = nullptr;
  TKvbsSkinPanelEdit* edHeureMaj = nullptr;
  TLabel* LabelMeilleureVersion = nullptr;

 protected:
  void InitialiserFrame() override;

 private:
  // The creation event: the layout from the keyboard, the captions, the time box beside the
  // fixed-hour control of the layout.
  void KvSkinFrameCreate();
  void AfficherHeure();
  void AfficherLigneConnexion();
  // The frame's height follows its last control.
  void AjusterHauteur();

  Ref<IClientSvcMaj> FClient;
  String FNomApplication;
  bool FHeureFixe = false;
  bool FDerniereVersion = false;
  Integer FHeureMaj = 0;
  bool FModeExpert = false;
};
