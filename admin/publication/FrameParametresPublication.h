#pragma once
// TFrameParametresPublication: what the publication screens of a data server and of a secondary
// server share: how the server listens on the internal network, with one network card (its address,
// port and machine name) or several (the list of local addresses, the machine name, all addresses
// or only one, the port), the enabling and read-only rules by the server's state and the
// administrator's rights, and the entries that change the listen address, the local addresses, the
// listen port and the machine name. Every change is one call of the user base's service, after
// which the field shows what the base holds. A subclass reads its record, makes the calls, adds its
// own fields and says what it shows. Main thread only.
#include <memory>
#include <vector>

#include "admin/principale/FormServeurLicences.h"
#include "admin/publication/ContenuAffAdresseIP.h"
#include "comm/fil/UtilitairesReseau.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

class TChampClique;
class TKvSkinRadioButton;
class TKvbsSkinComboBox;
class TLabel;
class TListeSelec;
class TPanel;

class TFrameParametresPublication : public TKvSkinFrame, public INecessiteIUtilisateurConnecte {
  INTERFACES_COMPOSANT(TFrameParametresPublication, ISkinnable, INecessiteIUtilisateurConnecte)

 public:
  explicit TFrameParametresPublication(TWinControl* AParent = nullptr);
  ~TFrameParametresPublication() override;

  // The administrator whose rights decide what may be changed (by default the one published).
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) override;
  // Shows the element ANumero of the user base in the state AEtat.
  void Afficher(Cardinal ANumero, TypeEtatServeur AEtat);
  Cardinal Numero() const { return FNumero; }
  TypeEtatServeur Etat() const { return FEtat; }
  // Whether the connected administrator may change this element (as last shown).
  bool Editable() const { return FEditable; }
  bool UneCarteCochee() const { return FUneCarte; }

  // Clicks and changes as the user makes them.
  void UneCarteClick();
  void PlusieursCartesClick();
  // AParCombo: a change of the combo rather than a click of a radio button.
  void AdresseEcouteClick(bool AParCombo);

  TPanel* PanelHaut = nullptr;
  TPanel* PanelReseauInterne = nullptr;
  TPanel* PanelAccesExterieur = nullptr;
  TLabel* LabelReseauInterne = nullptr;
  TPanel* PanelUneCarteReseau = nullptr;
  TKvSkinRadioButton* RBUneCarteReseau = nullptr;
  TLabel* LabelUneCarteReseau = nullptr;
  TLabel* Label1CRAdresseIP = nullptr;
  TChampClique* Edit1CRAdresseIP = nullptr;
  TLabel* Label1CRPort = nullptr;
  TChampClique* Edit1CRPort = nullptr;
  TLabel* Label1CRNom = nullptr;
  TChampClique* Edit1CRNom = nullptr;
  TPanel* PanelPlusieursCartesReseau = nullptr;
  TKvSkinRadioButton* RBPlusieursCartesReseau = nullptr;
  TLabel* LabelPlusieursCartesReseau = nullptr;
  TPanel* PanelPCRListe = nullptr;
  TListeSelec* ListeAdresses = nullptr;
  TLabel* LabelPCRNom = nullptr;
  TChampClique* EditPCRNom = nullptr;
  TLabel* LabelPCREcouterSur = nullptr;
  TKvSkinRadioButton* RBPCRToutesLesAdresses = nullptr;
  TKvSkinRadioButton* RBPCRUniquementAdresse = nullptr;
  TKvbsSkinComboBox* CBPCRUniquementAdresse = nullptr;
  TLabel* LabelPCRPortEcoute = nullptr;
  TChampClique* EditPCRPortEcoute = nullptr;
  TLabel* LabelAccesExterieur = nullptr;
  TChampClique* EditURLServeurExterne = nullptr;

  TContenuAffAdresseIP& ContenuAdresses() const { return *FContenuAdresses; }

 protected:
  void InitialiserFrame() override;

  // What a subclass answers.
  // The publication of the element and the name the captions show; false when it no longer exists.
  virtual bool LireElement(TypeParametresPublication& APublication, String& ANomHote) = 0;
  // Whether the connected administrator administers the element's data server.
  virtual bool CalculerEditable() = 0;
  virtual void LierContenuAdresses(TContenuAffAdresseIP& AContenu) = 0;
  virtual bool ModifierAdresseIpEcoute(const String& AAdresse) = 0;
  virtual bool ModifierPortTcpEcoute(const String& APort) = 0;
  virtual bool ModifierAdressesIpLocales(const std::vector<String>& AAdresses) = 0;
  virtual bool ModifierNomMachineLocale(const String& ANom) = 0;
  // The element's name in the administration journal.
  virtual String NomJournal() = 0;
  // The change of AChamp to AValeur journaled as done or failed; answers AReussi.
  bool Journaliser(bool AReussi, const String& AChamp, const String& AValeur);
  // The same with the value it had before.
  bool Journaliser(bool AReussi, const String& AChamp, const String& AAncien, const String& AValeur);
  // The listen port's entry warns for ports below the dynamic range.
  virtual bool AvertirPortReserve() const = 0;
  virtual String MessageEchecPortEcoute() const = 0;
  // The texts of the two network modes, with the name of the host.
  virtual String TexteUneCarte(const String& ANomHote) const;
  virtual String TextePlusieursCartes(const String& ANomHote) const;
  virtual String TexteTitreReseauInterne() const = 0;
  virtual String TexteTitreAccesExterieur() const = 0;

  // The subclass's own controls: its top fields (from ATop, answering their bottom), the rows it
  // adds under each network mode, its external-access fields.
  // AParent: a panel of the frame's width, whose height each answers (from the top of the panel).
  virtual int CreerChampsHaut(TPanel& AParent) { return 0; }
  virtual void CreerChampsUneCarte(TPanel& APanel, int ATop) {}
  virtual void CreerChampsPlusieursCartes(TPanel& APanel, int ATop) {}
  virtual int CreerChampsAccesExterieur(TPanel& AParent, int ATop) = 0;
  // Rows added to each network mode's panel.
  virtual int LignesSupplementaires() const { return 0; }
  // The subclass's fields filled and enabled from the record (after the base's).
  virtual void AfficherChamps(const TypeParametresPublication& APublication) = 0;
  // The mode's own fields after a switch of network mode (AUneCarte: the mode now checked).
  virtual void BasculerChampsMode(bool AUneCarte, const TypeParametresPublication& APublication) {}
  // After a change of the listen address, port or local addresses.
  virtual void ApresChangementEcoute() {}

  // The height of a row of fields.
  static constexpr int KHauteurLigne = 24;
  // Helpers for the subclasses.
  TLabel* AjouterLabel(TWinControl& AParent, int ALeft, int ATop, int AWidth = 90);
  TChampClique* AjouterChamp(TWinControl& AParent, int ALeft, int ATop, int AWidth);
  // An in-place text entry over AChamp (at most 100 characters); false when cancelled.
  bool SaisirTexte(TChampClique& AChamp, String& ATexte, bool AVideAnnule = true);
  // Whether the connected administrator administers that data server.
  bool EstAdministrateurDe(Cardinal ANumeroServeurDonnees);
  // The record as the base holds it now (blank when it no longer exists).
  TypeParametresPublication Publication();
  bool Lance() const { return FEtat == ES_Lance || FEtat == ES_EnService; }
  bool EnService() const { return FEtat == ES_EnService; }
  // The field enabled in its mode and read-only as said.
  static void Activer(TChampClique& AChamp, bool AActif, bool ALectureSeule);
  // The listen port shown in both modes' fields as the record holds it.
  void AfficherPortEcoute(const TypeParametresPublication& APublication);
  void Disposer();

 private:
  void CreerControles();
  void CreerPanelUneCarte();
  void CreerPanelPlusieursCartes();
  void AfficherValeurs(const TypeParametresPublication& APublication, const String& ANomHote);
  void RemplirCombo(const TypeParametresPublication& APublication);
  void SaisirAdresseUneCarte();
  void SaisirPortEcoute(TChampClique& AChamp);
  void SaisirNomMachine(TChampClique& AChamp);
  void ActualiserListe();

  Cardinal FNumero = 0;
  Cardinal FNumeroPrecedent = 0;
  TypeEtatServeur FEtat = ES_Arrete;
  bool FEditable = false;
  bool FUneCarte = true;
  Ref<TContenuAffAdresseIP> FContenuAdresses;
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  std::unique_ptr<TListeSelec> FListe;
};
