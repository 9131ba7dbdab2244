#pragma once
// The debugging window of the HTML viewer: the document's node tree, one item per node showing its
// tag name and its own style (DebugLine), with "Tout déployer" and "Tout replier". Selecting an
// item reports its node.
#include <functional>
#include <vector>

#include "platform/vcl/controles/Form.h"

class TTreeView;
class TTreeNode;
class THtmlContent;
class THtmlDocument;

class TFHtmlDebugger : public TCustomForm {
 public:
  TFHtmlDebugger();
  ~TFHtmlDebugger() override;
  // Fills the tree from the document (one root for the document).
  void Remplir(THtmlDocument& ADocument);
  // Selects the item of the node.
  void Selectionner(THtmlContent* ANode);
  void ToutDeployer();
  void ToutReplier();
  TTreeView& Arbre() { return *FArbre; }
  std::function<void(THtmlContent* ANode)> OnSelection;
  // The rectangles last outlined on the viewer.
  std::vector<TRect> Outlines;

 private:
  TTreeView* FArbre;
};
