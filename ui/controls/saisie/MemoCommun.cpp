/*
 * Passes a memo editor's viewport events on to the memo, and builds and opens the memo's context
 * menu. A filter on the viewport turns a menu request into a WM_CONTEXTMENU message, from which
 * OuvrirMenuMemo reads the point back. ConstruireMenuMemo takes a snapshot of the memo's state, so
 * it has to run again before each opening. The filter and the menu actions hold a plain pointer to
 * the memo, which must outlive them.
 */
#include "ui/controls/saisie/MemoCommun.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/standard/Memo.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/MenuEdition.h"
#include "ui/controls/skins/Arrondi.h"

namespace {

class TFiltreMemo : public QObject {
 public:
  TFiltreMemo(TMemo* AMemo, std::function<void(int)> AMolette, std::function<void()> ARedimension)
      : FMemo(AMemo), FMolette(std::move(AMolette)), FRedimension(std::move(ARedimension)) {}
  bool eventFilter(QObject*, QEvent* AEvenement) override {
    // The callback runs before the viewport's own handling of the resize, which must still take
    // place, hence false.
    if (AEvenement->type() == QEvent::Resize && FRedimension) {
      FRedimension();
      return false;
    }
    if (AEvenement->type() == QEvent::ContextMenu) {
      const QPoint ecran = static_cast<QContextMenuEvent*>(AEvenement)->globalPos();
      // The screen point travels as two 16-bit halves, sign-extended when read, so a monitor left
      // of the main one works: x = -200 is packed as 0xFF38 and read back as -200.
      FMemo->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FMemo), MAKELPARAM(ecran.x(), ecran.y()));
      return true;
    }
    if (AEvenement->type() != QEvent::Wheel || !FMolette) return false;
    const int delta = static_cast<QWheelEvent*>(AEvenement)->angleDelta().y();
    // A purely horizontal turn has a vertical delta of 0 and is swallowed without a call.
    if (delta != 0) FMolette(delta);
    return true;
  }

 private:
  TMemo* FMemo;
  std::function<void(int)> FMolette;
  std::function<void()> FRedimension;
};

}  // namespace

QObject* InstallerFiltreMemo(TMemo& AMemo, std::function<void(int ADelta)> AMolette, std::function<void()> ARedimension) {
  auto* filtre = new TFiltreMemo(&AMemo, std::move(AMolette), std::move(ARedimension));
  // Owned by the editor and destroyed with it, so RetirerFiltreMemo may only run while the editor
  // still exists.
  filtre->setParent(AMemo.Editeur());
  AMemo.Editeur()->viewport()->installEventFilter(filtre);
  return filtre;
}

void RetirerFiltreMemo(TMemo& AMemo, QObject* AFiltre) {
  AMemo.Editeur()->viewport()->removeEventFilter(AFiltre);
  delete AFiltre;
}

void ArrondirMemo(TKvCustomArrondi& AArrondi, bool ABordure) {
  // A setter given an unchanged value returns at once and leaves its follow flag on, so each is
  // paired with an explicit detachment.
  AArrondi.SetRayonCourbure(2);
  AArrondi.SetParentRayonCourbure(false);
  AArrondi.SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  AArrondi.SetParentCoinsArrondis(false);
  AArrondi.SetBordure(ABordure);
  AArrondi.SetMAJRegion(true);
}

void OuvrirMenuMemo(TMemo& AMemo, TMessage& AMessage, TKvSkinPopupMenu* AMenu,
                    const std::function<void(TKvSkinPopupMenu* AMenu)>& AOnPopup) {
  TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
  if (ecran.X == -1 && ecran.Y == -1) ecran = AMemo.ClientToScreen({0, 0});
  if (AOnPopup) AOnPopup(AMenu);
  AMenu->PopupComponent = &AMemo;
  AMenu->Popup(ecran.X, ecran.Y);
  AMessage.Result = 1;
}

int LignesParPageMemo(const TMemo& AMemo) {
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = AMemo.Font;
  const int hauteur = canvas.TextHeight(u"Wq");
  surface.LibererCanvas();
  // Whole lines only: 100 pixels at 16 per line give 6, and a viewport lower than one line gives
  // 0.
  return hauteur == 0 ? 1 : AMemo.Editeur()->viewport()->height() / hauteur;
}

TKvSkinPopupMenu* ConstruireMenuMemo(std::unique_ptr<TKvSkinPopupMenu>& AMenu, TMemo& AMemo, std::function<void()> ACollage) {
  TEtatEdition etat;
  etat.PeutAnnuler = AMemo.CanUndo();
  etat.Selection = AMemo.SelLength() > 0;
  etat.LectureSeule = AMemo.ReadOnly();
  // In an empty memo both texts are empty, hence equal, which disables the select-all item.
  etat.ToutSelectionne = AMemo.SelText() == AMemo.Text();
  TMemo* memo = &AMemo;
  etat.Annuler = [memo] { memo->Undo(); };
  etat.Couper = [memo] { memo->CutToClipboard(); };
  etat.Copier = [memo] { memo->CopyToClipboard(); };
  etat.Coller = ACollage ? std::move(ACollage) : std::function<void()>([memo] { memo->PasteFromClipboard(); });
  etat.Supprimer = [memo] { memo->ClearSelection(); };
  etat.ToutSelectionner = [memo] { memo->SelectAll(); };
  return ConstruireMenuEdition(AMenu, &AMemo, etat);
}
