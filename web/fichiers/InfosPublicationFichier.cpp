/*
 * Builds the entry of one published file from its declared path and tells whether it is a script
 * or style sheet of a given space. The base constructor derives the stored path, URL and
 * extension; the derived one passes an empty URL, so its URL comes from the path.
 */
#include "web/fichiers/InfosPublicationFichier.h"

#include "foundation/support/String.h"

namespace {

String Remplacer(String S, char16_t ADe, char16_t AVers) {
  for (char16_t& c : S)
    if (c == ADe) c = AVers;
  return S;
}

}  // namespace

TInfosPublicationFichierServeurHttp::TInfosPublicationFichierServeurHttp(const String& ACheminRelatif,
                                                                         const String& AUrl,
                                                                         const String& ACodeVersion)
    : FCheminRelatif(Remplacer(ACheminRelatif, u'/', u'\\')),
      FUrl(Remplacer(LowerCase(AUrl.empty() ? ACheminRelatif : AUrl), u'\\', u'/')),
      FCodeVersion(ACodeVersion) {
  // A dot followed by a backslash belongs to a folder: "a.b\c" gets no extension, while
  // "js/App.JS", stored as "js\App.JS", gets ".js".
  const auto point = FCheminRelatif.find_last_of(u".\\");
  if (point != String::npos && FCheminRelatif[point] == u'.') FExtension = LowerCase(FCheminRelatif.substr(point));
}

TInfosPublicationFichierEspaces::TInfosPublicationFichierEspaces(
    const String& ACheminRelatif, const String& ACodeVersion, TypeGenreCommandeFichierInternet ACommande,
    const String& ARegroupement, Integer ANumeroDeclaration, const String& AMedia, const String& AProgression,
    const TypeGenresEspace& AEspaces, bool AIgnorerOffuscation)
    : TInfosPublicationFichierServeurHttp(ACheminRelatif, String(), ACodeVersion),
      Commande(ACommande),
      Regroupement(ARegroupement),
      NumeroDeclaration(ANumeroDeclaration),
      Media(AMedia),
      Progression(AProgression),
      Espaces(AEspaces),
      IgnorerOffuscation(AIgnorerOffuscation) {}

// A Byte stays below 256, so test() cannot raise here.
bool TInfosPublicationFichierEspaces::EstFichierJsCssDeLEspace(Byte AEspace) { return EstJsOuCss() && Espaces.test(AEspace); }
