/*
 * Implements a skinned push button that can also act as a member of a press-down group, take its
 * content from an action and line up with its neighbours. Mouse, keyboard and dialog messages
 * enter through WndProc, change the pressed and hover flags, and end in ExecuterClic. Paint turns
 * the same flags into a face, with or without a skin. Group members find one another by scanning
 * the parent's children, so no list has to be kept. A click may destroy the button, which is why
 * the mouse path checks a shared life flag afterwards.
 */
#include "ui/controls/boutons/KvbsSkinButton.h"

#include <QWidget>

#include <algorithm>
#include <cwctype>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/controls/skins/RoutinesDessin.h"

// Climbs to the topmost parent and gives null when that one is not a form, so callers must test
// the result.
TCustomForm* FormeDe(TWinControl* AControl) {
  if (AControl == nullptr) return nullptr;
  while (AControl->Parent() != nullptr) AControl = AControl->Parent();
  return dynamic_cast<TCustomForm*>(AControl);
}

namespace {

// Searches depth first, a control before its children, and gives null when nothing below has the
// focus.
TWinControl* ChercherFocalise(TWinControl* AControl) {
  if (AControl->Focused()) return AControl;
  for (int i = 0; i < AControl->ControlCount(); ++i)
    if (TWinControl* trouve = ChercherFocalise(AControl->Controls(i))) return trouve;
  return nullptr;
}

// The pressed and hot fills of the look without skin, framed in navy.
constexpr TColor KCadreSansSkin = 0x800000, KFondEnfonceSansSkin = 0xB59385, KFondActifSansSkin = 0xD2BDB6;

}  // namespace

TWinControl* ControleFocalise(TWinControl* AControl) {
  if (AControl == nullptr) return nullptr;
  while (AControl->Parent() != nullptr) AControl = AControl->Parent();
  return ChercherFocalise(AControl);
}

// The first single ampersand decides; a doubled one stands for the character itself and is
// skipped. In "A && &B" the pair is passed over and B is the accelerator, in either case. An
// ampersand at the very end marks nothing.
bool EstAccelerateur(const std::u16string& ACaption, char16_t ACharacter) {
  for (size_t i = 0; i + 1 < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') continue;
    if (ACaption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return std::towupper(wint_t(ACaption[i + 1])) == std::towupper(wint_t(ACharacter));
  }
  return false;
}

TKvbsSkinButton::TKvbsSkinButton(TWinControl* AParent)
    : TbsSkinCustomControl(AParent), FKvSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)) {
  SetSkinDataName(u"button");
  TabStop = true;
  UseSkinSize = true;
  SetParentFont(false);
  Font = TFont{u"Arial", 8, clBlack, 0, 0};
  DefaultFont = Font;
  SetBounds(Left(), Top(), 75, 26);
  ClientHandle()->setFocusPolicy(Qt::StrongFocus);
}

// The life flag falls first: code still on the stack with its own copy of the shared pointer can
// then see that the button is gone and leave its members alone.
TKvbsSkinButton::~TKvbsSkinButton() {
  *FVivant = false;
  SetAction(nullptr);
}

void TKvbsSkinButton::SetAction(TCustomAction* AAction) {
  FLienAction.Lier(AAction, [this](TCustomAction* AChangee) { ActionChange(AChangee); });
}

void TKvbsSkinButton::ActionChange(TCustomAction* AAction) {
  if (AAction == nullptr) return;
  SetCaption(AAction->Caption());
  SetEnabled(AAction->Enabled());
  SetHint(AAction->Hint());
  SetVisible(AAction->Visible());
  // The action's image, on magenta, when the button has no glyph of its own yet.
  const TActionList* liste = AAction->ActionList();
  const TImageList* images = liste != nullptr ? liste->Images : nullptr;
  // Once copied, the image counts as the button's own glyph, so a later change of the action's
  // image index does not replace it.
  if (FGlyph.Empty() && images != nullptr && AAction->ImageIndex() >= 0 && AAction->ImageIndex() < images->Count()) {
    TBitmap glyphe(images->Width(), images->Height());
    TCanvas& canvas = glyphe.Canvas();
    canvas.Brush.Color = clFuchsia;
    canvas.FillRect(Rect(0, 0, images->Width(), images->Height()));
    images->Draw(canvas, 0, 0, AAction->ImageIndex());
    glyphe.LibererCanvas();
    FGlyph = glyphe;
  }
  Invalidate();
}

void TKvbsSkinButton::SetCaption(const std::u16string& AValue) {
  if (AValue == FCaption) return;
  FCaption = AValue;
  // Comes back through WndProc, which adjusts the width to the new text.
  Perform(CM_TEXTCHANGED);
}

// Pressing a group member raises the others unless AllowAllUp is set; with it, several members can
// be down together. The others are raised by SetDown(false), which does not reach RelacherGroupe
// again, so there is no recursion.
void TKvbsSkinButton::SetDown(bool AValue) {
  FDown = AValue;
  Invalidate();
  if (FGroupIndex != 0 && AValue && !AllowAllUp) RelacherGroupe();
}

// Joining a group takes the focus away from the button; going back to 0 does not give it back, so
// call SetCanFocused for that.
void TKvbsSkinButton::SetGroupIndex(int AValue) {
  FGroupIndex = AValue;
  if (AValue != 0) SetCanFocused(false);
}

void TKvbsSkinButton::SetCanFocused(bool AValue) {
  FCanFocused = AValue;
  // TabStop follows: a button that may not be focused takes the focus neither by Tab nor by click.
  ClientHandle()->setFocusPolicy(AValue ? Qt::StrongFocus : Qt::NoFocus);
  Invalidate();
}

void TKvbsSkinButton::SetGlyph(const TBitmap& AValue) {
  FGlyph = AValue;
  Invalidate();
}

void TKvbsSkinButton::SetNumGlyphs(int AValue) {
  FNumGlyphs = std::clamp(AValue, 1, 4);
  Invalidate();
}

void TKvbsSkinButton::SetMargin(int AValue) {
  // Values below -1 are ignored and leave the present margin in place.
  if (AValue < -1 || AValue == FMargin) return;
  FMargin = AValue;
  Invalidate();
}

void TKvbsSkinButton::SetSpacing(int AValue) {
  FSpacing = AValue;
  Invalidate();
}

void TKvbsSkinButton::SetLayout(TbsButtonLayout AValue) {
  if (AValue == FLayout) return;
  FLayout = AValue;
  Invalidate();
}

void TKvbsSkinButton::SetDefault(bool AValue) {
  FDefault = AValue;
  FDefautActif = AValue;
  // Sends the form the control that has the focus now, possibly null. A button receiving this
  // message works out again whether Enter belongs to it, as the CM_FOCUSCHANGED case shows.
  if (FCanFocused) {
    if (TCustomForm* forme = FormeDe(this))
      forme->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(ControleFocalise(this)));
  }
  Invalidate();
}

void TKvbsSkinButton::SetCharteGraphique(bool AValue) {
  if (AValue == FCharteGraphique) return;
  FCharteGraphique = AValue;
  // Has an effect only when the option is switched on; switching it off keeps the current width.
  AjusterLargeur();
}

void TKvbsSkinButton::SetGroupeAlignement(TLeftRight AValue) {
  if (AValue == FGroupeAlignement) return;
  FGroupeAlignement = AValue;
  if (FGroupeAlignementIndex == -1) return;
  std::vector<TKvbsSkinButton*> groupe;
  ChercherGroupeAlignement(groupe, false);
  // Writes the field directly: the setter would make each member search the group again. No button
  // moves here; the new side counts from the next alignment.
  for (TKvbsSkinButton* bouton : groupe) bouton->FGroupeAlignement = AValue;
}

void TKvbsSkinButton::SetGroupeAlignementIndex(int AValue) {
  if (AValue == FGroupeAlignementIndex) return;
  FGroupeAlignementIndex = AValue;
  if (AValue != -1) AlignerGroupe();
}

// A group member looks pressed as long as it is down. An ordinary button does so while the pointer
// is over it, or when the keyboard holds it down; dragging out with the mouse button held makes it
// look raised although FDown is still true.
bool TKvbsSkinButton::AspectEnfonce() const {
  if (!FDown) return false;
  if (FGroupIndex != 0) return true;
  return FSourisDedans || (Focused() && FCanFocused && !FSourisTenue);
}

void TKvbsSkinButton::ExecuterClic() {
  // Group members, which SetGroupIndex makes unfocusable, normally leave the form's modal result
  // alone.
  if (FCanFocused) {
    if (TCustomForm* forme = FormeDe(this); forme != nullptr && forme != static_cast<TWinControl*>(this))
      forme->SetModalResult(ModalResult);
  }
  // An OnClick of the button's own comes before its action.
  if (OnClick) OnClick(this);
  else if (TCustomAction* action = FLienAction.Action()) action->Execute();
}

// Adds 30 pixels around captions of up to 25 characters and 60 around longer ones, with a floor of
// 75. A text of 60 pixels gives 90, one of 30 gives 75, and a long one of 200 gives 260.
// Ampersands count as characters.
int TKvbsSkinButton::LargeurIdeale() const {
  const int texte = TKvRetaillageObjet::LargeurTexteSelonPolice(Font, FCaption);
  return std::max(75, texte + (FCaption.size() <= 25 ? 30 : 60));
}

void TKvbsSkinButton::AjusterLargeur() {
  if (EnChargement || !FCharteGraphique) return;
  const int ideale = LargeurIdeale();
  const int ancienne = Width();
  if (ideale == ancienne) return;
  // Right-justified, the right edge stays put: a button at 175 growing from 75 to 95 moves to 155
  // and still ends at 250.
  const int gauche = FGroupeAlignement == TLeftRight::taRightJustify ? Left() + ancienne - ideale : Left();
  SetBounds(gauche, Top(), ideale, Height());
  if (FGroupeAlignementIndex != -1) AlignerGroupe();
}

// Collects the siblings with the same alignment index, this button included. Sorted, each is
// inserted before the first one with a greater key, so equal keys keep the parent's child order.
bool TKvbsSkinButton::ChercherGroupeAlignement(std::vector<TKvbsSkinButton*>& AList, bool ASorted) const {
  AList.clear();
  TWinControl* parent = Parent();
  if (parent == nullptr) return false;
  // Right-justified buttons are ordered by their right edge, which a growth keeps, so that a button
  // grown past its left neighbour's place still counts as right of it.
  const bool parDroite = FGroupeAlignement == TLeftRight::taRightJustify;
  const auto cle = [parDroite](const TKvbsSkinButton* b) { return parDroite ? b->Left() + b->Width() : b->Left(); };
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* bouton = dynamic_cast<TKvbsSkinButton*>(parent->Controls(i));
    if (bouton == nullptr || bouton->FGroupeAlignementIndex != FGroupeAlignementIndex) continue;
    auto place = AList.end();
    if (ASorted) place = std::find_if(AList.begin(), AList.end(), [&](TKvbsSkinButton* b) { return cle(b) > cle(bouton); });
    AList.insert(place, bouton);
  }
  return !AList.empty();
}

// Packs the group edge to edge, starting from the end that stays fixed. Right-justified, the last
// button is the anchor: if it now spans 155 to 250, a left neighbour 75 wide goes to 80.
// Left-justified, a first button at 0 grown to 95 pushes the next one to 95.
void TKvbsSkinButton::AlignerGroupe() {
  std::vector<TKvbsSkinButton*> groupe;
  if (!ChercherGroupeAlignement(groupe, true)) return;
  const int n = int(groupe.size());
  if (FGroupeAlignement == TLeftRight::taRightJustify) {
    const int droite = Left() + Width();
    for (int i = n - 2; i >= 0; --i) {
      TKvbsSkinButton* b = groupe[size_t(i)];
      // Buttons beyond this one, on the anchored side, stay where they are; the left-justified
      // loop does the same with left edges.
      if (b != this && b->Left() + b->Width() > droite) continue;
      const TKvbsSkinButton* suivant = groupe[size_t(i + 1)];
      b->SetBounds(suivant->Left() - b->Width(), b->Top(), b->Width(), b->Height());
    }
  } else {
    for (int i = 1; i < n; ++i) {
      TKvbsSkinButton* b = groupe[size_t(i)];
      if (b != this && b->Left() < Left()) continue;
      const TKvbsSkinButton* precedent = groupe[size_t(i - 1)];
      b->SetBounds(precedent->Left() + precedent->Width(), b->Top(), b->Width(), b->Height());
    }
  }
}

void TKvbsSkinButton::RelacherGroupe() {
  TWinControl* parent = Parent();
  if (parent == nullptr || FGroupIndex == 0) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* bouton = dynamic_cast<TKvbsSkinButton*>(parent->Controls(i));
    if (bouton != nullptr && bouton != this && bouton->FGroupIndex == FGroupIndex && bouton->FDown) bouton->SetDown(false);
  }
}

void TKvbsSkinButton::GetSkinData() {
  // A known index means the colours and rectangles below are already loaded, so repeated calls
  // from Paint cost nothing.
  if (FIndex != -1) return;
  TbsSkinCustomControl::GetSkinData();
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr) return;
  FCouleurPolice = entree->FontColor();
  FCouleurPoliceActive = entree->ActiveFontColor();
  FCouleurPoliceEnfoncee = entree->DownFontColor();
  FRectActif = entree->ActiveSkinRect();
  // Missing pictures fall back in order: hot to normal, then pressed to hot. The disabled
  // rectangle may stay empty, and Paint tests for that.
  if (FRectActif.Width() <= 0 || FRectActif.Height() <= 0) FRectActif = entree->SkinRect();
  FRectEnfonce = entree->DownSkinRect();
  if (FRectEnfonce.Width() <= 0 || FRectEnfonce.Height() <= 0) FRectEnfonce = FRectActif;
  FRectInactif = entree->DisabledSkinRect();
  const TFont police = entree->Font();
  // Name, size and style come from the skin, while the colour is chosen for each state in
  // DessinerFace.
  if (Font.Name != police.Name || Font.Size != police.Size || Font.Style != police.Style) {
    Font.Name = police.Name;
    Font.Size = police.Size;
    Font.Style = police.Style;
  }
  // The disabled caption takes a shade of the applied colour set, not the entry's colour.
  if (const auto* skin = dynamic_cast<const TKvbsSkinData*>(FSD)) FCouleurPoliceInactive = skin->SkinJeuxCouleurs().CouleurMoyen2;
}

void TKvbsSkinButton::CalcSize(int& AWidth, int& AHeight) {
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr) return;
  // The skin imposes its size only when asked to, or when the entry resizes by corner points;
  // otherwise the caller's size stands.
  if (UseSkinSize || entree->ResizeMode() == rmCornerPoints) TbsSkinCustomControl::CalcSize(AWidth, AHeight);
}

// Numbers the glyph images from 1: normal, disabled, pressed, hot. Callers subtract 1. A state
// whose image is lacking falls through: with three images, a hot enabled button gets 1.
int TKvbsSkinButton::IndexGlyphe(bool AIsActive, bool AIsDown) const {
  if (AIsActive && AIsDown && FNumGlyphs > 2) return 3;
  if (AIsActive && FNumGlyphs > 3) return 4;
  if (Enabled() || FNumGlyphs < 2) return 1;
  return 2;
}

void TKvbsSkinButton::DessinerFace(TBitmap& ABitmap, const TRect& APictureRect, bool AIsActive, bool AIsDown) {
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr) return;
  const TRect tout = Rect(0, 0, ABitmap.Width(), ABitmap.Height());
  DessinerEntree(ABitmap, tout, *FSD, *entree, APictureRect);
  const TRect legende = RectangleLegende(*entree, ABitmap.Width(), ABitmap.Height());
  TCanvas& c = ABitmap.Canvas();
  c.Font = PolicePeinture();
  // Disabled wins over the other states, and hot or pressed captions turn bold.
  if (!Enabled()) c.Font.Color = FCouleurPoliceInactive;
  else if (AIsActive && AIsDown) c.Font.Color = FCouleurPoliceEnfoncee, c.Font.Style |= fsBold;
  else if (AIsActive) c.Font.Color = FCouleurPoliceActive, c.Font.Style |= fsBold;
  else c.Font.Color = FCouleurPolice;
  DessinerGlypheEtTexte(c, legende, FMargin, FSpacing, int(FLayout), FCaption, FGlyph, FNumGlyphs,
                        IndexGlyphe(AIsActive, AIsDown) - 1, AIsActive && AIsDown);
  ABitmap.LibererCanvas();
}

void TKvbsSkinButton::PeindreSansSkin(TCanvas& ACanvas, const TRect& ARect) {
  const bool enfonce = AspectEnfonce();
  if (enfonce || FSourisDedans || (Focused() && FCanFocused)) {
    ACanvas.Pen = TPen{KCadreSansSkin, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Brush = TBrush{enfonce ? KFondEnfonceSansSkin : KFondActifSansSkin, TBrushStyle::bsSolid};
  } else {
    ACanvas.Pen = TPen{clBtnShadow, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Brush = TBrush{clBtnFace, TBrushStyle::bsSolid};
  }
  ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  ACanvas.Font = DefaultFont;
  if (!Enabled()) ACanvas.Font.Color = clBtnShadow;
  DessinerGlypheEtTexte(ACanvas, ARect, FMargin, FSpacing, int(FLayout), FCaption, FGlyph, FNumGlyphs,
                        IndexGlyphe(FSourisDedans, FDown) - 1, enfonce);
}

void TKvbsSkinButton::CreateControlDefaultImage(TBitmap& B) {
  PeindreSansSkin(B.Canvas(), Rect(0, 0, B.Width(), B.Height()));
  B.LibererCanvas();
}

// Composes off screen: the parent's background goes into one bitmap, the face into another filled
// with magenta, and the face is then laid over the background. A single draw puts the result on
// the control.
void TKvbsSkinButton::Paint(TCanvas& ACanvas) {
  GetSkinData();
  if (!HasSkinEntry()) {
    TbsSkinCustomControl::Paint(ACanvas);
    return;
  }
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  FInPaint = true;
  TBitmap face(w, h);
  TBitmap fond(w, h);
  fond.Canvas().Brush = TBrush{Color(), TBrushStyle::bsSolid};
  fond.Canvas().FillRect(Rect(0, 0, w, h));
  PeindreFondParentMessage(fond.Canvas(), this, false, WM_PAINT);
  fond.LibererCanvas();
  face.Canvas().Brush = TBrush{clFuchsia, TBrushStyle::bsSolid};
  face.Canvas().FillRect(Rect(0, 0, w, h));
  face.LibererCanvas();
  const TbsSkinEntry* entree = Entry();
  TRect focus = entree->ClRect();
  focus.Right -= 1;
  // Without a disabled picture, a disabled button goes through the usual states, and its caption
  // colour alone comes from the disabled set.
  const bool inactifAvecImage = !Enabled() && FRectInactif.Width() > 0 && FRectInactif.Height() > 0;
  int gonfle = 1;
  if (!inactifAvecImage) {
    if (AspectEnfonce()) {
      DessinerFace(face, FRectEnfonce, true, true);
      gonfle = 5;
    } else if (FSourisDedans) {
      DessinerFace(face, FRectActif, true, false);
      gonfle = 3;
    } else {
      DessinerFace(face, entree->SkinRect(), false, false);
    }
  } else {
    DessinerFace(face, FRectInactif, false, false);
  }
  PoserTransparent(fond, 0, 0, face);
  if (Focused() && FCanFocused) {
    const TRect r = RectangleLegende(*entree, w, h);
    // The dotted focus frame grows with the state, by 1, 3 or 5 pixels. A caption area from 10 to
    // 65 gives a pressed frame from 5 to 69.
    TRect cadre = Rect(r.Left - gonfle, r.Top - gonfle, r.Right - 1 + gonfle, r.Bottom + gonfle);
    DessinerCadrePointille(fond.Canvas(), cadre, clWhite, false);
    fond.LibererCanvas();
  }
  ACanvas.Draw(0, 0, fond);
  FInPaint = false;
}

// A group member clicks on the press, an ordinary button on the release. FDejaEnfonce records
// whether the member was down before this press, so that the release of the press that lowered it
// does not raise it again.
void TKvbsSkinButton::SourisEnfoncee() {
  FSourisTenue = true;
  if (!FDown) {
    // Set before SetDown, as AspectEnfonce needs the pointer inside to show the pressed face.
    FSourisDedans = true;
    SetDown(true);
    if (FGroupIndex != 0) ExecuterClic();
    FDejaEnfonce = false;
  } else if (FGroupIndex != 0) {
    FDejaEnfonce = true;
  }
}

// Returns false when the click destroyed the button; the caller must then touch no member. A
// release without a tracked press clicks nothing. At 75 by 26, x = 74 is inside and x = 75
// outside.
bool TKvbsSkinButton::SourisRelachee(int X, int Y) {
  if (!FSourisTenue) return true;
  FSourisTenue = false;
  const bool dedans = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // Copied before the click, because the member itself goes with the button.
  const std::shared_ptr<bool> vivant = FVivant;
  if (FGroupIndex == 0) {
    if (dedans) {
      SetDown(false);
      ExecuterClic();
    } else {
      // Released outside: the press is cancelled without a click.
      FDown = false;
    }
  } else if (FDown && AllowAllUp && FDejaEnfonce && dedans) {
    SetDown(false);
    ExecuterClic();
  }
  return *vivant;
}

// Cases that return have dealt with the message themselves; those that break go on to the base
// class at the end. The skin link is initialised on the first erase or paint.
void TKvbsSkinButton::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ERASEBKGND:
      if (!FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
      // Reports the background as erased, since Paint covers the whole surface.
      AMessage.Result = 1;
      return;
    case WM_PAINT:
      if (!FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
      break;
    case WM_KEYDOWN:
      // Space lowers the button and clicks on its release, as the mouse does, while Enter clicks
      // on the key press.
      if (FCanFocused && AMessage.WParam == VK_SPACE) {
        SetDown(true);
        AMessage.Result = 1;
        return;
      }
      if (FCanFocused && AMessage.WParam == VK_RETURN) {
        ExecuterClic();
        AMessage.Result = 1;
        return;
      }
      break;
    case WM_KEYUP:
      if (FCanFocused && AMessage.WParam == VK_SPACE) {
        SetDown(false);
        ExecuterClic();
        AMessage.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so fast clicking loses none.
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && FCanFocused) {
        FFocusParClic = true;
        SetFocus();
        FFocusParClic = false;
        // Only a focus refused (another control kept it) swallows the press: a window that is not
        // active holds the focus for the button until it is activated, and the press acts.
        const TCustomForm* forme = FormeDe(this);
        if (!Focused() && (forme == nullptr || forme->ActiveControl() != this)) return;
      }
      // The base handler may run code that destroys the button, so the press goes on only if the
      // flag still holds.
      const std::shared_ptr<bool> vivant = FVivant;
      TbsSkinCustomControl::WndProc(AMessage);
      if (*vivant) SourisEnfoncee();
      return;
    }
    case WM_LBUTTONUP: {
      const int x = GET_X_LPARAM(AMessage.LParam), y = GET_Y_LPARAM(AMessage.LParam);
      // The click comes before OnMouseUp, which is skipped if the click destroyed the button.
      if (!SourisRelachee(x, y)) return;
      if (Visible() && OnMouseUp) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
      return;
    }
    case WM_SETFOCUS:
      if (FCanFocused) Invalidate();
      break;
    case WM_KILLFOCUS:
      if (FCanFocused) Invalidate();
      // The release of the space bar would now go to another control, so an ordinary button drops
      // its pressed state here. Group members keep theirs.
      if (FGroupIndex == 0 && FDown) FDown = false;
      break;
    case CM_ENABLEDCHANGED:
      TbsSkinCustomControl::WndProc(AMessage);
      FSourisDedans = false;
      Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TbsSkinCustomControl::WndProc(AMessage);
      FSourisDedans = AMessage.Msg == CM_MOUSEENTER;
      // A member that is down shows the pressed skin face wherever the pointer is.
      if (!(FGroupIndex != 0 && FDown)) Invalidate();
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AjusterLargeur();
      break;
    case CM_DIALOGKEY: {
      const auto etat = static_cast<TShiftState>(AMessage.LParam);
      // Enter goes to the button that is the default at this moment, which may differ from the
      // declared one.
      if (AMessage.WParam == VK_RETURN && FDefautActif && Enabled()) {
        ExecuterClic();
        AMessage.Result = 1;
        return;
      }
      // Escape counts only without Shift, Ctrl or Alt, and only if the button can take the focus.
      if (AMessage.WParam == VK_ESCAPE && Cancel && FCanFocused && (etat & (ssShift | ssCtrl | ssAlt)) == 0 && CanFocus()) {
        ExecuterClic();
        AMessage.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (EstAccelerateur(FCaption, char16_t(AMessage.WParam)) && CanFocus() && FCanFocused) {
        SetFocus();
        ExecuterClic();
        AMessage.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* focalise = reinterpret_cast<TWinControl*>(AMessage.LParam);
      // A focused button of this class takes Enter for itself; otherwise the declared default has
      // it. With OK as default, focusing Cancel moves Enter to Cancel, and focusing an edit field
      // returns it to OK.
      FDefautActif = dynamic_cast<TKvbsSkinButton*>(focalise) != nullptr ? focalise == this : FDefault;
      return;
    }
    default:
      break;
  }
  TbsSkinCustomControl::WndProc(AMessage);
}
