/*
 * Decides whether an address, a machine or a relay's client may go on, from configured ranges and
 * from points scored by events. A caller asks first and reports the outcome afterwards: failures
 * add points, successes remove some, and an entry reaching its limit is shut out for a delay. No
 * timer runs here; delays are tested when a question or a purge comes in. The entry map and its
 * date-ordered index must hold the same keys, so both are changed together. Journal lines are
 * bounded, and a summary stands for those not written.
 */
#include "comm/securite/BlackListageClientServeur.h"

#include <algorithm>
#include <limits>

#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "comm/fil/IPAddress.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(BlackListage_RS_AucuneAdresseAutorisee,
               u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.");
RESOURCESTRING(BlackListage_RS_TitreParametresSecurite, u"Paramètres de sécurité");
RESOURCESTRING(BlackListage_RS_PrioriteInfo, u"Informations");

namespace {
const String kCategorieSecurite = u"Sécurité";
const String kBlacklistage = u"Blacklistage";
const String kDeblacklistage = u"Déblacklistage";
const String kLibelleDelaiDepasse = u"Délai de blacklistage dépassé";
const String kLibellePurge = u"Purge de la blacklist";
// The name of the entry that counts the failures of a relay's clients (listed beside its address).
const String kNomClientsRelayes = u"Clients relayés";

// Position 0 is the highest byte: for 0x0A0B0C0D, position 0 gives 0x0A and position 3 gives 0x0D.
Cardinal Octet(Cardinal AAdresse, int APosition) { return (AAdresse >> (24 - 8 * APosition)) & 0xFF; }

// Points are computed in 64 bits and brought back here, so a bonus of 5 on 3 points gives 0
// instead of wrapping to a huge score.
Cardinal Borner(Int64 AValeur) {
  if (AValeur < 0) return 0;
  if (AValeur > std::numeric_limits<Cardinal>::max()) return std::numeric_limits<Cardinal>::max();
  return static_cast<Cardinal>(AValeur);
}

// A limit of zero or less is never reached, which switches the shut-out off for that kind of
// entry.
bool Atteint(Cardinal APoints, Integer ALimite) { return ALimite > 0 && static_cast<Int64>(APoints) >= ALimite; }
}  // namespace

// The delays are two minutes and one minute before leaving the blacklist, and ten minutes before
// an entry is forgotten. Time is read through the clock passed in, so a caller can supply its own.
TClassBlackListageClientServeur::TClassBlackListageClientServeur(THorloge AHorloge)
    : DelaiSortieBlackList{EncodeTime(0, 2, 0, 0), EncodeTime(0, 1, 0, 0)},
      DelaiDePermanenceDansLaBlackListe(EncodeTime(0, 10, 0, 0)),
      FHorloge(std::move(AHorloge)) {}

// ---- addresses

std::array<Byte, 4> TClassBlackListageClientServeur::DecomposerAdresseIp(const String& AAdresse) {
  // The lowest byte of the parsed value is the first number of the address. Text that does not
  // parse leaves four zeros, so all such addresses share one value; EstAdresseIpValide tells them
  // apart.
  std::array<Byte, 4> octets{};
  if (std::optional<TIPAddress> ip = TIPAddress::Parse(AAdresse)) {
    const Cardinal v = static_cast<Cardinal>(ip->GetAddressBytes());
    for (int i = 0; i < 4; ++i) octets[i] = static_cast<Byte>(v >> (8 * i));
  }
  return octets;
}

bool TClassBlackListageClientServeur::EstAdresseIpValide(const String& AAdresse) { return TIPAddress::Parse(AAdresse).has_value(); }

// The first number goes into the highest byte, so comparing two values as integers compares the
// addresses in order. The range searches depend on this.
Cardinal TClassBlackListageClientServeur::Adresse(const String& AAdresse) {
  const std::array<Byte, 4> o = DecomposerAdresseIp(AAdresse);
  return (Cardinal(o[0]) << 24) | (Cardinal(o[1]) << 16) | (Cardinal(o[2]) << 8) | Cardinal(o[3]);
}

// Must give back exactly the key under which Creer stored the record, since Dater uses it to
// rebuild the index.
TClassBlackListageClientServeur::TCle TClassBlackListageClientServeur::Cle(const TypeBlackListageCSIP& E) {
  return {(E.IP_1 << 24) | (E.IP_2 << 16) | (E.IP_3 << 8) | E.IP_4, E.IdentifiantMachine, E.Entite};
}

// A relay speaks for many clients, so its limit is the machine limit times a multiplier of at
// least 1: 10 with a multiplier of 5 gives 50. The product is made in 64 bits and capped at the
// largest Integer.
Integer TClassBlackListageClientServeur::Limite(TypeGenreEntiteABlacklister AGenre) const {
  if (AGenre != EntiteRelais) return LimiteBlackListage[Reglages(AGenre)];
  const Int64 limite = static_cast<Int64>(LimiteBlackListage[EntiteMachine]) * std::max<Integer>(MultiplicateurLimiteRelais, 1);
  return static_cast<Integer>(std::min<Int64>(limite, std::numeric_limits<Integer>::max()));
}

// ---- configuration

void TClassBlackListageClientServeur::DeclarerEvenement(const String& ANom, bool AMachine, bool AIp, Cardinal AMalus,
                                                        Cardinal ABonus) {
  // The key is in upper case, so names match whatever their case, and declaring a name again
  // replaces its former settings.
  FEvenements[UpperCase(ANom)] = TypeBlackListageCSEvenement{ANom, AMachine, AIp, AMalus, ABonus};
}

void TClassBlackListageClientServeur::AutorisationPlageIP(const String& ADebut, const String& AFin,
                                                          TypeParametreSecuriteClientServeur APrivilege) {
  if (APrivilege >= kNombreParametresSecurite) return;
  // Bounds given in reverse order are swapped, so the rest can rely on debut being at most fin.
  Cardinal debut = Adresse(ADebut), fin = Adresse(AFin);
  if (debut > fin) std::swap(debut, fin);
  TPlages& plages = FPlages[APrivilege];
  const auto position = std::upper_bound(plages.Intervalles.begin(), plages.Intervalles.end(), std::make_pair(debut, fin));
  const std::size_t indice = position - plages.Intervalles.begin();
  plages.Intervalles.insert(position, {debut, fin});
  // FinMaximale[i] is the highest end among ranges 0 to i. The insertion shifts all ranges from
  // indice on, so that part is computed again. With ranges 10-90 and 20-30 both values are 90,
  // which lets the search find that 50 is covered although the nearest range ends at 30.
  plages.FinMaximale.resize(plages.Intervalles.size());
  for (std::size_t i = indice; i < plages.Intervalles.size(); ++i)
    plages.FinMaximale[i] = std::max(i == 0 ? 0u : plages.FinMaximale[i - 1], plages.Intervalles[i].second);
  // Up to the first byte where start and end differ, the bytes between them; past it, a range
  // spans whole blocks of addresses, so every value of the lower bytes may occur.
  bool differe = false;
  // With start bytes 10, 1, 5, 0 and end bytes 10, 1, 7, 9, the flags set are 10, then 1, then 5
  // to 7, then 0 to 255. The table may accept an address outside the range but does not reject one
  // inside it, so it serves as a quick first test before the exact search.
  for (int p = 0; p < 4; ++p) {
    const Cardinal bas = differe ? 0 : Octet(debut, p), haut = differe ? 255 : Octet(fin, p);
    for (Cardinal v = bas; v <= haut; ++v) FTablePrivileges[p][v][APrivilege] = 1;
    differe = differe || Octet(debut, p) != Octet(fin, p);
  }
}

void TClassBlackListageClientServeur::InterdictionApplication(TypeParametreSecuriteClientServeur APrivilege,
                                                              TypeParametreSecuriteClientServeur AApplication) {
  FInterdictions.emplace_back(APrivilege, AApplication);
}

void TClassBlackListageClientServeur::EffacerIP() {
  // Table and ranges must be emptied together, because a lookup needs both to agree. Scored
  // entries are kept.
  FTablePrivileges = {};
  FPlages = {};
  FInterdictions.clear();
}

void TClassBlackListageClientServeur::EffacerBlacklist() {
  // Must come before the clearing, since it walks the entries to announce that their exclusions
  // end.
  LeverExclusions();
  FEntrees.clear();
  FOrdre.clear();
}

void TClassBlackListageClientServeur::ControlerParametresAvantActivation(const TypeContexteActivation&) const {
  // When access is managed by prohibition, an empty configuration lets addresses through.
  // Otherwise only controlled or privileged ranges do, and without either of them every address
  // would be refused, so activation is stopped with an error.
  if (GererParInterdiction) return;
  if (NombrePlages(ParametreSecuriteClientServeur_AdresseControlee) != 0 ||
      NombrePlages(ParametreSecuriteClientServeur_AdressePrivilegiee) != 0)
    return;
  throw EErreurMiseEnServiceParametresSecuriteIncorrects(BlackListage_RS_TitreParametresSecurite.Texte(),
                                                         BlackListage_RS_AucuneAdresseAutorisee.Texte());
}

// ---- ranges

bool TClassBlackListageClientServeur::EstDansUnePlage(Cardinal AAdresse, TypeParametreSecuriteClientServeur AGenre) const {
  const TPlages& plages = FPlages[AGenre];
  // The ranges starting at or before the address; one of them reaches it when the highest end does.
  const auto apres = std::upper_bound(plages.Intervalles.begin(), plages.Intervalles.end(), AAdresse,
                                      [](Cardinal a, const std::pair<Cardinal, Cardinal>& p) { return a < p.first; });
  const std::size_t n = apres - plages.Intervalles.begin();
  return n != 0 && plages.FinMaximale[n - 1] >= AAdresse;
}

bool TClassBlackListageClientServeur::DansPlagesDeGenre(Cardinal AAdresse, TypeParametreSecuriteClientServeur AGenre) const {
  // Two answers come from the mode and not from the ranges: under prohibition each address counts
  // as controlled, and otherwise each one counts as forbidden. EstAutorise builds on these
  // defaults.
  if (AGenre >= kNombreParametresSecurite) return false;
  if (GererParInterdiction && AGenre == ParametreSecuriteClientServeur_AdresseControlee) return true;
  if (!GererParInterdiction && AGenre == ParametreSecuriteClientServeur_AdresseInderdite) return true;
  for (int p = 0; p < 4; ++p)
    if (!FTablePrivileges[p][Octet(AAdresse, p)][AGenre]) return false;
  return EstDansUnePlage(AAdresse, AGenre);
}

bool TClassBlackListageClientServeur::EstIPDansPlagesDeGenre(const String& AAdresse, TypeParametreSecuriteClientServeur AGenre) const {
  return DansPlagesDeGenre(Adresse(AAdresse), AGenre);
}
bool TClassBlackListageClientServeur::EstIPControlee(const String& A) const {
  return EstIPDansPlagesDeGenre(A, ParametreSecuriteClientServeur_AdresseControlee);
}
bool TClassBlackListageClientServeur::EstIPPrivilegiee(const String& A) const {
  return EstIPDansPlagesDeGenre(A, ParametreSecuriteClientServeur_AdressePrivilegiee);
}
bool TClassBlackListageClientServeur::EstIPInterdite(const String& A) const {
  return EstIPDansPlagesDeGenre(A, ParametreSecuriteClientServeur_AdresseInderdite);
}

std::size_t TClassBlackListageClientServeur::NombrePlages(TypeParametreSecuriteClientServeur AGenre) const {
  return AGenre < kNombreParametresSecurite ? FPlages[AGenre].Intervalles.size() : 0;
}

bool TClassBlackListageClientServeur::DrapeauTable(int APosition, Byte AValeur, TypeParametreSecuriteClientServeur AGenre) const {
  // APosition counts from 1 to 4 here, while the table is indexed from 0. Values out of bounds
  // give false.
  return APosition >= 1 && APosition <= 4 && AGenre < kNombreParametresSecurite && FTablePrivileges[APosition - 1][AValeur][AGenre];
}

// ---- application filter

bool TClassBlackListageClientServeur::EstUneIPAutoriseePourApplication(const String& AAdresse,
                                                                       TypeParametreSecuriteClientServeur AGenre) const {
  // With filtering on, an HTTP server or a relay must lie in a range of its own kind, whereas a
  // client is accepted unless a prohibition aimed at clients covers its address. The other kinds
  // pass without a test.
  if (!FiltrageDesApplications) return true;
  const Cardinal adresse = Adresse(AAdresse);
  if ((AGenre == ParametreSecuriteClientServeur_AdresseServeurHttp || AGenre == ParametreSecuriteClientServeur_AdresseRelais) &&
      !DansPlagesDeGenre(adresse, AGenre))
    return false;
  if (AGenre == ParametreSecuriteClientServeur_AdresseClient)
    for (const auto& [privilege, application] : FInterdictions)
      if (application == ParametreSecuriteClientServeur_AdresseClient && DansPlagesDeGenre(adresse, privilege)) return false;
  return true;
}

bool TClassBlackListageClientServeur::EstUneIPServeurAutorise(const String& A) const {
  return EstUneIPAutoriseePourApplication(A, ParametreSecuriteClientServeur_AdresseServeur);
}
bool TClassBlackListageClientServeur::EstUneIPServeurHttpAutorise(const String& A) const {
  return EstUneIPAutoriseePourApplication(A, ParametreSecuriteClientServeur_AdresseServeurHttp);
}
bool TClassBlackListageClientServeur::EstUneIPRelaisAutorise(const String& A) const {
  return EstUneIPAutoriseePourApplication(A, ParametreSecuriteClientServeur_AdresseRelais);
}
bool TClassBlackListageClientServeur::EstUneIPServiceWebAutorise(const String& A) const {
  return EstUneIPAutoriseePourApplication(A, ParametreSecuriteClientServeur_AdresseServiceWeb);
}
bool TClassBlackListageClientServeur::EstUneIPClientAutorise(const String& A) const {
  return EstUneIPAutoriseePourApplication(A, ParametreSecuriteClientServeur_AdresseClient);
}

// ---- entries

TClassBlackListageClientServeur::TEntree* TClassBlackListageClientServeur::Chercher(const TCle& ACle) {
  auto it = FEntrees.find(ACle);
  return it == FEntrees.end() ? nullptr : &it->second;
}

const TypeBlackListageCSIP* TClassBlackListageClientServeur::Entree(const String& AAdresse, const String& AIdentifiantMachine,
                                                                   TypeGenreEntiteABlacklister AEntite) const {
  // An address asked about together with a machine name means the machine's entry, so the kind is
  // corrected before the lookup.
  if (AEntite == EntiteIP && !AIdentifiantMachine.empty()) AEntite = EntiteMachine;
  auto it = FEntrees.find(TCle{Adresse(AAdresse), AIdentifiantMachine, AEntite});
  return it == FEntrees.end() ? nullptr : &it->second.Enregistrement;
}

std::vector<TypeBlackListageCSIP> TClassBlackListageClientServeur::Entrees() const {
  std::vector<TypeBlackListageCSIP> resultat;
  resultat.reserve(FOrdre.size());
  // The index is sorted by date, so the oldest event comes first. at() relies on each indexed key
  // being present in the map.
  for (const auto& [ordre, cle] : FOrdre) resultat.push_back(FEntrees.at(cle).Enregistrement);
  return resultat;
}

const TypeBlackListageCSEvenement* TClassBlackListageClientServeur::Evenement(const String& ANom) const {
  auto it = FEvenements.find(UpperCase(ANom));
  return it == FEvenements.end() ? nullptr : &it->second;
}

TClassBlackListageClientServeur::TEntree& TClassBlackListageClientServeur::Creer(const TCle& ACle, TDateTime ADate) {
  // The key must not exist yet: creating over an entry would leave its old position behind in the
  // index. Both callers look it up first.
  TEntree& e = FEntrees[ACle];
  e.Enregistrement.IP_1 = Octet(ACle.Adresse, 0);
  e.Enregistrement.IP_2 = Octet(ACle.Adresse, 1);
  e.Enregistrement.IP_3 = Octet(ACle.Adresse, 2);
  e.Enregistrement.IP_4 = Octet(ACle.Adresse, 3);
  e.Enregistrement.IdentifiantMachine = ACle.Nom;
  e.Enregistrement.Entite = ACle.Entite;
  // The rising counter keeps index keys distinct when several events carry the same date, and
  // preserves their order of arrival.
  e.Ordre = {ADate, ++FCompteurOrdre};
  e.Enregistrement.DateDeDernierEvenement = ADate;
  FOrdre.emplace(e.Ordre, ACle);
  return e;
}

void TClassBlackListageClientServeur::Dater(TEntree& AEntree, TDateTime ADate) {
  // The old position has to be removed while the entry still holds it; once Ordre has changed, it
  // could no longer be found in the index.
  FOrdre.erase(AEntree.Ordre);
  AEntree.Ordre = {ADate, ++FCompteurOrdre};
  AEntree.Enregistrement.DateDeDernierEvenement = ADate;
  FOrdre.emplace(AEntree.Ordre, Cle(AEntree.Enregistrement));
}

void TClassBlackListageClientServeur::Oublier(const TCle& ACle) {
  auto it = FEntrees.find(ACle);
  if (it == FEntrees.end()) return;
  SignalerLevee(ACle, it->second);
  // Read before the erase, because a forgotten machine takes its points back from its address:
  // with 30 on the address and 12 on the machine, 18 remain. The subtraction stops at 0, as the
  // address may have lost points of its own meanwhile.
  const Cardinal points = it->second.Enregistrement.PointBlackList;
  FOrdre.erase(it->second.Ordre);
  FEntrees.erase(it);
  if (ACle.Entite == EntiteMachine)
    if (TEntree* adresse = Chercher(CleAdresse(ACle.Adresse))) {
      Cardinal& p = adresse->Enregistrement.PointBlackList;
      p = p > points ? p - points : 0;
    }
}

bool TClassBlackListageClientServeur::PerimeeDepuis(TDateTime ADate, TDateTime ADelai, TDateTime AMaintenant) const {
  // Strictly greater: an entry exactly as old as the delay has not expired yet. The comparison is
  // made in whole milliseconds.
  return EcartMillisecondes(ADate, AMaintenant) > DureeEnMillisecondes(ADelai);
}

void TClassBlackListageClientServeur::OublierPlusAncienneSiPerimee(TDateTime AMaintenant) {
  if (FOrdre.empty()) return;
  const auto& [ordre, cle] = *FOrdre.begin();
  // The key is copied because Oublier erases the index element it comes from and goes on using the
  // key afterwards.
  if (PerimeeDepuis(ordre.first, DelaiDePermanenceDansLaBlackListe, AMaintenant)) Oublier(TCle(cle));
}

void TClassBlackListageClientServeur::RetirerPointsAdresse(Cardinal AAdresse, Cardinal APoints, bool ADater, TDateTime AMaintenant) {
  TEntree* adresse = Chercher(CleAdresse(AAdresse));
  if (!adresse) return;
  Cardinal& p = adresse->Enregistrement.PointBlackList;
  p = p > APoints ? p - APoints : 0;
  if (ADater) Dater(*adresse, AMaintenant);
}

void TClassBlackListageClientServeur::SortirDeBlacklist(TEntree& AEntree, bool ADater, TDateTime AMaintenant, const String& ALibelle) {
  TypeBlackListageCSIP& e = AEntree.Enregistrement;
  const TypeGenreEntiteABlacklister genre = e.Entite;
  const Cardinal avant = e.PointBlackList;
  // Must precede the reset of EnBlacklist, which SignalerLevee tests to know whether there is an
  // exclusion to lift.
  SignalerLevee(Cle(e), AEntree);
  e.EnBlacklist = false;
  e.PointBlackList = Borner(ValeurSortieBlacklistage[Reglages(genre)]);
  if (ADater) Dater(AEntree, AMaintenant);
  if (genre == EntiteMachine)
    RetirerPointsAdresse(Cle(e).Adresse, avant > e.PointBlackList ? avant - e.PointBlackList : 0, ADater, AMaintenant);
  if (genre != EntiteIP) Journaliser(kDeblacklistage, ALibelle, e);
}

bool TClassBlackListageClientServeur::EstBlackliste(const TCle& ACle) {
  if (DesactiverLaBlackliste) return false;
  const TDateTime maintenant = FHorloge();
  // The entries of a relay and of its clients are asked about after its address, which forgot the
  // oldest entry already: one question forgets one entry at most.
  if (ACle.Entite != EntiteRelais && ACle.Entite != EntiteClientRelaye) OublierPlusAncienneSiPerimee(maintenant);
  // Looked up after the clean-up above, which may have erased this very entry.
  TEntree* e = Chercher(ACle);
  if (!e || !e->Enregistrement.EnBlacklist) return false;
  // An entry leaves the blacklist when someone asks about it after its delay. ComptabiliserPoints
  // does not date a blacklisted entry again, so further failures reported for it do not prolong
  // the delay.
  if (!PerimeeDepuis(e->Enregistrement.DateDeDernierEvenement, DelaiSortieBlackList[Reglages(ACle.Entite)], maintenant))
    return true;
  SortirDeBlacklist(*e, true, maintenant, kLibelleDelaiDepasse);
  return false;
}

bool TClassBlackListageClientServeur::EstAutorise(Cardinal AAdresse, const String& AIdentifiantMachine) {
  const String machine = BLackListageUniquementParIP ? String() : AIdentifiantMachine;
  // Kept as a function so that the blacklist is consulted only when the ranges leave the matter
  // open, since asking may forget or release entries. The address is tested before the machine,
  // and an empty machine name adds no test.
  auto nonBlackliste = [&] {
    if (EstBlackliste(CleAdresse(AAdresse))) return false;
    return machine.empty() || !EstBlackliste(TCle{AAdresse, machine, EntiteMachine});
  };
  // The order decides conflicts: a privileged range wins over a forbidden one and over the
  // blacklist. Next come the ranges of the current mode, and the blacklist last. An address in no
  // privileged or controlled range is refused unless access is managed by prohibition.
  if (DansPlagesDeGenre(AAdresse, ParametreSecuriteClientServeur_AdressePrivilegiee)) return true;
  if (GererParInterdiction) {
    if (DansPlagesDeGenre(AAdresse, ParametreSecuriteClientServeur_AdresseInderdite)) return false;
    return nonBlackliste();
  }
  if (DansPlagesDeGenre(AAdresse, ParametreSecuriteClientServeur_AdresseControlee)) return nonBlackliste();
  return false;
}

bool TClassBlackListageClientServeur::AutoriserEvenement(const String& AAdresse, const String& AIdentifiantMachine,
                                                         TDateTime& ADelai) {
  JournaliserCompteEchu();
  // The delay is that of the kind asked about and is set whatever the answer; it is not the time
  // left.
  ADelai = DelaiSortieBlackList[AIdentifiantMachine.empty() ? EntiteIP : EntiteMachine];
  return EstAutorise(Adresse(AAdresse), AIdentifiantMachine);
}

bool TClassBlackListageClientServeur::AutoriserEvenementRelaye(const String& AAdresseRelais, const String& AClient,
                                                              TDateTime& ADelai) {
  ADelai = DelaiSortieBlackList[Reglages(EntiteClientRelaye)];
  const Cardinal relais = Adresse(AAdresseRelais);
  // The relay's own address must be accepted first, and no machine name is passed for it. Its
  // client is then tested under a key that joins the relay's address and the client's name, so the
  // same name behind two relays makes two entries.
  if (!EstAutorise(relais, String())) return false;
  // Behind a privileged address every client goes (none is scored there).
  return DansPlagesDeGenre(relais, ParametreSecuriteClientServeur_AdressePrivilegiee) ||
         !EstBlackliste(TCle{relais, AClient, EntiteClientRelaye});
}

TypeAccesClientsRelayes TClassBlackListageClientServeur::AccesNouveauxClientsRelayes(const String& AAdresseRelais) {
  const Cardinal relais = Adresse(AAdresseRelais);
  const TCle cle{relais, kNomClientsRelayes, EntiteRelais};
  if (DansPlagesDeGenre(relais, ParametreSecuriteClientServeur_AdressePrivilegiee)) return ACR_Libre;
  if (EstBlackliste(cle)) return ACR_Refuse;
  // Looked up only now, because EstBlackliste may just have released the entry and lowered its
  // points.
  const TEntree* e = Chercher(cle);
  const Integer limite = Limite(EntiteRelais);
  if (DesactiverLaBlackliste || e == nullptr || limite <= 0) return ACR_Libre;
  // Slowing starts at half the limit: for a limit of 50, 25 points give ACR_Ralenti and 24 give
  // ACR_Libre. Doubling in 64 bits avoids both rounding and overflow.
  return 2 * static_cast<Int64>(e->Enregistrement.PointBlackList) >= limite ? ACR_Ralenti : ACR_Libre;
}

// ---- scoring

void TClassBlackListageClientServeur::SignalerLevee(const TCle& ACle, const TEntree& AEntree) {
  // Only entries of kind EntiteIP are announced, and a delay of 0 means that the exclusion ends.
  // Callers must come here before they clear the flag or erase the entry.
  if (ACle.Entite == EntiteIP && AEntree.Enregistrement.EnBlacklist && SurExclusionAdresse) SurExclusionAdresse(ACle.Adresse, 0);
}

TDateTime TClassBlackListageClientServeur::ResteExclusion(const TCle& ACle, const TEntree& AEntree, TDateTime AMaintenant) const {
  if (DesactiverLaBlackliste || ACle.Entite != EntiteIP || !AEntree.Enregistrement.EnBlacklist) return 0;
  if (DansPlagesDeGenre(ACle.Adresse, ParametreSecuriteClientServeur_AdressePrivilegiee)) return 0;
  // With a delay of two minutes and a last event 30 seconds ago, 90 seconds remain. Once the delay
  // has passed the result is 0, even if the flag is still set because nobody has asked since.
  const TDateTime reste = AEntree.Enregistrement.DateDeDernierEvenement + DelaiSortieBlackList[EntiteIP] - AMaintenant;
  return reste > 0 ? reste : 0;
}

std::vector<std::pair<Cardinal, TDateTime>> TClassBlackListageClientServeur::AdressesExclues() {
  std::vector<std::pair<Cardinal, TDateTime>> exclues;
  const TDateTime maintenant = FHorloge();
  for (const auto& [cle, entree] : FEntrees)
    if (const TDateTime reste = ResteExclusion(cle, entree, maintenant); reste > 0) exclues.emplace_back(cle.Adresse, reste);
  return exclues;
}

// Announces the remaining time of each blacklisted address again. A setting that cancels
// exclusions, such as DesactiverLaBlackliste, makes that time 0 and so lifts them.
void TClassBlackListageClientServeur::ActualiserExclusions() {
  if (!SurExclusionAdresse) return;
  const TDateTime maintenant = FHorloge();
  for (const auto& [cle, entree] : FEntrees)
    if (cle.Entite == EntiteIP && entree.Enregistrement.EnBlacklist) SurExclusionAdresse(cle.Adresse, ResteExclusion(cle, entree, maintenant));
}

void TClassBlackListageClientServeur::LeverExclusions() {
  if (!SurExclusionAdresse) return;
  for (const auto& [cle, entree] : FEntrees) SignalerLevee(cle, entree);
}

void TClassBlackListageClientServeur::EntrerEnBlacklist(TEntree& AEntree, const String& ALibelle) {
  AEntree.Enregistrement.EnBlacklist = true;
  ++AEntree.Enregistrement.NombreEntreeEnBlackList;
  // The full delay is announced, which matches the entry because the caller dates it with the time
  // of the present event.
  if (const TCle cle = Cle(AEntree.Enregistrement); cle.Entite == EntiteIP && SurExclusionAdresse && !DesactiverLaBlackliste)
    SurExclusionAdresse(cle.Adresse, DelaiSortieBlackList[EntiteIP]);
  Journaliser(kBlacklistage, ALibelle, AEntree.Enregistrement);
}

void TClassBlackListageClientServeur::ComptabiliserPoints(const TCle& ACle, Int64 APoints, const String& ALibelle) {
  const TDateTime maintenant = FHorloge();
  const TypeGenreEntiteABlacklister genre = Genre(ACle);
  TEntree* e = Chercher(ACle);
  // With the blacklist off or a privileged address, the event still leaves a dated entry, but with
  // no points and no exclusion. The entry therefore shows in the listings without counting against
  // anyone.
  if (DesactiverLaBlackliste || DansPlagesDeGenre(ACle.Adresse, ParametreSecuriteClientServeur_AdressePrivilegiee)) {
    const bool cree = e == nullptr;
    if (cree) e = &Creer(ACle, maintenant);
    SignalerLevee(ACle, *e);
    e->Enregistrement.PointBlackList = 0;
    e->Enregistrement.EnBlacklist = false;
    Dater(*e, maintenant);
    // Making room comes last, as the oldest entry may be the one just created when the maximum is
    // 0; e must not be used after this.
    if (cree && static_cast<Int64>(FEntrees.size()) > LimiteNombreEnregistrementBlackList) Oublier(TCle(FOrdre.begin()->second));
    return;
  }
  if (e) {
    // While shut out, an entry neither gains nor loses points; they change when it leaves the
    // blacklist.
    if (e->Enregistrement.EnBlacklist) return;
    // With a limit of 10, 8 points and a malus of 3 give 11 and the entry is shut out. APoints is
    // negative for a success, and Borner then stops at 0.
    e->Enregistrement.PointBlackList = Borner(static_cast<Int64>(e->Enregistrement.PointBlackList) + APoints);
    if (Atteint(e->Enregistrement.PointBlackList, Limite(genre))) EntrerEnBlacklist(*e, ALibelle);
    Dater(*e, maintenant);
    return;
  }
  // A first event makes an entry even when it is a success, which starts at 0 points. A single
  // malus as high as the limit shuts it out at once.
  TEntree& nouvelle = Creer(ACle, maintenant);
  nouvelle.Enregistrement.PointBlackList = Borner(APoints);
  if (Atteint(nouvelle.Enregistrement.PointBlackList, Limite(genre))) EntrerEnBlacklist(nouvelle, ALibelle);
  if (static_cast<Int64>(FEntrees.size()) > LimiteNombreEnregistrementBlackList) Oublier(TCle(FOrdre.begin()->second));
}

void TClassBlackListageClientServeur::EnregistrerResultatEvenement(const String& ANomEvenement, const String& AAdresse,
                                                                   const String& AIdentifiantMachine, bool AEchec,
                                                                   const String& ALibelle) {
  JournaliserCompteEchu();
  const TypeBlackListageCSEvenement* evenement = Evenement(ANomEvenement);
  // An event that was not declared scores nothing.
  if (!evenement) return;
  const Int64 points = AEchec ? static_cast<Int64>(evenement->Malus) : -static_cast<Int64>(evenement->Bonus);
  const Cardinal adresse = Adresse(AAdresse);
  // One event may score the machine and its address alike. That is why a machine that leaves or is
  // forgotten gives its points back to the address.
  if (evenement->Machine && !BLackListageUniquementParIP && !AIdentifiantMachine.empty())
    ComptabiliserPoints(TCle{adresse, AIdentifiantMachine, EntiteMachine}, points, ALibelle);
  if (evenement->Ip) ComptabiliserPoints(CleAdresse(adresse), points, ALibelle);
}

void TClassBlackListageClientServeur::EnregistrerResultatEvenementRelaye(const String& ANomEvenement,
                                                                        const String& AAdresseRelais, const String& AClient,
                                                                        bool AEchec, const String& ALibelle) {
  const TypeBlackListageCSEvenement* evenement = Evenement(ANomEvenement);
  // One flag is enough for a relayed event, since there is a single client entry to score and no
  // separate machine and address. The machine flag alone does not count when only addresses are
  // blacklisted.
  if (!evenement || !(evenement->Ip || (evenement->Machine && !BLackListageUniquementParIP))) return;
  const Int64 points = AEchec ? static_cast<Int64>(evenement->Malus) : -static_cast<Int64>(evenement->Bonus);
  const Cardinal relais = Adresse(AAdresseRelais);
  ComptabiliserPoints(TCle{relais, AClient, EntiteClientRelaye}, points, ALibelle);
  // The same points also go to an entry shared by all clients of the relay, which
  // AccesNouveauxClientsRelayes reads. Failures spread over many client names thus still add up.
  ComptabiliserPoints(TCle{relais, kNomClientsRelayes, EntiteRelais}, points, ALibelle);
}

void TClassBlackListageClientServeur::PurgerBlackList() {
  JournaliserCompteEchu();
  const TDateTime maintenant = FHorloge();
  // The keys are copied first because Oublier erases from FOrdre, which would upset a loop running
  // over it.
  std::vector<TCle> cles;
  cles.reserve(FOrdre.size());
  for (const auto& [ordre, cle] : FOrdre) cles.push_back(cle);
  for (const TCle& cle : cles) {
    TEntree* e = Chercher(cle);
    if (!e) continue;
    // Tested before the exit delay, so an entry due for both is forgotten rather than released and
    // kept.
    if (PerimeeDepuis(e->Enregistrement.DateDeDernierEvenement, DelaiDePermanenceDansLaBlackListe, maintenant)) {
      Oublier(cle);
      continue;
    }
    if (e->Enregistrement.EnBlacklist &&
        PerimeeDepuis(e->Enregistrement.DateDeDernierEvenement, DelaiSortieBlackList[Reglages(Genre(cle))], maintenant))
      SortirDeBlacklist(*e, false, maintenant, kLibellePurge);
  }
}

// ---- journal and listings

bool TClassBlackListageClientServeur::PremiereDeLAdresse(Cardinal AAdresse, TDateTime AMaintenant) {
  // Answers true once per address and exit delay. A negative gap, from a clock set back, counts as
  // old; otherwise the address could stay silent until the clock caught up.
  const Int64 delai = DureeEnMillisecondes(DelaiSortieBlackList[EntiteIP]);
  const auto ancienne = [&](TDateTime ADate) {
    const Int64 ecart = EcartMillisecondes(ADate, AMaintenant);
    return ecart < 0 || ecart >= delai;
  };
  if (FAdressesNommees.size() >= FSeuilAdressesNommees) {
    std::erase_if(FAdressesNommees, [&](const auto& A) { return ancienne(A.second); });
    // The next sweep waits until the map has doubled, which spreads the cost of sweeping over many
    // insertions: with 3000 addresses left the threshold is 6000, and with 100 it stays at 4096.
    FSeuilAdressesNommees = std::max<std::size_t>(4096, 2 * FAdressesNommees.size());
  }
  const auto [it, nouvelle] = FAdressesNommees.try_emplace(AAdresse, AMaintenant);
  if (!nouvelle && !ancienne(it->second)) return false;
  it->second = AMaintenant;
  return true;
}

void TClassBlackListageClientServeur::Journaliser(const String& AInfos, const String& ALibelle, const TypeBlackListageCSIP& E) {
  // A summary that has fallen due is written before the new line, so the journal keeps its order.
  JournaliserCompteEchu();
  const TDateTime maintenant = FHorloge();
  // Every address shut out is named in its delay, whatever others were shut out in the minute;
  // its other lines, and the leaving lines, within the minute's lines for all.
  // All of them within the share of the journal a day: past it, counted with the others.
  const Cardinal adresse = Cle(E).Adresse;
  const bool premiere = AInfos == kBlacklistage && PremiereDeLAdresse(adresse, maintenant);
  // The short-circuit matters: the first line of an address does not draw on the minute's
  // allowance, so it leaves that allowance to the other lines.
  if (!premiere && !FBorneJournal.Prendre(maintenant)) {
    FAdressesNonEcrites.Noter(adresse);
    return;
  }
  const String detail =
      Format(u"%s (ceci concerne le poste %s d'adresse IP %d.%d.%d.%d", {ALibelle, E.IdentifiantMachine, E.IP_1, E.IP_2, E.IP_3, E.IP_4});
  // Sizes are taken after conversion to UTF-8, where an accented letter needs two bytes, plus a
  // fixed amount per line.
  const Int64 octets = kOctetsParLigneJournal + static_cast<Int64>(Utf8Encode(kCategorieSecurite).size() +
                                                                   Utf8Encode(BlackListage_RS_PrioriteInfo.Texte()).size() +
                                                                   Utf8Encode(AInfos).size() + Utf8Encode(detail).size());
  if (!FPartJournal.Prendre(octets, maintenant)) {
    FBorneJournal.Compter(maintenant);
    FAdressesNonEcrites.Noter(adresse);
    return;
  }
  EcrireJournal(AInfos, detail);
}

void TClassBlackListageClientServeur::JournaliserCompteEchu() {
  // The usual case ends here without reading the clock, which matters because this runs on each
  // question and report.
  if (!FBorneJournal.EnAttente()) return;
  Integer nombre = 0;
  TDateTime depuis = 0;
  if (!FBorneJournal.CompteEchu(FHorloge(), nombre, depuis)) return;
  String detail = Format(u"%d lignes non journalisées depuis %s", {nombre, FormatDateTime(u"hh:nn:ss", depuis)});
  String adresses;
  for (const Cardinal a : FAdressesNonEcrites.Premieres(kAdressesNommeesParCompte))
    adresses += (adresses.empty() ? u"" : u", ") + Format(u"%d.%d.%d.%d", {Octet(a, 0), Octet(a, 1), Octet(a, 2), Octet(a, 3)});
  // The dots are added only when addresses other than those listed had lines left out.
  if (!adresses.empty())
    detail += Format(u" (adresses : %s%s)", {adresses, String(FAdressesNonEcrites.Autres(kAdressesNommeesParCompte) ? u", ..." : u"")});
  // Emptied so that the next summary names only addresses from its own period. The line then goes
  // straight to EcrireJournal, since passing through Journaliser would call this method again and
  // could refuse the summary itself.
  FAdressesNonEcrites.Vider();
  EcrireJournal(kBlacklistage, detail);
}

void TClassBlackListageClientServeur::EcrireJournal(const String& AInfos, const String& ADetail) {
  Ref<IEcritureJournalEvenements> journal = FJournal;
  // Without a journal set here, the one from the service locator is used; if there is none either,
  // the line is dropped.
  if (!journal && !EssayerObtenirIEcritureJournalEvenements(journal)) return;
  try {
    journal->Ecrire(kCategorieSecurite, BlackListage_RS_PrioriteInfo.Texte(), AInfos, ADetail, 1);
  } catch (...) {
    // A journal that fails loses the event; the decision goes on.
  }
}

String TClassBlackListageClientServeur::ProduireChainePourAffichageBlackListIP() {
  // Purging first keeps expired entries out of the listing and shows the states as they are now.
  PurgerBlackList();
  String resultat;
  const String& sep = SeparateurPourAffichage;
  for (const TypeBlackListageCSIP& e : Entrees()) {
    // Each entry gives six fields, and the separator follows the sixth one too, so a reader can
    // cut the text into groups of six.
    resultat += (e.EnBlacklist ? u"En Black-Liste" : u"No Black-Liste") + sep;
    resultat += Format(u"%d.%d.%d.%d", {e.IP_1, e.IP_2, e.IP_3, e.IP_4}) + sep;
    resultat += e.IdentifiantMachine + sep;
    resultat += FormatDateTime(u"t", e.DateDeDernierEvenement) + sep;
    resultat += UIntToStr(e.NombreEntreeEnBlackList) + sep;
    resultat += UIntToStr(e.PointBlackList) + sep;
  }
  return resultat;
}

String TClassBlackListageClientServeur::ProduireChainePourAffichageHTMLBlackListIP() {
  PurgerBlackList();
  String r = u"<TABLE cellspacing=\"0\" cellpadding=\"0\">";
  r += u"<TR align=center>";
  r += u"<TD class=titre width=74px>Heure</TD>";
  r += u"<TD class=titre width=240px>IP</TD>";
  r += u"<TD class=titre width=34px>Etat</TD>";
  r += u"<TD class=titre width=48px>Nb. sus.</TD>";
  r += u"<TD class=titreborddroit width=48px>Points</TD>";
  r += u"</TR>";
  for (const TypeBlackListageCSIP& e : Entrees()) {
    r += u"<TR>";
    r += u"<TD class=contenubordgauche>" + FormatDateTime(u"tt", e.DateDeDernierEvenement) + u"</TD>";
    r += u"<TD class=contenu>" + Format(u"%d.%d.%d.%d", {e.IP_1, e.IP_2, e.IP_3, e.IP_4});
    // The machine name is outside text and is escaped before it enters the page; the other cells
    // hold numbers and dates made here.
    if (!e.IdentifiantMachine.empty()) r += u" - " + EchapperXml(e.IdentifiantMachine, true);
    r += u"</TD>";
    // A blacklisted entry shows S on red. The non-breaking space keeps the other cells from being
    // empty.
    r += e.EnBlacklist ? String(u"<TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S") : String(u"<TD class=contenu>&nbsp;");
    r += u"</TD>";
    r += u"<TD align=\"center\" class=contenu>" + UIntToStr(e.NombreEntreeEnBlackList) + u"</TD>";
    r += u"<TD align=\"center\" class=contenuborddroit>" + UIntToStr(e.PointBlackList) + u"</TD>";
    r += u"</TR>";
  }
  r += u"</TABLE>";
  return r;
}
