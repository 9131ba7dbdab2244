#include "reports/impression/LectureProps.h"

#include <limits>

#include "foundation/support/ResourceString.h"
#include "reports/impression/ExceptionsImpression.h"

RESOURCESTRING(LectureProps_RS_HorsLimites, u"Option d'impression \"%s\" hors limites : %d");

bool LireEntierImp(const TProprietes& AProps, const String& APath, Integer& AValeur) {
  if (!AProps.ProprieteExiste(APath)) return false;
  AValeur = AProps.GetAvecException(APath).AsInteger();
  return true;
}

bool LireEntierImp(const TProprietes& AProps, const String& APath, SmallInt& AValeur) {
  Integer valeur = 0;
  if (!LireEntierImp(AProps, APath, valeur)) return false;
  if (valeur < std::numeric_limits<SmallInt>::min() || valeur > std::numeric_limits<SmallInt>::max())
    LeverValeurHorsLimitesImp(APath, valeur);
  AValeur = static_cast<SmallInt>(valeur);
  return true;
}

bool LireBooleenImp(const TProprietes& AProps, const String& APath, bool& AValeur) {
  if (!AProps.ProprieteExiste(APath)) return false;
  AValeur = AProps.GetAvecException(APath).AsBoolean();
  return true;
}

bool LireChaineImp(const TProprietes& AProps, const String& APath, String& AValeur) {
  if (!AProps.ProprieteExiste(APath)) return false;
  AValeur = AProps.GetAvecException(APath).AsString();
  return true;
}

bool LireReelImp(const TProprietes& AProps, const String& APath, long double& AValeur) {
  if (!AProps.ProprieteExiste(APath)) return false;
  AValeur = AProps.GetAvecException(APath).AsExtended();
  return true;
}

bool LireCardinalImp(const TProprietes& AProps, const String& APath, Cardinal& AValeur) {
  if (!AProps.ProprieteExiste(APath)) return false;
  AValeur = AProps.GetAvecException(APath).AsCardinal();
  return true;
}

void LeverValeurHorsLimitesImp(const String& APath, Integer AValeur) {
  throw EExceptionImpression(LectureProps_RS_HorsLimites, {APath, AValeur});
}

void AjouterSousArbreImp(TProprietes& AProps, const String& APath) {
  AProps.Ajouter(APath, std::make_unique<TProprietes>());
}
