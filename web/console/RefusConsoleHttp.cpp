#include "web/console/RefusConsoleHttp.h"

TRefusConsoleHttp::TRefusConsoleHttp(TypeJournal AJournal, TypeHorloge AHorloge)
    : FJournal(std::move(AJournal)),
      FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })) {}

void TRefusConsoleHttp::Compter(const String& ACompte, const String& AAdresse) {
  const auto maintenant = FHorloge();
  const auto [it, nouveau] = FCompteurs.try_emplace({ACompte, AAdresse});
  TCompteur& compteur = it->second;
  ++compteur.EnAttente;
  if (nouveau || maintenant - compteur.DernierJournal >= kIntervalle) {
    const Integer nombre = compteur.EnAttente;
    compteur.EnAttente = 0;
    compteur.DernierJournal = maintenant;
    FJournal(ACompte, AAdresse, nombre);
  }
}

void TRefusConsoleHttp::JournaliserEchus() {
  const auto maintenant = FHorloge();
  for (auto it = FCompteurs.begin(); it != FCompteurs.end();) {
    TCompteur& compteur = it->second;
    if (maintenant - compteur.DernierJournal < kIntervalle) {
      ++it;
      continue;
    }
    if (compteur.EnAttente == 0) {
      it = FCompteurs.erase(it);
      continue;
    }
    const Integer nombre = compteur.EnAttente;
    compteur.EnAttente = 0;
    compteur.DernierJournal = maintenant;
    FJournal(it->first.first, it->first.second, nombre);
    ++it;
  }
}

void TRefusConsoleHttp::ToutJournaliser() {
  for (auto& [cle, compteur] : FCompteurs)
    if (compteur.EnAttente > 0) FJournal(cle.first, cle.second, compteur.EnAttente);
  FCompteurs.clear();
}
