#include "application/diagnostic/MenuKelvane.h"

#include "foundation/fichiers/Registre.h"
#include "foundation/parametres/OptionsCommunProduits.h"

bool TMenuKelvane::EstVisible() {
  if (!OptionsCommunProduits().VerifRegistreMenuKelvane) return true;
  TRegistre registre;
  registre.Racine = u"Software\\Kelvane\\UsageInterne\\";
  String valeur;
  registre.LireChaineMachine(u"MenuKelvane", u"", valeur);
  return !registre.EnErreur() && valeur == u"1";
}
