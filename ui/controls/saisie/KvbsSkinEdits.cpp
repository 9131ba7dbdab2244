/*
 * Adds focus, keyboard and menu behaviour to the pack's entry fields. A message goes through the
 * WndProc written here, then through the shared base, which takes the skin at the first paint. On
 * WM_KILLFOCUS the caret goes home and the numeric bounds are checked first, so both happen before
 * the pack's own handling. Each constructor sets the default height.
 */
#include "ui/controls/saisie/KvbsSkinEdits.h"

#include <QLocale>

#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/MenuEdition.h"

void RevenirAuDebut(TWinControl& AEdit) {
  AEdit.Perform(WM_KEYDOWN, VK_HOME, 0);
  AEdit.Perform(WM_KEYUP, VK_HOME, 0);
}

TKvbsSkinEdit::TKvbsSkinEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }

TKvbsSkinEdit::~TKvbsSkinEdit() = default;

// The state is read once, here, so a menu is only right for the moment it was built. An empty text
// counts as wholly selected (0 == 0).
TKvSkinPopupMenu* TKvbsSkinEdit::CreerMenuContexte() {
  TEtatEdition etat;
  etat.PeutAnnuler = CanUndo();
  etat.Selection = SelLength() > 0;
  etat.LectureSeule = ReadOnly;
  etat.ToutSelectionne = SelStart() == 0 && SelLength() == int(Text().size());
  etat.Annuler = [this] { Undo(); };
  etat.Couper = [this] { CutToClipboard(); };
  etat.Copier = [this] { CopyToClipboard(); };
  etat.Coller = [this] { PasteFromClipboard(); };
  etat.Supprimer = [this] { ClearSelection(); };
  etat.ToutSelectionner = [this] {
    SelectAll();
    Invalidate();
  };
  return ConstruireMenuEdition(FMenuContexte, this, etat);
}

void TKvbsSkinEdit::MenuContexte(TPoint AEcran) {
  if (PopupMenu != nullptr && PopupMenu->AutoPopup) {
    PopupMenu->PopupComponent = this;
    PopupMenu->Popup(AEcran.X, AEcran.Y);
    return;
  }
  TKvSkinPopupMenu* menu = CreerMenuContexte();
  menu->PopupComponent = this;
  menu->Popup(AEcran.X, AEcran.Y);
}

void TKvbsSkinEdit::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_KILLFOCUS) RevenirAuDebut(*this);
  TKvbsSkinnablePack::WndProc(AMessage);
}

TKvbsSkinMaskEdit::TKvbsSkinMaskEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }

TKvbsSkinPasswordEdit::TKvbsSkinPasswordEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }

TKvbsSkinNumericEdit::TKvbsSkinNumericEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) {
  HauteurParDefaut();
  // DecimalSeparator holds one character, so a longer locale separator leaves the pack's own in
  // place.
  const QString separateur = QLocale().decimalPoint();
  if (separateur.size() == 1) DecimalSeparator = char16_t(separateur.at(0).unicode());
}

void TKvbsSkinNumericEdit::KeyPress(char16_t& AKey) {
  if (AKey == u'.') AKey = DecimalSeparator;
  TKvbsSkinnablePack::KeyPress(AKey);
}

// Equal bounds mean no bounds. Text that can't be read as a number is judged by the current
// Value(). With bounds 0 and 10, leaving on "12" raises the event while the text is still "12".
void TKvbsSkinNumericEdit::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_KILLFOCUS) {
    RevenirAuDebut(*this);
    if (OnAutoCorrectionMinMax && MinValue != MaxValue) {
      double valeur = 0;
      if (!LireNombre(Text(), valeur)) valeur = Value();
      if (valeur < MinValue || valeur > MaxValue) OnAutoCorrectionMinMax(this);
    }
  }
  TKvbsSkinnablePack::WndProc(AMessage);
}

TKvbsSkinSpinEdit::TKvbsSkinSpinEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }
