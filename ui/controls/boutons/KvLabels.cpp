/*
 * Draws two labels: one that warns while Caps Lock is on, and one whose text keeps clear of four
 * margins. The warning label polls the keyboard from a timer started by its constructor; a tick
 * shows or hides it, and painting measures text and icon and resizes the control to fit them. The
 * margins act through the text rectangle handed to the base class, and changing one repaints the
 * label that owns it.
 */
#include "ui/controls/boutons/KvLabels.h"

#include <QWidget>

#include <algorithm>

#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/ImagesRessources.h"

const char16_t* const TexteAvertissement = u"La touche Verr. Maj. est active";

namespace {

constexpr int KIntervalleVerrMaj = 500;

}  // namespace

TKvLabelVerrMaj::TKvLabelVerrMaj(TWinControl* AParent, bool AConception) : TWinControl(AParent) {
  ClientHandle()->setFocusPolicy(Qt::NoFocus);
  // The loader gives a placeholder when the resource module lacks the picture: the label still
  // builds, and so does the form that holds it.
  FIcone = ChargerImageRessource(TClasseGraphique::Png, u"AttentionPetit");
  SetParentColor(true);
  SetFont(TFont{u"Arial", 8, clRed, 0, 0});
  SetParentFont(false);
  if (!AConception) {
    FMinuterie = std::make_unique<TTimer>();
    FMinuterie->SetInterval(KIntervalleVerrMaj);
    FMinuterie->SetOnTimer([this] { MettreAJourVisibilite(); });
    FMinuterie->SetEnabled(true);
  }
  // Reads the state at once instead of waiting for the first tick; at design time, with no timer,
  // this is the only reading made here.
  MettreAJourVisibilite();
}

TKvLabelVerrMaj::~TKvLabelVerrMaj() { FMinuterie.reset(); }

// GetKeyState sets the low bit for a toggled key and the sign bit for a held one, so 1 passes
// while a held key gives a negative value.
void TKvLabelVerrMaj::MettreAJourVisibilite() { SetVisible(GetKeyState(VK_CAPITAL) > 0); }

void TKvLabelVerrMaj::Paint(TCanvas& ACanvas) {
  if (Width() == 0 || Height() == 0) return;
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(Font, u"W");
  const int tw = TKvRetaillageObjet::LargeurTexteSelonPolice(Font, TexteAvertissement);
  const int iw = FIcone.Width(), ih = FIcone.Height();
  const int h = std::max(th, ih), w = iw + tw + 2;
  if (h != Height() || w != Width()) SetBounds(Left(), Top(), w, h);
  // Centre line of the text, which stands on the bottom edge. With text 14 high and an icon of 12,
  // h is 14, e is 7 and the icon spans 1 to 13.
  const int e = h - th / 2;
  const bool miroir = TMenuUtilitaires::DroiteAGauche(BiDiMode);
  const TRect icone = miroir ? Rect(w - iw - 2, e - ih / 2, w - 1, e + ih / 2) : Rect(0, e - ih / 2, iw + 2, e + ih / 2);
  TRect texte = miroir ? Rect(std::max(0, icone.Left - tw), h - th, icone.Left, h) : Rect(icone.Right, h - th, icone.Right + tw, h);
  TBitmap image(w, h);
  TCanvas& c = image.Canvas();
  c.Brush = TBrush{Color(), TBrushStyle::bsSolid};
  c.FillRect(Rect(0, 0, w, h));
  if (!FIcone.Empty()) c.Draw(icone.Left, icone.Top, FIcone);
  c.Font = Font;
  c.Brush.Style = TBrushStyle::bsClear;
  DrawText(c, TexteAvertissement, texte, DT_SINGLELINE | DT_BOTTOM | (miroir ? DT_RIGHT : DT_LEFT));
  image.LibererCanvas();
  ACanvas.Draw(0, 0, image);
}

void TKvMarges::SetMarge(TIndex AIndex, int AValue) {
  FMarges[AIndex] = AValue;
  if (FOwner != nullptr) FOwner->Invalidate();
}

TKvCustomLabel::TKvCustomLabel(TWinControl* AParent) : TLabel(AParent), FMarges(this) { AutoSize = false; }

TRect TKvCustomLabel::RectangleTexte() const {
  const TRect client = ClientRect();
  // Negative margins have no effect, as the client edge wins. A client 100 wide with margins 10
  // left and 20 right gives a text from 10 to 80.
  return Rect(std::max(client.Left, FMarges.Marge(TKvMarges::Left)), std::max(client.Top, FMarges.Marge(TKvMarges::Top)),
              std::min(client.Right, client.Width() - FMarges.Marge(TKvMarges::Right)),
              std::min(client.Bottom, client.Height() - FMarges.Marge(TKvMarges::Bottom)));
}
