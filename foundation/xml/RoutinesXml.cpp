/*
 * Shortens common work on DOM nodes: reading values through XPath with a default, and appending
 * typed elements. The text, integer and boolean readers select a node and then take its text
 * through LireTexte, while the typed writers turn their value into text and go through
 * AjouterElementTexte. Booleans are written as "true" or "false", which LireBooleenNoeud reads
 * back.
 */
#include "foundation/xml/RoutinesXml.h"

#include "foundation/xml/ErreurXml.h"
#include "foundation/support/String.h"

namespace {
// Optional sign, then decimal digits only; false on anything else or outside 32 bits.
bool LireDecimal(const String& ATexte, Integer& AValeur) {
  std::size_t i = 0;
  const bool negatif = !ATexte.empty() && ATexte[0] == u'-';
  if (!ATexte.empty() && (ATexte[0] == u'-' || ATexte[0] == u'+')) i = 1;
  // An empty text or a lone sign stops here, having no digit.
  if (i >= ATexte.size()) return false;
  Int64 n = 0;
  for (; i < ATexte.size(); ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return false;
    n = n * 10 + (ATexte[i] - u'0');
    // Testing the size after each digit keeps n far from 64-bit overflow, however long the text.
    // The limit is one above the largest Integer so that "-2147483648" gets through; "2147483648"
    // also passes here but is refused after the sign is applied.
    if (n > 2147483648ll) return false;
  }
  if (negatif) n = -n;
  if (n > 2147483647ll) return false;
  AValeur = static_cast<Integer>(n);
  return true;
}
}  // namespace

DomDocument DocumentDuNoeud(const DomNode& ANoeud) { return ANoeud.ownerDocument(); }

DomNodeList SelectionnerNoeuds(const DomNode& ANoeud, const String& AXPath) { return ANoeud.selectNodes(AXPath); }

DomNode SelectionnerNoeud(const DomNode& ANoeud, const String& AXPath) { return ANoeud.selectSingleNode(AXPath); }

bool ExisteNoeud(const DomNode& ANoeud, const String& AXPath) { return static_cast<bool>(SelectionnerNoeud(ANoeud, AXPath)); }

String LireValeurNoeud(const DomNode& ANoeud, const String& AXPath) {
  DomNode n = SelectionnerNoeud(ANoeud, AXPath);
  return n ? n.nodeValue() : String();
}

// The path is relative to the node, so text inside nested elements does not count, and of several
// text children the first is returned.
String LireTexte(const DomNode& ANoeud) { return LireValeurNoeud(ANoeud, u"text()"); }

String LireTexteNoeud(const DomNode& ANoeud, const String& AXPath, const String& ADefaut) {
  DomNode n = SelectionnerNoeud(ANoeud, AXPath);
  return n ? LireTexte(n) : ADefaut;
}

Integer LireEntierNoeud(const DomNode& ANoeud, const String& AXPath, Integer ADefaut) {
  DomNode n = SelectionnerNoeud(ANoeud, AXPath);
  Integer valeur;
  // valeur has no initial value and is read only if LireDecimal succeeded. Spaces are not skipped,
  // so " 12" gives the default.
  return n && LireDecimal(LireTexte(n), valeur) ? valeur : ADefaut;
}

bool LireBooleenNoeud(const DomNode& ANoeud, const String& AXPath, bool ADefaut) {
  DomNode n = SelectionnerNoeud(ANoeud, AXPath);
  const String texte = n ? LireTexte(n) : String();
  // An element without text gives the default here, whereas LireTexteNoeud returns an empty string
  // for it.
  return texte.empty() ? ADefaut : SameText(texte, u"true");
}

String LireAttribut(const DomNode& ANoeud, const String& ANom) { return ANoeud.getAttribute(ANom); }

void AffecterAttribut(const DomNode& ANoeud, const String& ANom, const std::optional<String>& AValeur) {
  // An empty string is still a value: it sets an empty attribute instead of removing it.
  if (AValeur) ANoeud.setAttribute(ANom, *AValeur);
  else ANoeud.removeAttribute(ANom);
}

DomNode AjouterElementTexte(const DomNode& ANoeud, const String& ANom, const String& ATexte) {
  DomNode element = DocumentDuNoeud(ANoeud).createElement(ANom);
  if (!ATexte.empty()) element.setText(ATexte);
  return ANoeud.appendChild(element);
}

DomNode AjouterElementBooleen(const DomNode& ANoeud, const String& ANom, bool AValeur) {
  return AjouterElementTexte(ANoeud, ANom, AValeur ? u"true" : u"false");
}

// Takes 64 bits, but LireEntierNoeud gives its default for a number outside 32 bits.
DomNode AjouterElementEntier(const DomNode& ANoeud, const String& ANom, Int64 AValeur) {
  return AjouterElementTexte(ANoeud, ANom, IntToStr(AValeur));
}

// Separate from the signed form so that values above 9223372036854775807 are not written as
// negative.
DomNode AjouterElementCardinal(const DomNode& ANoeud, const String& ANom, UInt64 AValeur) {
  return AjouterElementTexte(ANoeud, ANom, UIntToStr(AValeur));
}
