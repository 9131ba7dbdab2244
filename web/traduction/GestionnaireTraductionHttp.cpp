/*
 * Fills a map on the first request for a space, through the descendant's ConstruirePage, and
 * answers later requests from it without rebuilding.
 */
#include "web/traduction/GestionnaireTraductionHttp.h"

#include "foundation/support/MethodesMathematique.h"
#include "foundation/support/String.h"

TGestionnaireTraductionHttp::TypeValeurTraduction TGestionnaireTraductionHttp::GetValeur(Byte AEspace) {
  if (!EspaceTraduit(AEspace)) return {};
  if (auto it = FValeursTraductions.find(AEspace); it != FValeursTraductions.end()) return it->second;
  FPage.clear();
  ConstruirePage(AEspace);
  // The move takes the text out of the buffer, so the code is computed from valeur.Valeur and not
  // from FPage.
  TypeValeurTraduction valeur{std::move(FPage), String()};
  valeur.CRC32 = UIntToStr(TMethodesMathematique::Crc32(valeur.Valeur));
  FPage.clear();
  return FValeursTraductions.emplace(AEspace, std::move(valeur)).first->second;
}

String TGestionnaireTraductionHttp::GetPage(Byte AEspace) { return GetValeur(AEspace).Valeur; }

String TGestionnaireTraductionHttp::GetCRC32(Byte AEspace) { return GetValeur(AEspace).CRC32; }
