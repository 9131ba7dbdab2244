#pragma once
// The borderless window of the program. TKvCustomFormArrondie draws its own frame (a border of
// LargeurBordure pixels along its window region, in the outline's colour), puts its title band
// in its non-client area above the client area (window coordinates (4, 4), as wide as the form
// less 8), and makes the band work: a press on a visible band button goes to the band (hit code
// HTBORDER, 18), a press elsewhere on the band moves the window (HTOBJECT, 19), moves over the
// band give its buttons enter, leave and hints. With Resizeable, 8-pixel zones along the edges
// and the bottom-right grip resize it. Escape closes it (unless the stored form gives its own
// key-down handler); when shown, a form larger than its monitor's work area is scaled down.
// The band's height change moves the form's height by the same amount; AvecTitre False hides the
// band and keeps the client height.
//
// Built by CreerForme<T>: the empty form, InitialiserFormeArrondie (the defaults, the band),
// then the stored form of the class (required: "Ressource %s non trouvée"), then the resize
// handling. TKvSkinFormArrondie adds a skin (ISkinnable): its colour is the skin's lightest shade,
// its border the darkest, and its band (a TKvSkinPanelTitreDlg) shows whether it is active.
//
// MessageRepeindreBandeau() is the form's private message asking to repaint the band and show the
// maximise or restore button by the window state; every band setter posts it. Main thread only.
#include <memory>
#include <optional>

#include "platform/vcl/descriptions/Forme.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

// The registered message of the rounded forms' band repaint.
unsigned MessageRepeindreBandeau();

class TKvCustomFormArrondie : public TForm, public IArrondissable {
  INTERFACES_COMPOSANT(TKvCustomFormArrondie, IArrondissable)
  FORWARD_ARRONDISSABLE(FArrondi)

 public:
  explicit TKvCustomFormArrondie(TWinControl* AParent = nullptr);
  ~TKvCustomFormArrondie() override;

  void InitialiserForme() override { InitialiserFormeArrondie(); }
  void Loaded() override;

  TKvCustomPanelTitre* BarreDeTitre() const { return FBarre.get(); }
  TKvCustomArrondi& Arrondi() const { return *FArrondi; }
  bool AvecTitre() const { return FAvecTitre; }
  void SetAvecTitre(bool AValeur);
  bool Resizeable = false;
  const std::u16string& IdentifiantAide() const { return FIdentifiantAide; }
  void SetIdentifiantAide(const std::u16string& AValeur);
  // At least LargeurBordure + round(RayonCourbure × 0.3).
  void SetBorderWidth(int AValeur) override;
  // AutoSize: the client fits the visible children, the band left out (it lives in the frame);
  // the frame, and the band with AvecTitre, come on top. Fitted when set, after loading, when
  // shown and on AjusterTaille (after the children moved).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  void AjusterTaille();
  // The window size that holds the visible children (the band left out); False without any.
  bool CanAutoSize(int& ALargeur, int& AHauteur) const;
  // The band's rectangle in client coordinates, and the size grip's.
  const TRect& RectBarre() const { return FRectBarre; }
  const TRect& RectGrip() const { return FRectGrip; }

  TNotifyEvent OnBoutonAideTitreClick, OnBoutonMaximiserTitreClick, OnBoutonFermerTitreClick, OnBoutonConfigutationTitreClick;

  virtual TKvFlatBoutonImage* AjouterBoutonPersoTitre(int APosition, const std::u16string& ANom);
  virtual void SupprimerBoutonPersoTitre(const std::u16string& ANom);
  void Invalidate() override;
  void WndProc(TMessage& AMessage) override;

  // The band's actions.
  void ActionAide();
  void ActionFermer();
  void ActionMaximiser();
  void ActionConfiguration();

 protected:
  virtual void InitialiserFormeArrondie();
  // The band: a TKvPanelTitre here (Arial 9 bold white on 0x737373).
  virtual std::unique_ptr<TKvCustomPanelTitre> CreerBarreDeTitre();
  void Resize() override;
  void PaintNC(TCanvas& ACanvas) override;
  void DoShow() override;
  void PosterRepeindre() { PostMessage(MessageRepeindreBandeau()); }

 private:
  LRESULT HitTest(TPoint AEcran, LRESULT ACode) const;
  TPoint PointBarre(LPARAM AEcran) const;
  void HauteurBarreChange(int AAncienne, int ANouvelle);
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
  std::unique_ptr<TKvCustomPanelTitre> FBarre;
  TRect FRectBarre;
  TRect FRectGrip;
  bool FAvecTitre = true;
  std::u16string FIdentifiantAide;
  bool FDansResize = false;
  bool FAutoSize = false;
  int FLargeurBarreDefilement = 17;
  int FHauteurBarreDefilement = 17;
  // The bounds before the band's maximise button, given back by its restore button.
  std::optional<TRect> FBornesAvantMaximiser;
};

class TKvSkinFormArrondie : public TKvCustomFormArrondie, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinFormArrondie, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  explicit TKvSkinFormArrondie(TWinControl* AParent = nullptr);
  ~TKvSkinFormArrondie() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  TKvCustomSkinnable* KvSkinInformations() const { return FKvSkinInformations.get(); }
  TKvSkinPanelTitreDlg* Barre() const;

  // The band's caption (and the window's title).
  void SetCaption(const std::u16string& AValeur);
  void SetAide(bool AValeur) { SetBoutonBarre(TBoutonTitre::Aide, AValeur); }
  void SetConfiguration(bool AValeur) { SetBoutonBarre(TBoutonTitre::Configuration, AValeur); }
  void SetMaximiser(bool AValeur) { SetBoutonBarre(TBoutonTitre::Maximiser, AValeur); }
  void SetFermer(bool AValeur) { SetBoutonBarre(TBoutonTitre::Fermer, AValeur); }
  void SetImage(const TBitmap& AImage);
  bool DblClickTitreMaximiser() const;
  void SetDblClickTitreMaximiser(bool AValeur);
  // Called with the skin once the form has taken its colours from it.
  TEventInitSkinData OnPostInitSkinData;

  void WndProc(TMessage& AMessage) override;

 protected:
  void InitialiserFormeArrondie() override;
  std::unique_ptr<TKvCustomPanelTitre> CreerBarreDeTitre() override;
  virtual void SurInitialiseSkinData(TKvbsSkinData* ASkinData);

 private:
  void SetBoutonBarre(TBoutonTitre ABouton, bool AValeur);
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};
