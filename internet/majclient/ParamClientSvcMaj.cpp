/*
 * Converts the update options between their record and the attributes of one XML element. One
 * table of attribute names and options drives both writing and reading, so an option is read back
 * under the name it was written with. The controller's defaults are built separately and are not
 * applied by the reader. The last two functions work on an environment variable of the process.
 */
#include "internet/majclient/ParamClientSvcMaj.h"

#include <cstdlib>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"

RESOURCESTRING(ParamClientSvcMaj_RS_BooleenIncorrect_S, u"'%s' n'est pas une valeur booléenne");

namespace {

constexpr const char16_t* KElement = u"TypeParamClientSvcMajV1";

struct TAttributOption {
  const char16_t* Nom;
  TypeOptionSvcMaj Option;
};
// A row added here is written and also required: an element saved without the new attribute then
// makes the reading raise.
constexpr TAttributOption KOptions[] = {{u"MajAutomatique", osmMajAutomatique},
                                        {u"MajHeureFixe", osmMajHeureFixe},
                                        {u"MajDerniereVersion", osmDerniereVersion}};

String TexteBooleen(bool AValeur) { return AValeur ? u"-1" : u"0"; }

}  // namespace

bool LireBooleenSvcMaj(const String& ATexte) {
  bool valeur = false;
  if (!TryStrToBool(ATexte, valeur)) throw EConvertError(ParamClientSvcMaj_RS_BooleenIncorrect_S, {ATexte});
  return valeur;
}

TypeParamClientSvcMajV1 ParamClientSvcMajControleur() {
  TypeParamClientSvcMajV1 p;
  p.OptionsMaj = {osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion};
  p.HeureMaj = 0;
  p.MajDemarrage = true;
  return p;
}

void EcrireParamClientSvcMaj(const TypeParamClientSvcMajV1& AParametres, const DomNode& ANoeud) {
  DomNode element = ANoeud.selectSingleNode(KElement);
  if (element.isNull()) element = ANoeud.appendChild(ANoeud.ownerDocument().createElement(KElement));
  for (const TAttributOption& a : KOptions)
    element.setAttribute(a.Nom, TexteBooleen(AParametres.OptionsMaj.Contient(a.Option)));
  element.setAttribute(u"HeureMaj", IntToStr(AParametres.HeureMaj));
  element.setAttribute(u"MajDemarrage", TexteBooleen(AParametres.MajDemarrage));
}

bool LireParamClientSvcMaj(TypeParamClientSvcMajV1& AParametres, const DomNode& ANoeud) {
  const DomNode element = ANoeud.selectSingleNode(KElement);
  if (element.isNull()) return false;
  // Filled apart from the caller's record, which is assigned only after the last conversion; an
  // exception halfway through therefore changes nothing there.
  TypeParamClientSvcMajV1 lus;
  for (const TAttributOption& a : KOptions)
    if (LireBooleenSvcMaj(element.getAttribute(a.Nom))) lus.OptionsMaj.Inclure(a.Option);
  lus.HeureMaj = StrToInt(element.getAttribute(u"HeureMaj"));
  lus.MajDemarrage = LireBooleenSvcMaj(element.getAttribute(u"MajDemarrage"));
  AParametres = lus;
  return true;
}

bool EstRelanceParSvcMaj() {
  const char* valeur = std::getenv("RelanceParSvcMaj");
  // An empty value counts as absent, because EffacerRelanceParSvcMaj empties the variable instead
  // of removing it.
  return valeur != nullptr && *valeur != 0;
}

// The final 1 asks for an existing value to be replaced; with 0, setenv would leave it.
void EffacerRelanceParSvcMaj() { ::setenv("RelanceParSvcMaj", "", 1); }
