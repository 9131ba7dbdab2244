/*
 * Draws check boxes and radio buttons and turns user input into changes of their state. Messages
 * enter WndProc, where a press and release, a key or an accelerator ends in Basculer; that sets
 * the state, and EtatModifie then reports it. A new caption, font or wrap mode leads to
 * Redimensionner, which measures with MesurerTexte and asks for a repaint. Paint composes the
 * control in a bitmap and leaves the box or circle to DessinerCase. Paint and the Redimensionner
 * methods each write out margins such as 6, 12 and 4, so a change to one must be carried to the
 * others.
 */
#include "ui/controls/boutons/KvCheckBox.h"

#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/vcl/controles/EvenementSuspendu.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

const TJeuxCouleurs& JeuDefaut() {
  static const TJeuxCouleurs jeu = JeuCouleursPredefini(KPremierJeuCouleursPredefini);
  return jeu;
}

TFont PoliceDefaut() { return TFont{u"Arial", 8, clBlack, 0, 0}; }

}  // namespace

// The work is done on a copy, so SetFont is called at most once, and not at all when the four
// fields already agree. The remaining fields of TFont keep the control's own values.
void PrendrePoliceSkin(TWinControl& AControl, TKvbsSkinData& ASkinData, int ANumero) {
  const TFont& police = ASkinData.GetPolice(ANumero);
  TFont nouvelle = AControl.Font;
  if (nouvelle.Name != police.Name) nouvelle.Name = police.Name;
  if (nouvelle.Size != police.Size) nouvelle.Size = police.Size;
  if (nouvelle.Color != police.Color) nouvelle.Color = police.Color;
  if (nouvelle.Style != police.Style) nouvelle.Style = police.Style;
  if (nouvelle.Name != AControl.Font.Name || nouvelle.Size != AControl.Font.Size || nouvelle.Color != AControl.Font.Color ||
      nouvelle.Style != AControl.Font.Style)
    AControl.SetFont(nouvelle);
}

// FConstruction is true from its initialiser until the last line here, which keeps WndProc and the
// size setters from calling Redimensionner. That method is pure virtual at this level, and a call
// to it during this constructor would have no body to run.
TKvCustomCBRB::TKvCustomCBRB(TWinControl* AParent)
    : TWinControl(AParent),
      FCouleurMarque(JeuDefaut().CouleurFoncee),
      FCouleurCadre(JeuDefaut().CouleurMoyen1),
      FCouleurInactive(JeuDefaut().CouleurMoyen1),
      FCouleurAppui(JeuDefaut().CouleurMoyen1) {
  SetColor(JeuDefaut().CouleurLight);
  SetBounds(Left(), Top(), 93, 17);
  SetFont(PoliceDefaut());
  SetParentFont(false);
  SetParentColor(true);
  TabStop = true;
  ClientHandle()->setFocusPolicy(Qt::StrongFocus);
  FConstruction = false;
}

TKvCustomCBRB::~TKvCustomCBRB() { EnDestruction = true; }

void TKvCustomCBRB::SetChecked(bool AValue) {
  // A grayed box has FChecked false, so the comparison of FChecked alone would drop
  // SetChecked(false) on it. With the second test that call goes on, moves the state from cbGrayed
  // to cbUnchecked and fires EtatModifie.
  if (AValue == FChecked && FState != TCheckBoxState::cbGrayed) return;
  FChecked = AValue;
  FState = AValue ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
  Invalidate();
  EtatModifie();
}

void TKvCustomCBRB::SetState(TCheckBoxState AValue) {
  if (EnDestruction) return;
  FState = AValue;
  // Grayed counts as not checked: Checked() is false for it, and State() is what tells it from
  // unchecked.
  FChecked = AValue == TCheckBoxState::cbChecked;
  Invalidate();
  EtatModifie();
}

void TKvCustomCBRB::SetCheckedSansEvenement(bool AValue) {
  if (AValue == FChecked && FState != TCheckBoxState::cbGrayed) return;
  FChecked = AValue;
  FState = AValue ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
  Invalidate();
}

void CocherSansEvenement(TKvCustomCBRB& ACase, bool AChecked) {
  // Holding ACase's own handler is enough. The other radio buttons of the group are being
  // unchecked, and their EtatModifie returns before it reaches OnClick.
  const TEvenementSuspendu suspendu(ACase.OnClick);
  ACase.SetChecked(AChecked);
}

void TKvCustomCBRB::SetAutoSize(bool AValue) {
  FAutoSize = AValue;
  // While the control is loading the new value is just stored; Loaded does the sizing once the
  // other properties are in place.
  if (!EnChargement && !FConstruction) Redimensionner();
}

void TKvCustomCBRB::SetWordWrap(bool AValue) {
  if (AValue == FWordWrap) return;
  FWordWrap = AValue;
  if (!EnChargement && !FConstruction) Redimensionner();
}

void TKvCustomCBRB::SetTransparent(bool AValue) {
  FTransparent = AValue;
  Invalidate();
}

void TKvCustomCBRB::SetCaption(const std::u16string& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  // WndProc answers this message with Redimensionner, which measures the new caption and repaints,
  // so no Invalidate is needed here.
  Perform(CM_TEXTCHANGED);
}

void TKvCustomCBRB::SetCouleurMarque(TColor AValue) {
  FCouleurMarque = AValue;
  Invalidate();
}

void TKvCustomCBRB::SetCouleurAppui(TColor AValue) {
  FCouleurAppui = AValue;
  Invalidate();
}

bool TKvCustomCBRB::FocusVisible() const { return TabStop && Focused(); }

void TKvCustomCBRB::Loaded() {
  TWinControl::Loaded();
  Redimensionner();
}

// The height of one line, measured on a fixed letter so that it stays the same for an empty
// caption or one without tall letters.
int TKvCustomCBRB::HauteurW() const { return TKvRetaillageObjet::HauteurTexteSelonPolice(Font, u"W"); }

// Without word wrap ALargeurDispo is ignored and the result is one line with its real width. With
// it, DrawText only computes the height the words need at that width, on a 1 × 1 scratch bitmap
// since nothing is drawn. The width is then handed back as it came, even when negative; just the
// rectangle is held at 0 or more.
void TKvCustomCBRB::MesurerTexte(int ALargeurDispo, int& AHauteur, int& ALargeur) const {
  const int th = HauteurW();
  if (!FWordWrap) {
    AHauteur = th;
    ALargeur = TKvRetaillageObjet::LargeurTexteSelonPolice(Font, FCaption);
    return;
  }
  TBitmap brouillon(1, 1);
  TCanvas& c = brouillon.Canvas();
  c.Font = Font;
  TRect r = Rect(0, 0, std::max(0, ALargeurDispo), 0);
  DrawText(c, FCaption, r, DT_CALCRECT | DT_WORDBREAK);
  brouillon.LibererCanvas();
  // An empty caption measures nothing, so the height is kept to at least one line.
  AHauteur = std::max(th, r.Height());
  ALargeur = ALargeurDispo;
}

bool TKvCustomCBRB::DroiteAGauche() const { return TMenuUtilitaires::DroiteAGauche(BiDiMode); }

void TKvCustomCBRB::Paint(TCanvas& ACanvas) {
  const int w = Width(), h = Height();
  // FPeinture turns away a Paint that is entered while another one on the same control is still
  // running.
  if (w <= 0 || h <= 0 || FPeinture) return;
  FPeinture = true;
  TBitmap image(w, h);
  TCanvas& c = image.Canvas();
  if (FTransparent) {
    TKvDessinerObjet::DoTrans(c, this, true);
  } else {
    c.Brush = TBrush{Color(), TBrushStyle::bsSolid};
    c.FillRect(Rect(0, 0, w, h));
  }
  c.Font = Font;
  const int bw = LargeurCase(), bh = HauteurCase();
  const int th = HauteurW();
  // th + 6 is the automatic height of a one-line control, so the box is centred on the first line
  // and stays there when the caption wraps. With a line of 14 and a box of 11, t = (14 + 6 - 11) /
  // 2 = 4.
  const int t = (th + 6 - bh) / 2;
  int hauteurTexte = 0, largeurTexte = 0;
  // w - bw - 12 is the width of the legende rectangle below: 6 pixels between box and caption and
  // 6 after it. Measuring at another width could break the lines elsewhere than DrawText does.
  MesurerTexte(w - bw - 12, hauteurTexte, largeurTexte);
  // The same sums as in Redimensionner. Here they place the focus rectangle when the control is
  // larger or smaller than its content needs.
  const int besoinH = std::max(hauteurTexte + 2, bh) + 4;
  const int besoinL = largeurTexte + bw + LargeurSupplementaire();
  // DessinerCase asks the bitmap for a canvas of its own and releases it, so c must not be used
  // from here on; c2 is taken afresh and needs its font set again.
  image.LibererCanvas();
  DessinerCase(image, t);
  TCanvas& c2 = image.Canvas();
  c2.Font = Font;
  if (!Enabled()) c2.Font.Color = FCouleurInactive;
  c2.Brush.Style = TBrushStyle::bsClear;
  // The caption is centred in the height when it fits; a taller one starts at 1 so that its first
  // lines are the ones that stay visible.
  const int haut = hauteurTexte < h ? (h - hauteurTexte) / 2 : 1;
  const bool miroir = DroiteAGauche();
  TRect legende = miroir ? Rect(6, haut, w - bw - 6, h - 1) : Rect(bw + 6, haut, w - 6, h - 1);
  DrawText(c2, FCaption, legende, (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE) | (miroir ? DT_RIGHT : DT_LEFT));
  if (FocusVisible()) {
    const int y1 = h < besoinH ? 1 : (h - besoinH) / 2 + 2;
    const int y2 = h < besoinH ? h - 1 : (h + besoinH) / 2 - 2;
    // For a check box with a caption 40 wide, besoinL = 40 + 11 + 14 = 65, and x2 = 65 + 1 - 6 =
    // 60 when the control is that wide. The caption runs from 17 to 57, so the rectangle closes 3
    // pixels after it.
    int x2 = std::min(besoinL, w) + 1;
    if (!FCaption.empty()) x2 -= 6;
    c2.Brush.Style = TBrushStyle::bsSolid;
    c2.DrawFocusRect(miroir ? Rect(w - std::min(w, besoinL) + 5, y1, w, y2) : Rect(0, y1, x2, y2));
  }
  image.LibererCanvas();
  ACanvas.Draw(0, 0, image);
  FPeinture = false;
}

void TKvCustomCBRB::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A check box takes the second press of a double click as a click of its own.
      const bool double_ = AMessage.Msg == WM_LBUTTONDBLCLK;
      TWinControl::WndProc(AMessage);
      // A radio button leaves here with FAppuye still false, so the release that follows does not
      // count as a click.
      if (double_ && dynamic_cast<TKvCustomCheckBox*>(this) == nullptr) return;
      FAppuye = true;
      if (CanFocus() && Enabled() && Visible()) SetFocus();
      Invalidate();
      return;
    }
    case WM_LBUTTONUP: {
      const int x = GET_X_LPARAM(AMessage.LParam), y = GET_Y_LPARAM(AMessage.LParam);
      // The coordinates are signed, so a pointer dragged off the left or top edge gives negative
      // values. A release outside the control drops the press without changing the state.
      const bool clic = FAppuye && x >= 0 && y >= 0 && x < Width() && y < Height();
      // Basculer runs before OnMouseUp, so a handler of the latter already sees the new state. The
      // message is not passed on to TWinControl, which is why OnMouseUp is called here by hand.
      if (clic) Basculer();
      FAppuye = false;
      Invalidate();
      if (OnMouseUp) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
      return;
    }
    case WM_KEYUP:
      TWinControl::WndProc(AMessage);
      // The toggle comes on the release of the key. Radio buttons answer false to ClicParClavier
      // and are chosen with the arrows instead.
      if (ClicParClavier() && (AMessage.WParam == VK_SPACE || AMessage.WParam == VK_RETURN) && Focused() && Enabled()) {
        Invalidate();
        Basculer();
      }
      return;
    case CM_DIALOGCHAR:
      if (EstAccelerateur(FCaption, char16_t(AMessage.WParam)) && Enabled()) {
        if (CanFocus()) SetFocus();
        Basculer();
        // A result of 1 tells the sender that the accelerator has been taken; 0 leaves the
        // character for other controls.
        AMessage.Result = 1;
      } else {
        AMessage.Result = 0;
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_FOCUSCHANGED:
    case CM_ENABLEDCHANGED:
      TWinControl::WndProc(AMessage);
      if (!EnDestruction) Invalidate();
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      TWinControl::WndProc(AMessage);
      // Redimensionner ends with Invalidate, so these two messages repaint even when AutoSize is
      // off.
      if (!EnDestruction && !EnChargement && !FConstruction) Redimensionner();
      return;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

TKvCustomCheckBox::TKvCustomCheckBox(TWinControl* AParent) : TKvCustomCBRB(AParent) {
  // Raised again around SetFont so that the font does not trigger a resize: the control keeps the
  // 93 × 17 given by the base constructor until something else asks for its size.
  FConstruction = true;
  SetFont(TFont{u"Arial", 8, clBlack, 0, 0});
  FConstruction = false;
}

int TKvCustomCheckBox::LargeurSupplementaire() const { return Caption().empty() ? 2 : 14; }

void TKvCustomCheckBox::EtatModifie() {
  if (!EnChargement && OnClick) OnClick(this);
}

// With AllowGrayed a click goes from unchecked to grayed, then checked, then unchecked; without it
// grayed is skipped. A box that the program has set to grayed still leaves that state for checked.
void TKvCustomCheckBox::Basculer() {
  if (!Enabled()) return;
  switch (State()) {
    case TCheckBoxState::cbUnchecked: SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked); break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
  }
  Invalidate();
}

void TKvCustomCheckBox::Redimensionner() {
  if (AutoSize()) {
    const int bw = LargeurCase(), bh = HauteurCase();
    int h = 0, w = 0;
    if (WordWrap()) {
      MesurerTexte(Width() - bw - 2 - (Caption().empty() ? 0 : 12), h, w);
      // Wrapping keeps the present width: the terms taken off here are added back in SetBounds,
      // and just the height follows the text.
      w = Width() - bw - LargeurSupplementaire();
    } else {
      MesurerTexte(0, h, w);
    }
    // Without wrap, a caption 40 wide in a line of 14 gives 40 + 11 + 14 = 65 by max(16, 11) + 4 =
    // 20.
    SetBounds(Left(), Top(), w + bw + LargeurSupplementaire(), std::max(h + 2, bh) + 4);
  }
  Invalidate();
}

void TKvCustomCheckBox::DessinerCase(TBitmap& ABitmap, int T) {
  TCanvas& c = ABitmap.Canvas();
  const int bw = LargeurCase(), bh = HauteurCase();
  c.Brush = TBrush{Enabled() ? CouleurCadre() : CouleurInactive(), TBrushStyle::bsSolid};
  const int x0 = DecalageCase();
  c.FrameRect(Rect(x0 + 1, T, x0 + bw + 1, T + bh));
  const TRect dedans = Rect(x0 + 2, T + 1, x0 + bw, T + bh - 1);
  if (Appuye()) {
    c.Brush.Color = CouleurAppui();
    // When the box is disabled and not pressed neither fill is made, and the background shows
    // through inside the frame.
    c.FillRect(dedans);
  } else if (Enabled()) {
    c.Brush.Color = clWhite;
    c.FillRect(dedans);
  }
  const TColor marque = Enabled() ? CouleurMarque() : CouleurInactive();
  // Centres the 7 × 7 mark in the frame. With bw = 11 and x0 = 0 the frame runs from 1 to 12 and
  // the mark from (11 - 7) / 2 + 1 = 3 to 10, which leaves 2 pixels on both sides.
  const int gauche = x0 + (bw - 7) / 2 + 1, haut = T + (bh - 7) / 2;
  const TRect r = Rect(gauche, haut, gauche + 7, haut + 7);
  if (State() == TCheckBoxState::cbChecked) {
    c.Brush.Color = marque;
    c.FillRect(r);
  }
  // The canvas is released first because DessinerHachures receives the bitmap itself, not this
  // canvas.
  ABitmap.LibererCanvas();
  if (State() == TCheckBoxState::cbGrayed && r.Top >= 0) {
    TKvDessinerObjet::DessinerHachures(ABitmap, r, 3, 1, marque);
    ABitmap.LibererCanvas();
  }
}

TKvCustomRadioButton::TKvCustomRadioButton(TWinControl* AParent) : TKvCustomCBRB(AParent) {
  FConstruction = true;
  SetFont(TFont{u"Arial", 8, clBlack, 0, 0});
  FConstruction = false;
}

// The early return makes unchecking silent and also ends the recursion: SetChecked(false) on the
// others comes back here and stops at once. OnClick is fired last, when the group already has a
// single checked button. TabStop moves along, so Tab enters the group at the chosen button.
void TKvCustomRadioButton::EtatModifie() {
  if (!Checked()) return;
  TabStop = true;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* autre = dynamic_cast<TKvCustomRadioButton*>(parent->Controls(i));
      if (autre == nullptr || autre == this || autre->GroupeIndex != GroupeIndex) continue;
      autre->SetChecked(false);
      autre->TabStop = false;
    }
  }
  if (!EnChargement && OnClick) OnClick(this);
}

void TKvCustomRadioButton::Basculer() {
  // A click never unchecks a radio button, and clicking the checked one does not fire OnClick
  // again.
  if (!Checked()) SetChecked(true);
  Invalidate();
}

void TKvCustomRadioButton::Redimensionner() {
  if (AutoSize()) {
    const int d = LargeurCase();
    int h = 0, w = 0;
    if (WordWrap()) {
      // The same width as Paint gives to MesurerTexte, so the height found here fits the lines
      // drawn there.
      MesurerTexte(Width() - d - 12, h, w);
      w = Width() - d - 12;
    } else {
      MesurerTexte(0, h, w);
    }
    SetBounds(Left(), Top(), w + d + 12, std::max(h + 2, d) + 4);
  }
  Invalidate();
}

TKvCustomRadioButton* TKvCustomRadioButton::Voisin(bool ASuivant) const {
  // The radio buttons of the group: the same parent and GroupeIndex, in the parent's order, those
  // that may take the keyboard; round the ends.
  TWinControl* parent = Parent();
  if (parent == nullptr) return nullptr;
  std::vector<TKvCustomRadioButton*> groupe;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* bouton = dynamic_cast<TKvCustomRadioButton*>(parent->Controls(i));
    // This button is kept in the list even when it cannot take the focus, since its own position
    // is the starting point of the search.
    if (bouton != nullptr && bouton->GroupeIndex == GroupeIndex && (bouton == this || (bouton->CanFocus() && bouton->Enabled())))
      groupe.push_back(bouton);
  }
  const auto ici = std::find(groupe.begin(), groupe.end(), this);
  if (groupe.size() < 2 || ici == groupe.end()) return nullptr;
  const size_t n = groupe.size(), rang = size_t(ici - groupe.begin());
  // Adding n before subtracting 1 keeps the unsigned index from going below zero: in a group of 3,
  // the one before rank 0 is (0 + 3 - 1) % 3 = 2.
  return groupe[ASuivant ? (rang + 1) % n : (rang + n - 1) % n];
}

void TKvCustomRadioButton::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_KEYDOWN && (static_cast<TShiftState>(AMessage.LParam) & (ssShift | ssCtrl | ssAlt)) == 0) {
    // The key is copied because a handler run by the base class may set WParam to 0 to say that it
    // has used the key; the arrow then moves nothing.
    const auto touche = uint16_t(AMessage.WParam);
    if (touche == VK_UP || touche == VK_DOWN || touche == VK_LEFT || touche == VK_RIGHT) {
      TKvCustomCBRB::WndProc(AMessage);
      // The arrows move within the group: the next (Down, Right) or previous radio button takes the
      // keyboard and is chosen.
      if (AMessage.WParam != 0) {
        if (TKvCustomRadioButton* voisin = Voisin(touche == VK_DOWN || touche == VK_RIGHT)) {
          voisin->SetFocus();
          voisin->Basculer();
        }
        AMessage.Result = 1;
      }
      return;
    }
  }
  if (AMessage.Msg != WM_SETFOCUS) {
    TKvCustomCBRB::WndProc(AMessage);
    return;
  }
  TKvCustomCBRB::WndProc(AMessage);
  // Focus coming from a plain radio button (by the arrows of a group) selects this one; focus from
  // any other window, skinned radio buttons included, leaves the selection.
  auto* perdant = reinterpret_cast<TWinControl*>(AMessage.WParam);
  // After an arrow key both this call and the one in the key branch may reach the same button.
  // Whichever comes second finds it checked, so OnClick fires once.
  if (perdant != nullptr && perdant != this && perdant->NomClasseFenetre() == "TKvCustomRadioButton") Basculer();
}

// The circle follows the same layout as the square box. With d = 11 and x0 = 0 it spans 1 to 12,
// and the 5-pixel dot starts at (11 - 5) / 2 + 1 = 4 and ends at 9.
void TKvCustomRadioButton::DessinerCase(TBitmap& ABitmap, int T) {
  TCanvas& c = ABitmap.Canvas();
  const int d = LargeurCase();
  c.Pen = TPen{Enabled() ? CouleurCadre() : CouleurInactive(), 1, TPenStyle::psSolid, TPenMode::pmCopy};
  if (Appuye()) {
    c.Brush = TBrush{CouleurAppui(), TBrushStyle::bsSolid};
  } else if (Enabled()) {
    c.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  const int x0 = DecalageCase();
  c.Ellipse(x0 + 1, T, x0 + d + 1, T + d);
  if (State() == TCheckBoxState::cbChecked) {
    const TColor marque = Enabled() ? CouleurMarque() : CouleurInactive();
    const int gauche = x0 + (d - 5) / 2 + 1, haut = T + (d - 5) / 2;
    c.Pen.Color = marque;
    c.Brush = TBrush{marque, TBrushStyle::bsSolid};
    c.Ellipse(gauche, haut, gauche + 5, haut + 5);
  }
  ABitmap.LibererCanvas();
}

template <class TBase>
TKvSkinCBRB<TBase>::TKvSkinCBRB(TWinControl* AParent, int ANumeroPolice, bool AAvecAppui)
    : TBase(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)), FNumeroPolice(ANumeroPolice),
      FAvecAppui(AAvecAppui) {
  // The lambda keeps a bare this; the delegate that holds it belongs to this object and goes away
  // with it.
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
}

template <class TBase>
void TKvSkinCBRB<TBase>::WndProc(TMessage& AMessage) {
  // Init comes before the base class handles the message, so that the first drawing already has
  // the colours of the skin.
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && FKvSkinInformations && !FKvSkinInformations->IsInitialized())
    FKvSkinInformations->Init();
  TBase::WndProc(AMessage);
}

template <class TBase>
void TKvSkinCBRB<TBase>::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  const TJeuxCouleurs& jeu = ASkinData->SkinJeuxCouleurs();
  // A control that follows its parent's colour keeps following it. The base constructor turns
  // ParentColor on, so the skin's background applies after it has been turned off.
  if (!this->ParentColor()) this->SetColor(jeu.CouleurLight);
  this->SetCouleurMarque(jeu.CouleurFoncee);
  if (FAvecAppui) this->SetCouleurAppui(jeu.CouleurMoyen1);
  if (FKvSkinInformations->UseSkinFont) PrendrePoliceSkin(*this, *ASkinData, FNumeroPolice);
}

// The members of the template are defined in this source file, so each base class in use must be
// instantiated here; another one would fail at link time without its own line.
template class TKvSkinCBRB<TKvCustomCheckBox>;
template class TKvSkinCBRB<TKvCustomRadioButton>;
