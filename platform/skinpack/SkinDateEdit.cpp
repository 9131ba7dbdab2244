/*
 * Keeps a date as text of fixed-width parts and converts it to and from a date number. SetFormat
 * fixes the order and the separator; the mask, the positions at which Parties cuts the text and
 * the text built by SetDate all follow from them and must stay in step. VerifierTexte lets
 * unfinished parts stand while typing, whereas Date gives 0 until the three parts form a real
 * date. DropDown fills the calendar from the text; CloseUp(true) writes the chosen day back,
 * CloseUp(false) leaves the text alone.
 */
#include "platform/skinpack/SkinDateEdit.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "platform/vcl/graphique/Canvas.h"

namespace {

constexpr int KLargeurBouton = 17;

// The order of the parts and the separator of the locale's short date format.
void FormatLocal(std::u16string& AOrdre, char16_t& ASeparateur) {
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  AOrdre.clear();
  ASeparateur = u'/';
  bool separateurVu = false;
  for (QChar c : format) {
    // Lowered because Qt writes months with a capital M. A repeated letter counts once, so
    // "dd.MM.yyyy" gives "dmy" and the first sign that is neither letter nor space, '.', as
    // separator.
    const char16_t u = char16_t(c.toLower().unicode());
    if (u == u'd' || u == u'm' || u == u'y') {
      if (AOrdre.find(u) == std::u16string::npos) AOrdre.push_back(u);
    } else if (!separateurVu && !c.isLetter() && !c.isSpace()) {
      ASeparateur = char16_t(c.unicode());
      separateurVu = true;
    }
  }
  // A format that lacks one of the parts falls back to this order but keeps the separator found.
  if (AOrdre.size() != 3) AOrdre = u"dmy";
}

}  // namespace

TbsSkinDateEdit::TbsSkinDateEdit(TWinControl* AParent) : TbsSkinMaskEdit(AParent) {
  std::u16string ordre;
  char16_t separateur;
  FormatLocal(ordre, separateur);
  SetFormat(ordre, separateur);
}

TbsSkinDateEdit::~TbsSkinDateEdit() = default;

void TbsSkinDateEdit::SetFormat(const std::u16string& AOrdre, char16_t ASeparateur) {
  FOrdre = AOrdre;
  FSeparateur = ASeparateur;
  // For "dmy" and '/' the mask becomes "!99\/99\/0000;1; ". The backslash makes the separator a
  // literal, whatever sign the locale uses.
  std::u16string masque = u"!";
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    if (i > 0) {
      masque.push_back(u'\\');
      masque.push_back(FSeparateur);
    }
    masque += FOrdre[i] == u'y' ? u"0000" : u"99";
  }
  SetEditMask(masque + u";1; ");
}

// Cuts by position, not by looking for the separator: with "dmy", "05/1 /2024" gives day 5, month
// -2 (one digit of two) and year 2024. A part absent from FOrdre leaves its argument untouched,
// which is why callers start all three at -1.
void TbsSkinDateEdit::Parties(const std::u16string& ATexte, int& AJour, int& AMois, int& AAnnee) const {
  size_t position = 0;
  for (char16_t partie : FOrdre) {
    const size_t longueur = partie == u'y' ? 4 : 2;
    // The start is limited to the text's length, because substr throws beyond it; a short text
    // gives empty pieces, hence -1.
    const std::u16string morceau = ATexte.substr(std::min(position, ATexte.size()), longueur);
    position += longueur + 1;
    int valeur = 0, chiffres = 0;
    for (char16_t c : morceau) {
      if (c >= u'0' && c <= u'9') {
        valeur = valeur * 10 + (c - u'0');
        ++chiffres;
      }
    }
    const int resultat = chiffres == 0 ? -1 : chiffres < int(longueur) ? -2 : valeur;
    (partie == u'd' ? AJour : partie == u'm' ? AMois : AAnnee) = resultat;
  }
}

bool TbsSkinDateEdit::VerifierTexte(const std::u16string& ATexte) const {
  int jour = -1, mois = -1, annee = -1;
  Parties(ATexte, jour, mois, annee);
  // Parts still being typed pass; complete ones must be possible.
  if (jour >= 0 && (jour < 1 || jour > 31)) return false;
  if (mois >= 0 && (mois < 1 || mois > 12)) return false;
  if (annee == 0) return false;
  // A year completes the check: 29/02 stands until 2023 is fully typed, and that last digit is
  // refused.
  if (jour > 0 && mois > 0 && annee > 0) return jour <= JoursDuMois(annee, mois);
  // Without a full year, February may have 29 days; the other months do not depend on the year, so
  // 31/04 is refused at once.
  if (jour > 0 && mois > 0) return jour <= (mois == 2 ? 29 : JoursDuMois(2000, mois));
  return true;
}

bool TbsSkinDateEdit::TexteAccepte(const std::u16string& ANouveau) const { return VerifierTexte(ANouveau); }

double TbsSkinDateEdit::Date() const {
  int jour = -1, mois = -1, annee = -1;
  Parties(FText, jour, mois, annee);
  // Blank and partial parts are negative and fail here too. The month's range is tested before
  // JoursDuMois is called with it.
  if (jour < 1 || mois < 1 || mois > 12 || annee < 1 || jour > JoursDuMois(annee, mois)) return 0;
  return EncodeDate(annee, mois, jour);
}

void TbsSkinDateEdit::SetDate(double AValue) {
  // Zero means no date, as in Date(): instead of building digits, the current mask is set again.
  if (AValue == 0) {
    SetEditMask(EditMask());
    return;
  }
  int a, m, j;
  DecodeDate(AValue, a, m, j);
  std::u16string texte;
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    if (i > 0) texte.push_back(FSeparateur);
    const int valeur = FOrdre[i] == u'd' ? j : FOrdre[i] == u'm' ? m : a;
    const int largeur = FOrdre[i] == u'y' ? 4 : 2;
    std::u16string chiffres;
    // Digits are taken from the right and padded with zeros to the full width, 5 becoming "05",
    // since Parties reads by position.
    for (int v = valeur, n = 0; n < largeur; ++n, v /= 10) chiffres.insert(chiffres.begin(), char16_t(u'0' + v % 10));
    texte += chiffres;
  }
  SetText(texte);
}

std::unique_ptr<TbsSkinMonthCalendar> TbsSkinDateEdit::CreatePopupCalendar() {
  return std::make_unique<TbsSkinPopupMonthCalendar>();
}

TbsSkinMonthCalendar* TbsSkinDateEdit::PopupCalendar() {
  if (!FCalendrier) {
    FCalendrier = CreatePopupCalendar();
    // The calendar gets the present skin here; SetSkinData passes later ones on once it exists.
    FCalendrier->SetSkinData(FSD);
    FCalendrier->Hide();
    FCalendrier->OnNumberClick = [this](TWinControl*) { CloseUp(true); };
  }
  return FCalendrier.get();
}

void TbsSkinDateEdit::SetSkinData(TbsSkinData* AValue) {
  TbsSkinMaskEdit::SetSkinData(AValue);
  if (FCalendrier) FCalendrier->SetSkinData(AValue);
}

bool TbsSkinDateEdit::DroppedDown() const { return FCalendrier && FCalendrier->Visible(); }

void TbsSkinDateEdit::DropDown() {
  // Called before anything is read, so a handler can still change the text or FirstDayOfWeek for
  // this opening.
  if (OnDropDown) OnDropDown(this);
  TbsSkinMonthCalendar* calendrier = PopupCalendar();
  calendrier->FirstDayOfWeek = FirstDayOfWeek;
  const double date = Date();
  calendrier->SetDate(date != 0 ? date : Aujourdhui());
  // Screen coordinates of the field's lower left corner, as the calendar is a top-level window.
  const TPoint coin = ClientToScreen({0, ClientRect().Height()});
  calendrier->SetBounds(coin.X, coin.Y, calendrier->Width(), calendrier->Height());
  calendrier->Show();
  FFermeture.Armer(calendrier, this, [this] { CloseUp(false); });
  Invalidate();
}

void TbsSkinDateEdit::CloseUp(bool AAccept) {
  // Disarmed even when nothing is open; the test that follows makes a repeated call, such as the
  // one on losing the focus, harmless.
  FFermeture.Desarmer();
  if (!DroppedDown()) return;
  // Hidden before the date is written, so DroppedDown() is already false for any code that the
  // text change runs.
  FCalendrier->Hide();
  if (AAccept) SetDate(std::floor(FCalendrier->Date()));
  Invalidate();
}

TRect TbsSkinDateEdit::ButtonRect() const {
  if (!ButtonMode) return TRect{};
  const TRect c = ClientRect();
  // In a client area 121 wide the button spans 104 to 121; a field narrower than the button gives
  // it all its width.
  return Rect(std::max(0, c.Right - KLargeurBouton), 0, c.Right, c.Bottom);
}

void TbsSkinDateEdit::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
      if (ButtonMode && Enabled() && ButtonRect().Contient({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)})) {
        if (DroppedDown()) CloseUp(false);
        else DropDown();
        // The base class does not see this click, so the caret stays where it was.
        return;
      }
      break;
    case WM_KEYDOWN: {
      const bool alt = (TShiftState(AMessage.LParam) & ssAlt) != 0;
      // VK_F1 + 3 is F4. Closing by key takes the calendar's date, while closing by the button
      // drops it.
      if (AMessage.WParam == VK_F1 + 3 || (alt && AMessage.WParam == VK_DOWN)) {
        if (DroppedDown()) CloseUp(true);
        else DropDown();
        AMessage.Result = 1;
        return;
      }
      // Escape and Enter are taken only while the calendar is open; otherwise they go on to the
      // base class.
      if (DroppedDown() && (AMessage.WParam == VK_ESCAPE || AMessage.WParam == VK_RETURN)) {
        CloseUp(AMessage.WParam == VK_RETURN);
        AMessage.Result = 1;
        return;
      }
      break;
    }
    case WM_KILLFOCUS:
      CloseUp(false);
      break;
    default: break;
  }
  TbsSkinMaskEdit::WndProc(AMessage);
}

void TbsSkinDateEdit::DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) {
  TRect r = R;
  // Keeps text and caret clear of the button. The test matters: without ButtonMode the rectangle
  // is empty, and its left edge would cut the text to nothing.
  if (ButtonMode) r.Right = std::min(r.Right, ButtonRect().Left);
  TbsSkinMaskEdit::DessinerTexte(B, r, ACouleur);
}

void TbsSkinDateEdit::DessinerBouton(TBitmap& B) {
  if (!ButtonMode) return;
  const TRect bouton = ButtonRect();
  TCanvas& c = B.Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = 0xF0F0F0;
  c.FillRect(bouton);
  // The frame looks sunken while the calendar is open, which is why DropDown and CloseUp both
  // invalidate.
  Cadre3D(c, bouton, DroppedDown());
  const int cx = (bouton.Left + bouton.Right) / 2, cy = bouton.Height() / 2;
  c.Brush.Color = clBlack;
  c.Pen = TPen{};
  c.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  B.LibererCanvas();
}

void TbsSkinDateEdit::CreateControlSkinImage(TBitmap& B) {
  TbsSkinMaskEdit::CreateControlSkinImage(B);
  // Drawn after the base image, which would otherwise paint over the button.
  DessinerBouton(B);
}

void TbsSkinDateEdit::CreateControlDefaultImage(TBitmap& B) {
  TbsSkinMaskEdit::CreateControlDefaultImage(B);
  DessinerBouton(B);
}
