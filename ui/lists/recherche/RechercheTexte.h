#pragma once
// The text rules of the smart search. Texts are compared in upper case, ASCII letters only (a-z
// become A-Z, every other character is kept: an accented letter matches only itself, in its own
// case). A query is cut into words at blanks (a word in double quotes may hold blanks, "" inside
// being one quote), and an item matches when its text holds every word, anywhere, in any order.
#include <string>
#include <vector>

std::u16string MajusculesAscii(std::u16string ATexte);
// The words of a query, empty ones left out.
std::vector<std::u16string> MotsDeRequete(const std::u16string& ARequete);
bool ContientTousLesMots(const std::u16string& ATexteMajuscule, const std::vector<std::u16string>& AMots);
// For each character of the text, whether it lies in an occurrence of one of the words (each word
// searched again after the end of its previous occurrence).
std::vector<bool> CaracteresTrouves(const std::u16string& ATexteMajuscule, const std::vector<std::u16string>& AMots);
// "Aucun résultat ", "1 résultat ", "N résultats ".
std::u16string TexteStatutRecherche(int ANombre);

// The searchable texts kept in upper case, filtered by a query.
class TIndexRecherche {
 public:
  void Assigner(const std::vector<std::u16string>& ATextes);
  // The positions of the texts that hold every word of the query, in order.
  std::vector<int> Filtrer(const std::u16string& ARequete) const;
  int Count() const { return int(FMajuscules.size()); }

 private:
  std::vector<std::u16string> FMajuscules;
};
