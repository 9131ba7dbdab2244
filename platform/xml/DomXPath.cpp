// XPath 1.0 selection through libxml2; only node-sets are accepted as results.
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/xml/DomInternal.h"

namespace {
struct EtatXPath {
  bool erreur = false;
  std::string message;
  int position = 0;
};

void SurErreurXPath(void* AUtilisateur, xmlErrorPtr AErreur) {
  auto* etat = static_cast<EtatXPath*>(AUtilisateur);
  // The first error alone is kept, so later ones cannot replace its message or position.
  if (!etat || !AErreur || etat->erreur) return;
  etat->erreur = true;
  etat->message = AErreur->message ? AErreur->message : "";
  while (!etat->message.empty() && etat->message.back() == '\n') etat->message.pop_back();
  etat->position = AErreur->int1;
}

// Declared before the result in DomSelectionner, so destroyed after it, on an exception too.
struct ContexteXPath {
  xmlXPathContextPtr p;
  ~ContexteXPath() { xmlXPathFreeContext(p); }
};
struct ObjetXPath {
  xmlXPathObjectPtr p;
  ~ObjetXPath() { xmlXPathFreeObject(p); }
};
}  // namespace

std::vector<xmlNodePtr> DomSelectionner(xmlNodePtr AContexte, xmlDocPtr ADoc, const std::u16string& AXPath,
                                        const std::vector<std::pair<std::string, std::string>>& ANamespaces) {
  ContexteXPath ctx{xmlXPathNewContext(ADoc)};
  if (!ctx.p) DomRaiseKind(DomErrorKind::XPath, u"out of memory", AXPath);
  EtatXPath etat;
  ctx.p->node = AContexte;
  ctx.p->error = SurErreurXPath;
  ctx.p->userData = &etat;
  // The expression's prefixes are looked up among these registrations, which must come before the
  // evaluation.
  for (const auto& [prefixe, uri] : ANamespaces) xmlXPathRegisterNs(ctx.p, DomX(prefixe), DomX(uri));

  const std::string expression = DomU8(AXPath);
  ObjetXPath resultat{xmlXPathEvalExpression(DomX(expression), ctx.p)};
  // An error noted by the handler counts as a failure even when a result came back.
  if (!resultat.p || etat.erreur) {
    DomErrorInfo info;
    info.kind = DomErrorKind::XPath;
    info.reason = DomU16(etat.message.empty() ? std::string("invalid expression") : etat.message);
    info.source = AXPath;
    // libxml2 gives a zero-based offset: an error at offset 4 is column 5. Column 0 means that no
    // position was reported.
    info.column = etat.erreur ? etat.position + 1 : 0;
    DomRaise(std::move(info));
  }
  if (resultat.p->type != XPATH_NODESET)
    DomRaiseKind(DomErrorKind::XPath, u"the expression does not select nodes", AXPath);
  std::vector<xmlNodePtr> noeuds;
  // An empty selection may come without a node table, and then gives an empty vector.
  if (xmlNodeSetPtr ens = resultat.p->nodesetval) {
    noeuds.reserve(static_cast<std::size_t>(ens->nodeNr));
    // Namespace nodes are left out: they belong to the node-set and are freed with it, whereas the
    // others belong to the document.
    for (int i = 0; i < ens->nodeNr; ++i)
      if (ens->nodeTab[i] && ens->nodeTab[i]->type != XML_NAMESPACE_DECL) noeuds.push_back(ens->nodeTab[i]);
  }
  return noeuds;
}
