/*
 * Reads typed values out of a property tree for the option classes and adds sub-trees to it. The
 * public readers differ only in the TValeur conversion they hand to Lire, except the SmallInt one,
 * which reads an Integer first and narrows it. Their result tells whether the key existed, and an
 * out-of-range value ends in LeverValeurHorsLimitesImp.
 */
#include "reports/impression/LectureProps.h"

#include <limits>

#include "foundation/support/ResourceString.h"
#include "reports/impression/ExceptionsImpression.h"

RESOURCESTRING(LectureProps_RS_HorsLimites, u"Option d'impression \"%s\" hors limites : %d");

namespace {

using TValeur = TProprietes::TypeValeurProp;

// The value at APath through its typed conversion, when the path exists.
template <typename T, typename U>
bool Lire(const TProprietes& AProps, const String& APath, T& AValeur, U (TValeur::*AConversion)() const) {
  if (!AProps.ProprieteExiste(APath)) return false;
  // The assignment comes after the lookup and the conversion, so if either throws, the caller's
  // variable keeps its value.
  AValeur = (AProps.GetAvecException(APath).*AConversion)();
  return true;
}

}  // namespace

bool LireEntierImp(const TProprietes& AProps, const String& APath, Integer& AValeur) {
  return Lire(AProps, APath, AValeur, &TValeur::AsInteger);
}

bool LireEntierImp(const TProprietes& AProps, const String& APath, SmallInt& AValeur) {
  Integer valeur = 0;
  if (!LireEntierImp(AProps, APath, valeur)) return false;
  // Checked before the cast, which would silently change the number: 40000 exceeds 32767 and
  // raises, and AValeur is left alone.
  if (valeur < std::numeric_limits<SmallInt>::min() || valeur > std::numeric_limits<SmallInt>::max())
    LeverValeurHorsLimitesImp(APath, valeur);
  AValeur = static_cast<SmallInt>(valeur);
  return true;
}

bool LireBooleenImp(const TProprietes& AProps, const String& APath, bool& AValeur) {
  return Lire(AProps, APath, AValeur, &TValeur::AsBoolean);
}

bool LireChaineImp(const TProprietes& AProps, const String& APath, String& AValeur) {
  return Lire(AProps, APath, AValeur, &TValeur::AsString);
}

bool LireReelImp(const TProprietes& AProps, const String& APath, long double& AValeur) {
  return Lire(AProps, APath, AValeur, &TValeur::AsExtended);
}

bool LireCardinalImp(const TProprietes& AProps, const String& APath, Cardinal& AValeur) {
  return Lire(AProps, APath, AValeur, &TValeur::AsCardinal);
}

void LeverValeurHorsLimitesImp(const String& APath, Integer AValeur) {
  throw EExceptionImpression(LectureProps_RS_HorsLimites, {APath, AValeur});
}

void AjouterSousArbreImp(TProprietes& AProps, const String& APath) {
  AProps.Ajouter(APath, std::make_unique<TProprietes>());
}
