#include "ui/controls/saisie/KvbsSkinEdits.h"

#include <QLocale>

#include "foundation/support/ResourceString.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "ui/controls/menus/KvSkinMenu.h"

RESOURCESTRING(KvbsUtils_RS_Annuler, u"Annuler");
RESOURCESTRING(KvbsUtils_RS_Couper, u"Couper");
RESOURCESTRING(KvbsUtils_RS_Copier, u"Copier");
RESOURCESTRING(KvbsUtils_RS_Coller, u"Coller");
RESOURCESTRING(KvbsUtils_RS_Supprimer, u"Supprimer");
RESOURCESTRING(KvbsUtils_RS_SelectionnerTout, u"Sélectionner tout");

void RevenirAuDebut(TWinControl& AEdit) {
  AEdit.Perform(WM_KEYDOWN, VK_HOME, 0);
  AEdit.Perform(WM_KEYUP, VK_HOME, 0);
}

TKvbsSkinEdit::TKvbsSkinEdit(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }

TKvbsSkinEdit::~TKvbsSkinEdit() = default;

TKvSkinPopupMenu* TKvbsSkinEdit::CreerMenuContexte() {
  FMenuContexte.reset();
  FMenuContexte = std::make_unique<TKvSkinPopupMenu>(this);
  TMenuItem* racine = FMenuContexte->Items();
  const bool selection = SelLength() > 0;
  const bool toutSelectionne = SelStart() == 0 && SelLength() == int(Text().size());
  auto ajouter = [&](const TResourceString& ACaption, bool AActif, std::function<void()> AAction) {
    TMenuItem* item = racine->Ajouter(ACaption, [AAction](TMenuItem*) { AAction(); });
    item->SetEnabled(AActif);
  };
  ajouter(KvbsUtils_RS_Annuler, CanUndo(), [this] { Undo(); });
  racine->Ajouter(u"-");
  ajouter(KvbsUtils_RS_Couper, selection && !ReadOnly, [this] { CutToClipboard(); });
  ajouter(KvbsUtils_RS_Copier, selection, [this] { CopyToClipboard(); });
  ajouter(KvbsUtils_RS_Coller, !TClipboard::AsText().empty() && !ReadOnly, [this] { PasteFromClipboard(); });
  ajouter(KvbsUtils_RS_Supprimer, selection && !ReadOnly, [this] { ClearSelection(); });
  racine->Ajouter(u"-");
  ajouter(KvbsUtils_RS_SelectionnerTout, !toutSelectionne, [this] {
    SelectAll();
    Invalidate();
  });
  return FMenuContexte.get();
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
  const QString separateur = QLocale().decimalPoint();
  if (separateur.size() == 1) DecimalSeparator = char16_t(separateur.at(0).unicode());
}

void TKvbsSkinNumericEdit::KeyPress(char16_t& AKey) {
  if (AKey == u'.') AKey = DecimalSeparator;
  TKvbsSkinnablePack::KeyPress(AKey);
}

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
