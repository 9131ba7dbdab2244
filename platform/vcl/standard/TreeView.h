#pragma once
// TTreeView: a tree of nodes over QTreeWidget. The view owns its nodes (TTreeNode, each with its
// text, an object pointer it does not own and an image index); deleting a node deletes its
// sub-nodes. OnChange follows every change of the selected node, OnExpanding may refuse an
// expansion. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/vcl/standard/ControleQt.h"

class QTreeWidget;
class QTreeWidgetItem;
class TImageList;
class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeView& AVue, QTreeWidgetItem* AItem) : FVue(AVue), FItem(AItem) {}
  std::u16string Text() const;
  void SetText(const std::u16string& AText);
  void* Data = nullptr;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValeur);
  TTreeNode* Parent() const;
  int Count() const;
  TTreeNode* Item(int AIndex) const;
  // The place among its siblings, and the depth (0 for a top node).
  int Index() const;
  int Level() const;
  bool Expanded() const;
  void Expand(bool ARecursif = false);
  void Collapse();
  bool Selected() const;
  TTreeView& TreeView() const { return FVue; }
  QTreeWidgetItem* ItemQt() const { return FItem; }

 private:
  TTreeView& FVue;
  QTreeWidgetItem* FItem;
  int FImageIndex = -1;
};

class TTreeView : public TControleQt {
 public:
  using TTVChangedEvent = std::function<void(TTreeView* ASender, TTreeNode* ANode)>;
  using TTVExpandingEvent = std::function<void(TTreeView* ASender, TTreeNode* ANode, bool& AAllowExpansion)>;

  explicit TTreeView(TWinControl* AParent = nullptr);
  ~TTreeView() override;

  // Adds a node at the end of AParent's children (none: at the end of the top nodes).
  TTreeNode* AddChild(TTreeNode* AParent, const std::u16string& AText, void* AData = nullptr);
  void Delete(TTreeNode* ANode);
  void Clear();
  int Count() const;
  TTreeNode* TopItem(int AIndex) const;
  // All the nodes, top to bottom as shown when expanded.
  int TotalCount() const { return static_cast<int>(FNoeuds.size()); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* ANode);
  // The node at the client point, or none.
  TTreeNode* GetNodeAt(int X, int Y) const;
  TImageList* Images = nullptr;
  bool ReadOnly = true;
  TTVChangedEvent OnChangeNode;
  TTVExpandingEvent OnExpanding;

  TTreeNode* Noeud(QTreeWidgetItem* AItem) const;
  QTreeWidget* Arbre() const { return FArbre; }

 private:
  void Oublier(QTreeWidgetItem* AItem);
  QTreeWidget* FArbre;
  std::map<QTreeWidgetItem*, std::unique_ptr<TTreeNode>> FNoeuds;
};
