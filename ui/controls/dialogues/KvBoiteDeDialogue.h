#pragma once
// The dialog boxes: a borderless rounded form with a coloured title band at the top, a content
// frame in a client panel, and at the bottom a right-aligned bar of standard buttons, one per value
// of TKvBDBouton, each with a fixed caption and modal result. ShowModal answers the modal result of
// the button that closed the dialog (BoutonClique, reset at each showing); Escape, the title band's
// close button and the windowing system's close (Alt+F4) all close it as BoutonEchappement. Build a
// dialog with CreerBoiteDeDialogue<T>(...) (construction, then Initialiser, which calls the
// virtual steps). The own client size (ClientWidthPropre, ClientHeightPropre) is the content's:
// without title band, button bar and client-panel border. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "ui/controls/skins/Skinnable.h"

enum TKvBDBouton : uint8_t {
  KvBAucun = 0,
  KvBYes,
  KvBYesToAll,
  KvBNo,
  KvBNoToAll,
  KvBCancel,
  KvBOK,
  KvBRetry,
  KvBVoirDonnees,
  KvBExtraireDonnees,
  KvBFermer,
  KvBCreer,
  KvBInterrompre,
  KvBExporter,
  KvBRappErr,
  KvBSuppression
};
constexpr int KNombreBDBoutons = 16;
// Bit n for value n.
using TKvBDBoutons = uint16_t;
constexpr TKvBDBoutons BD(TKvBDBouton ABouton) { return TKvBDBoutons(1u << ABouton); }
constexpr bool Contient(TKvBDBoutons ABoutons, TKvBDBouton ABouton) { return (ABoutons & BD(ABouton)) != 0; }

constexpr int mrNoToAll = 13, mrYesToAll = 14;
// The modal result of a button; mrNone outside 0 .. 15.
int BoutonVersModalResult(int ABouton);
// The caption of a button (empty for KvBAucun and outside the range).
std::u16string LegendeBouton(int ABouton);

// Makes the content frame of a dialog, parented to the client panel.
using TClasseCadre = std::function<std::unique_ptr<TKvCustomFrame>(TWinControl* AParent)>;
template <class T>
TClasseCadre ClasseCadre() {
  return [](TWinControl* AParent) -> std::unique_ptr<TKvCustomFrame> { return CreerKvFrame<T>(AParent); };
}

class TKvCustomBoiteDeDialogue : public TCustomForm, public ISkinnable, public IArrondissable {
  INTERFACES_COMPOSANT(TKvCustomBoiteDeDialogue, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FSkin)
  FORWARD_ARRONDISSABLE(FArrondi)
 public:
  TKvCustomBoiteDeDialogue();
  ~TKvCustomBoiteDeDialogue() override;

  // The steps of creation, in order (called once, right after construction).
  virtual void Initialiser(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                           const TBitmap* AImage, TKvbsSkinData* ASkinData);
  // Shows the dialog (modally here, whatever AModal).
  virtual int Afficher(bool AModal);
  // The modal loop; answers the modal result of BoutonClique.
  int ShowModal() override;

  TKvBDBoutons Boutons() const { return FBoutons; }
  // Frees the buttons and makes those of the set (value 0 ignored).
  void SetBoutons(TKvBDBoutons ABoutons);
  void SetOnBoutonClick(TKvBDBouton ATypeBouton, TNotifyEvent AOnBoutonClick);
  // The button of that value, or none.
  TKvbsSkinButton* Bouton(TKvBDBouton ATypeBouton) const { return FBoutonsControles[ATypeBouton].get(); }
  TPanel* BarreBoutons() const { return FBarre.get(); }
  // Focuses that button, or the bar when it does not exist.
  void DonnerFocusBouton(TKvBDBouton ATypeBouton);
  TKvBDBouton BoutonClique() const { return FBoutonClique; }
  // Cancel, else No to all, else No, else Close (even when absent).
  TKvBDBouton BoutonEchappement() const;

  void SetClassOfCadre(const TClasseCadre& AClass);
  TKvCustomFrame* Cadre() const { return FCadre.get(); }
  TKvCustomPanelTitre* PanelTitre() const { return FPanelTitre.get(); }
  TKvCustomPanelArrondi* PanelClient() const { return FPanelClient.get(); }
  TKvCustomArrondi& Arrondi() { return *FArrondi; }
  TKvCustomSkinnable& KvSkinInformations() { return *FSkin; }

  // A named picture button of the title band at APosition of its extra buttons, and its removal.
  TKvFlatBoutonImage* AjouterBoutonPersoTitre(int APosition, const std::u16string& ANom) {
    return FPanelTitre->AjouterBoutonPerso(APosition, ANom);
  }
  void SupprimerBoutonPersoTitre(const std::u16string& ANom) { FPanelTitre->SupprimerBoutonPerso(ANom); }

  const std::u16string& Titre() const;
  void SetTitre(const std::u16string& AValeur);
  void AppliquerCouleurEtContour(TColor AColor);
  void SetCouleurTitre(TColor AColor);
  bool Resizeable = false;
  const TRect& Poignee() const { return FPoignee; }

  // The content size.
  int ClientWidthPropre() const;
  int ClientHeightPropre() const;
  void SetClientWidthPropre(int AValeur);
  void SetClientHeightPropre(int AValeur);

  void DimensionnerBarreBoutons();
  void PlacerBoutons();
  void AjusterTailleAuCadre();

  TNotifyEvent OnBoutonAideTitreClick, OnBoutonFermerTitreClick, OnBoutonConfigutationTitreClick;

  void WndProc(TMessage& AMessage) override;
  void Invalidate() override;

  // The dialog holding AControl (walking up its parents), or none.
  static TKvCustomBoiteDeDialogue* ChercherBoiteDeDialogue(TWinControl* AControl);

 protected:
  virtual std::unique_ptr<TKvCustomPanelTitre> CreerPanelTitre();
  void Resize() override;
  void AdjustClientRect(TRect& ARect) const override;
  void PaintNC(TCanvas& ACanvas) override;
  // Closes with that button as the answer.
  void FermerAvec(TKvBDBouton ABouton);

 private:
  void CreerBoutons();
  void BoutonClick(TKvBDBouton ABouton, TWinControl* ASender);
  void TraiterTouche(TWinControl* ASender, uint16_t& AKey, TShiftState AShift);
  int HauteurTitreEtMarge() const;
  int BordPanelClient() const;

  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::unique_ptr<TKvCustomSkinnable> FSkin;
  std::unique_ptr<TKvCustomPanelTitre> FPanelTitre;
  std::unique_ptr<TKvCustomPanelArrondi> FPanelClient;
  std::unique_ptr<TKvCustomFrame> FCadre;
  std::unique_ptr<TPanel> FBarre;
  TKvBDBoutons FBoutons = 0;
  std::array<std::unique_ptr<TKvbsSkinButton>, KNombreBDBoutons> FBoutonsControles;
  std::array<int, KNombreBDBoutons> FLargeurs{};
  std::array<bool, KNombreBDBoutons> FActifs{};
  std::array<TNotifyEvent, KNombreBDBoutons> FClics;
  std::array<std::u16string, KNombreBDBoutons> FLegendes;
  TKvBDBouton FBoutonClique = KvBAucun;
  TRect FPoignee;
  std::optional<TRegion> FRegion;
  bool FReentrance = false;
  bool FInitialise = false;
};

// A dialog whose title band follows the active state of its window, coloured by its skin.
class TKvSkinBoiteDeDialogue : public TKvCustomBoiteDeDialogue {
 public:
  void Initialiser(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre, const TBitmap* AImage,
                   TKvbsSkinData* ASkinData) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  std::unique_ptr<TKvCustomPanelTitre> CreerPanelTitre() override;

 private:
  void SkinDataAppliquee(TKvbsSkinData* ASkinData);
};

template <class T>
std::unique_ptr<T> CreerBoiteDeDialogue(TKvBDBoutons ABoutons = 0, const std::u16string& ACaption = u"",
                                        const TClasseCadre& AClassOfCadre = nullptr, const TBitmap* AImage = nullptr,
                                        TKvbsSkinData* ASkinData = nullptr) {
  auto boite = std::make_unique<T>();
  boite->Initialiser(ABoutons, ACaption, AClassOfCadre, AImage, ASkinData);
  return boite;
}
