#pragma once
// The skinned base controls. A TbsSkinControl refers to a skin (not owned; SetSkinData(nullptr)
// before the skin goes) and reads the entry of its SkinDataName from it while its entry index is
// -1; it paints the whole client area into an off-screen bitmap, with the skin's picture when it
// has an entry, with its own look otherwise, and copies it. Each step is a virtual hook that the
// program's controls replace: reading the entry (GetSkinData), the size imposed by the skin
// (CalcSize), the window region (SetControlRegion: from the entry's mask by default), painting
// with and without skin (CreateControlSkinImage, CreateControlDefaultImage). FInPaint is set
// while the control paints. A skin destroyed first leaves the control without skin. TbsGraphicSkinControl never takes the focus; TbsSkinCustomControl is
// the base of controls that draw everything themselves. Main thread only.
#include <string>

#include "platform/skinpack/SkinData.h"
#include "platform/vcl/controles/Control.h"

class TbsSkinControl : public TWinControl, private IUtilisateurSkin {
 public:
  explicit TbsSkinControl(TWinControl* AParent = nullptr);
  ~TbsSkinControl() override;

  TbsSkinData* SkinData() const { return FSD; }
  // A new skin (or none): the entry is read again, the size and region applied, and the control
  // repainted.
  virtual void SetSkinData(TbsSkinData* AValue);
  // The control name whose entry the control reads ("button", "vscrollbar"...).
  std::u16string SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::u16string& AValue);
  // The index of the entry read (-1: not read yet, or none for the name).
  int SkinIndex() const { return FIndex; }
  void SetSkinIndex(int AValue) { FIndex = AValue; }
  // The entry read, or none.
  const TbsSkinEntry* Entry() const;
  // True when the control has a skin and an entry in it (after GetSkinData).
  bool HasSkinEntry() const { return Entry() != nullptr; }

  // The font of the skin entry when UseSkinFont, else DefaultFont.
  bool UseSkinFont = true;
  // The skin picture gives the control its size (CalcSize) when on.
  bool UseSkinSize = false;
  TFont DefaultFont;
  // The font that painting uses now.
  TFont PolicePeinture() const;
  bool InPaint() const { return FInPaint; }

  // Reads the entry while the index is -1 (the entry index is -1 again afterwards when the skin
  // has no entry for the name, so that a later skin is read).
  virtual void GetSkinData();
  // Reads the entry again and applies it: size, region, repaint.
  virtual void ChangeSkinData();
  // The size that the skin imposes, from the wanted one (by default: the picture's size in the
  // directions its resize mode does not stretch, when UseSkinSize).
  virtual void CalcSize(int& AWidth, int& AHeight);
  // The window region: from the mask picture of the entry (its non-magenta pixels), none without.
  virtual void SetControlRegion();
  // Applies the size that CalcSize gives to the control.
  virtual void AppliquerTailleSkin();

  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  // Paints the control at the size of B, with its skin entry.
  virtual void CreateControlSkinImage(TBitmap& B);
  // Paints the control at the size of B without skin (by default: its colour and a 3D frame).
  virtual void CreateControlDefaultImage(TBitmap& B);
  // The state picture rectangle to draw now (by default: "disabledskinrect" when disabled and
  // present, else "skinrect").
  virtual TRect RectangleEtat() const;
  // Called when a skin entry was newly read (fonts, colours).
  virtual void SkinDataLue() {}

 private:
  void SkinDetruit() override;
  void SkinModifie() override { ChangeSkinData(); }

 protected:

  TbsSkinData* FSD = nullptr;
  std::u16string FSkinDataName;
  int FIndex = -1;
  bool FInPaint = false;
  bool FSourisDedans = false;
};

class TbsGraphicSkinControl : public TbsSkinControl {
 public:
  explicit TbsGraphicSkinControl(TWinControl* AParent = nullptr);
};

class TbsSkinCustomControl : public TbsSkinControl {
 public:
  explicit TbsSkinCustomControl(TWinControl* AParent = nullptr);
  // The size given at creation, and kept when the skin imposes none.
  int DefaultWidth = 0;
  int DefaultHeight = 0;
  void SetDefaultWidth(int AValue);
  void SetDefaultHeight(int AValue);
};

// The background of selected text and of the focused item when the skin gives none.
inline constexpr TColor KSurlignage = 0xD77800;

// Draws a raised or sunken 3D frame of one pixel on R.
void Cadre3D(TCanvas& ACanvas, const TRect& R, bool AEnfonce);
// Lays ASource (magenta pixels transparent) on ADest at (X, Y).
void PoserTransparent(TBitmap& ADest, int X, int Y, const TBitmap& ASource);
