/*
 * Draws a titled frame around other controls, with either a plain caption or a working check box
 * as its title. The title lies in a band of the non-client area: WM_NCCALCSIZE takes the band's
 * height, HauteurBandeau, off the client area, and PaintNC draws the frame and caption there. In
 * the variant with a check box, hit testing reports the box as a border, and the non-client mouse
 * messages that result are translated and passed to it. The skinned classes add colours and font
 * through a delegate. A change of title or frame therefore needs InvalidateNC, since Invalidate of
 * the base class is not relied on for that area.
 */
#include "ui/controls/boutons/KvGroupBox.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

const TJeuxCouleurs& JeuDefautGroupe() {
  static const TJeuxCouleurs jeu = JeuCouleursPredefini(KPremierJeuCouleursPredefini);
  return jeu;
}

}  // namespace

TKvCustomGroupBox::TKvCustomGroupBox(TWinControl* AParent)
    : TWinControl(AParent),
      FArrondi(std::make_unique<TKvCustomArrondi>(this)),
      FTransmetteur(std::make_unique<TKvTransmetteurActivation>(this)),
      FCouleurLegendeInactive(JeuDefautGroupe().CouleurMoyen1) {
  // A press on the box, its title or a label in it leaves the keyboard in the field that has it.
  SetFocusAuClic(false);
  SetFont(TFont{u"Arial", 8, clBlack, 0, 0});
  SetParentFont(false);
  SetParentColor(true);
  FArrondi->GetCouleurBordure()->CouleurActive = JeuDefautGroupe().CouleurMoyen1;
  FArrondi->GetCouleurBordure()->CouleurInactive = JeuDefautGroupe().CouleurMoyen1;
  FArrondi->SetRayonCourbure(8);
  // The top left corner is left square, as the caption is drawn there.
  FArrondi->SetCoinsArrondis(Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetParentRayonCourbure(true);
  FArrondi->SetParentCoinsArrondis(true);
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->SetMAJRegion(true);
  // Called after the radius and border are set, because SetBorderWidth reads both from FArrondi to
  // work out its minimum.
  SetBorderWidth(10);
}

TKvCustomGroupBox::~TKvCustomGroupBox() = default;

void TKvCustomGroupBox::SetCaption(const std::u16string& AValue) {
  FCaption = AValue;
  InvalidateNC();
}

void TKvCustomGroupBox::SetEnabled(bool AValue) {
  TWinControl::SetEnabled(AValue);
  // Carries the change on to the controls inside the box, when GestionActivation asks for it.
  if (GestionActivation && FTransmetteur) FTransmetteur->MAJActivationDesDescandants(AValue);
  InvalidateNC();
}

void TKvCustomGroupBox::SetBorderWidth(int AValue) {
  // Keeps the content clear of the rounded corners and the line. For a radius of 8 and a border of
  // 1 the minimum is lround(2.4) + 1 = 3, so SetBorderWidth(0) gives 3. The radius is the one in
  // force at the time of the call.
  const int minimum = int(std::lround(FArrondi->GetRayonCourbure() * 0.3)) + int(FArrondi->GetLargeurBordure());
  TWinControl::SetBorderWidth(std::max(AValue, minimum));
}

void TKvCustomGroupBox::Invalidate() {
  TWinControl::InvalidateNC();
  TWinControl::Invalidate();
}

int TKvCustomGroupBox::HauteurW() const { return TKvRetaillageObjet::HauteurTexteSelonPolice(Font, u"W"); }

// Virtual so that a title taller than a line of text can widen the band; WM_NCCALCSIZE reads the
// height through it.
int TKvCustomGroupBox::HauteurBandeau() const { return HauteurW(); }

void TKvCustomGroupBox::PaintNC(TCanvas& ACanvas) {
  TWinControl::PaintNC(ACanvas);
  const int th = HauteurW();
  const int largeur = Width(), hauteur = Height();
  ACanvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(Rect(0, 0, largeur, BorderWidth() + th));
  if (FArrondi) {
    FArrondi->SetMAJRegion(true);
    // The frame starts near the middle of the caption line: for th = 14 its top is at 14 / 2 + 3 =
    // 10. The caption has to be drawn afterwards, so that its solid background interrupts the
    // line.
    FArrondi->AppliquerArrondis(false, ACanvas, FRegion, Rect(0, th / 2 + 3, largeur, hauteur), true);
  }
  if (!Caption().empty()) {
    ACanvas.Font = Font;
    // Replaces the colour of Font, so a colour set there or taken from a skin does not show in
    // this caption.
    ACanvas.Font.Color = EnabledPropre() && Enabled() ? clBlack : FCouleurLegendeInactive;
    ACanvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
    const int tw = ACanvas.TextWidth(Caption());
    TRect r = Rect(0, 0, tw, th);
    ACanvas.TextRect(r, Caption(), DT_SINGLELINE | DT_NOPREFIX);
  }
}

void TKvCustomGroupBox::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_NCCALCSIZE: {
      TWinControl::WndProc(AMessage);
      auto* rectangle = reinterpret_cast<TRect*>(AMessage.LParam);
      // The base class has already reduced the rectangle to the client area; the band comes off
      // its top. In a box too low for the band the top stops at the bottom, which gives an empty
      // area and not a negative height.
      rectangle->Top = std::min(rectangle->Bottom, rectangle->Top + HauteurBandeau());
      return;
    }
    case WM_SIZE:
      if (FArrondi) FArrondi->SetMAJRegion(true);
      break;
    case CM_PARENTCOLORCHANGED:
    case CM_ENABLEDCHANGED:
      TWinControl::WndProc(AMessage);
      InvalidateNC();
      return;
    case CM_FONTCHANGED:
      TWinControl::WndProc(AMessage);
      InvalidateNC();
      return;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

TKvSkinGroupBox::TKvSkinGroupBox(TWinControl* AParent)
    : TKvCustomGroupBox(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
  // The callback is set just before, so that a skin found here is applied at once. WndProc tries
  // again at the first erase or frame paint if none was initialised.
  FKvSkinInformations->InitSiNecessaire();
}

// reset() clears the pointer before it deletes the delegate, so a message that arrives meanwhile
// is stopped by the null test in WndProc.
TKvSkinGroupBox::~TKvSkinGroupBox() { FKvSkinInformations.reset(); }

void TKvSkinGroupBox::WndProc(TMessage& AMessage) {
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_NCPAINT) && FKvSkinInformations && !FKvSkinInformations->IsInitialized())
    FKvSkinInformations->Init();
  TKvCustomGroupBox::WndProc(AMessage);
}

void TKvSkinGroupBox::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  Arrondi().GetCouleurBordure()->SetCouleur(true, ASkinData->SkinJeuxCouleurs().CouleurMoyen1);
  if (FKvSkinInformations->UseSkinFont) PrendrePoliceSkin(*this, *ASkinData, 4);
  InvalidateNC();
}

unsigned TKvCustomCheckBoxGroupBox::MessageDessinerCase() {
  // Registered once and kept. The number is known only at run time and cannot be a case label,
  // which is why WndProc compares it before its switch.
  static const unsigned numero = RegisterWindowMessage(u"TKvCustomCheckBoxGroupBox.DessinerCaseACocher");
  return numero;
}

TKvCustomCheckBoxGroupBox::TKvCustomCheckBoxGroupBox(TWinControl* AParent)
    : TKvCustomGroupBox(AParent), FCaseACocher(std::make_unique<TKvCustomCheckBox>(this)) {
  // The box's own caption stays empty so that the base PaintNC draws no text under the check box.
  // The call is qualified because SetCaption of this class writes to the check box instead.
  TKvCustomGroupBox::SetCaption(u"");
  FCaseACocher->TabStop = false;
  FCaseACocher->SetTransparent(false);
  FCaseACocher->SetParentFont(true);
  FCaseACocher->SetParentColor(true);
  FCaseACocher->PlacerHorsClient();
  FCaseACocher->SetCaption(Name);
  InvalidateNC();
  // Placed last: setting the caption may resize the check box, and PlacerCase reuses its current
  // width and height.
  PlacerCase();
}

TKvCustomCheckBoxGroupBox::~TKvCustomCheckBoxGroupBox() { FCaseACocher.reset(); }

int TKvCustomCheckBoxGroupBox::HauteurBandeau() const {
  const int th = HauteurW();
  // The band must hold the taller of the text line and the box: 14 for a line of 14, but 11 for a
  // line of 9.
  return th < FCaseACocher->HauteurCaseACocher() ? FCaseACocher->HauteurCaseACocher() : th;
}

void TKvCustomCheckBoxGroupBox::SetCaption(const std::u16string& AValue) {
  FCaseACocher->SetCaption(AValue);
  PlacerCase();
  InvalidateNC();
}

void TKvCustomCheckBoxGroupBox::SetCBChecked(bool AValue) {
  FCaseACocher->SetChecked(AValue);
  // SetChecked may run an OnClick handler before returning; the redraw is posted and so happens
  // later, when the message queue is served.
  PostMessage(MessageDessinerCase());
}

void TKvCustomCheckBoxGroupBox::SetCBState(TCheckBoxState AValue) {
  FCaseACocher->SetState(AValue);
  PostMessage(MessageDessinerCase());
}

void TKvCustomCheckBoxGroupBox::SetCBCheckedSansEvenement(bool AValue) {
  FCaseACocher->SetCheckedSansEvenement(AValue);
  Invalidate();
}

void TKvCustomCheckBoxGroupBox::SetCBCouleurMarque(TColor AValue) {
  FCaseACocher->SetCouleurMarque(AValue);
  PostMessage(MessageDessinerCase());
}

void TKvCustomCheckBoxGroupBox::SetCBCouleurAppui(TColor AValue) {
  FCaseACocher->SetCouleurAppui(AValue);
  PostMessage(MessageDessinerCase());
}

void TKvCustomCheckBoxGroupBox::PlacerCase() {
  // In the frame, over the caption band (window coordinates).
  const int hauteur = std::max(FCaseACocher->HauteurCaseACocher(), HauteurW());
  // BorderWidth() cancels out, leaving the band height less the title height. Both are the larger
  // of the box and the text line, so the check box sits at the top of the window, at 0.
  const int haut = BorderWidth() + HauteurBandeau() - BorderWidth() - hauteur;
  FCaseACocher->SetBounds(-int(Arrondi().GetLargeurBordure()), haut, FCaseACocher->Width(), FCaseACocher->Height());
}

void TKvCustomCheckBoxGroupBox::DessinerCaseACocher() { FCaseACocher->Repaint(); }

void TKvCustomCheckBoxGroupBox::PaintNC(TCanvas& ACanvas) {
  TKvCustomGroupBox::PaintNC(ACanvas);
  // The position depends on the font and the border thickness, so it is worked out again with each
  // frame paint.
  PlacerCase();
}

void TKvCustomCheckBoxGroupBox::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == MessageDessinerCase()) {
    DessinerCaseACocher();
    return;
  }
  switch (AMessage.Msg) {
    case WM_NCHITTEST: {
      TKvCustomGroupBox::WndProc(AMessage);
      const TPoint client = ScreenToClient({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      const TRect dansClient = FCaseACocher->BoundsRect();
      const TRect fenetre = ClientDansFenetre();
      // BoundsRect of the check box is in window coordinates and the point in client ones, so the
      // client origin is subtracted. With a client area starting at (10, 24), a check box from
      // (-1, 0) to (60, 20) becomes (-11, -24) to (50, -4).
      if (Rect(dansClient.Left - fenetre.Left, dansClient.Top - fenetre.Top, dansClient.Right - fenetre.Left,
               dansClient.Bottom - fenetre.Top)
              .Contient(client))
        AMessage.Result = HTBORDER;
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
      if (AMessage.WParam == HTBORDER) {
        // Non-client mouse messages carry screen coordinates, whereas the check box expects its
        // own: it compares them with its width and height on release to decide whether the click
        // counts.
        const TPoint point = FCaseACocher->ScreenToClient({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
        FCaseACocher->Perform(AMessage.Msg == WM_NCLBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, MK_LBUTTON,
                              MAKELPARAM(point.X, point.Y));
        DessinerCaseACocher();
        return;
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      // The second press of a double click does not toggle again.
      if (AMessage.WParam == HTBORDER) return;
      break;
    default:
      break;
  }
  TKvCustomGroupBox::WndProc(AMessage);
}

TKvSkinCheckBoxGroupBox::TKvSkinCheckBoxGroupBox(TWinControl* AParent)
    : TKvCustomCheckBoxGroupBox(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
}

TKvSkinCheckBoxGroupBox::~TKvSkinCheckBoxGroupBox() { FKvSkinInformations.reset(); }

void TKvSkinCheckBoxGroupBox::WndProc(TMessage& AMessage) {
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_NCPAINT) && FKvSkinInformations && !FKvSkinInformations->IsInitialized())
    FKvSkinInformations->Init();
  TKvCustomCheckBoxGroupBox::WndProc(AMessage);
}

void TKvSkinCheckBoxGroupBox::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  const TJeuxCouleurs& jeu = ASkinData->SkinJeuxCouleurs();
  // Set whatever ParentColor says, unlike in the skinned check box. The inner check box was told
  // to follow its parent's colour and font, so it has its mark and pressed colours set separately.
  SetColor(jeu.CouleurLight);
  SetCBCouleurMarque(jeu.CouleurFoncee);
  SetCBCouleurAppui(jeu.CouleurMoyen1);
  Arrondi().GetCouleurBordure()->SetCouleur(true, jeu.CouleurMoyen1);
  // Font 1 is also the one TKvSkinCheckBox uses. It is taken here without asking UseSkinFont.
  PrendrePoliceSkin(*this, *ASkinData, 1);
  InvalidateNC();
}
