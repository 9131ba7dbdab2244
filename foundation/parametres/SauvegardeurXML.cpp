/*
 * Converts a property tree to XML elements and back. Each value becomes one element whose tag
 * gives its kind and whose "nom" attribute gives its name; the content goes into a "val" attribute
 * or into the element's text, depending on the kind. Sub-trees are nested elements, handled by
 * recursion both ways. Reading empties the target tree first, limits the depth, and adds each
 * value through the tree's own path rules, so a duplicate or malformed name raises. The number and
 * boolean conversions do not depend on the user's locale.
 */
#include "foundation/parametres/SauvegardeurXML.h"

#include <charconv>
#include <cmath>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Format.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/xml/DomDocument.h"

RESOURCESTRING(Sauvegardeur_RS_TagInconnu_S, u"Tag de type inconnu : %s");
RESOURCESTRING(Sauvegardeur_RS_TropProfond_D, u"Arborescence de propriétés trop profonde (plus de %d niveaux)");
RESOURCESTRING(Sauvegardeur_RS_ReelIncorrect_S, u"'%s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(Sauvegardeur_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne correcte");
RESOURCESTRING(Sauvegardeur_RS_HexaIncorrect, u"Valeur héxadécimale incorrecte");

namespace {

// Element names, by kind.
const char16_t* const NomsTypes[] = {u"Integer", u"Cardinal", u"Int64",      u"Extended", u"String",
                                     u"Boolean", u"Proprietes", u"Set", u"Blob", u"TDateTime"};

// Elements are appended after whatever the node already holds. Writing twice into one node would
// repeat the names, and reading it back would then raise the duplicate error.
void EcrireArbre(const TProprietes& AArbre, const DomNode& ANoeud) {
  DomDocument doc = DocumentDuNoeud(ANoeud);
  for (Integer i = 0; i < AArbre.NbProprietes(); ++i) {
    String nom;
    const TProprietes::TypeValeurProp* v = nullptr;
    AArbre.GetPropNumero(i, nom, v);
    // The kind is used directly as an index, so the order of NomsTypes must follow the
    // TypeTypeProp enumeration. LireArbre depends on the same order to turn a tag back into a
    // kind.
    DomNode e = doc.createElement(NomsTypes[v->TypeProp]);
    ANoeud.appendChild(e);
    e.setAttribute(u"nom", nom);
    // A kind fills one of these two or neither, and what stays empty is not written: an empty
    // string gives an element with only its name.
    String val, texte;
    switch (v->TypeProp) {
      case TProprietes::tvInteger: val = IntToStr(v->VInteger); break;
      case TProprietes::tvCardinal: val = UIntToStr(v->VCardinal); break;
      case TProprietes::tvInt64: val = IntToStr(v->VInt64); break;
      case TProprietes::tvExtended: val = ReelVersTexteXml(v->VExtended); break;
      case TProprietes::tvString: texte = Utf8Decode(v->VString); break;
      // True is written as -1, which TexteVersBooleen reads back as any other non-zero number.
      case TProprietes::tvBoolean: val = v->VBoolean ? u"-1" : u"0"; break;
      case TProprietes::tvProprietes: EcrireArbre(*v->VProprietes, e); break;
      // The full 32 bytes are written, whatever size the set was given with, which makes 64
      // digits.
      case TProprietes::tvSet: texte = OctetsVersHexa(v->VSet.data(), v->VSet.size()); break;
      case TProprietes::tvBlob: texte = OctetsVersHexa(v->VBlob); break;
      case TProprietes::tvTDateTime: val = ReelVersTexteXml(v->VTDateTime); break;
    }
    if (!val.empty()) e.setAttribute(u"val", val);
    if (!texte.empty()) e.setText(texte);
  }
}

// Hexadecimal text into bytes: an even count of upper-case digits.
TBytes HexaEnOctets(const String& ATexte) {
  if (ATexte.size() % 2 != 0) throw EConvertError(Sauvegardeur_RS_HexaIncorrect);
  TBytes octets(ATexte.size() / 2);
  HexaVersOctets(ATexte, octets.data(), octets.size());
  return octets;
}

// Counts the levels a path takes. The last character is not looked at, so a trailing separator
// adds none: "a.b" and "a.b." both give 2.
Integer NombreDeNoms(const String& APath) {
  Integer n = 1;
  for (std::size_t i = 0; i + 1 < APath.size(); ++i)
    if (APath[i] == u'.') ++n;
  return n;
}

// AProfondeur is the number of names above this node.
void LireArbre(TProprietes& AArbre, const DomNode& ANoeud, Integer AProfondeur) {
  for (DomNode e = ANoeud.firstChild(); e; e = e.nextSibling()) {
    // Text and comments between the elements are skipped, while an unknown element is an error.
    if (e.nodeType() != DomNodeType::Element) continue;
    const String tag = e.nodeName();
    int genre = -1;
    for (int k = 0; k < 10; ++k)
      if (tag == NomsTypes[k]) genre = k;
    if (genre < 0) throw EExceptionSauvegardeurXML(Sauvegardeur_RS_TagInconnu_S, {tag});
    const String nom = e.getAttribute(u"nom");
    // A name may itself be a dotted path that creates several trees, so each of its names counts:
    // "a.b" at depth 3 gives 5. The check comes before the recursion and so bounds it.
    const Integer profondeur = AProfondeur + NombreDeNoms(nom);
    if (profondeur > TSauvegardeurXML::ProfondeurMax)
      throw EExceptionSauvegardeurXML(Sauvegardeur_RS_TropProfond_D, {TSauvegardeurXML::ProfondeurMax});
    const String val = e.getAttribute(u"val");
    TProprietes::TypeValeurProp v;
    switch (static_cast<TProprietes::TypeTypeProp>(genre)) {
      case TProprietes::tvInteger: v = TProprietes::TypeValeurProp(StrToInt(val)); break;
      // Read as 64 bits because the upper half of the range, such as 3000000000, does not fit an
      // Integer.
      case TProprietes::tvCardinal: v = TProprietes::TypeValeurProp(static_cast<Cardinal>(StrToInt64(val))); break;
      case TProprietes::tvInt64: v = TProprietes::TypeValeurProp(StrToInt64(val)); break;
      case TProprietes::tvExtended: v = TProprietes::TypeValeurProp(TexteXmlVersReel(val)); break;
      case TProprietes::tvString:
        // An XML parser turns CRLF into a single LF, so line ends are set to CRLF again. A string
        // stored with bare LF therefore comes back with CRLF.
        v = TProprietes::TypeValeurProp(AjusterRetoursChariot(e.text(), tlbsCRLF));
        break;
      case TProprietes::tvBoolean: v = TProprietes::TypeValeurProp(TexteVersBooleen(val)); break;
      case TProprietes::tvProprietes: {
        auto sousArbre = std::make_unique<TProprietes>();
        LireArbre(*sousArbre, e, profondeur);
        // The sub-tree is complete before it is handed over, and the continue skips the common
        // Ajouter below, which is for plain values.
        AArbre.Ajouter(nom, std::move(sousArbre));
        continue;
      }
      case TProprietes::tvSet: {
        TBytes octets = HexaEnOctets(e.text());
        // Fewer than 32 bytes are accepted, and DeSet leaves the missing ones at zero.
        if (octets.size() > 32) throw EConvertError(Sauvegardeur_RS_HexaIncorrect);
        v = TProprietes::TypeValeurProp::DeSet(octets.data(), static_cast<Integer>(octets.size()));
        break;
      }
      case TProprietes::tvBlob: {
        TBytes octets = HexaEnOctets(e.text());
        v = TProprietes::TypeValeurProp::DeBlob(octets.data(), static_cast<Integer>(octets.size()));
        break;
      }
      case TProprietes::tvTDateTime:
        v = TProprietes::TypeValeurProp::DeDateTime(static_cast<double>(TexteXmlVersReel(val)));
        break;
    }
    AArbre.Ajouter(nom, v);
  }
}

}  // namespace

// The value is narrowed to double first, so any extra precision of a long double is not kept in
// the file.
String ReelVersTexteXml(long double AValeur) { return FloatToStrGeneral(static_cast<double>(AValeur), u'.'); }

// The whole text must be a number with a point as separator: "1,5" stops at the comma and is
// refused, as are an empty text and surrounding spaces.
long double TexteXmlVersReel(std::u16string_view ATexte) {
  std::string ascii;
  for (char16_t c : ATexte) {
    if (c > 0x7F) throw EConvertError(Sauvegardeur_RS_ReelIncorrect_S, {ATexte});
    ascii += static_cast<char>(c);
  }
  long double valeur = 0;
  auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), valeur, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the separate test for a finite value.
  if (ascii.empty() || erreur != std::errc() || fin != ascii.data() + ascii.size() || !std::isfinite(valeur))
    throw EConvertError(Sauvegardeur_RS_ReelIncorrect_S, {ATexte});
  return valeur;
}

// Any number is accepted besides the two words: "0" is false, "-1" and "0.5" are true.
bool TexteVersBooleen(std::u16string_view ATexte) {
  if (SameText(ATexte, u"true")) return true;
  if (SameText(ATexte, u"false")) return false;
  try {
    return TexteXmlVersReel(ATexte) != 0;
  } catch (const EConvertError&) {
    // Replaces the message about floating point with one that speaks of a boolean.
    throw EConvertError(Sauvegardeur_RS_BooleenIncorrect_S, {ATexte});
  }
}

Integer TSauvegardeurXML::Lire(TProprietes& AProprietes) {
  // If reading fails later on, the former content is already gone and the tree holds the values
  // read before the failure.
  AProprietes.Vider();
  LireArbre(AProprietes, FNode, 0);
  return 0;
}

void TSauvegardeurXML::Ecrire(const TProprietes& AProprietes) { EcrireArbre(AProprietes, FNode); }

void TSauvegardeurXML::LireXML(TProprietes& AProprietes, const DomNode& ANode) {
  TSauvegardeurXML sauvegardeur(ANode);
  sauvegardeur.Lire(AProprietes);
}

void TSauvegardeurXML::EcrireXML(const TProprietes& AProprietes, const DomNode& ANode) {
  TSauvegardeurXML sauvegardeur(ANode);
  sauvegardeur.Ecrire(AProprietes);
}
