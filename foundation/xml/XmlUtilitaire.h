#pragma once
// TXmlUtilitaire: navigation by child name (names compared exactly). TXmlUtilitaireDonnee: an XML
// document read from a text or a file, with its document element at hand.
#include "foundation/support/Types.h"
#include "platform/xml/DomDocument.h"

class TXmlUtilitaire {
 public:
  // The first child of ANoeud named ANom (ACourant none and false when there is none).
  static bool GetFirst(DomNode& ACourant, const DomNode& ANoeud, const String& ANom);
  // The next sibling of ACourant named ANom.
  static bool GetNext(DomNode& ACourant, const DomNode& ANoeud, const String& ANom);
  // AParent itself for an empty name, else its first child of that name.
  static bool GetNoeud(DomNode& ANoeud, const DomNode& AParent, const String& ANom);
  // The text of that node, its line breaks made CR LF; empty and false when there is no node.
  static bool GetNoeudTexte(String& ATexte, const DomNode& ANoeud, const String& ANom);
  // The attribute of that node; false when the node or the attribute is missing, or on any error.
  static bool GetAttribut(String& ATexte, const DomNode& AParent, const String& ANomAttribut, const String& ANom);
};

class TXmlUtilitaireDonnee : public TXmlUtilitaire {
 public:
  // Parses the text (without the characters XML forbids); an empty text gives an empty document.
  // Raises EErreurXml when the text is not XML.
  explicit TXmlUtilitaireDonnee(const String& ATexte);
  // Loads the file when it exists (EErreurXml when it is not XML); with AEstDocumentXml the
  // document declares version 1.0 and UTF-8.
  TXmlUtilitaireDonnee(const String& ANomFichier, bool AEstDocumentXml);

  DomNode GetRacine() const { return FRacine; }
  DomDocument Document() const { return FDocument; }

 private:
  DomDocument FDocument;
  DomNode FRacine;
};
