/*
 * Shows one of six state pictures cut from a strip, and turns mouse and key input into clicks.
 * Messages and setters change the state flags, NumeroImage turns the flags into a picture number,
 * RafraichirEtat rebuilds the cached picture FImageEtat from it, and Paint draws that cache.
 * Buttons with the same non-zero GroupIndex under one parent keep each other up to date through a
 * message the parent broadcasts.
 */
#include "ui/controls/fenetres/KvFlatBoutonImage.h"

#include <QWidget>

#include <algorithm>

#include "platform/vcl/controles/Curseurs.h"
#include "ui/controls/skins/ImagesRessources.h"

TKvFlatBoutonImage::TKvFlatBoutonImage(TWinControl* AParent) : TWinControl(AParent) { SetBounds(0, 0, 20, 20); }

void TKvFlatBoutonImage::SetImage(const TBitmap* AImage, const TGestionGraphic& AGenre) {
  if (AImage == nullptr) {
    FImage.reset();
    FImageEtat.reset();
    FGenre = nullptr;
  } else {
    // A copy first: AImage may be the button's own picture.
    auto copie = std::make_unique<TBitmap>(*AImage);
    FGenre = &AGenre;
    FImage = std::move(copie);
    FImageEtat.reset();
    // The button takes the size of one state: a strip of 120 × 20 gives 20 × 20, and one narrower
    // than 6 pixels still gives a width of 1. The old state picture is dropped first because the
    // bitmap kind copies at the size of the picture it finds.
    SetBounds(Left(), Top(), std::max(1, FImage->Width() / 6), FImage->Height());
  }
  RafraichirEtat();
}

void TKvFlatBoutonImage::RafraichirImage() {
  if (FImage && FGenre != nullptr) SetImage(FImage.get(), *FGenre);
}

void TKvFlatBoutonImage::ChargerImageRessource(const std::u16string& ANom) {
  // The leading :: picks the global function; without it the name would mean this method.
  const TBitmap image = ::ChargerImageRessource(TClasseGraphique::Png, ANom);
  SetImagePng(&image);
}

void TKvFlatBoutonImage::ChargerBitmapRessource(const std::u16string& ANom) {
  const TBitmap image = ::ChargerImageRessource(TClasseGraphique::Bitmap, ANom);
  SetImageBitmap(&image);
}

int TKvFlatBoutonImage::NumeroImage() const {
  // The order of the tests decides when several flags are set: disabled hides everything, a button
  // held down shows 5 under the mouse and 3 elsewhere, and a press (2) wins over hovering (4).
  if (!Enabled()) return 1;
  if (FDown && FHot) return 5;
  if (FDown) return 3;
  if (FPresse) return 2;
  if (FHot) return 4;
  return 0;
}

void TKvFlatBoutonImage::RafraichirEtat() {
  if (!FImage || FGenre == nullptr) return;
  // The cached picture is reused between refreshes, so whatever changes its size or transparency
  // has to reset it first.
  if (!FImageEtat) FImageEtat = std::make_unique<TBitmap>(FGenre->InstancierGraphicEtat(Width(), Height(), FTransparentColor, FTransparent));
  FGenre->CopierGraphicEtatDepuisGraphicComplet(*FImageEtat, *FImage, NumeroImage(), Height(), Width());
  if (!FCaption.empty()) {
    // An empty RectangleTexte means the whole button.
    const TRect rectangle = RectangleTexte.Width() > 0 && RectangleTexte.Height() > 0 ? RectangleTexte : ClientRect();
    FGenre->EcrireTexte(*FImageEtat, Font, FCaption, rectangle);
  }
  Invalidate();
}

const TBitmap* TKvFlatBoutonImage::ImageEtat() {
  if (!FImageEtat) RafraichirEtat();
  return FImageEtat.get();
}

void TKvFlatBoutonImage::SetCaption(const std::u16string& AValeur) {
  if (AValeur == FCaption) return;
  FCaption = AValeur;
  RafraichirEtat();
}

void TKvFlatBoutonImage::SetTransparentColor(TColor AValeur) {
  if (AValeur == FTransparentColor) return;
  FTransparentColor = AValeur;
  // Only dropped here; the next Paint rebuilds it with the new colour through ImageEtat.
  FImageEtat.reset();
  Invalidate();
}

void TKvFlatBoutonImage::SetTransparent(bool AValeur) {
  if (AValeur == FTransparent) return;
  FTransparent = AValeur;
  FImageEtat.reset();
  Invalidate();
}

void TKvFlatBoutonImage::SetDown(bool AValeur) {
  // Only a button in a group can be held down: with GroupIndex 0, even True releases it. Releasing
  // does not consult FAllowAllUp, which limits clicks only.
  if (GroupIndex != 0 && AValeur) {
    if (FDown) return;
    FDown = true;
    RafraichirEtat();
    // Sent once FDown is set, since the receivers read it from the sender.
    DiffuserGroupe();
  } else if (FDown) {
    FDown = false;
    RafraichirEtat();
  }
}

void TKvFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  if (AValeur == FAllowAllUp) return;
  FAllowAllUp = AValeur;
  // The other buttons of the group copy the new value when they receive the message.
  DiffuserGroupe();
}

void TKvFlatBoutonImage::DiffuserGroupe() {
  if (GroupIndex == 0 || Parent() == nullptr) return;
  // The cast to TWinControl* comes first because the receiver reads the address back as that type;
  // another base's address could differ.
  TMessage message{CM_BUTTONPRESSED, WPARAM(GroupIndex), reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)), 0};
  Parent()->Broadcast(message);
}

void TKvFlatBoutonImage::Click() {
  // In a group, the first click holds the button down and a second one releases it only with
  // FAllowAllUp; otherwise it stays down. The group is settled before OnClick runs, so the handler
  // sees the final states.
  if (GroupIndex == 0) FDown = false;
  else if (!FDown) FDown = true;
  else if (FAllowAllUp) FDown = false;
  RafraichirEtat();
  DiffuserGroupe();
  if (OnClick) OnClick(this);
}

void TKvFlatBoutonImage::ArretTabulation(bool AValeur) {
  TabStop = AValeur;
  ClientHandle()->setFocusPolicy(AValeur ? Qt::TabFocus : Qt::StrongFocus);
}

// Meant to be asked during OnClick: the keyboard flag is set only while Click runs. A menu then
// opens at the button's bottom left corner, or at the cursor after a mouse click.
TPoint TKvFlatBoutonImage::PointMenu() const { return FClicAuClavier ? ClientToScreen({0, Height()}) : PositionCurseur(); }

bool TKvFlatBoutonImage::ToucheClic(uint16_t AKey, TShiftState AShift) {
  if (!Enabled()) return false;
  // Other bits of the shift state are masked out. Space counts as a click but Ctrl+Space does not,
  // and Down, the menu key and Shift+F10 count only with OuvreMenu.
  const TShiftState modificateurs = AShift & (ssShift | ssCtrl | ssAlt);
  const bool clic = (modificateurs == 0 && (AKey == VK_SPACE || AKey == VK_RETURN)) ||
                    (OuvreMenu && ((modificateurs == 0 && (AKey == VK_DOWN || AKey == VK_APPS)) ||
                                   (modificateurs == ssShift && AKey == VK_F10)));
  if (!clic) return false;
  CliquerAuClavier();
  return true;
}

void TKvFlatBoutonImage::CliquerAuClavier() {
  if (!Enabled()) return;
  FClicAuClavier = true;
  try {
    Click();
  } catch (...) {
    // Cleared even when the handler throws; otherwise the next mouse click would place its menu as
    // if it came from the keyboard.
    FClicAuClavier = false;
    throw;
  }
  FClicAuClavier = false;
}

void TKvFlatBoutonImage::Paint(TCanvas& ACanvas) {
  // Windowless in spirit: the parent's background lies under the picture.
  PeindreFondParent(ACanvas, this, false);
  if (const TBitmap* etat = ImageEtat()) ACanvas.Draw(0, 0, *etat);
  if (Focused()) ACanvas.DrawFocusRect(ClientRect());
}

void TKvFlatBoutonImage::WndProc(TMessage& AMessage) {
  const int x = GET_X_LPARAM(AMessage.LParam), y = GET_Y_LPARAM(AMessage.LParam);
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!Enabled()) return;
      if (OnMouseDown) OnMouseDown(this, TMouseButton::mbLeft, ssLeft, x, y);
      // Armed even when the button is already down, so that a click can release it; only the
      // pressed look is limited to a button that is up. A double click counts as another press, so
      // fast clicks are not lost.
      FClicArme = true;
      if (!FDown) {
        FPresse = true;
        FHot = false;
        FAppuiIci = true;
        RafraichirEtat();
      }
      return;
    case WM_LBUTTONUP: {
      if (!Enabled()) return;
      if (OnMouseUp) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
      if (FAppuiIci) {
        FAppuiIci = false;
        FPresse = false;
        RafraichirEtat();
      }
      // A click needs both a press that began here and a release inside. The flag is cleared
      // before Click, so a handler that runs its own message loop finds the button disarmed.
      const bool clic = FClicArme && ClientRect().Contient({x, y});
      FClicArme = false;
      if (clic) Click();
      return;
    }
    case WM_NCLBUTTONUP:
      // Released outside the button, which kept the mouse since the press: no click.
      FClicArme = false;
      if (FAppuiIci) {
        FAppuiIci = false;
        FPresse = false;
        RafraichirEtat();
      }
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TWinControl::WndProc(AMessage);
      FHot = AMessage.Msg == CM_MOUSEENTER;
      RafraichirEtat();
      if (FHot && OnMouseEnter) OnMouseEnter(this);
      if (!FHot && OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_ENABLEDCHANGED:
      TWinControl::WndProc(AMessage);
      RafraichirEtat();
      return;
    case WM_KEYDOWN:
      // A key that clicks it goes no further (neither to the window as a dialog key).
      if (ToucheClic(uint16_t(AMessage.WParam), static_cast<TShiftState>(AMessage.LParam))) {
        AMessage.Result = 1;
        return;
      }
      TWinControl::WndProc(AMessage);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(AMessage);
      // The focus rectangle is drawn by Paint over the state picture, so a repaint is enough.
      Invalidate();
      return;
    case CM_BUTTONPRESSED: {
      // Other kinds of buttons may broadcast the message too: only flat buttons are heard.
      auto* emetteur = dynamic_cast<TKvFlatBoutonImage*>(reinterpret_cast<TWinControl*>(AMessage.LParam));
      if (emetteur != nullptr && emetteur != this && int(AMessage.WParam) == GroupIndex && GroupIndex != 0) {
        // When a button of group 2 goes down, the one that was down comes up. A sender that is
        // itself up releases nobody, but its FAllowAllUp is still copied.
        if (emetteur->FDown && FDown) {
          FDown = false;
          RafraichirEtat();
        }
        FAllowAllUp = emetteur->FAllowAllUp;
      }
      return;
    }
    default:
      // A disabled button swallows the right mouse button before the base class sees it.
      if (!Enabled() && (AMessage.Msg == WM_RBUTTONDOWN || AMessage.Msg == WM_RBUTTONUP)) return;
      TWinControl::WndProc(AMessage);
      return;
  }
}
