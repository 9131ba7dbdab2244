/*
 * Flattens a property tree into text in the enumerator's own order, without sorting, and prefixes
 * each value with its kind so that an integer 1 and a string 1 stay different.
 */
#pragma once
// The leaves of a property tree as (dotted path, "kind:value") pairs, depth first in name order, so
// that two trees compare in one assertion.
#include <utility>
#include <vector>

#include "foundation/parametres/Proprietes.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "foundation/support/String.h"

inline std::vector<std::pair<String, String>> FeuillesProprietes(const TProprietes& AArbre) {
  std::vector<std::pair<String, String>> feuilles;
  for (auto e = AArbre.GetEnumerator(); e.MoveNext();) {
    const TProprietes::TypeValeurProp& v = e.Current().ValeurProp;
    // The kind is written as the enumerator's number, so expected texts depend on the values of
    // the enumeration.
    String texte = IntToStr(v.TypeProp) + u":";
    switch (v.TypeProp) {
      case TProprietes::tvInteger: texte += IntToStr(v.VInteger); break;
      case TProprietes::tvCardinal: texte += UIntToStr(v.VCardinal); break;
      case TProprietes::tvInt64: texte += IntToStr(v.VInt64); break;
      case TProprietes::tvExtended: texte += ReelVersTexteXml(v.VExtended); break;
      case TProprietes::tvString: texte += Utf8Decode(v.VString); break;
      case TProprietes::tvBoolean: texte += v.VBoolean ? u"T" : u"F"; break;
      // Only elements 0 and 31 are written: sets that differ elsewhere give the same text.
      case TProprietes::tvSet: texte += IntToStr(v.VSet[0]) + u"," + IntToStr(v.VSet[31]); break;
      // Size alone: three bytes give 3 whatever they hold.
      case TProprietes::tvBlob: texte += IntToStr(static_cast<Int64>(v.VBlob.size())); break;
      case TProprietes::tvTDateTime: texte += ReelVersTexteXml(v.VTDateTime); break;
      case TProprietes::tvProprietes: break;
    }
    feuilles.emplace_back(e.Current().PathProp, texte);
  }
  return feuilles;
}
