#include "platform/vcl/standard/TreeView.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/vcl/graphique/GraphiquesQt.h"

std::u16string TTreeNode::Text() const { return DeQString(FItem->text(0)); }

void TTreeNode::SetText(const std::u16string& AText) { FItem->setText(0, VersQString(AText)); }

void TTreeNode::SetImageIndex(int AValeur) { FImageIndex = AValeur; }

TTreeNode* TTreeNode::Parent() const { return FVue.Noeud(FItem->parent()); }

int TTreeNode::Count() const { return FItem->childCount(); }

TTreeNode* TTreeNode::Item(int AIndex) const { return FVue.Noeud(FItem->child(AIndex)); }

int TTreeNode::Index() const {
  return FItem->parent() != nullptr ? FItem->parent()->indexOfChild(FItem) : FVue.Arbre()->indexOfTopLevelItem(FItem);
}

int TTreeNode::Level() const {
  int niveau = 0;
  for (QTreeWidgetItem* p = FItem->parent(); p != nullptr; p = p->parent()) ++niveau;
  return niveau;
}

bool TTreeNode::Expanded() const { return FItem->isExpanded(); }

void TTreeNode::Expand(bool ARecursif) {
  FItem->setExpanded(true);
  if (ARecursif)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse() { FItem->setExpanded(false); }

bool TTreeNode::Selected() const { return FVue.Selected() == this; }

TTreeView::TTreeView(TWinControl* AParent) : TControleQt(AParent), FArbre(new QTreeWidget) {
  TabStop = true;
  FArbre->setHeaderHidden(true);
  FArbre->setColumnCount(1);
  FArbre->setFrameShape(QFrame::NoFrame);
  FArbre->setFont(VersQFont(Font));
  FArbre->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(FArbre, &QTreeWidget::currentItemChanged, FArbre, [this](QTreeWidgetItem* AItem) {
    if (OnChangeNode) OnChangeNode(this, Noeud(AItem));
    Change();
  });
  QObject::connect(FArbre, &QTreeWidget::itemExpanded, FArbre, [this](QTreeWidgetItem* AItem) {
    if (!OnExpanding) return;
    bool permis = true;
    OnExpanding(this, Noeud(AItem), permis);
    if (!permis) AItem->setExpanded(false);
  });
  Installer(FArbre);
  SetColor(clWhite);
}

TTreeView::~TTreeView() {
  // The nodes go before the Qt items they point to.
  FNoeuds.clear();
}

TTreeNode* TTreeView::Noeud(QTreeWidgetItem* AItem) const {
  const auto trouve = FNoeuds.find(AItem);
  return trouve == FNoeuds.end() ? nullptr : trouve->second.get();
}

TTreeNode* TTreeView::AddChild(TTreeNode* AParent, const std::u16string& AText, void* AData) {
  auto* item = new QTreeWidgetItem(QStringList(VersQString(AText)));
  if (AParent != nullptr) AParent->ItemQt()->addChild(item);
  else FArbre->addTopLevelItem(item);
  auto noeud = std::make_unique<TTreeNode>(*this, item);
  noeud->Data = AData;
  TTreeNode* resultat = noeud.get();
  FNoeuds.emplace(item, std::move(noeud));
  return resultat;
}

void TTreeView::Oublier(QTreeWidgetItem* AItem) {
  for (int i = 0; i < AItem->childCount(); ++i) Oublier(AItem->child(i));
  FNoeuds.erase(AItem);
}

void TTreeView::Delete(TTreeNode* ANode) {
  if (ANode == nullptr || Noeud(ANode->ItemQt()) != ANode) return;
  QTreeWidgetItem* item = ANode->ItemQt();
  Oublier(item);
  delete item;
}

void TTreeView::Clear() {
  FNoeuds.clear();
  FArbre->clear();
}

int TTreeView::Count() const { return FArbre->topLevelItemCount(); }

TTreeNode* TTreeView::TopItem(int AIndex) const { return Noeud(FArbre->topLevelItem(AIndex)); }

TTreeNode* TTreeView::Selected() const { return Noeud(FArbre->currentItem()); }

void TTreeView::SetSelected(TTreeNode* ANode) { FArbre->setCurrentItem(ANode != nullptr ? ANode->ItemQt() : nullptr); }

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const { return Noeud(FArbre->itemAt(FArbre->viewport()->mapFrom(FArbre, QPoint(X, Y)))); }
