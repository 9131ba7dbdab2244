#pragma once
// TKvFlatBoutonImage: a button drawn from one picture holding six state images side by side:
// 0 normal, 1 disabled, 2 pressed, 3 down, 4 hot (mouse over), 5 down and hot. Its size follows
// the picture (height, and a sixth of the width, at least 1). It lies over its parent like a
// windowless control: the parent's background shows around a transparent picture. A caption may
// be written over the image. Buttons of one parent with the same GroupIndex (not 0) form a group:
// a click puts one down and the others up (CM_BUTTONPRESSED), a click on the one down puts it up
// only with AllowAllUp. A plain button (GroupIndex 0) never stays down. Disabled, it shows image
// 1 and ignores the mouse. From the keyboard (once made a tab stop with ArretTabulation, a click
// giving it no focus), Space and Enter click it, and so do Down, the menu key and Shift+F10 on a
// button that opens a menu (OuvreMenu); it shows a dotted frame while it has the focus. Main
// thread only.
#include <memory>
#include <string>

#include "platform/vcl/controles/Control.h"
#include "ui/controls/fenetres/GestionGraphic.h"

class TKvFlatBoutonImage : public TWinControl {
 public:
  explicit TKvFlatBoutonImage(TWinControl* AParent = nullptr);

  // A copy of the picture becomes the button's, of the kind given (none: no picture).
  void SetImage(const TBitmap* AImage, const TGestionGraphic& AGenre);
  void SetImageBitmap(const TBitmap* AImage) { SetImage(AImage, TGestionBitmap::Instance()); }
  void SetImagePng(const TBitmap* AImage) { SetImage(AImage, TGestionPngImage::Instance()); }
  const TBitmap* Image() const { return FImage.get(); }
  void RafraichirImage();
  // The named resource picture: a PNG (RCDATA), or a bitmap.
  void ChargerImageRessource(const std::u16string& ANom);
  void ChargerBitmapRessource(const std::u16string& ANom);

  int GroupIndex = 0;
  bool AllowAllUp() const { return FAllowAllUp; }
  // The whole group takes the new value.
  void SetAllowAllUp(bool AValeur);
  bool Down() const { return FDown; }
  void SetDown(bool AValeur);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor AValeur);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);
  // Where the caption goes (empty: the whole button).
  TRect RectangleTexte;

  bool EstSurvole() const { return FHot; }
  bool Presse() const { return FPresse; }
  // The number of the state image shown now.
  int NumeroImage() const;
  // The picture of the current state (rebuilt when missing), or none without a picture.
  const TBitmap* ImageEtat();
  // The group behaviour, then OnClick.
  virtual void Click();
  // Tab stops on it (or no longer); a click never gives it the focus, so that the mouse leaves the
  // focus where it was.
  void ArretTabulation(bool AValeur);
  // Down, the menu key and Shift+F10 click it too: its click opens a menu.
  bool OuvreMenu = false;
  // A click from the keyboard (nothing when disabled).
  void CliquerAuClavier();
  // True while a click from the keyboard runs (a menu it opens goes under it, not at the mouse).
  bool ClicAuClavier() const { return FClicAuClavier; }
  // Where a menu its click opens goes: under it after a key, else at the mouse (screen point).
  TPoint PointMenu() const;

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  void RafraichirEtat();
  void DiffuserGroupe();
  // A key that clicks it: true when it took the key.
  bool ToucheClic(uint16_t AKey, TShiftState AShift);
  const TGestionGraphic* FGenre = nullptr;
  std::unique_ptr<TBitmap> FImage;
  std::unique_ptr<TBitmap> FImageEtat;
  bool FDown = false;
  bool FPresse = false;
  bool FHot = false;
  bool FAppuiIci = false;
  bool FClicArme = false;
  bool FAllowAllUp = false;
  bool FClicAuClavier = false;
  TColor FTransparentColor = clFuchsia;
  bool FTransparent = true;
  std::u16string FCaption;
};
