/*
 * Gives a form a rounded outline and a title band of its own. The band is a child control lying
 * outside the client area: WM_NCCALCSIZE reserves its height, Resize places it and keeps its
 * rectangle in client coordinates, HitTest turns points over it into hit codes, and WndProc passes
 * the mouse messages on to it in band coordinates. The band is redrawn through a registered
 * message. The derived form takes its colours from the skin, offers its properties to form
 * descriptions and makes the band follow the activation of the window.
 */
#include "ui/controls/fenetres/FormArrondie.h"

#include <cmath>
#include <cstdlib>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "ui/controls/fenetres/Pimbolt.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

constexpr TColor KGrisFonce = 0x737373, KGrisClair = 0xF5F5F5;
constexpr int KMargeBarre = 4, KZoneBord = 8;

// Forms are found by name (case ignored) while the module is loaded.
struct TChercheurFormes {
  TChercheurFormes()
      : Numero(RegisterFindGlobalComponentProc([](const std::u16string& ANom) -> TWinControl* {
          // When several forms bear the name, the first in the list is answered.
          for (TCustomForm* forme : TCustomForm::Formes())
            if (AnsiCompareText(forme->Name, ANom) == 0) return forme;
          return nullptr;
        })) {}
  ~TChercheurFormes() { UnRegisterFindGlobalComponentProc(Numero); }
  int Numero;
};
const TChercheurFormes gChercheurFormes;

}  // namespace

unsigned MessageRepeindreBandeau() {
  // Its own number: WM_USER + 1 serves other purposes in other controls.
  static const unsigned numero = RegisterWindowMessage(u"SolvaraFormeArrondieRepeindreBandeau");
  return numero;
}

TKvCustomFormArrondie::TKvCustomFormArrondie(TWinControl* AParent)
    : TForm(AParent), FArrondi(std::make_unique<TKvCustomArrondi>(this)) {}

TKvCustomFormArrondie::~TKvCustomFormArrondie() {
  // Band and rounding were both built on this form, so they go while it is still whole, the band
  // first.
  FBarre.reset();
  FArrondi.reset();
}

// Kept out of the constructor because CreerBarreDeTitre is virtual: called from there, it would
// not reach the derived class's version. It must run before the band is used.
void TKvCustomFormArrondie::InitialiserFormeArrondie() {
  DefaultMonitor = TDefaultMonitor::dmMainForm;
  ArrondirFiche(*FArrondi, KGrisFonce);
  SetBounds(Left(), Top(), 424, 211);
  KeyPreviewActif = true;
  Position = TPosition::poScreenCenter;
  OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState) {
    if (AKey != VK_ESCAPE) return;
    // Zeroed so that the focused control does not handle the key as well. The close then takes the
    // same system command as the band's close button.
    AKey = 0;
    Perform(WM_SYSCOMMAND, SC_CLOSE);
  };

  FBarre = CreerBarreDeTitre();
  TKvCustomPanelTitre& barre = *FBarre;
  barre.Name = u"_BarreDeTitre";
  barre.HorsDescription = true;
  barre.PlacerHorsClient();
  barre.SetBouton(TBoutonTitre::Aide, false);
  barre.OnAideClick = [this](TWinControl*) { ActionAide(); };
  barre.SetBouton(TBoutonTitre::Fermer, true);
  barre.OnFermerClick = [this](TWinControl*) { ActionFermer(); };
  barre.SetBouton(TBoutonTitre::Maximiser, false);
  barre.OnMaximiserClick = [this](TWinControl*) { ActionMaximiser(); };
  barre.SetBouton(TBoutonTitre::Configuration, false);
  barre.OnConfigurationClick = [this](TWinControl*) { ActionConfiguration(); };
  barre.SetParentColor(false);
  barre.SetImage(TBitmap());
  barre.SetVertAutoSize(true);
  barre.SetVerticalAlignment(TVerticalAlignment::taVerticalCenter);
  barre.SetBouton(TBoutonTitre::BasculeCours, false);
  // Attached after the automatic height is switched on, so a height change made by that call does
  // not resize the form.
  barre.SurHauteurChange = [this](TWinControl*, int AAncienne, int ANouvelle) { HauteurBarreChange(AAncienne, ANouvelle); };
  barre.Arrondi().SetParentRayonCourbure(false);
  barre.Arrondi().SetParentCoinsArrondis(false);

  FIdentifiantAide.clear();
  FAvecTitre = true;
  Resizeable = false;
  SetColor(KGrisClair);
  SetBorderWidth(4);
  Resize();
}

std::unique_ptr<TKvCustomPanelTitre> TKvCustomFormArrondie::CreerBarreDeTitre() {
  auto barre = std::make_unique<TKvPanelTitre>(this);
  TFont police = barre->Font;
  police.Size = 9;
  police.Style = fsBold;
  police.Color = clWhite;
  barre->SetFont(police);
  barre->SetColor(KGrisFonce);
  return barre;
}

void TKvCustomFormArrondie::Loaded() {
  TForm::Loaded();
  // AjusterTaille does nothing while the form is loading, and HauteurBarreChange skips its Resize;
  // both are made up for here.
  AjusterTaille();
  Resize();
}

void TKvCustomFormArrondie::SetBorderWidth(int AValeur) {
  // Keeps the content clear of the rounded corners. With an outline of 3 and a radius of 20 the
  // least width is 3 + 6 = 9: asking for 4 gives 9, asking for 12 gives 12.
  if (FArrondi) AValeur = std::max(int(FArrondi->GetLargeurBordure()) + int(std::lround(FArrondi->GetRayonCourbure() * 0.3)), AValeur);
  TForm::SetBorderWidth(AValeur);
}

void TKvCustomFormArrondie::SetAvecTitre(bool AValeur) {
  if (AValeur == FAvecTitre) return;
  // Read before the flag changes, since WM_NCCALCSIZE takes the band's height off the client area
  // according to it. Setting it again at the end makes the window grow or shrink, not the content.
  const int hauteurClient = ClientHeight();
  FAvecTitre = AValeur;
  if (FBarre) FBarre->SetVisible(AValeur);
  // The band laid out again first (its height may move the form's), then the client height.
  Resize();
  InvalidateNC();
  SetClientHeight(hauteurClient);
  Invalidate();
}

void TKvCustomFormArrondie::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  AjusterTaille();
}

bool TKvCustomFormArrondie::CanAutoSize(int& ALargeur, int& AHauteur) const {
  int droite = 0, bas = 0;
  bool enfant = false;
  for (int i = 0; i < ControlCount(); ++i) {
    const TWinControl* controle = Controls(i);
    if (controle == FBarre.get() || !controle->Visible()) continue;
    enfant = true;
    droite = std::max(droite, controle->Left() + controle->Width());
    bas = std::max(bas, controle->Top() + controle->Height());
  }
  // With no visible child besides the band there is nothing to fit; the outputs stay untouched and
  // the form keeps its size.
  if (!enfant) return false;
  // The frame (and the band above the client, with AvecTitre) as they are now.
  const TRect client = ClientRect();
  // For a form 424 wide with a client width of 416, the frame takes 8; a rightmost child ending at
  // 300 gives 308.
  ALargeur = droite + Width() - client.Width();
  AHauteur = bas + Height() - client.Height();
  return true;
}

void TKvCustomFormArrondie::AjusterTaille() {
  int largeur = 0, hauteur = 0;
  if (FAutoSize && !EnChargement && CanAutoSize(largeur, hauteur)) SetBounds(Left(), Top(), largeur, hauteur);
}

void TKvCustomFormArrondie::SetIdentifiantAide(const std::u16string& AValeur) {
  FIdentifiantAide = AValeur;
  if (EnChargement || !FBarre) return;
  std::u16string titre;
  Ref<IPimbolt> service;
  // Without an identifier or the service, titre stays empty and so clears the former hint.
  if (!AValeur.empty() && TSingletonDictionnaireExtensions::TryGetParTypeInfo(service)) service->LireTitreTexteAideW(AValeur, titre);
  FBarre->SetHintBoutonAide(titre);
}

TKvFlatBoutonImage* TKvCustomFormArrondie::AjouterBoutonPersoTitre(int APosition, const std::u16string& ANom) {
  TKvFlatBoutonImage* bouton = FBarre->AjouterBoutonPerso(APosition, ANom);
  PosterRepeindre();
  return bouton;
}

void TKvCustomFormArrondie::SupprimerBoutonPersoTitre(const std::u16string& ANom) {
  FBarre->SupprimerBoutonPerso(ANom);
  PosterRepeindre();
}

void TKvCustomFormArrondie::Invalidate() {
  // The band and the outline lie in the frame, which repainting the client area alone would leave
  // stale.
  InvalidateNC();
  TForm::Invalidate();
}

void TKvCustomFormArrondie::HauteurBarreChange(int AAncienne, int ANouvelle) {
  // A hidden band (AvecTitre False) is laid out at width 0: its height is not the form's.
  if (!FAvecTitre) return;
  FArrondi->SetMAJRegion(true);
  // The form takes up the difference so that the client height holds: a band going from 24 to 30
  // turns a form of 211 into one of 217.
  SetBounds(Left(), Top(), Width(), Height() + ANouvelle - AAncienne);
  if (!EnChargement) Resize();
}

void TKvCustomFormArrondie::Resize() {
  // Laying out the band may change its height, which comes back here through HauteurBarreChange.
  // The inner call returns at once, and the outer one reads the new height after Disposer.
  if (FDansResize || !FArrondi) return;
  FDansResize = true;
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FDansResize};
  FArrondi->SetMAJRegion(true);
  const TRect client = ClientRect();
  const int largeur = client.Width() + 2 * BorderWidth(), hauteur = client.Height() + 2 * BorderWidth();
  FRectGrip = Rect(largeur - FLargeurBarreDefilement, hauteur - FHauteurBarreDefilement, largeur, hauteur);
  if (FBarre) {
    if (FAvecTitre) {
      // The band lives in the frame, at window coordinates; its place in client coordinates is
      // kept for the hit test.
      FBarre->SetBounds(KMargeBarre, KMargeBarre, Width() - 2 * KMargeBarre, FBarre->Height());
      FBarre->Disposer();
      const int h = FBarre->Height();
      // Window position less the client origin, which lies BorderWidth from the left and
      // BorderWidth + h + 4 from the top. With a border of 6, a band 24 high and a form 400 wide,
      // this gives left -2, top -30, right 390, bottom -6.
      FRectBarre = Rect(KMargeBarre - BorderWidth(), -h - BorderWidth(), FBarre->Width() - BorderWidth() + KMargeBarre, -BorderWidth());
      PosterRepeindre();
    } else {
      // Width 0 and an empty rectangle: a hidden band can be neither seen nor hit.
      FBarre->SetBounds(0, 0, 0, FBarre->Height());
      FRectBarre = TRect();
    }
  }
  InvalidateNC();
  TForm::Resize();
}

void TKvCustomFormArrondie::PaintNC(TCanvas& ACanvas) {
  TForm::PaintNC(ACanvas);
  // Drawn into the frame's paint under way: drawing through the window device context would
  // ask for one more paint, and so on.
  FArrondi->AppliquerArrondis(true, ACanvas, FRegion, Rect(0, 0, Width(), Height()), true);
}

void TKvCustomFormArrondie::DoShow() {
  TForm::DoShow();
  AjusterTaille();
  int moniteur = MoniteurCible();
  // Without a target monitor, the one the window lies on serves; with neither, the form is shown
  // at its own size.
  if (moniteur < 0) moniteur = MonitorFromWindow(*this);
  if (moniteur < 0 || Width() <= 0 || Height() <= 0) return;
  const TRect travail = Moniteurs().Monitors(moniteur).WorkareaRect;
  // Whole percentages, rounded down so that the scaled form fits. A form of 1600 × 800 in a work
  // area of 1366 × 728 gives 85 and 91, so it is scaled to 85 %. A form that already fits is never
  // enlarged.
  const int a = std::min(travail.Width() * 100 / Width(), travail.Height() * 100 / Height());
  if (a < 100) ScaleBy(a, 100);
}

LRESULT TKvCustomFormArrondie::HitTest(TPoint AEcran, LRESULT ACode) const {
  const TPoint p = ScreenToClient(AEcran);
  LRESULT code = ACode;
  if (FAvecTitre && FBarre && FRectBarre.Contient(p)) {
    TWinControl* enfant = FBarre->ControleAPosition(p.X - FRectBarre.Left, p.Y - FRectBarre.Top);
    // The two codes are a private convention with WndProc: HTBORDER stands for a visible picture
    // button of the band, HTOBJECT for the rest of it, by which the window is dragged.
    code = dynamic_cast<TKvFlatBoutonImage*>(enfant) != nullptr && enfant->Visible() ? HTBORDER : HTOBJECT;
  }
  // Tested after the band, so the sizing edges win over it: the top of the band resizes the form
  // instead of moving it. Among the edges the first match counts, the grip before the sides.
  if (Resizeable) {
    const bool barreVisible = FBarre && FBarre->Visible() && FAvecTitre;
    // Offsets from client to window height. With a band of 24 and a form 300 high, h is 28 and h2
    // is 32: the bottom edge answers for y from 265 to 279, the top edge for y from -39 to -25.
    const int h = barreVisible ? FBarre->Height() + 4 : 0, h2 = barreVisible ? FBarre->Height() + 8 : 0;
    const int W = Width(), H = Height();
    if (FRectGrip.Contient(p)) code = HTBOTTOMRIGHT;
    else if (std::abs(p.Y + h - H) < KZoneBord) code = HTBOTTOM;
    else if (std::abs(p.X - W) < KZoneBord) code = HTRIGHT;
    else if (std::abs(p.Y + h2) < KZoneBord) code = HTTOP;
    else if (std::abs(p.X) < KZoneBord) code = HTLEFT;
  }
  return code;
}

TPoint TKvCustomFormArrondie::PointBarre(LPARAM AEcran) const {
  // The coordinates are read as signed values, since a monitor left of or above the main one gives
  // negative positions. With the band's rectangle at (-2, -30), the client point (10, -20) becomes
  // (12, 10).
  const TPoint p = ScreenToClient({GET_X_LPARAM(AEcran), GET_Y_LPARAM(AEcran)});
  return {p.X - FRectBarre.Left, p.Y - FRectBarre.Top};
}

void TKvCustomFormArrondie::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == MessageRepeindreBandeau()) {
    if (FAvecTitre && FBarre) {
      FBarre->Invalidate();
      FBarre->AfficherBoutonMaximiser(WindowState() == TWindowState::wsNormal);
    }
    return;
  }
  switch (AMessage.Msg) {
    case WM_NCCALCSIZE:
      TForm::WndProc(AMessage);
      // The base class computes its client rectangle first, then the top is lowered by the band
      // and its margin: 28 for a band of 24. LParam points to a rectangle in both forms of this
      // message, as the larger structure begins with one.
      if (FAvecTitre && FBarre) reinterpret_cast<TRect*>(AMessage.LParam)->Top += FBarre->Height() + KMargeBarre;
      return;
    case WM_NCHITTEST:
      TForm::WndProc(AMessage);
      AMessage.Result = HitTest({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)}, AMessage.Result);
      return;
    case WM_NCLBUTTONDOWN:
      if (AMessage.WParam == WPARAM(HTBORDER) && FBarre) {
        const TPoint p = PointBarre(AMessage.LParam);
        // Posted as an ordinary client press, so the button reacts as if it lay in a client area.
        // The base class does not see this press.
        FBarre->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PosterRepeindre();
      } else if (AMessage.WParam == WPARAM(HTOBJECT)) {
        StartSystemMove();
      } else {
        TForm::WndProc(AMessage);
      }
      return;
    case WM_NCLBUTTONUP:
      // A release is passed on over a button of the band; elsewhere it is dropped without reaching
      // the base class.
      if (AMessage.WParam == WPARAM(HTBORDER) && FAvecTitre && FBarre) {
        const TPoint p = PointBarre(AMessage.LParam);
        FBarre->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        PosterRepeindre();
      }
      return;
    case WM_NCLBUTTONDBLCLK:
      // Goes to the band, whose OnDblClick may maximise the form. A double click on one of its
      // buttons carries HTBORDER and takes the default path.
      if (AMessage.WParam == WPARAM(HTOBJECT) && FBarre) {
        const TPoint p = PointBarre(AMessage.LParam);
        FBarre->PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PosterRepeindre();
      } else {
        TForm::WndProc(AMessage);
      }
      return;
    case WM_NCMOUSEMOVE:
      if ((AMessage.WParam == WPARAM(HTBORDER) || AMessage.WParam == WPARAM(HTOBJECT)) && FBarre) {
        const TPoint p = PointBarre(AMessage.LParam);
        // Repainted at once, and just when GererSurvol answers true, not at each movement of the
        // mouse.
        if (FBarre->GererSurvol(p.X, p.Y)) Perform(MessageRepeindreBandeau());
      } else {
        TForm::WndProc(AMessage);
      }
      return;
    default:
      TForm::WndProc(AMessage);
      return;
  }
}

void TKvCustomFormArrondie::ActionAide() {
  Ref<IPimbolt> service;
  // The help text needs the help button, an identifier and the service together; if one is
  // missing, the form's own handler is called instead.
  if (FBarre && FBarre->Bouton(TBoutonTitre::Aide) && !FIdentifiantAide.empty() &&
      TSingletonDictionnaireExtensions::TryGetParTypeInfo(service))
    service->AfficherTexteAideW(FIdentifiantAide);
  else if (OnBoutonAideTitreClick)
    OnBoutonAideTitreClick(this);
  PosterRepeindre();
}

void TKvCustomFormArrondie::ActionFermer() {
  // The handler runs before the close and cannot prevent it. It must not free the form, which is
  // still used on the next line.
  if (OnBoutonFermerTitreClick) OnBoutonFermerTitreClick(this);
  Perform(WM_SYSCOMMAND, SC_CLOSE);
}

void TKvCustomFormArrondie::ActionMaximiser() {
  if (OnBoutonMaximiserTitreClick) OnBoutonMaximiserTitreClick(this);
  const TWindowState etat = WindowState();
  // The window takes the work area of its monitor itself: a window without frame is not resized
  // by every window manager, nor by none.
  if (etat == TWindowState::wsNormal) {
    // Saved before the state changes, while the bounds are still those of the normal window.
    FBornesAvantMaximiser = BoundsRect();
    SetWindowState(TWindowState::wsMaximized);
    const int moniteur = MonitorFromWindow(*this);
    if (moniteur >= 0) {
      const TRect zone = Moniteurs().Monitors(moniteur).WorkareaRect;
      SetBounds(zone.Left, zone.Top, zone.Width(), zone.Height());
    }
    if (FBarre) FBarre->AfficherBoutonMaximiser(false);
  } else {
    SetWindowState(TWindowState::wsNormal);
    // A form maximised by another route has no saved bounds and keeps those it has.
    if (etat == TWindowState::wsMaximized && FBornesAvantMaximiser) {
      const TRect b = *FBornesAvantMaximiser;
      SetBounds(b.Left, b.Top, b.Width(), b.Height());
    }
    FBornesAvantMaximiser.reset();
    if (FBarre) FBarre->AfficherBoutonMaximiser(etat == TWindowState::wsMaximized);
  }
}

void TKvCustomFormArrondie::ActionConfiguration() {
  if (OnBoutonConfigutationTitreClick) OnBoutonConfigutationTitreClick(this);
  PosterRepeindre();
}

// ---------------------------------------------------------------------------------------------
// TKvSkinFormArrondie

const TClasseDescriptible& TKvSkinFormArrondie::Classe() {
  // Built once, at the first call. Apart from Resizeable, the entries go through the setters, so a
  // value read from a description has the same effects as one set in code: a BorderWidth that is
  // too small is raised there too. A new property needs an entry here to be readable.
  static const TClasseDescriptible classe = [] {
    TClasseDescriptible c{u"TKvSkinFormArrondie", &TForm::Classe(), {}, {}};
    c.Proprietes = {
        Propriete<TKvSkinFormArrondie>(u"Caption", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetCaption(ValeurChaine(v)); }),
        Propriete<TKvSkinFormArrondie>(u"Aide", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetAide(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"Configuration",
                                       [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetConfiguration(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"Maximiser", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetMaximiser(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"Fermer", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetFermer(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"DblClickTitreMaximiser", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) {
          f.SetDblClickTitreMaximiser(ValeurBooleenne(v));
        }),
        Propriete<TKvSkinFormArrondie>(u"AvecTitre", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetAvecTitre(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"Resizeable", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.Resizeable = ValeurBooleenne(v); }),
        Propriete<TKvSkinFormArrondie>(u"AutoSize", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetAutoSize(ValeurBooleenne(v)); }),
        Propriete<TKvSkinFormArrondie>(u"BorderWidth", [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetBorderWidth(ValeurEntiere(v)); }),
        Propriete<TKvSkinFormArrondie>(u"IdentifiantAide",
                                       [](TKvSkinFormArrondie& f, const TValeurLue& v, auto&) { f.SetIdentifiantAide(ValeurChaine(v)); }),
    };
    return c;
  }();
  return classe;
}

TKvSkinFormArrondie::TKvSkinFormArrondie(TWinControl* AParent) : TKvCustomFormArrondie(AParent) {}

TKvSkinFormArrondie::~TKvSkinFormArrondie() { FKvSkinInformations.reset(); }

void TKvSkinFormArrondie::InitialiserFormeArrondie() {
  // Made, with its handler, before the base steps, which build the skinned band inside this form.
  FKvSkinInformations = std::make_unique<TKvCustomSkinnable>(this);
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
  TKvCustomFormArrondie::InitialiserFormeArrondie();
  SetConstraints({100, 100, 0, 0});
}

std::unique_ptr<TKvCustomPanelTitre> TKvSkinFormArrondie::CreerBarreDeTitre() {
  // Drops a handler set earlier: OnPostInitSkinData has to be assigned after
  // InitialiserFormeArrondie.
  OnPostInitSkinData = nullptr;
  return std::make_unique<TKvSkinPanelTitreDlg>(this);
}

// None while the band is not made yet, or when a derived class makes one of another type; WndProc
// relies on this.
TKvSkinPanelTitreDlg* TKvSkinFormArrondie::Barre() const { return dynamic_cast<TKvSkinPanelTitreDlg*>(BarreDeTitre()); }

void TKvSkinFormArrondie::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  const TJeuxCouleurs& jeu = ASkinData->SkinJeuxCouleurs();
  SetColor(jeu.CouleurLight);
  Arrondi().GetCouleurBordure()->SetCouleur(true, jeu.CouleurFoncee);
  // Called last, so the handler can replace the colours just set.
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}

void TKvSkinFormArrondie::SetCaption(const std::u16string& AValeur) {
  TKvCustomFormArrondie::SetCaption(AValeur);
  // The band draws its own copy of the caption, so both must be set.
  BarreDeTitre()->SetCaption(AValeur);
  PosterRepeindre();
}

void TKvSkinFormArrondie::SetBoutonBarre(TBoutonTitre ABouton, bool AValeur) {
  BarreDeTitre()->SetBouton(ABouton, AValeur);
  PosterRepeindre();
}

void TKvSkinFormArrondie::SetImage(const TBitmap& AImage) {
  BarreDeTitre()->SetImage(AImage);
  PosterRepeindre();
}

// Read from the handler itself: one attached to the band by other code also counts as true, and
// SetDblClickTitreMaximiser(false) removes it.
bool TKvSkinFormArrondie::DblClickTitreMaximiser() const { return bool(BarreDeTitre()->OnDblClick); }

void TKvSkinFormArrondie::SetDblClickTitreMaximiser(bool AValeur) {
  if (AValeur) BarreDeTitre()->OnDblClick = [this](TWinControl*) { ActionMaximiser(); };
  else BarreDeTitre()->OnDblClick = nullptr;
}

void TKvSkinFormArrondie::WndProc(TMessage& AMessage) {
  // The base class handles the message first; what follows merely observes it and leaves its
  // result unchanged.
  TKvCustomFormArrondie::WndProc(AMessage);
  TKvSkinPanelTitreDlg* barre = Barre();
  if (barre == nullptr) return;
  bool actif = barre->Active();
  // WM_NCACTIVATE tells the new state of this window. WM_ACTIVATEAPP concerns the whole
  // application, so on its return the band lights up just for the form that is the active one.
  if (AMessage.Msg == WM_NCACTIVATE) actif = AMessage.WParam == 1;
  else if (AMessage.Msg == WM_ACTIVATEAPP) actif = AMessage.WParam != 0 && TCustomForm::ActiveForm() == this;
  else return;
  if (actif != barre->Active()) {
    barre->SetActive(actif);
    barre->Invalidate();
  }
}
