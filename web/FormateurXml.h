#pragma once
// TFormateurXml: the XML rendering of the serialisation, for readable traces of objects and
// orders. Each section becomes an element and each value its text:
//   EF BB BF <?xml version="1.0" encoding="UTF-8"?><Objet><NomMetaInfo>TPOINT</NomMetaInfo>...
// with no line break anywhere. It reads such a text back element by element.
//
// Two values written one after the other with no tag between them are kept apart by an empty
// comment (<!---->), so that each reads back as itself; an empty value standing before another
// value is marked by the same comment. Values in sections of their own need no marker.
#include <vector>

#include "platform/xml/DomNode.h"
#include "web/CustomFormateurTexte.h"

class TFormateurXml : public TCustomFormateurTexte {
  DECLARE_CLASS(TFormateurXml, TCustomFormateurTexte)

 public:
  // No stream: the formatter makes an empty memory stream of its own.
  explicit TFormateurXml(TStream* AFlux = nullptr, bool AProprietaireFlux = false);

  // "<" + name + ">".
  Integer DebutEcritureSection(const String& ANom) override;
  // The last open name closed; raises when none is open.
  Integer FinEcritureSection() override;
  // The node at the cursor must be an element of exactly that name ("Type de noeud inattendu").
  Integer DebutLectureSection(const String& ANom) override;
  // Moves past whatever the section still holds; checks nothing.
  Integer FinLectureSection() override;
  Integer LireString(String& AValeur) override;

  // The names of the sections open for writing, the last opened last.
  const std::vector<String>& BalisesOuvertes() const { return FBalises; }

 protected:
  // A value: escaped for XML, kept apart from the value written just before it.
  Integer EcrireTexte(std::u16string_view ATexte) override;
  // The text node at the cursor (entities decoded) when it belongs to the section being read, else
  // an empty token and the cursor stays.
  Integer LireJeton(String& AJeton) override;

 private:
  Integer EcrireBalise(const String& ABalise);
  // Loads the document on the first read, when the stream is at its start.
  void Charger();
  DomNode NoeudCourant() const;
  // The element of the section being read (the document's top when none is open).
  DomNode ParentCourant() const;

  std::vector<String> FBalises;
  Integer FCurseur = 0;
  bool FCharge = false;
  DomNodeList FNoeuds;
  DomNode FRacine;
  std::vector<DomNode> FSectionsLues;
  // The last thing written is a value (nothing written since, not even a tag).
  bool FApresValeur = false;
};
