#pragma once
// Savers of property trees. TSauvegardeurXML writes a tree under one XML node, one element per value
// named after its kind ("Integer", "Boolean", "Proprietes"...), with the attribute "nom" and, when
// not empty, "val"; texts, sets and blobs go in the element's text. Reading empties the tree first
// and raises on the first element it cannot take (unknown tag "Tag de type inconnu : %s", a
// malformed value, a repeated name, a tree nested deeper than ProfondeurMax levels).
#include "foundation/parametres/Proprietes.h"
#include "platform/xml/DomNode.h"

class TSauvegardeur {
 public:
  virtual ~TSauvegardeur() = default;
  virtual Integer Lire(TProprietes& AProprietes) = 0;
  virtual void Ecrire(const TProprietes& AProprietes) = 0;
  virtual void Rewind() = 0;
};

class TSauvegardeurXML : public TSauvegardeur {
 public:
  // Levels of sub-trees a file may hold (a dotted name counts one level per name).
  static constexpr Integer ProfondeurMax = 64;

  explicit TSauvegardeurXML(DomNode ANode) : FNode(std::move(ANode)) {}

  // Answers 0.
  Integer Lire(TProprietes& AProprietes) override;
  void Ecrire(const TProprietes& AProprietes) override;
  void Rewind() override {}

  static void LireXML(TProprietes& AProprietes, const DomNode& ANode);
  static void EcrireXML(const TProprietes& AProprietes, const DomNode& ANode);

 private:
  DomNode FNode;
};

// Texts of values as the XML form writes them: floats in the general form, 15 significant digits,
// "." as the decimal separator.
String ReelVersTexteXml(long double AValeur);
// Reads such a text; raises EConvertError when it is not one, in whole.
long double TexteXmlVersReel(std::u16string_view ATexte);
// A number (non-zero: true) or "true"/"false" in any letter case; EConvertError otherwise.
bool TexteVersBooleen(std::u16string_view ATexte);
