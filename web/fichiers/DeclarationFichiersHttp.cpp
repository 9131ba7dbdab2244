/*
 * Builds the file lists that filters ask for: the filter creates the list, and each declared entry
 * it passes is added.
 */
#include "web/fichiers/DeclarationFichiersHttp.h"

#include <algorithm>

namespace {

// An entry of any other type counts as 0, so it sorts ahead of positive numbers.
Integer Numero(TInfosPublicationFichierServeurHttp* AFichier) {
  auto* f = dynamic_cast<TInfosPublicationFichierEspaces*>(AFichier);
  return f ? f->NumeroDeclaration : 0;
}

}  // namespace

void TListeFichiersEspaces::Ajouter(TInfosPublicationFichierServeurHttp* AFichier) {
  const Integer numero = Numero(AFichier);
  // Looks for a strictly greater number, so equal numbers keep their order of arrival: adding 5 to
  // 2, 5, 9 puts it just before 9.
  auto it = std::find_if(FFichiers.begin(), FFichiers.end(), [&](auto* f) { return Numero(f) > numero; });
  FFichiers.insert(it, AFichier);
}

bool TFiltreFichiersServeurHttpPourCssEtScript::Passe(TInfosPublicationFichierServeurHttp* AFichier) const {
  Ref<IEstUnFichierJsCss> jsCss = Supports<IEstUnFichierJsCss>(AFichier->AsIInterface());
  if (!jsCss) return false;
  return !FControlerEspace || jsCss->EstFichierJsCssDeLEspace(FEspace);
}

std::unique_ptr<TListeFichiersServeurHttp> TDeclarationFichiersHttp::GetListeFichiers(
    const TFiltreFichiersServeurHttp& AFiltre, bool AVerifierPublie) {
  std::unique_ptr<TListeFichiersServeurHttp> liste = AFiltre.CreerListe();
  for (TInfosPublicationFichierEspaces* f : GetEntrees())
    if (AFiltre.Passe(f) && (!AVerifierPublie || EstPublie(*f))) liste->Ajouter(f);
  return liste;
}
