#pragma once
// TQuilloDrawAbstractList: the list with its properties and events stored with the form
// ("ColWidths" and "RowHeights" as lists of ColCount and RowCount integers), and the notifications
// raised as events. Cells are drawn by OnDrawCell through CanvasCourant.
#include "ui/lists/grille/QuilloCustomAbstractList.h"

#include "platform/vcl/descriptions/ClasseDescriptible.h"

class TQuilloDrawAbstractList : public TQuilloCustomAbstractList {
 public:
  using TQuilloDrawCellEvent =
      std::function<void(TQuilloDrawAbstractList* ASender, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState)>;
  using TSelectCellEvent = std::function<void(TQuilloDrawAbstractList* ASender, int ACol, int ARow, bool& ACanSelect)>;
  using TTopLeftEvent = std::function<void(TQuilloDrawAbstractList* ASender, TListCoord AOld, TListCoord ANew)>;
  using TMovedEvent = std::function<void(TQuilloDrawAbstractList* ASender, int AFromIndex, int AToIndex)>;
  using TSizeEvent = std::function<void(TQuilloDrawAbstractList* ASender, int ANumero)>;

  explicit TQuilloDrawAbstractList(TWinControl* AParent = nullptr) : TQuilloCustomAbstractList(AParent) {}

  TQuilloDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TTopLeftEvent OnPreTopLeftChanged;
  TNotifyEvent OnRowCountChanged;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent OnRowHeightsChanged;
  // A named column's width changed (raised by the named columns).
  TSizeEvent SurTailleColonneChangee;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;

  // The class that stored descriptions name.
  static const TClasseDescriptible& Classe();

 protected:
  void RowCountChanged() override;
  void PreTopLeftChanged(TListCoord AOld, TListCoord ANew) override;
  void ColumnMoved(int AFrom, int ATo) override;
  void RowMoved(int AFrom, int ATo) override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void TopLeftChanged() override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
};
