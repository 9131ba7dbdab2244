/*
 * Keeps each call to Ecrire as one TEvenementJournal, in call order, so a test can read the texts
 * and levels once the run is over.
 */
#pragma once
// A recording double of the event journals the security components write to.
#include <vector>

#include "comm/securite/JournalSecurite.h"
#include "foundation/objets/ObjetInterfacable.h"

namespace essai {

struct TEvenementJournal {
  String Categorie, Priorite, Infos, Detail;
  Cardinal Niveau;
};

class TJournalEnregistreur : public TObjetInterfacable, public IEcritureJournalEvenements {
  INTERFACES(TJournalEnregistreur, TObjetInterfacable, IEcritureJournalEvenements)

 public:
  TJournalEnregistreur() : TObjetInterfacable(true) {}
  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override {
    Evenements.push_back({ACategorie, APriorite, AInfos, ADetail, ANiveau});
  }
  // Read directly by the tests. It only grows, so counts cover the whole life of the journal.
  std::vector<TEvenementJournal> Evenements;
};

}  // namespace essai
