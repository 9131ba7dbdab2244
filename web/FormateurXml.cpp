/*
 * Writes sections and values as XML text straight to the stream, and reads them back from a
 * document loaded whole at the first read. Writing keeps a stack of open names and a flag telling
 * whether a value was the last thing written, which decides if a separating comment is needed.
 * Reading flattens the document into one list of elements, texts and comments in document order,
 * walked by a single cursor, while a second stack holds the sections entered. Sections must
 * therefore be read in the order they stand in the text.
 */
#include "web/FormateurXml.h"

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/support/TexteFlux.h"
#include "platform/xml/DomDocument.h"

RESOURCESTRING(FormateurXml_RS_ErreurBalancementXml, u"Des balises XML ouvrantes et fermantes ne concordent pas.");
RESOURCESTRING(FormateurXml_RS_XmlMalForme, u"XML mal formé");
RESOURCESTRING(FormateurXml_RS_TypeNoeudInattendu, u"Type de noeud inattendu");

namespace {

constexpr const char16_t* kEntete = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Keeps two values apart, or marks an empty value before another.
constexpr const char16_t* kSeparateur = u"<!---->";
// The element the text read is wrapped in, so that several top-level sections or values load.
constexpr const char16_t* kEnveloppe = u"FormateurXml";

// The text as XML character data (& < > escaped), CR as a reference so that it survives the
// line-break normalisation of the reader.
String EchapperValeur(std::u16string_view ATexte) { return StringReplaceAll(EchapperXml(ATexte, false), u"\r", u"&#13;"); }

// The text without its leading XML declaration.
std::u16string_view SansDeclaration(std::u16string_view ATexte) {
  // The size is tested before index 5 is read, and the blank after "xml" keeps other instructions
  // such as "<?xml-stylesheet" from being taken for the declaration. It has to go because a
  // declaration is legal only at the very start of a document, and Charger puts an element around
  // the text.
  if (ATexte.size() > 5 && ATexte.substr(0, 5) == u"<?xml" && (ATexte[5] == u' ' || ATexte[5] == u'\t' ||
                                                               ATexte[5] == u'\r' || ATexte[5] == u'\n')) {
    const std::size_t fin = ATexte.find(u"?>");
    if (fin != std::u16string_view::npos) return ATexte.substr(fin + 2);
  }
  return ATexte;
}

}  // namespace

TFormateurXml::TFormateurXml(TStream* AFlux, bool AProprietaireFlux)
    : TCustomFormateurTexte(TEncoding::UTF8(), kEntete, AProprietaireFlux, AFlux) {}

// Calls the inherited EcrireTexte by name, since the override would escape the angle brackets.
// Clearing the flag means that a value following a tag gets no separator.
Integer TFormateurXml::EcrireBalise(const String& ABalise) {
  FApresValeur = false;
  return TCustomFormateurTexte::EcrireTexte(ABalise);
}

Integer TFormateurXml::EcrireTexte(std::u16string_view ATexte) {
  Integer total = 0;
  // Writing "a" then "b" gives a<!---->b. Writing "" then "b" gives <!---->b: the empty value
  // writes nothing itself but sets the flag.
  if (FApresValeur) total = TCustomFormateurTexte::EcrireTexte(kSeparateur);
  FApresValeur = true;
  if (ATexte.empty() || total < 0) return total;
  const Integer n = TCustomFormateurTexte::EcrireTexte(EchapperValeur(ATexte));
  return n < 0 ? n : total + n;
}

Integer TFormateurXml::DebutEcritureSection(const String& ANom) {
  // The name goes in unescaped, so it must be a valid XML name. It is pushed only after the write,
  // so a write that raises leaves the stack as it was.
  const Integer n = EcrireBalise(u"<" + ANom + u">");
  FBalises.push_back(ANom);
  return n;
}

Integer TFormateurXml::FinEcritureSection() {
  if (FBalises.empty()) throw Exception(FormateurXml_RS_ErreurBalancementXml);
  const String nom = std::move(FBalises.back());
  FBalises.pop_back();
  return EcrireBalise(u"</" + nom + u">");
}

void TFormateurXml::Charger() {
  if (FCharge || GetFlux()->Position() != 0) return;
  String texte;
  LireTexteFlux(GetFlux(), texte, GetEncodage());
  const DomDocument document = DomDocument::Create();
  String enveloppe = u"<";
  enveloppe += kEnveloppe;
  enveloppe += u">";
  enveloppe += SansDeclaration(texte);
  enveloppe += u"</";
  enveloppe += kEnveloppe;
  enveloppe += u">";
  if (!document.loadXML(enveloppe)) throw Exception(FormateurXml_RS_XmlMalForme);
  FRacine = document.documentElement();
  // The union comes back in document order, and the wrapping element is not in it because only
  // descendants are selected. FinLectureSection relies on that order.
  FNoeuds = FRacine.selectNodes(u".//*|.//text()|.//comment()");
  FCurseur = 0;
  FCharge = true;
}

DomNode TFormateurXml::NoeudCourant() const { return FNoeuds.item(FCurseur); }

DomNode TFormateurXml::ParentCourant() const { return FSectionsLues.empty() ? FRacine : FSectionsLues.back(); }

Integer TFormateurXml::DebutLectureSection(const String& ANom) {
  Charger();
  const DomNode noeud = NoeudCourant();
  if (!noeud || noeud.nodeType() != DomNodeType::Element || noeud.nodeName() != ANom)
    throw Exception(FormateurXml_RS_TypeNoeudInattendu);
  // In document order the next node is the first one inside the element, or the one after it when
  // the element is empty.
  ++FCurseur;
  FSectionsLues.push_back(noeud);
  return 0;
}

Integer TFormateurXml::FinLectureSection() {
  if (FSectionsLues.empty()) return 0;
  const DomNode section = std::move(FSectionsLues.back());
  FSectionsLues.pop_back();
  // Climbs the parents, so nodes nested at any depth count as inside the section.
  auto dans = [&](DomNode ANoeud) {
    for (ANoeud = ANoeud.parentNode(); ANoeud; ANoeud = ANoeud.parentNode())
      if (ANoeud == section) return true;
    return false;
  };
  // The descendants of an element follow it without a gap in the list, so the first node outside
  // ends the skip. In <A><B>1</B><C/></A>, closing A straight after opening it passes B, its text
  // and C.
  while (const DomNode noeud = NoeudCourant()) {
    if (!dans(noeud)) break;
    ++FCurseur;
  }
  return 0;
}

Integer TFormateurXml::LireJeton(String& AJeton) {
  AJeton.clear();
  Charger();
  const DomNode noeud = NoeudCourant();
  // Keeps a value from being taken out of another section: for an empty element the cursor already
  // stands on what follows it, whose parent differs, and the token stays empty.
  if (!noeud || noeud.parentNode() != ParentCourant()) return 0;
  switch (noeud.nodeType()) {
    case DomNodeType::Text:
    case DomNodeType::CDataSection:
      AJeton = noeud.nodeValue();
      ++FCurseur;
      // The marker that kept this value apart from the next one.
      if (const DomNode suivant = NoeudCourant(); suivant && suivant.nodeType() == DomNodeType::Comment && suivant.parentNode() == noeud.parentNode())
        ++FCurseur;
      break;
    case DomNodeType::Comment: ++FCurseur; break;  // an empty value before another one
    // An element here belongs to a later DebutLectureSection, so the cursor stays on it and the
    // token is empty.
    default: break;
  }
  return 0;
}

Integer TFormateurXml::LireString(String& AValeur) {
  AValeur.clear();
  return LireJeton(AValeur);
}
