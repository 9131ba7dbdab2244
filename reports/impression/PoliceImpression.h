#pragma once
// TPoliceImpression: a print font (name, desired size and minimum size in points), saved into and
// read from a property tree under the keys "TailleSouhaitee", "TailleMin" and "Nom".
#include "foundation/support/Types.h"
#include "reports/impression/DessinImp.h"

class TProprietes;

class TPoliceImpression {
 public:
  explicit TPoliceImpression(TypePica ATailleSouhaitee = 8, TypePica ATailleMin = 5, String ANom = u"Arial")
      : TailleSouhaitee(ATailleSouhaitee), TailleMin(ATailleMin), Nom(std::move(ANom)) {}

  TypePica TailleSouhaitee;
  TypePica TailleMin;
  String Nom;

  // The desired size changed by AVariation points, in vertical pixels of the current device
  // (through the process-wide converter).
  Integer TailleSouhaiteeEnPixels(TypePica AVariation = 0) const;
  Integer TailleMinEnPixels() const;

  // Reads the keys that exist, leaves the others.
  void LireProps(const TProprietes& AProps);
  void EcrireProps(TProprietes& AProps) const;
  void Assign(const TPoliceImpression& ASource) { *this = ASource; }

  // Reads the sub-tree APath of AProps when it exists; writes the font as the sub-tree APath.
  void LireSousArbre(const TProprietes& AProps, const String& APath);
  void EcrireSousArbre(TProprietes& AProps, const String& APath) const;
};
