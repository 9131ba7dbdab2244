// The debugging window of the HTML viewer.
#include "ui/lists/html/HtmlDebugger.h"

#include "platform/vcl/standard/TreeView.h"
#include "ui/lists/html/HtmlDocument.h"

TFHtmlDebugger::TFHtmlDebugger() {
  SetCaption(u"Debugger HTML");
  auto arbre = std::make_unique<TTreeView>(this);
  FArbre = arbre.get();
  Posseder(std::move(arbre));
  FArbre->ReadOnly = true;
  FArbre->SetAlign(TAlign::alClient);
  TFont police = FArbre->Font;
  police.Name = u"Courier";
  FArbre->SetFont(police);
  // Data holds the bare THtmlContent pointer that Remplir gave to AddChild, which is why the
  // static_cast is right. The pointers are not owned here, so the tree must be refilled once the
  // nodes it shows are gone.
  FArbre->OnChangeNode = [this](TTreeView*, TTreeNode* ANode) {
    if (ANode && ANode->Data && OnSelection) OnSelection(static_cast<THtmlContent*>(ANode->Data));
  };
}

TFHtmlDebugger::~TFHtmlDebugger() = default;

void TFHtmlDebugger::Remplir(THtmlDocument& ADocument) {
  FArbre->Clear();
  // The lambda receives itself as ASoi in order to recurse. An item is created before its children
  // because they need it as their parent.
  const auto ajouter = [&](auto&& ASoi, TTreeNode* AParent, THtmlContent* ANode) -> void {
    TTreeNode* item = FArbre->AddChild(AParent, ANode->TypeToString() + u"  " + ANode->DebugLine(false), ANode);
    for (const auto& enfant : ANode->ChildNodes()) ASoi(ASoi, item, enfant.get());
  };
  ajouter(ajouter, nullptr, &ADocument);
}

void TFHtmlDebugger::Selectionner(THtmlContent* ANode) {
  // Depth-first search by pointer identity, testing an item before its children; nullptr means
  // that the branch does not hold the node.
  const auto chercher = [&](auto&& ASoi, TTreeNode* AItem) -> TTreeNode* {
    if (AItem->Data == ANode) return AItem;
    for (int i = 0; i < AItem->Count(); ++i)
      if (TTreeNode* t = ASoi(ASoi, AItem->Item(i))) return t;
    return nullptr;
  };
  // A node without an item leaves the current selection as it was.
  for (int i = 0; i < FArbre->Count(); ++i)
    if (TTreeNode* t = chercher(chercher, FArbre->TopItem(i))) {
      FArbre->SetSelected(t);
      return;
    }
}

void TFHtmlDebugger::ToutDeployer() {
  // Remplir creates a single root, so item 0 covers the whole tree; the test is for a tree not
  // filled yet.
  if (FArbre->Count() > 0) FArbre->TopItem(0)->Expand(true);
}

void TFHtmlDebugger::ToutReplier() {
  if (FArbre->Count() > 0) FArbre->TopItem(0)->Collapse();
}
