/*
 * Upper-casing and word cutting are shared by the filter and the highlighting, so that the
 * characters marked in a row come from the same words that selected it. TIndexRecherche folds its
 * texts once in Assigner, then each Filtrer folds and cuts the query and tests every text. The
 * positions it returns are those of the list given to Assigner.
 */
#include "ui/lists/recherche/RechercheTexte.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(KvbsSkinSmartSearch_RS_AucunResultat, u"Aucun résultat");
RESOURCESTRING(KvbsSkinSmartSearch_RS_UnResultat, u"1 résultat");
RESOURCESTRING(KvbsSkinSmartSearch_RS_Resultats, u"%d résultats");

// Replaces character by character, so length and positions stay those of the original.
std::u16string MajusculesAscii(std::u16string ATexte) {
  for (char16_t& c : ATexte)
    if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
  return ATexte;
}

// Example: "A ""B"" C"D E gives the words A "B" CD and E. A quote never closed runs to the end of
// the query.
std::vector<std::u16string> MotsDeRequete(const std::u16string& ARequete) {
  std::vector<std::u16string> mots;
  size_t i = 0;
  const size_t n = ARequete.size();
  while (i < n) {
    while (i < n && ARequete[i] <= u' ') ++i;
    if (i >= n) break;
    std::u16string mot;
    if (ARequete[i] == u'"') {
      ++i;
      while (i < n) {
        if (ARequete[i] == u'"') {
          if (i + 1 < n && ARequete[i + 1] == u'"') {
            mot += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        mot += ARequete[i++];
      }
      // What follows the closing quote up to the next blank belongs to the word.
      while (i < n && ARequete[i] > u' ') mot += ARequete[i++];
    } else {
      while (i < n && ARequete[i] > u' ') mot += ARequete[i++];
    }
    if (!mot.empty()) mots.push_back(std::move(mot));
  }
  return mots;
}

// With no words every text matches.
bool ContientTousLesMots(const std::u16string& ATexteMajuscule, const std::vector<std::u16string>& AMots) {
  for (const std::u16string& mot : AMots)
    if (ATexteMajuscule.find(mot) == std::u16string::npos) return false;
  return true;
}

std::vector<bool> CaracteresTrouves(const std::u16string& ATexteMajuscule, const std::vector<std::u16string>& AMots) {
  std::vector<bool> trouves(ATexteMajuscule.size(), false);
  for (const std::u16string& mot : AMots) {
    // An empty word would be found at the same place forever.
    if (mot.empty()) continue;
    // Occurrences do not overlap: AA in AAA marks positions 0 and 1 only.
    for (size_t p = ATexteMajuscule.find(mot); p != std::u16string::npos; p = ATexteMajuscule.find(mot, p + mot.size()))
      for (size_t k = p; k < p + mot.size(); ++k) trouves[k] = true;
  }
  return trouves;
}

std::u16string TexteStatutRecherche(int ANombre) {
  if (ANombre <= 0) return KvbsSkinSmartSearch_RS_AucunResultat.Texte() + u" ";
  if (ANombre == 1) return KvbsSkinSmartSearch_RS_UnResultat.Texte() + u" ";
  return Format(KvbsSkinSmartSearch_RS_Resultats.Texte() + u" ", {ANombre});
}

void TIndexRecherche::Assigner(const std::vector<std::u16string>& ATextes) {
  FMajuscules.clear();
  FMajuscules.reserve(ATextes.size());
  for (const std::u16string& texte : ATextes) FMajuscules.push_back(MajusculesAscii(texte));
}

std::vector<int> TIndexRecherche::Filtrer(const std::u16string& ARequete) const {
  const std::vector<std::u16string> mots = MotsDeRequete(MajusculesAscii(ARequete));
  std::vector<int> resultats;
  for (int i = 0; i < Count(); ++i)
    if (ContientTousLesMots(FMajuscules[size_t(i)], mots)) resultats.push_back(i);
  return resultats;
}
