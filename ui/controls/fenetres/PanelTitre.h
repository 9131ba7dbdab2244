#pragma once
// The title band: the coloured strip heading every rounded window and many screen sections. A
// caption that shortens itself with an ellipsis (TEllipsisLabel), an optional 18 × 18 picture at
// the left, and at the right the fixed buttons switched on (close, full screen, maximise/restore,
// configuration, help, pin, contact, photo, assistant, course toggle) then the named extra
// buttons, each an 18 × 18 flat picture button 26 pixels left of the previous one. The band lays
// itself out (Disposer) whenever its size, caption, font or buttons change and grows when the
// caption needs more room (SurHauteurChange); it shows its own delayed balloon hints for the
// children a host reports the mouse over (GererSurvol), and passes its Enabled state to its
// children (ITransmetteurActivable).
//
// Toggle groups: full screen 5, pin 1, contact 3, photo 2, assistant 4, course toggle 1; a toggle
// stays down until clicked again and releases the others of its group. The course toggle is down
// exactly when AfficherCoursSelection is False. The help button asks the help service IPimbolt,
// when published, for the help text IdentifiantAide, and otherwise fires OnAideClick.
//
// TKvSkinCustomPanelTitre takes its button pictures from its skin (the skin's named pictures);
// TKvSkinPanelTitre colours itself as a main or secondary band, TKvSkinPanelTitreDlg as an active
// or inactive dialog band. A band read from a stored description has no gradient. Main thread
// only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Timer.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/fenetres/KvHint.h"
#include "ui/controls/fenetres/TransmetteurActivation.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "ui/controls/skins/Skinnable.h"

// A label drawn with word breaks, the last word that does not fit replaced by an ellipsis.
class TEllipsisLabel : public TLabel {
 public:
  explicit TEllipsisLabel(TWinControl* AParent = nullptr);
  // The width of the whole caption on one line in the label's font.
  int LargeurUneLigne() const;
  // The text drawn in a rectangle of AWidth × AHeight: the caption, or its words that fit
  // followed by "…".
  std::u16string TexteAffiche(int AWidth, int AHeight) const;
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
};

enum class TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum class EnumTypeTitre { TT_Principal, TT_Secondaire };

// The fixed buttons, in their layout order from the right.
enum class TBoutonTitre { Fermer, PleinEcran, Maximiser, Configuration, Aide, Punaise, Contact, Photo, Assistant, BasculeCours };
constexpr int KNombreBoutonsTitre = 10;

using TChangementHauteurTitreEvent = std::function<void(TWinControl* ASender, int AAncienneHauteur, int ANouvelleHauteur)>;

class TKvCustomPanelTitre : public TKvCustomPanelArrondi, public ITransmetteurActivable {
  INTERFACES_COMPOSANT(TKvCustomPanelTitre, IArrondissable, ITransmetteurActivable)
  FORWARD_TRANSMETTEUR(FTransmetteur)

 public:
  explicit TKvCustomPanelTitre(TWinControl* AParent = nullptr);
  ~TKvCustomPanelTitre() override;

  const std::u16string& Caption() const;
  void SetCaption(const std::u16string& AValeur);
  TEllipsisLabel& Legende() const { return *FLegende; }
  // The picture at the left (empty: none); a PNG is laid on ImageTransparentColor.
  const TBitmap& Image() const { return FImage; }
  void SetImage(const TBitmap& AImage, bool APng = false);
  TColor ImageTransparentColor() const { return FImageTransparentColor; }
  void SetImageTransparentColor(TColor AValeur);
  TImage* ControleImage() const { return FControleImage.get(); }

  // A fixed button: on while it exists (the maximise pair: both).
  bool Bouton(TBoutonTitre ABouton) const;
  void SetBouton(TBoutonTitre ABouton, bool AValeur);
  TKvFlatBoutonImage* BoutonControle(TBoutonTitre ABouton) const { return FBoutons[size_t(ABouton)].get(); }
  TKvFlatBoutonImage* BoutonRestaurer() const { return FRestaurer.get(); }
  // The maximise button visible, else the restore button.
  void AfficherBoutonMaximiser(bool AVisible);
  bool BoutonConfigurationEnabled() const;
  void SetBoutonConfigurationEnabled(bool AValeur);

  bool AfficherCoursSelection() const { return FAfficherCoursSelection; }
  void SetAfficherCoursSelection(bool AValeur);
  const std::u16string& IdentifiantAide() const { return FIdentifiantAide; }
  // Outside loading, the help button's hint becomes the title the help service gives.
  void SetIdentifiantAide(const std::u16string& AValeur);
  const std::u16string& HintBoutonAide() const { return FHintBoutonAide; }
  void SetHintBoutonAide(const std::u16string& AValeur);
  bool VertAutoSize() const { return FVertAutoSize; }
  void SetVertAutoSize(bool AValeur);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  // The caption's alignment.
  void SetAlignmentLegende(TAlignment AValeur);
  bool Degrade = true;
  TColor CouleurDebutDegrade = 255;
  TColor CouleurFinDegrade = 0x8000;
  // For the owner's use.
  void* Information = nullptr;
  // Set by a window that made the band: it is not part of the window's stored form.
  bool HorsDescription = false;

  // Extra buttons, by name: inserted at APosition, or appended when it is negative or beyond the
  // end. The button has no picture nor click handler yet.
  TKvFlatBoutonImage* AjouterBoutonPerso(int APosition, const std::u16string& ANom);
  void SupprimerBoutonPerso(const std::u16string& ANom);
  int NombreBoutonsPerso() const { return int(FBoutonsPerso.size()); }
  TKvFlatBoutonImage* BoutonPerso(int AIndex) const { return FBoutonsPerso.at(size_t(AIndex)).second.get(); }

  // The visible, enabled child at that band point (none).
  TWinControl* ControleAPosition(int X, int Y) const;
  // The mouse at that band point, for a host that forwards its moves: leave and enter messages
  // to the children, delayed hints; true when a flat button was left or entered (the host then
  // repaints the band).
  bool GererSurvol(int X, int Y);
  TWinControl* ControleSurvole() const { return FSurvole; }
  // The balloon of the hint showing, or none.
  TKvHintBulle* FenetreBulle() const { return FBulle.get(); }
  TTimer& MinuterieAffichage() { return FMinuterieAffichage; }
  TTimer& MinuterieMasquage() { return FMinuterieMasquage; }

  TNotifyEvent OnFermerClick, OnPleinEcranClick, OnMaximiserClick, OnConfigurationClick, OnAideClick, OnPunaiseClick,
      OnContactClick, OnPhotoClick, OnAssistantClick, OnBasculeCoursClick;
  TChangementHauteurTitreEvent SurHauteurChange;

  // The layout.
  virtual void Disposer();
  void WndProc(TMessage& AMessage) override;
  void Loaded() override;

  // The resource or skin name of a fixed button's picture (none for the course toggle; the
  // maximise pair is read from PNG resources).
  static const char16_t* NomImage(TBoutonTitre ABouton);

 protected:
  // Gives the fixed button its picture (from the resources here).
  virtual void ChargerImageBouton(TBoutonTitre ABouton);
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;
  void PeindreFond(TCanvas& ACanvas);
  bool EnDestruction = false;

 private:
  void CreerBouton(TBoutonTitre ABouton);
  void CliqueBouton(TBoutonTitre ABouton);
  void AfficherBulle();
  void LibererBulle();
  void OublierSurvole(TWinControl* AControle);
  std::unique_ptr<TEllipsisLabel> FLegende;
  TBitmap FImage;
  TColor FImageTransparentColor = clFuchsia;
  std::unique_ptr<TImage> FControleImage;
  std::array<std::unique_ptr<TKvFlatBoutonImage>, KNombreBoutonsTitre> FBoutons;
  std::unique_ptr<TKvFlatBoutonImage> FRestaurer;
  std::vector<std::pair<std::u16string, std::unique_ptr<TKvFlatBoutonImage>>> FBoutonsPerso;
  std::unique_ptr<TKvTransmetteurActivation> FTransmetteur;
  TTimer FMinuterieAffichage;
  TTimer FMinuterieMasquage;
  std::unique_ptr<TKvHintBulle> FBulle;
  TWinControl* FSurvole = nullptr;
  TPoint FPointSurvol;
  bool FAfficherCoursSelection = true;
  std::u16string FIdentifiantAide;
  std::u16string FHintBoutonAide;
  bool FVertAutoSize = true;
  TVerticalAlignment FVerticalAlignment = TVerticalAlignment::taAlignTop;
  bool FDisposition = false;
};

class TKvPanelTitre : public TKvCustomPanelTitre {
 public:
  using TKvCustomPanelTitre::TKvCustomPanelTitre;
};

class TKvSkinCustomPanelTitre : public TKvCustomPanelTitre, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinCustomPanelTitre, ISkinnable, IArrondissable, ITransmetteurActivable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  explicit TKvSkinCustomPanelTitre(TWinControl* AParent = nullptr);
  ~TKvSkinCustomPanelTitre() override;
  TKvCustomSkinnable* KvSkinInformations() const { return FKvSkinInformations.get(); }
  void WndProc(TMessage& AMessage) override;

 protected:
  // The skin handler: the pictures of help, close, configuration, full screen, contact, photo,
  // pin and assistant again, from the skin.
  virtual void InitialiserSkinData(TKvbsSkinData* ASkinData);
  // With a skin, the skin's picture of that name (the button unchanged when it has none).
  void ChargerImageBouton(TBoutonTitre ABouton) override;
  // Copies the name, size, colour and style of skin font ANumero into the band's font.
  void PrendrePolice(TKvbsSkinData* ASkinData, int ANumero, bool AAvecCouleur = true);
  // Runs the handler again when the band has a skin.
  void ReappliquerSkin();

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};

class TKvSkinPanelTitre : public TKvSkinCustomPanelTitre {
 public:
  using TKvSkinCustomPanelTitre::TKvSkinCustomPanelTitre;
  EnumTypeTitre TypeTitre() const { return FTypeTitre; }
  void SetTypeTitre(EnumTypeTitre AValeur);

 protected:
  void InitialiserSkinData(TKvbsSkinData* ASkinData) override;

 private:
  EnumTypeTitre FTypeTitre = EnumTypeTitre::TT_Principal;
};

class TKvSkinPanelTitreDlg : public TKvSkinCustomPanelTitre {
 public:
  explicit TKvSkinPanelTitreDlg(TWinControl* AParent = nullptr);
  bool Active() const { return FActive; }
  void SetActive(bool AValeur);

 protected:
  void InitialiserSkinData(TKvbsSkinData* ASkinData) override;

 private:
  bool FActive = true;
};
