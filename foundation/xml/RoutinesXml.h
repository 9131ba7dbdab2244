#pragma once
// Small routines over DOM nodes: XPath selection with defaults, typed child elements, attributes.
// Failures of the DOM itself (a malformed XPath...) raise EErreurXml.
#include <optional>

#include "foundation/support/Types.h"
#include "platform/xml/DomDocument.h"

DomNodeList SelectionnerNoeuds(const DomNode& ANoeud, const String& AXPath);
// The first node selected, or none.
DomNode SelectionnerNoeud(const DomNode& ANoeud, const String& AXPath);
bool ExisteNoeud(const DomNode& ANoeud, const String& AXPath);
// The value of the selected node (a text or an attribute); empty when nothing is selected.
String LireValeurNoeud(const DomNode& ANoeud, const String& AXPath);
// The node's first text child.
String LireTexte(const DomNode& ANoeud);
// The text of the selected node (empty for an element without text), the default when none is selected.
String LireTexteNoeud(const DomNode& ANoeud, const String& AXPath, const String& ADefaut);
// The selected text as a decimal integer; the default when nothing is selected or it is not one.
Integer LireEntierNoeud(const DomNode& ANoeud, const String& AXPath, Integer ADefaut);
// True for "true" in any letter case, false for any other text, the default when nothing is
// selected or the text is empty.
bool LireBooleenNoeud(const DomNode& ANoeud, const String& AXPath, bool ADefaut);

// The attribute's value, empty when absent.
String LireAttribut(const DomNode& ANoeud, const String& ANom);
// No value removes the attribute; a value sets it.
void AffecterAttribut(const DomNode& ANoeud, const String& ANom, const std::optional<String>& AValeur);

// Appends to ANoeud a new element of its document, with a text child when the text is not empty.
DomNode AjouterElementTexte(const DomNode& ANoeud, const String& ANom, const String& ATexte = String());
DomNode AjouterElementBooleen(const DomNode& ANoeud, const String& ANom, bool AValeur);
DomNode AjouterElementEntier(const DomNode& ANoeud, const String& ANom, Int64 AValeur);
DomNode AjouterElementCardinal(const DomNode& ANoeud, const String& ANom, UInt64 AValeur);

// The document a node belongs to (the document itself for the document node).
DomDocument DocumentDuNoeud(const DomNode& ANoeud);
