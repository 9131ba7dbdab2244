/*
 * Chooses the window class of each hint, then sizes, places and paints the shaped windows. For one
 * showing, the manager puts the class and a TKvHintData in the hint information; CalcHintRect
 * computes the radius, ActivateHintData takes what it needs from the data and marks the region as
 * due, and the first Paint applies it. Radius and tail position are kept in the window between
 * these calls, so the painting depends on the earlier steps.
 */
#include "ui/controls/fenetres/KvHint.h"

#include <algorithm>

#include "foundation/support/ThreadPrincipal.h"
#include "platform/vcl/controles/Moniteurs.h"

// The test comes before the move, because the moved value can no longer be tested. Setting a class
// again replaces its previous pair.
void TAssociationClasseHint::SetValeur(std::type_index AClasse, THintWindowClass AValeur) {
  if (AValeur) FValeurs[AClasse] = std::move(AValeur);
  else FValeurs.erase(AClasse);
}

THintWindowClass TAssociationClasseHint::GetValeur(std::type_index AClasse) const {
  const auto trouve = FValeurs.find(AClasse);
  return trouve != FValeurs.end() ? trouve->second : THintWindowClass();
}

// The key is the bare address, neither owned nor watched: a pair stays until an empty class is set
// for the same address.
void TAssociationObjetHint::SetValeur(const TWinControl* AObjet, THintWindowClass AValeur) {
  if (AValeur) FValeurs[AObjet] = std::move(AValeur);
  else FValeurs.erase(AObjet);
}

THintWindowClass TAssociationObjetHint::GetValeur(const TWinControl* AObjet) const {
  const auto trouve = FValeurs.find(AObjet);
  return trouve != FValeurs.end() ? trouve->second : THintWindowClass();
}

THintManager::THintManager() : DefautTypeHint(ClasseHint<THintWindow>()) {}

void THintManager::OnShowHint(std::u16string& AHintStr, bool&, THintInfo& AHintInfo) {
  if (AHintStr.empty()) return;
  THintWindowClass classe = FAssociationObjetHint.GetValeur(AHintInfo.HintControl);
  // typeid of a dereferenced null pointer throws, hence the test. On a real control it gives the
  // dynamic type, not TWinControl.
  if (!classe && AHintInfo.HintControl != nullptr) classe = FAssociationClasseHint.GetValeur(typeid(*AHintInfo.HintControl));
  AHintInfo.HintWindowClass = classe ? classe : DefautTypeHint;
  // The data points at the manager's own properties, so a change of SensibleClavier also acts on a
  // hint already shown, and the manager must outlive the windows using it.
  AHintInfo.HintData = std::make_unique<TKvHintData>(&FHintPropriete, AHintInfo.HintControl);
}

void THintManager::Installer(TGestionBulles& AGestion) {
  AGestion.OnShowHint = [this](std::u16string& AHintStr, bool& ACanShow, THintInfo& AHintInfo) {
    OnShowHint(AHintStr, ACanShow, AHintInfo);
  };
}

void TKvHint::ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) {
  // Read before AData is moved to the base class. Data of another type gives null properties, and
  // IsHintMsg then follows the platform's rule.
  const auto* donnees = dynamic_cast<const TKvHintData*>(AData.get());
  FProprietes = donnees != nullptr ? donnees->Proprietes : nullptr;
  THintWindow::ActivateHintData(ARect, AHint, std::move(AData));
}

bool TKvHint::IsHintMsg(const TMessage& AMessage) const {
  if (FProprietes == nullptr || FProprietes->SensibleClavier) return THintWindow::IsHintMsg(AMessage);
  switch (AMessage.Msg) {
    case WM_COMMAND:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCMOUSEMOVE:
      return true;
    default:
      // Both bounds are excluded: 0x201 to 0x20E end the hint, 0x200 does not.
      return AMessage.Msg > 0x200 && AMessage.Msg < 0x20F;
  }
}

bool TKvHint::ShouldHideHint() const { return EstThreadPrincipal() && THintWindow::ShouldHideHint(); }

void TKvHintSansAnimation::ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) {
  const bool animation = AnimationBulles();
  if (animation) SetAnimationBulles(false);
  // The destructor restores the setting even when the showing throws. If animation was already
  // off, nothing is touched.
  struct TRetablir {
    bool Animation;
    ~TRetablir() {
      if (Animation) SetAnimationBulles(true);
    }
  } retablir{animation};
  TKvHint::ActivateHintData(ARect, AHint, std::move(AData));
}

namespace {

// Limiting r to half of each side keeps opposite corners from overlapping: a 100 × 13 text gives
// min(8, 50, 6) = 6.
int RayonPour(const TRect& ARect) { return std::min({8, ARect.Width() / 2, ARect.Height() / 2}); }

// Draws the caption in ARect with word breaks, "&" as such, over the window's colour.
void DessinerTexteBulle(TCanvas& ACanvas, const TFont& AFont, const std::u16string& ATexte, TRect ARect) {
  // The whole font is assigned first; the other way round it would overwrite the text colour.
  ACanvas.Font = AFont;
  ACanvas.Font.Color = clInfoText;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  DrawText(ACanvas, ATexte, ARect, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void EncadrerRegion(TCanvas& ACanvas, const TRegion& ARegion) {
  ACanvas.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
  FrameRgn(ACanvas, ARegion, 1, 1);
}

}  // namespace

TRect TKvHintArrondi::CalcHintRect(int AMaxWidth, const std::u16string& AHint, const THintData* AData) {
  TRect r = TKvHintSansAnimation::CalcHintRect(AMaxWidth, AHint, AData);
  // The radius comes from the text rectangle before widening: 100 × 13 gives r = 6 and a width of
  // 112, and Paint, leaving r on each side, finds the 100 again.
  FRayon = RayonPour(r);
  r.Right += 2 * FRayon;
  return r;
}

void TKvHintArrondi::ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) {
  TKvHintSansAnimation::ActivateHintData(ARect, AHint, std::move(AData));
  FRegionAFaire = true;
  Invalidate();
}

void TKvHintArrondi::Paint(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  // The right and bottom edges of a GDI region are exclusive, hence the + 1; the last two
  // arguments are corner diameters, hence 2 r.
  const TRegion region = TRegion::CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2 * FRayon, 2 * FRayon);
  if (FRegionAFaire) {
    // Cleared before SetWindowRgn, which asks for a redraw: a paint that follows must not set the
    // region again.
    FRegionAFaire = false;
    SetWindowRgn(&region, true);
  }
  ACanvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(client);
  EncadrerRegion(ACanvas, region);
  TRect texte = Rect(client.Left + FRayon, client.Top + 1 + 1, client.Right - FRayon, client.Bottom - 1 + 1);
  DessinerTexteBulle(ACanvas, Font, Caption(), texte);
}

void TKvHintArrondiBlanc::Paint(TCanvas& ACanvas) {
  if (Color() != clWhite) SetColor(clWhite);
  TKvHintArrondi::Paint(ACanvas);
}

TRect TKvHintBulle::Agrandir(const TRect& ABase, int& ARayon) {
  ARayon = RayonPour(ABase);
  // With a 100 × 13 text, r = 6 and the result is 122 × 23.
  return Rect(ABase.Left, ABase.Top, ABase.Right + 2 * ARayon + 10, ABase.Bottom + 10);
}

TRect TKvHintBulle::CalcHintRect(int, const std::u16string& AHint, const THintData* AData) {
  return Agrandir(TKvHintSansAnimation::CalcHintRect(200, AHint, AData), FRayon);
}

// Moves the balloon without resizing it: against the control, into the monitor, then to the side
// the tail needs. Example: control (950, 700)-(1000, 720), monitor 1024 × 768, balloon 122 × 23 at
// (950, 730). Its top goes to 720, its right edge to 1024, so its left is 902, before the
// control's 950: the tail is on the right, the right edge moves to the middle, 975, and APosition
// is 1.
TRect TKvHintBulle::PlacerBulle(TRect ARect, const TRect& AControle, const TRect& AMoniteur, int& APosition) {
  const TPoint p1{AControle.Left, AControle.Top}, p2{AControle.Right, AControle.Bottom};
  auto decaler = [&ARect](int DX, int DY) { ARect = Rect(ARect.Left + DX, ARect.Top + DY, ARect.Right + DX, ARect.Bottom + DY); };
  if (p2.Y < ARect.Top) decaler(0, p2.Y - ARect.Top);
  else if (ARect.Bottom < p1.Y) decaler(0, p1.Y - ARect.Bottom);
  if (ARect.Bottom > AMoniteur.Bottom) decaler(0, AMoniteur.Bottom - ARect.Bottom);
  if (ARect.Right > AMoniteur.Right) decaler(AMoniteur.Right - ARect.Right, 0);
  // Left and top are corrected last, so they win when the balloon is larger than the monitor.
  if (ARect.Left < AMoniteur.Left) decaler(AMoniteur.Left - ARect.Left, 0);
  if (ARect.Top < AMoniteur.Top) decaler(0, AMoniteur.Top - ARect.Top);
  const bool queueGauche = ARect.Left >= p1.X;
  if (!queueGauche && ARect.Right > p2.X) decaler((p1.X + p2.X) / 2 - ARect.Right, 0);
  const bool dessous = ARect.Top >= p1.Y;
  if (!dessous && ARect.Bottom > p2.Y) decaler(0, (p1.Y + p2.Y) / 2 - ARect.Bottom);
  APosition = (dessous ? 0 : 2) + (queueGauche ? 0 : 1);
  return ARect;
}

// The body leaves a band of 10 on the two tail sides; the triangle runs from the window's corner
// to the points where the body's rounding ends. For W = 122, H = 23, r = 6 and position 3, the
// tail is (112, 7), (122, 23), (106, 13).
TRegion TKvHintBulle::RegionBulle(int W, int H, int r, int APosition) {
  TRegion region;
  std::vector<TPoint> queue;
  switch (APosition) {
    case 0:
      region = TRegion::CreateRoundRectRgn(10, 10, W + 1, H + 1, 2 * r, 2 * r);
      queue = {{10, r + 10}, {0, 0}, {r + 10, 10}};
      break;
    case 1:
      region = TRegion::CreateRoundRectRgn(0, 10, W - 9, H + 1, 2 * r, 2 * r);
      queue = {{W - r - 10, 10}, {W, 0}, {W - 10, r + 10}};
      break;
    case 2:
      region = TRegion::CreateRoundRectRgn(10, 0, W + 1, H - 9, 2 * r, 2 * r);
      queue = {{10, H - r - 10}, {0, H}, {r + 10, H - 10}};
      break;
    default:
      region = TRegion::CreateRoundRectRgn(0, 0, W - 9, H - 9, 2 * r, 2 * r);
      queue = {{W - 10, H - r - 10}, {W, H}, {W - r - 10, H - 10}};
      break;
  }
  region.Combine(TRegion::CreatePolygonRgn(queue), RGN_OR);
  return region;
}

void TKvHintBulle::ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) {
  TRect place = ARect;
  const auto* donnees = dynamic_cast<const TKvHintData*>(AData.get());
  if (donnees != nullptr && donnees->HintControl != nullptr) {
    TWinControl* controle = donnees->HintControl;
    const TPoint coin = controle->ClientToScreen({0, 0});
    const TRect client = Bounds(coin.X, coin.Y, controle->ClientRect().Width(), controle->ClientRect().Height());
    const int moniteur = MonitorFromPoint({ARect.Left, ARect.Top});
    // Without a control or a monitor, the rectangle stays as given and the tail keeps its last
    // position.
    if (moniteur >= 0) place = PlacerBulle(ARect, client, Moniteurs().Monitors(moniteur).BoundsRect, FPositionQueue);
  }
  TKvHintSansAnimation::ActivateHintData(place, AHint, std::move(AData));
  FRegionAFaire = true;
  Invalidate();
}

void TKvHintBulle::Paint(TCanvas& ACanvas) {
  const TRegion region = RegionBulle(Width(), Height(), FRayon, FPositionQueue);
  if (FRegionAFaire) {
    FRegionAFaire = false;
    SetWindowRgn(&region, true);
  }
  const TRect client = ClientRect();
  ACanvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(client);
  EncadrerRegion(ACanvas, region);
  const bool queueGauche = FPositionQueue == 0 || FPositionQueue == 2;
  const bool queueHaut = FPositionQueue == 0 || FPositionQueue == 1;
  // The text avoids both the tail band and the rounding: 122 wide with r = 6 and the tail at the
  // left, it runs from 16 to 116, the 100 measured.
  TRect texte = Rect(client.Left + (queueGauche ? 10 : 0) + FRayon, client.Top + (queueHaut ? 10 : 0) + 1,
                     client.Right - (queueGauche ? 0 : 10) - FRayon, client.Bottom - (queueHaut ? 0 : 10) - 1);
  DessinerTexteBulle(ACanvas, Font, Caption(), texte);
}
