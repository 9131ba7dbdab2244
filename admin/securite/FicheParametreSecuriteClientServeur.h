#pragma once
// TFicheParametreSecuriteClientServeur: the screen "Gérer la connexion par adresse" of the tab
// "Sécurité": the security level (a slider from 1 to 4 with its descriptions), the privileged
// ranges, the controlled ranges (by interdiction or by authorisation) and the filtering of the
// applications by address with its rules. It reads the settings text of the connection security
// (IAdminParametresSecuriteClientServeur) once, at its creation; from then on every change builds
// the whole text again from its controls and hands it over at once (no validation button). While
// the controller is active it is read only.
//
// A range is entered in the creation row of its list: "De", then "A" (starting from "De"); an
// address that does not read drops the range ("Adresse invalide"), and so does an "A" below its
// "De" (compared as IPv4 numbers). A radio button or rule box changed with the keyboard applies
// nothing by itself: the next applied change carries its state. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "admin/securite/PlagesParametresSecurite.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"

class TKvSkinCheckBox;
class TKvSkinCheckBoxGroupBox;
class TKvSkinGroupBox;
class TKvSkinListe;
class TKvSkinPanelTitre;
class TKvSkinPuceTitre;
class TKvSkinRadioButton;
class TKvbsSkinSlider;
class TLabel;
class TPanel;
class TQuilloStringList;

class TFicheParametreSecuriteClientServeur : public TKvSkinFrame, public SupAffichageSV::IActualisable {
  INTERFACES_COMPOSANT(TFicheParametreSecuriteClientServeur, ISkinnable, SupAffichageSV::IActualisable)

 public:
  using TXiEnregistrementParametreSecuriteClientServeur = ::TXiEnregistrementParametreSecuriteClientServeur;
  static constexpr char16_t NomClasse[] = u"TFicheParametreSecuriteClientServeur";

  explicit TFicheParametreSecuriteClientServeur(TWinControl* AParent = nullptr);
  ~TFicheParametreSecuriteClientServeur() override;

  // The enabling by the controller's state (IServeur, looked up at each call; none: inactive).
  void Actualiser() override;

  // The text the controls give now.
  String TexteParametres();
  // The change notification: builds the text and gives it to the connection security; a refusal
  // is shown ("Modification impossible !").
  void SurModificationParametreSecuriteClientServeur();
  // The handlers of the controls, as the mouse runs them.
  void ChangerLeNiveauDeSecurite();
  void GroupBoxAdresseServeurCBClick();
  void SurModificationCheckBox();
  // The kind of the ranges a list shows (0 for a control that is none of the five lists).
  Cardinal TypeListe(const TKvSkinListe* AListe) const;
  // The range shown on data row ALigne (from 1) of a list; 0 when none.
  Cardinal PlageDeLigne(TKvSkinListe* AListe, int ALigne);

  TXiEnregistrementParametreSecuriteClientServeur& Table() { return *FTable; }
  const String& AdressePendante() const { return FAdressePendante; }
  // Whether the text could be read (a text that does not read leaves the screen without effect).
  bool TexteLu() const { return FTexteLu; }

  TPanel* QuilloPanelConteneur = nullptr;
  TKvSkinPanelTitre* QuilloPanelTitre = nullptr;
  TKvSkinGroupBox* GroupBoxPrivilegiees = nullptr;
  TKvSkinListe* QuilloStringListAdressesPrivilegieesClient = nullptr;
  TKvSkinGroupBox* GroupBoxAddressesControlees = nullptr;
  TKvSkinRadioButton* RadioButtonadresseinterdiction = nullptr;
  TKvSkinRadioButton* RadioButtonadresseautorisation = nullptr;
  TKvSkinListe* QuilloStringListAdresseInterditeCLient = nullptr;
  TKvSkinCheckBoxGroupBox* GroupBoxAdresseServeur = nullptr;
  TKvSkinPuceTitre* LabelAutoriserserveur = nullptr;
  TKvSkinListe* QuilloStringListSaisissezIPPosteServeur = nullptr;
  TKvSkinPuceTitre* Labelinterdirecesadressespour = nullptr;
  TKvSkinCheckBox* CheckBoxsolvaraNetPourServeurClient = nullptr;
  TKvSkinCheckBox* CheckBoxsolvaraNetPourServeurServeurhttp = nullptr;
  TKvSkinCheckBox* CheckBoxsolvaraNetPourServeurInterdireServiceweb = nullptr;
  TKvSkinCheckBoxGroupBox* GroupBoxadressesolvaranet = nullptr;
  TKvSkinPuceTitre* Labelautorisersolvaranet = nullptr;
  TKvSkinPuceTitre* Labelautoriserserviceweb = nullptr;
  TKvSkinListe* QuilloStringListSaisissezIPPosteNet = nullptr;
  TKvSkinListe* QuilloStringListSaisissezIPPosteServiceweb = nullptr;
  TKvSkinCheckBox* CheckBoxsolvaraNetInterdireClient = nullptr;
  TKvSkinCheckBox* CheckBoxServicewebInterdireClient = nullptr;
  TKvSkinGroupBox* GroupBoxNiveauSecurite = nullptr;
  TKvbsSkinSlider* TrackBarNiveauSecurite = nullptr;
  TLabel* QuilloPanelTexteNiveauDesactive = nullptr;
  TLabel* QuilloPanelTexteNiveauFaible = nullptr;
  TLabel* QuilloPanelTexteNiveauMoyen = nullptr;
  TLabel* QuilloPanelTexteNiveauEleve = nullptr;
  TLabel* LabelTitreTexteNiveauSecurite = nullptr;
  TLabel* LabelProtectionDesIdentifiants = nullptr;
  TLabel* LabeljournalisationSaturation = nullptr;
  TLabel* LabelLimitationDuNombreDeTentative = nullptr;

 protected:
  void InitialiserFrame() override;

 private:
  struct TListeAdresses {
    TKvSkinListe* Liste;
    Cardinal Type;
  };
  void CreerControles();
  TKvSkinListe* CreerListe(TWinControl* AParent, Cardinal AType);
  TKvSkinCheckBox* CreerRegle(TWinControl* AParent, const String& ACaption);
  void QuilloPanelConteneurResize();
  void ChargerTexte(const String& ATexte);
  TypeReglagesParametresSecurite Reglages() const;
  // The rule boxes in the order of KReglesApplications.
  TKvSkinCheckBox* Regle(int AIndice) const;
  bool FiltreCoche() const;
  void ActiverSelonFiltre();
  void ActualiserListes();
  void AfficherNiveau(Integer ANiveau);
  void DessinerTitre(TQuilloStringList* AListe, int ACol, int ARow, TRect ARect);
  void DessinerCreation(TKvSkinListe* AListe, int ACol, TRect ARect);
  void DessinerPlage(TKvSkinListe* AListe, int ACol, int ARow, TRect ARect);
  void EditerAdresse(TKvSkinListe* AListe, int ACol, int ARow, bool& AContinuer);
  void SupprimerPlage(TKvSkinListe* AListe);

  std::unique_ptr<TXiEnregistrementParametreSecuriteClientServeur> FTable;
  TListeAdresses FListes[5] = {};
  String FAdressePendante;
  // Set while a creation row added a range: the lists are rebuilt and the text applied once its
  // entry is over.
  bool FPlageAjoutee = false;
  bool FTexteLu = false;
  // The settings text as last read or handed over: what a change is described against.
  String FTexteApplique;
  std::function<void()> FNotification;
};

// The frame made as the main window's views make it.
std::unique_ptr<TWinControl> CreerFicheParametreSecuriteClientServeur(TWinControl* AOwner);
