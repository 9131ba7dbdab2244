/*
 * Writes the rows of a table display as CSV text. ExporterCsv picks the columns, then sends the
 * header and each row through Ligne, which passes each value to ValeurCsv; the text is encoded
 * once at the end.
 */
#include "admin/apercubase/ExportCsv.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/support/String.h"

namespace {

// The whole text must be read by strtod: "-5" is a number, "-5+2" is not. Overflow sets errno and
// also gives false.
bool EstNombre(const String& AValeur) {
  const std::string texte = Utf8Encode(AValeur);
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  std::strtod(texte.c_str(), &fin);
  return errno == 0 && *fin == 0;
}

String Ligne(const std::vector<String>& AValeurs) {
  String ligne;
  for (size_t i = 0; i < AValeurs.size(); ++i) {
    if (i > 0) ligne += u';';
    ligne += ValeurCsv(AValeurs[i]);
  }
  return ligne + u"\r\n";
}

}  // namespace

// The apostrophe goes in before the enclosing quotes: =A1;B1 becomes "'=A1;B1", while -5 stays as
// it is.
String ValeurCsv(const String& AValeur) {
  const bool formule = !AValeur.empty() && String(u"=+-@").find(AValeur[0]) != String::npos && !EstNombre(AValeur);
  const String valeur = formule ? u"'" + AValeur : AValeur;
  if (valeur.find_first_of(u" ;\"\r\n\t") == String::npos) return valeur;
  String cite = u"\"";
  for (char16_t c : valeur) {
    if (c == u'"') cite += u'"';
    cite += c;
  }
  return cite + u"\"";
}

std::string ExporterCsv(const TAffichageTableXi& ATable, const TOptionsExportCsv& AOptions) {
  std::vector<int> colonnes{0};
  for (int c = 1; c < ATable.NombreColonnes(); ++c)
    if (AOptions.ColonnesMasquees || (c < int(AOptions.ColonnesAffichees.size()) && AOptions.ColonnesAffichees[size_t(c)]))
      colonnes.push_back(c);
  String texte;
  std::vector<String> valeurs;
  for (int c : colonnes) valeurs.push_back(ATable.NomsColonnes()[size_t(c)]);
  texte += Ligne(valeurs);
  const auto ecrire = [&](const TypeLigneTable& ALigne) {
    valeurs.clear();
    // The text as viewed, so a converter applied to the column shows in the export.
    for (int c : colonnes) valeurs.push_back(ALigne.GetStrVue(c));
    texte += Ligne(valeurs);
  };
  // Only because LigneAuRang is not const; the rows are just read.
  auto& table = const_cast<TAffichageTableXi&>(ATable);
  if (AOptions.LignesFiltrees && !table.ToutesVisibles()) {
    for (int i = 0; i < table.NombreLignes(); ++i) ecrire(table.Ligne(i));
  } else {
    for (int r = 0; r < table.NombreLignesVisibles(); ++r) ecrire(*table.LigneAuRang(r));
  }
  return AnsiEncode(texte);
}
