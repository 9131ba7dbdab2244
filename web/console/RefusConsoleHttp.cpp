/*
 * Turns refusals into journal lines within a budget. Compter adds a refusal to the counter of its
 * account and address, then has Dire tell it or leaves it waiting; JournaliserEchus tells the
 * counters that are due and drops the idle ones; ToutJournaliser empties the map. The three work
 * in the same order: read the clock once, let Renouveler open a new minute if one is due, then ask
 * PrendreLigne for a line before a counter is told.
 */
#include "web/console/RefusConsoleHttp.h"

#include "foundation/support/ResourceString.h"
#include "web/connexion/ControleOrigineHttp.h"

RESOURCESTRING(RefusConsoleHttp_RS_AdressesBouclage, u"plusieurs adresses de bouclage");

namespace {

constexpr const char16_t* kBouclage = u"bouclage";

}  // namespace

// FDebutMinute is read from FHorloge, which works because the class declares FHorloge before it.
TRefusConsoleHttp::TRefusConsoleHttp(TypeJournal AJournal, TypeJournalNonDetailles AJournalNonDetailles, TypeHorloge AHorloge)
    : FJournal(std::move(AJournal)),
      FJournalNonDetailles(std::move(AJournalNonDetailles)),
      FHorloge(AHorloge ? std::move(AHorloge) : TypeHorloge([] { return std::chrono::steady_clock::now(); })),
      FDebutMinute(FHorloge()) {}

String TRefusConsoleHttp::AdresseSuivie(const String& AAdresse) {
  return EstAdresseBouclage(AAdresse) ? String(kBouclage) : AAdresse;
}

void TRefusConsoleHttp::Renouveler(std::chrono::steady_clock::time_point AMaintenant) {
  if (AMaintenant - FDebutMinute < kIntervalle) return;
  if (FNonDetailles > 0) {
    const Integer nombre = FNonDetailles;
    FNonDetailles = 0;
    FJournalNonDetailles(nombre);
  }
  // The new minute starts at this call, not on a fixed grid: begun at 0 s and next looked at at
  // 150 s, it runs from 150 s.
  FDebutMinute = AMaintenant;
  FLignesMinute = 0;
}

bool TRefusConsoleHttp::PrendreLigne() {
  if (FLignesMinute >= kLignesParMinute) return false;
  ++FLignesMinute;
  return true;
}

void TRefusConsoleHttp::Dire(TypeCompteurs::iterator ACompteur, std::chrono::steady_clock::time_point AMaintenant) {
  TCompteur& compteur = ACompteur->second;
  const Integer nombre = compteur.EnAttente;
  // The counter is reset before FJournal runs, so a journal that throws is not given the same
  // refusals again.
  const String adresse = std::move(compteur.Adresse);
  compteur.EnAttente = 0;
  compteur.Adresse.clear();
  compteur.DernierJournal = AMaintenant;
  compteur.Journalise = true;
  FJournal(ACompteur->first.first, adresse, nombre);
}

void TRefusConsoleHttp::Compter(const String& ACompte, const String& AAdresse) {
  const auto maintenant = FHorloge();
  Renouveler(maintenant);
  auto it = FCompteurs.find({ACompte, AdresseSuivie(AAdresse)});
  if (it == FCompteurs.end()) {
    if (FCompteurs.size() >= kSuivisMax) {
      ++FNonDetailles;
      return;
    }
    it = FCompteurs.try_emplace({ACompte, AdresseSuivie(AAdresse)}).first;
  }
  TCompteur& compteur = it->second;
  ++compteur.EnAttente;
  if (compteur.Adresse.empty()) compteur.Adresse = AAdresse;
  else if (compteur.Adresse != AAdresse) compteur.Adresse = RefusConsoleHttp_RS_AdressesBouclage.Texte();
  // PrendreLigne comes last so that only a counter that is due spends a line. A pair refused at 0
  // s is told with 1; five more before 60 s wait, and one at 60 s is told with 6.
  if ((!compteur.Journalise || maintenant - compteur.DernierJournal >= kIntervalle) && PrendreLigne()) Dire(it, maintenant);
}

void TRefusConsoleHttp::JournaliserEchus() {
  const auto maintenant = FHorloge();
  Renouveler(maintenant);
  for (auto it = FCompteurs.begin(); it != FCompteurs.end();) {
    TCompteur& compteur = it->second;
    // A counter not told yet, for want of budget, is due whatever its age.
    if (compteur.Journalise && maintenant - compteur.DernierJournal < kIntervalle) {
      ++it;
      continue;
    }
    if (compteur.EnAttente == 0) {
      it = FCompteurs.erase(it);
      continue;
    }
    // The budget of this minute spent: the rest waits for the next one.
    if (!PrendreLigne()) return;
    Dire(it, maintenant);
    ++it;
  }
}

void TRefusConsoleHttp::ToutJournaliser() {
  const auto maintenant = FHorloge();
  Renouveler(maintenant);
  for (auto it = FCompteurs.begin(); it != FCompteurs.end(); ++it) {
    if (it->second.EnAttente == 0) continue;
    // With 13 counters waiting and 3 lines already used this minute, 7 are told one by one and the
    // refusals of the other 6 go into the single number below.
    if (PrendreLigne()) Dire(it, maintenant);
    else FNonDetailles += it->second.EnAttente;
  }
  FCompteurs.clear();
  if (FNonDetailles > 0) {
    const Integer nombre = FNonDetailles;
    FNonDetailles = 0;
    FJournalNonDetailles(nombre);
  }
}
