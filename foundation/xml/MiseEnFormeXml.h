#pragma once
// TXMLFormateur: keeps a document indented while elements are added and removed, one tab per level
// and CR LF line breaks, the closing tag of a parent on its own line.
#include "foundation/support/Types.h"
#include "platform/xml/DomDocument.h"

class TXMLFormateur {
 public:
  // Ancestors between the node and the document: 0 for the document element.
  static Integer Indentation(const DomNode& ANoeud);
  // Inserts ANoeud before AAvant (appends without it), with the line break and tabs around it.
  static DomNode AjouterElement(const DomNode& AParent, const DomNode& ANoeud, const DomNode& AAvant = DomNode());
  // Inserts before the child at that 0-based position; -1 or past the children appends.
  static DomNode AjouterElement(const DomNode& AParent, const DomNode& ANoeud, Integer APosition);
  static DomNode AjouterElement(const DomNode& AParent, const String& ABalise, Integer APosition = -1);
  // Removes the node with the whitespace (and the comment) that went with it.
  static void SupprimerElement(const DomNode& ANoeud);
};
