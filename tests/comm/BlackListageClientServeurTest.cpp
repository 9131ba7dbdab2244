/*
 * Checks how the blacklist scores failures per address, per machine and per relayed client, shuts
 * entries out at a limit and lets them back in after a delay. Most tests build a TBlacklistEssai,
 * feed it events, move its clock by hand and then read the entries, the answers to Autorise and
 * the recorded journal lines. No test waits: delays pass only when the clock is advanced, and an
 * expired entry leaves when a question or a purge comes across it. Other tests cover address
 * ranges, the activation check, the listings and the callback that reports excluded addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/ControleurBlacklistageAvantActivation.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "tests/comm/HorlogeEssai.h"
#include "tests/comm/JournalEssai.h"

using essai::THorlogeEssai;
using essai::TJournalEnregistreur;

namespace {

// A blacklist with the values of security level 3 by address, a recording journal and a clock.
struct TBlacklistEssai {
  // Declared before b, whose initializer takes the clock from it; members are built in declaration
  // order.
  THorlogeEssai h;
  Ref<TJournalEnregistreur> journal{Creer<TJournalEnregistreur>()};
  TClassBlackListageClientServeur b{h.Horloge()};
  TBlacklistEssai() {
    b.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
    // In each pair the first value is for address entries and the second for machine entries, the
    // order of EntiteIP and EntiteMachine.
    b.LimiteBlackListage = {300, 300};
    b.ValeurSortieBlacklistage = {200, 200};
    b.DelaiSortieBlackList = {EncodeTime(0, 0, 59, 0), EncodeTime(0, 0, 59, 0)};
    b.DelaiDePermanenceDansLaBlackListe = EncodeTime(0, 31, 0, 0);
    // The two flags say whether the event scores the machine entry and the address entry, and the
    // next number is the cost of a failure. Connexion thus adds 20 to the address alone, and
    // Authentification adds 100 to both.
    b.DeclarerEvenement(u"Connexion", false, true, 20, 0);
    b.DeclarerEvenement(u"Authentification", true, true, 100, 20);
  }
  // Drops the delay that AutoriserEvenement gives back. An empty machine name asks about the
  // address alone. The question is not neutral: it can let an expired entry out or forget an old
  // one.
  bool Autorise(const String& AAdresse, const String& AMachine = String()) {
    TDateTime delai;
    return b.AutoriserEvenement(AAdresse, AMachine, delai);
  }
};

TEST(BlackListage, AddressesReadAsFourBytesAndOthersAsZero) {
  EXPECT_EQ(TClassBlackListageClientServeur::DecomposerAdresseIp(u"192.168.10.250"), (std::array<Byte, 4>{192, 168, 10, 250}));
  EXPECT_EQ(TClassBlackListageClientServeur::DecomposerAdresseIp(u"pas une adresse"), (std::array<Byte, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(TClassBlackListageClientServeur::EstAdresseIpValide(u"10.0.0.1"));
  EXPECT_FALSE(TClassBlackListageClientServeur::EstAdresseIpValide(u"10.0.0.256"));
}

TEST(BlackListage, RangesSetTheLookupFlagsAndTheExactSearchDecides) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.AutorisationPlageIP(u"10.0.0.0", u"10.0.0.255", ParametreSecuriteClientServeur_AdressePrivilegiee);
  b.AutorisationPlageIP(u"10.0.1.255", u"10.0.1.0", ParametreSecuriteClientServeur_AdressePrivilegiee);
  // The flags are kept per byte position, byte value and kind of range. Position 3 is the third
  // byte, so values 0 and 1 come from the two ranges above, while 2 occurs in neither.
  EXPECT_TRUE(b.DrapeauTable(3, 0, ParametreSecuriteClientServeur_AdressePrivilegiee));
  EXPECT_TRUE(b.DrapeauTable(3, 1, ParametreSecuriteClientServeur_AdressePrivilegiee));
  EXPECT_FALSE(b.DrapeauTable(3, 2, ParametreSecuriteClientServeur_AdressePrivilegiee));
  EXPECT_FALSE(b.DrapeauTable(3, 0, ParametreSecuriteClientServeur_AdresseInderdite));
  const struct {
    const char16_t* Adresse;
    bool Dedans;
  } cas[] = {{u"10.0.1.7", true}, {u"10.0.0.0", true}, {u"10.0.1.255", true}, {u"10.0.2.7", false}, {u"11.0.0.1", false}};
  for (const auto& c : cas) EXPECT_EQ(b.EstIPPrivilegiee(c.Adresse), c.Dedans) << Utf8Encode(c.Adresse);

  // Flags all set, yet no range holds the address: the search answers.
  b.AutorisationPlageIP(u"20.0.0.0", u"20.0.0.10", ParametreSecuriteClientServeur_AdresseInderdite);
  b.AutorisationPlageIP(u"20.0.1.20", u"20.0.1.30", ParametreSecuriteClientServeur_AdresseInderdite);
  EXPECT_TRUE(b.DrapeauTable(4, 25, ParametreSecuriteClientServeur_AdresseInderdite));
  EXPECT_FALSE(b.EstIPInterdite(u"20.0.0.25"));
  EXPECT_TRUE(b.EstIPInterdite(u"20.0.1.25"));
  // The upper bound belongs to the range.
  EXPECT_TRUE(b.EstIPInterdite(u"20.0.0.10"));
  EXPECT_FALSE(e.Autorise(u"20.0.1.25"));
  EXPECT_TRUE(e.Autorise(u"20.0.0.25"));

  // A range across a byte boundary: every last byte may occur inside it.
  b.AutorisationPlageIP(u"30.0.0.200", u"30.0.1.10", ParametreSecuriteClientServeur_AdresseServeurHttp);
  // Between 200 and 255 the third byte is 0, and from 0 to 10 it is 1, so the last byte of an
  // address inside can be smaller than that of the lower bound.
  for (const char16_t* dedans : {u"30.0.0.200", u"30.0.0.255", u"30.0.1.0", u"30.0.1.10"})
    EXPECT_TRUE(b.EstIPDansPlagesDeGenre(dedans, ParametreSecuriteClientServeur_AdresseServeurHttp)) << Utf8Encode(dedans);
  // The first two lie one address outside each end; the third has a last byte that occurs in the
  // range but a third byte that does not.
  for (const char16_t* dehors : {u"30.0.0.199", u"30.0.1.11", u"30.0.2.5"})
    EXPECT_FALSE(b.EstIPDansPlagesDeGenre(dehors, ParametreSecuriteClientServeur_AdresseServeurHttp)) << Utf8Encode(dehors);

  // Clears the ranges and their lookup flags together, as the two checks below show.
  b.EffacerIP();
  EXPECT_FALSE(b.EstIPPrivilegiee(u"10.0.1.7"));
  EXPECT_FALSE(b.DrapeauTable(3, 1, ParametreSecuriteClientServeur_AdressePrivilegiee));
}

// Compares the range search with a linear scan over the same ranges, which is slow but plain
// enough to serve as the reference.
TEST(BlackListage, NestedAndOverlappingRangesAgainstAPlainScan) {
  TBlacklistEssai e;
  std::vector<std::pair<Cardinal, Cardinal>> plages;
  std::srand(7);
  // Writes the address with its highest byte first: 0x0A000102 becomes 10.0.1.2.
  auto texte = [](Cardinal a) {
    return Utf8Decode(std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) +
                      "." + std::to_string(a & 255));
  };
  for (int i = 0; i < 60; ++i) {
    // Every fifth range may span up to 1500 addresses and the others at most 30, so short ranges
    // often fall inside long ones. A search that looked only at the nearest lower bound would miss
    // the long range around it.
    const Cardinal d = 0x0A000000u + std::rand() % 4000, f = d + std::rand() % (i % 5 == 0 ? 1500 : 30);
    plages.emplace_back(d, f);
    e.b.AutorisationPlageIP(texte(d), texte(f), ParametreSecuriteClientServeur_AdresseControlee);
  }
  e.b.GererParInterdiction = false;
  for (Cardinal a = 0x0A000000u - 5; a < 0x0A000000u + 6000; a += 3) {
    bool attendu = false;
    for (auto [d, f] : plages) attendu |= d <= a && a <= f;
    ASSERT_EQ(e.b.EstIPControlee(texte(a)), attendu) << Utf8Encode(texte(a));
  }
}

TEST(BlackListage, PenaltyAtTheLimitBlacklistsOnceAndFreezesTheEntry) {
  TBlacklistEssai e;
  auto& b = e.b;
  // 14 failures at 20 make 280, and the 19 of the next event bring the score to 299, one point
  // under the limit of 300.
  for (int i = 0; i < 14; ++i) b.EnregistrerResultatEvenement(u"Connexion", u"192.168.1.5", String(), true, u"essai");
  b.DeclarerEvenement(u"Petit", false, true, 19, 0);
  // Declared as Petit and recorded as petit: event names are matched without regard to case.
  b.EnregistrerResultatEvenement(u"petit", u"192.168.1.5", String(), true, u"essai");
  ASSERT_EQ(b.Entree(u"192.168.1.5")->PointBlackList, 299u);
  EXPECT_TRUE(e.Autorise(u"192.168.1.5"));
  EXPECT_TRUE(e.journal->Evenements.empty());

  e.h.AvancerS(3);
  // 299 + 20 = 319 passes the limit. The score is not cut back to 300, as the check further down
  // shows.
  b.EnregistrerResultatEvenement(u"Connexion", u"192.168.1.5", String(), true, u"Connexion refusée");
  const TypeBlackListageCSIP* entree = b.Entree(u"192.168.1.5");
  EXPECT_TRUE(entree->EnBlacklist);
  EXPECT_EQ(entree->NombreEntreeEnBlackList, 1u);
  EXPECT_FALSE(e.Autorise(u"192.168.1.5"));
  ASSERT_EQ(e.journal->Evenements.size(), 1u);
  const auto& j = e.journal->Evenements[0];
  EXPECT_EQ(j.Categorie, u"Sécurité");
  EXPECT_EQ(j.Priorite, u"Informations");
  EXPECT_EQ(j.Infos, u"Blacklistage");
  // The two spaces before d'adresse surround the machine name, which is empty for an address
  // entry.
  EXPECT_EQ(j.Detail, u"Connexion refusée (ceci concerne le poste  d'adresse IP 192.168.1.5");
  EXPECT_EQ(j.Niveau, 1u);

  const TDateTime date = entree->DateDeDernierEvenement;
  e.h.AvancerS(10);
  // While an entry is shut out, neither a failure nor a success changes its score or its date. If
  // a failure moved the date, a client that kept trying would prolong its own exclusion.
  b.EnregistrerResultatEvenement(u"Connexion", u"192.168.1.5", String(), true, u"encore");
  b.EnregistrerResultatEvenement(u"Authentification", u"192.168.1.5", String(), false, u"succès");
  EXPECT_EQ(b.Entree(u"192.168.1.5")->PointBlackList, 319u);
  EXPECT_EQ(b.Entree(u"192.168.1.5")->DateDeDernierEvenement, date);
  EXPECT_EQ(e.journal->Evenements.size(), 1u);
  // An event that was not declared creates no entry.
  b.EnregistrerResultatEvenement(u"Inconnu", u"192.168.1.6", String(), true, u"x");
  EXPECT_EQ(b.NombreEntrees(), 1u);
}

// Forty addresses cycling into the blacklist for an hour (each scored every 40 s, so back in it
// as soon as it left): every blacklisting of an address not named in the exit delay is written,
// whatever the others, so none goes unnamed; every blacklisting is written or counted.
TEST(BlackListage, EveryAddressShutOutIsNamedInItsDelay) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.DeclarerEvenement(u"Gros", false, true, 1000, 0);
  int entrees = 0, lignes = 0, comptees = 0;
  const std::string kCompte = " lignes non journalisées depuis ";
  // When each address was last named.
  std::map<std::string, Int64> nommees;
  // One step is one second, so each of the 40 addresses returns every 40 s. Shut out at second 0,
  // an address is still out at 40, leaves at 80 and is shut out again by the failure of that same
  // step. That gives about 3600 / 80 = 45 entries for each address, 1800 in all.
  for (Int64 seconde = 0; seconde < 3600; ++seconde, e.h.AvancerS(1)) {
    const std::string adresse = "10.9.0." + std::to_string(seconde % 40);
    // Asked before the event, because the question is what lets an expired address leave; without
    // it the failure would fall on a frozen entry and no new blacklisting would be seen.
    const bool dedans = !e.Autorise(Utf8Decode(adresse));
    b.EnregistrerResultatEvenement(u"Gros", Utf8Decode(adresse), String(), true, u"Connexion refusée");
    const bool entree = !dedans && b.Entree(Utf8Decode(adresse))->EnBlacklist;
    entrees += entree ? 1 : 0;
    bool nommee = false;
    for (const auto& j : e.journal->Evenements) {
      ASSERT_EQ(j.Infos, u"Blacklistage");
      const std::string detail = Utf8Encode(j.Detail);
      if (detail.find(kCompte) != std::string::npos) {
        // The count opens the line, and std::stoi stops at the first character that is not a
        // digit.
        comptees += std::stoi(detail);
        continue;
      }
      ++lignes;
      // Only this step's address was scored and the journal is emptied at each step, so a line
      // naming another address would be wrong.
      ASSERT_TRUE(detail.ends_with(" d'adresse IP " + adresse)) << detail;
      nommee = true;
    }
    e.journal->Evenements.clear();
    const auto derniere = nommees.find(adresse);
    // 59 is the exit delay in seconds. Within it a repeat may be counted instead of named; from
    // then on the name is required.
    if (entree && (derniere == nommees.end() || seconde - derniere->second >= 59)) {
      EXPECT_TRUE(nommee) << adresse << " " << seconde;
    }
    if (nommee) nommees[adresse] = seconde;
  }
  // Lets the last minute end and asks once more, so that repeats still being counted are written;
  // whatever is left in the journal must then be a count line.
  e.h.AvancerS(60);
  e.Autorise(u"10.9.0.0");
  for (const auto& j : e.journal->Evenements) comptees += std::stoi(Utf8Encode(j.Detail));
  EXPECT_GT(entrees, 1500) << "each address enters about every 80 s";
  EXPECT_EQ(nommees.size(), 40u);
  EXPECT_EQ(lignes + comptees, entrees) << "every one written or counted";
}

// One address shutting out many machine entries of its own within the delay: its first line is
// written, the others within kLignesJournalParMinute a minute for all, the rest counted and told
// once the minute is over; another address shut out meanwhile is named all the same.
TEST(BlackListage, RepeatsOfAnAddressAreBoundedAndCounted) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.DeclarerEvenement(u"Poste", true, false, 1000, 0);
  b.DeclarerEvenement(u"Gros", false, true, 1000, 0);
  // One machine a second for 30 s, all within one minute and one exit delay. Each failure of 1000
  // points shuts out a new machine entry under the same address.
  for (int poste = 0; poste < 30; ++poste, e.h.AvancerS(1))
    b.EnregistrerResultatEvenement(u"Poste", u"10.9.1.1", Utf8Decode("poste" + std::to_string(poste)), true, u"x");
  b.EnregistrerResultatEvenement(u"Gros", u"10.9.1.2", String(), true, u"x");
  const auto nombre = [&](const std::string& AMorceau) {
    return std::count_if(e.journal->Evenements.begin(), e.journal->Evenements.end(),
                         [&](const auto& j) { return Utf8Encode(j.Detail).find(AMorceau) != std::string::npos; });
  };
  EXPECT_EQ(nombre("d'adresse IP 10.9.1.1"), 1 + TClassBlackListageClientServeur::kLignesJournalParMinute);
  EXPECT_EQ(nombre("d'adresse IP 10.9.1.2"), 1);
  // The count line is written by the first call after the minute has passed, here a question about
  // an unrelated address. Of the 30 lines, one is the address's first and ten fit the allowance of
  // the minute, which leaves 19.
  e.h.AvancerS(60);
  e.Autorise(u"10.9.1.3");
  EXPECT_EQ(nombre("19 lignes non journalisées depuis "), 1);
}

TEST(BlackListage, LeavesJustAfterTheExitDelayWithTheExitValue) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.DeclarerEvenement(u"Gros", false, true, 1000, 0);
  b.EnregistrerResultatEvenement(u"Gros", u"10.1.1.1", String(), true, u"x");
  ASSERT_TRUE(b.Entree(u"10.1.1.1")->EnBlacklist);
  // The delay has to be exceeded: at exactly 59 s the address is still out, and one millisecond
  // later it is let in.
  e.h.AvancerS(59);
  EXPECT_FALSE(e.Autorise(u"10.1.1.1")) << "exactly at the exit delay";
  e.h.AvancerMs(1);
  EXPECT_TRUE(e.Autorise(u"10.1.1.1"));
  EXPECT_FALSE(b.Entree(u"10.1.1.1")->EnBlacklist);
  // The entry comes back with the exit value and not with zero, so five failures of Connexion, 200
  // + 5 x 20 = 300, are enough to shut it out again.
  EXPECT_EQ(b.Entree(u"10.1.1.1")->PointBlackList, 200u);
  EXPECT_EQ(b.Entree(u"10.1.1.1")->DateDeDernierEvenement, e.h.Maintenant());
  // An address entry leaves without a journal line; the next failure counts from the exit value.
  EXPECT_EQ(e.journal->Evenements.size(), 1u);
  b.EnregistrerResultatEvenement(u"Connexion", u"10.1.1.1", String(), true, u"x");
  EXPECT_EQ(b.Entree(u"10.1.1.1")->PointBlackList, 220u);
}

TEST(BlackListage, MachineEntriesGiveTheirPointsBackToTheAddress) {
  TBlacklistEssai e;
  auto& b = e.b;
  // The high address limit keeps the address itself out of the blacklist while its machine entry
  // reaches 300.
  b.LimiteBlackListage = {3000, 300};
  b.BLackListageUniquementParIP = true;
  b.DeclarerEvenement(u"Machine", true, true, 150, 0);
  b.EnregistrerResultatEvenement(u"Machine", u"10.2.2.2", u"poste1", true, u"x");
  EXPECT_EQ(b.NombreEntrees(), 1u) << "machine entries are not scored in blacklisting by address";
  b.BLackListageUniquementParIP = false;
  b.EnregistrerResultatEvenement(u"Machine", u"10.2.2.2", u"poste1", true, u"x");
  b.EnregistrerResultatEvenement(u"Machine", u"10.2.2.2", u"poste1", true, u"y");
  ASSERT_TRUE(b.Entree(u"10.2.2.2", u"poste1")->EnBlacklist);
  // Three failures at 150 count for the address, including the one recorded while machines were
  // not scored; the machine has only the last two, 300.
  EXPECT_EQ(b.Entree(u"10.2.2.2")->PointBlackList, 450u);
  EXPECT_FALSE(e.Autorise(u"10.2.2.2", u"poste1"));
  EXPECT_TRUE(e.Autorise(u"10.2.2.2", u"poste2"));
  EXPECT_TRUE(e.Autorise(u"10.2.2.2"));

  e.h.AvancerS(60);
  EXPECT_TRUE(e.Autorise(u"10.2.2.2", u"poste1"));
  EXPECT_EQ(b.Entree(u"10.2.2.2", u"poste1")->PointBlackList, 200u);
  // On leaving, the machine drops from 300 to 200, and the same 100 points are taken from the
  // address: 450 - 100 = 350.
  EXPECT_EQ(b.Entree(u"10.2.2.2")->PointBlackList, 350u) << "300 - 200 taken from the address entry";
  // A machine entry has a journal line for its exit as well, which an address entry does not.
  ASSERT_EQ(e.journal->Evenements.size(), 2u);
  EXPECT_EQ(e.journal->Evenements[1].Infos, u"Déblacklistage");
  EXPECT_EQ(e.journal->Evenements[1].Detail,
            u"Délai de blacklistage dépassé (ceci concerne le poste poste1 d'adresse IP 10.2.2.2");
}

// A client behind a relay is scored as a peer on an entry of its own under the relay's address; the
// failures of all the relay's clients add up in the relay's count, whose limit is ten peers'. One
// client shut out leaves the relay's address and its other clients; many slow, then stop, the
// relay's new clients for the exit delay of an address, and never shut the relay's address out.
TEST(BlackListage, RelayedClientsAreScoredOnTheirOwnEntryAndInTheirRelaysCount) {
  // The two cases differ in which limit is low, yet a relayed client is shut out at 300 in both.
  const struct {
    const char* Cas;
    std::array<Integer, 2> Limites;
    bool ParAdresse;
  } cas[] = {{"par adresse", {300, 300}, true}, {"par machine", {3000, 300}, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    TBlacklistEssai e;
    auto& b = e.b;
    b.LimiteBlackListage = c.Limites;
    b.BLackListageUniquementParIP = c.ParAdresse;
    b.DeclarerEvenement(u"Machine", true, false, 500, 0);
    const String relais = u"10.5.5.5";
    auto clientAutorise = [&](const String& AClient) {
      TDateTime delai;
      return b.AutoriserEvenementRelaye(relais, AClient, delai);
    };
    // A machine-only event scores a relayed client as it does a direct peer: only by machine.
    b.EnregistrerResultatEvenementRelaye(u"Machine", relais, u"a", true, u"m");
    // One failure costs 500, over the limit of 300, so the client is shut out when machines are
    // scored. In blacklisting by address the machine-only event counts for nothing and the client
    // stays allowed.
    EXPECT_EQ(clientAutorise(u"a"), c.ParAdresse);
    // Starts again from nothing, so the points of the machine event do not weigh on the counts
    // below.
    b.EffacerBlacklist();

    // The third failure of a peer reaches its limit (300).
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(clientAutorise(u"a")) << i;
      b.EnregistrerResultatEvenementRelaye(u"Authentification", relais, u"a", true, u"Authentification");
    }
    EXPECT_FALSE(clientAutorise(u"a"));
    EXPECT_TRUE(clientAutorise(u"b"));
    EXPECT_TRUE(e.Autorise(relais));
    EXPECT_EQ(b.Entree(relais), nullptr) << "the relay's address entry keeps to its own faults";
    // The third argument selects the kind of entry. Without it, the same text is looked up as a
    // machine name, and the two must not be confused.
    ASSERT_NE(b.Entree(relais, u"a", EntiteClientRelaye), nullptr);
    EXPECT_TRUE(b.Entree(relais, u"a", EntiteClientRelaye)->EnBlacklist);
    EXPECT_EQ(b.Entree(relais, u"a"), nullptr) << "a machine announcing the client's key is another entry";

    // Nine more clients each shut out: the relay's new clients are slowed from half ten peers'
    // limit (1500) and stopped when the last reaches it; the relay's address and its clients
    // that were let in stay.
    const TypeAccesClientsRelayes attendus[] = {ACR_Libre, ACR_Libre, ACR_Libre, ACR_Libre, ACR_Ralenti,
                                                ACR_Ralenti, ACR_Ralenti, ACR_Ralenti, ACR_Ralenti};
    for (int client = 1; client < 10; ++client) {
      EXPECT_EQ(b.AccesNouveauxClientsRelayes(relais), attendus[client - 1]) << client;
      const String cle = Utf8Decode("c" + std::to_string(client));
      for (int i = 0; i < 3; ++i) b.EnregistrerResultatEvenementRelaye(u"Authentification", relais, cle, true, u"x");
    }
    EXPECT_EQ(b.AccesNouveauxClientsRelayes(relais), ACR_Refuse);
    EXPECT_EQ(b.AccesNouveauxClientsRelayes(u"10.5.5.6"), ACR_Libre);
    EXPECT_TRUE(e.Autorise(relais));
    EXPECT_TRUE(e.Autorise(relais, u"poste"));
    EXPECT_TRUE(clientAutorise(u"b"));
    EXPECT_EQ(b.Entree(relais), nullptr) << "the relay's address entry keeps to its own faults";
    // Its new clients come back after the exit delay of an address.
    e.h.AvancerS(60);
    EXPECT_EQ(b.AccesNouveauxClientsRelayes(relais), ACR_Libre);
  }

  // Behind a privileged address nothing is shut out.
  TBlacklistEssai e;
  e.b.AutorisationPlageIP(u"10.6.0.0", u"10.6.0.255", ParametreSecuriteClientServeur_AdressePrivilegiee);
  // 40 failures at 100 make 4000, beyond both the client's limit and the relay's, so only the
  // privilege explains that nothing is refused.
  for (int i = 0; i < 40; ++i) e.b.EnregistrerResultatEvenementRelaye(u"Authentification", u"10.6.0.1", u"a", true, u"x");
  TDateTime delai;
  EXPECT_TRUE(e.b.AutoriserEvenementRelaye(u"10.6.0.1", u"a", delai));
  EXPECT_TRUE(e.Autorise(u"10.6.0.1"));
  EXPECT_EQ(e.b.AccesNouveauxClientsRelayes(u"10.6.0.1"), ACR_Libre);
}

TEST(BlackListage, TheOldestEntryIsForgottenPastTheMaximum) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.BLackListageUniquementParIP = false;
  b.DeclarerEvenement(u"Machine", true, false, 40, 0);
  b.EnregistrerResultatEvenement(u"Connexion", u"10.9.0.1", String(), true, u"x");
  b.EnregistrerResultatEvenement(u"Machine", u"10.9.0.1", u"vieux", true, u"x");
  // 498 addresses join the two entries above, which fills the blacklist to its maximum of 500. The
  // 5 ms steps give them growing dates, so which entry is the oldest is well defined.
  for (int i = 2; i < 500; ++i) {
    e.h.AvancerMs(5);
    b.EnregistrerResultatEvenement(u"Connexion", Utf8Decode("10.8." + std::to_string(i / 256) + "." + std::to_string(i % 256)),
                                   String(), true, u"x");
  }
  ASSERT_EQ(b.NombreEntrees(), 500u);
  e.h.AvancerMs(5);
  b.EnregistrerResultatEvenement(u"Connexion", u"10.7.0.1", String(), true, u"x");
  EXPECT_EQ(b.NombreEntrees(), 500u);
  EXPECT_EQ(b.Entree(u"10.9.0.1"), nullptr) << "the oldest, an address entry, is gone";
  ASSERT_NE(b.Entree(u"10.7.0.1"), nullptr);

  // Forgetting a machine entry gives its points back to its address entry.
  b.EnregistrerResultatEvenement(u"Connexion", u"10.6.0.1", String(), true, u"x");
  // The address now has 40 points. Its creation pushed out the machine entry vieux, the oldest
  // left once its address entry was gone.
  b.EnregistrerResultatEvenement(u"Connexion", u"10.6.0.1", String(), true, u"x");
  EXPECT_EQ(b.Entree(u"10.9.0.1", u"vieux"), nullptr);
  EXPECT_EQ(b.NombreEntrees(), 500u);
  e.h.AvancerMs(5);
  b.EnregistrerResultatEvenement(u"Machine", u"10.6.0.1", u"poste", true, u"x");  // 501: forgets 10.8.0.2
  ASSERT_NE(b.Entree(u"10.6.0.1", u"poste"), nullptr);
  // The machine-only event leaves the address at its two failures of 20.
  EXPECT_EQ(b.Entree(u"10.6.0.1")->PointBlackList, 40u);
  // Lowering the maximum does not trim what is already there: each of the two creations removes
  // one entry and adds one, and the purge goes by age and not by number.
  b.LimiteNombreEnregistrementBlackList = 2;
  b.EnregistrerResultatEvenement(u"Connexion", u"10.5.0.1", String(), true, u"x");
  b.EnregistrerResultatEvenement(u"Connexion", u"10.5.0.2", String(), true, u"x");
  b.PurgerBlackList();
  EXPECT_EQ(b.NombreEntrees(), 500u) << "a creation forgets one entry, never more";
}

TEST(BlackListage, ForgettingAndPurgeFollowTheDelays) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.BLackListageUniquementParIP = false;
  // At 400 points a single failure shuts the machine out, while the address stays at 40 after its
  // two failures of 20.
  b.DeclarerEvenement(u"Machine", true, false, 400, 0);
  b.EnregistrerResultatEvenement(u"Connexion", u"10.3.0.1", String(), true, u"x");
  e.h.AvancerS(1);
  b.EnregistrerResultatEvenement(u"Machine", u"10.3.0.1", u"p", true, u"x");
  b.EnregistrerResultatEvenement(u"Connexion", u"10.3.0.1", String(), true, u"x");
  ASSERT_TRUE(b.Entree(u"10.3.0.1", u"p")->EnBlacklist);
  // The dates are copied here because the purge works on the entries themselves.
  const TDateTime dateMachine = b.Entree(u"10.3.0.1", u"p")->DateDeDernierEvenement;
  const TDateTime dateAdresse = b.Entree(u"10.3.0.1")->DateDeDernierEvenement;
  e.h.AvancerS(60);
  b.PurgerBlackList();
  const TypeBlackListageCSIP* machine = b.Entree(u"10.3.0.1", u"p");
  EXPECT_FALSE(machine->EnBlacklist);
  EXPECT_EQ(machine->PointBlackList, 200u);
  // A question that lets an entry out sets its date to the present, whereas the purge leaves it.
  // The age therefore still runs from the last event, which the next step depends on.
  EXPECT_EQ(machine->DateDeDernierEvenement, dateMachine) << "the purge keeps the dates";
  EXPECT_EQ(b.Entree(u"10.3.0.1")->DateDeDernierEvenement, dateAdresse);
  EXPECT_EQ(e.journal->Evenements.back().Detail, u"Purge de la blacklist (ceci concerne le poste p d'adresse IP 10.3.0.1");
  // With the 60 s already passed, both entries are now older than the 31 minutes they may stay.
  e.h.AvancerS(31 * 60);
  EXPECT_TRUE(e.Autorise(u"10.4.0.1")) << "a question forgets the oldest entry when it is too old";
  // The question removed one of the two entries and created none for the address asked about; the
  // purge then removes the other.
  EXPECT_EQ(b.NombreEntrees(), 1u);
  b.PurgerBlackList();
  EXPECT_EQ(b.NombreEntrees(), 0u);
}

TEST(BlackListage, SwitchedOffOrPrivilegedEntriesAreResetAtEachEvent) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.DesactiverLaBlackliste = true;
  // 30 failures at 20 would make 600, twice the limit. The entry exists all the same, and its
  // score is put back to 0.
  for (int i = 0; i < 30; ++i) b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.1", String(), true, u"x");
  EXPECT_EQ(b.Entree(u"10.0.0.1")->PointBlackList, 0u);
  EXPECT_TRUE(e.Autorise(u"10.0.0.1"));
  b.DesactiverLaBlackliste = false;
  b.AutorisationPlageIP(u"10.0.0.2", u"10.0.0.2", ParametreSecuriteClientServeur_AdressePrivilegiee);
  for (int i = 0; i < 30; ++i) b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.2", String(), true, u"x");
  EXPECT_EQ(b.Entree(u"10.0.0.2")->PointBlackList, 0u);
  EXPECT_FALSE(b.Entree(u"10.0.0.2")->EnBlacklist);
}

TEST(BlackListage, WhitelistModeAllowsOnlyControlledAndPrivilegedAddresses) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.GererParInterdiction = false;
  b.AutorisationPlageIP(u"10.0.0.0", u"10.0.0.255", ParametreSecuriteClientServeur_AdresseControlee);
  b.AutorisationPlageIP(u"10.0.9.9", u"10.0.9.9", ParametreSecuriteClientServeur_AdressePrivilegiee);
  EXPECT_TRUE(e.Autorise(u"10.0.0.7"));
  EXPECT_TRUE(e.Autorise(u"10.0.9.9"));
  EXPECT_FALSE(e.Autorise(u"10.0.1.7"));
  EXPECT_TRUE(b.EstIPInterdite(u"10.0.1.7")) << "every address counts as forbidden in whitelist mode";
  b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.7", String(), true, u"x");
  // Controlled addresses are let in but still scored: 21 failures at 20 make 420, over the limit.
  for (int i = 0; i < 20; ++i) b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.7", String(), true, u"x");
  EXPECT_FALSE(e.Autorise(u"10.0.0.7"));
  // Set apart from the address delay of 59 s, so the value given back shows which of the two was
  // used. With a machine name in the question, it is the machine's delay.
  b.DelaiSortieBlackList[EntiteMachine] = EncodeTime(0, 5, 0, 0);
  TDateTime delai = 0;
  b.AutoriserEvenement(u"10.0.0.7", u"poste", delai);
  EXPECT_EQ(delai, b.DelaiSortieBlackList[EntiteMachine]);
}

TEST(BlackListage, ActivationFailsWhenTheWhitelistAllowsNothing) {
  TBlacklistEssai e;
  auto& b = e.b;
  TGestionnaireInvocateursMultiples evenements;
  Ref<IInvocateurMultiple<TEvenementQueryActivation>> query = evenements.GetInvocateur<TEvenementQueryActivation>();
  TypeContexteActivation contexte = TypeContexteActivation::Creer({TCP}, true, true);
  {
    // Its life is that of the inner block: it answers the activation query from here until the
    // block ends.
    TControleurBlacklistageAvantActivation controleur(query, &b);
    query->Instance()(nullptr, contexte);  // every address allowed unless forbidden
    b.GererParInterdiction = false;
    b.InterdictionApplication(ParametreSecuriteClientServeur_AdresseControlee, ParametreSecuriteClientServeur_AdresseClient);
    try {
      // Whitelist mode without a range lets nobody in, and the refusal comes as an exception,
      // which is not marked as recoverable.
      query->Instance()(nullptr, contexte);
      FAIL() << "activation not refused";
    } catch (const EErreurMiseEnServiceParametresSecuriteIncorrects& erreur) {
      EXPECT_EQ(erreur.Message(), u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.");
      EXPECT_FALSE(erreur.Recuperable());
    }
    // A single allowed address is enough for activation to pass.
    b.AutorisationPlageIP(u"10.0.0.1", u"10.0.0.1", ParametreSecuriteClientServeur_AdresseControlee);
    query->Instance()(nullptr, contexte);
    // Empties the ranges again, so the last query would be refused if the controller were still
    // subscribed.
    b.EffacerIP();
  }
  query->Instance()(nullptr, contexte);  // unsubscribed with the controller
}

TEST(BlackListage, ApplicationFilter) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.AutorisationPlageIP(u"10.1.0.0", u"10.1.0.255", ParametreSecuriteClientServeur_AdresseServeur);
  b.AutorisationPlageIP(u"10.2.0.0", u"10.2.0.255", ParametreSecuriteClientServeur_AdresseServeurHttp);
  // Addresses of the first kind may not act as the second: those in server ranges are refused as
  // clients. This takes effect only once FiltrageDesApplications is on.
  b.InterdictionApplication(ParametreSecuriteClientServeur_AdresseServeur, ParametreSecuriteClientServeur_AdresseClient);
  EXPECT_TRUE(b.EstUneIPClientAutorise(u"10.1.0.5")) << "no filter";
  EXPECT_TRUE(b.EstUneIPRelaisAutorise(u"10.9.0.5"));
  b.FiltrageDesApplications = true;
  EXPECT_FALSE(b.EstUneIPClientAutorise(u"10.1.0.5"));
  // The prohibition concerns server ranges alone, so an address in an HTTP server range still
  // passes as a client.
  EXPECT_TRUE(b.EstUneIPClientAutorise(u"10.2.0.5"));
  EXPECT_TRUE(b.EstUneIPServeurAutorise(u"10.9.0.5"));
  EXPECT_TRUE(b.EstUneIPServiceWebAutorise(u"10.1.0.5"));
  EXPECT_TRUE(b.EstUneIPServeurHttpAutorise(u"10.2.0.5"));
  EXPECT_FALSE(b.EstUneIPServeurHttpAutorise(u"10.1.0.5"));
  EXPECT_FALSE(b.EstUneIPRelaisAutorise(u"10.9.0.5"));
}

// A random run of events, questions, purges and clock moves over a few addresses and machines;
// after each step the entries keep their invariants.
TEST(BlackListage, RandomRunKeepsTheInvariants) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.BLackListageUniquementParIP = false;
  b.LimiteBlackListage = {400, 300};
  // Nine addresses, each with its own entry and up to three machine entries, could make 36. A
  // maximum of 12 therefore forces entries to be forgotten throughout the run.
  b.LimiteNombreEnregistrementBlackList = 12;
  b.DelaiDePermanenceDansLaBlackListe = EncodeTime(0, 5, 0, 0);
  b.DeclarerEvenement(u"EchangeDonnées", true, true, 150, 0);
  b.AutorisationPlageIP(u"10.0.0.7", u"10.0.0.7", ParametreSecuriteClientServeur_AdressePrivilegiee);
  std::mt19937 g(3);
  const char16_t* evenements[] = {u"Connexion", u"Authentification", u"EchangeDonnées"};
  std::size_t blacklistages = 0;
  for (int pas = 0; pas < 4000; ++pas) {
    const String adresse = Utf8Decode("10.0.0." + std::to_string(g() % 9));
    const String machine = g() % 3 == 0 ? String() : Utf8Decode("m" + std::to_string(g() % 3));
    // Two draws in five record an event, one asks a question, one moves the clock by up to 39 s,
    // and one in fifty purges. Three events in four are failures, so scores climb to the limits.
    switch (g() % 5) {
      case 0:
      case 1:
        b.EnregistrerResultatEvenement(evenements[g() % 3], adresse, machine, g() % 4 != 0, u"essai");
        break;
      case 2:
        e.Autorise(adresse, machine);
        break;
      case 3:
        e.h.AvancerS(g() % 40);
        break;
      default:
        if (g() % 10 == 0) b.PurgerBlackList();
    }
    for (const auto& j : e.journal->Evenements) blacklistages += j.Infos == u"Blacklistage";
    e.journal->Evenements.clear();
    const std::vector<TypeBlackListageCSIP> entrees = b.Entrees();
    ASSERT_LE(entrees.size(), 12u);
    for (std::size_t i = 0; i < entrees.size(); ++i) {
      const TypeBlackListageCSIP& x = entrees[i];
      // The kind of an entry is read from its machine name: an empty one marks an address entry,
      // with a limit of 400 instead of 300.
      const Integer limite = b.LimiteBlackListage[x.IdentifiantMachine.empty() ? EntiteIP : EntiteMachine];
      if (i) {
        // The entries stay sorted by date with the oldest first, so the one to forget is at the
        // front.
        ASSERT_LE(entrees[i - 1].DateDeDernierEvenement, x.DateDeDernierEvenement) << "step " << pas;
      }
      if (x.EnBlacklist) {
        ASSERT_GE(x.NombreEntreeEnBlackList, 1u) << "step " << pas;
      } else {
        // An entry at or above its limit must be shut out, so one that is not shut out has to be
        // below it. This also covers entries that left with the exit value.
        ASSERT_LT(static_cast<Integer>(x.PointBlackList), limite) << "step " << pas;
      }
      if (x.IP_4 == 7) {
        ASSERT_FALSE(x.EnBlacklist) << "a privileged address is never blacklisted";
      }
    }
  }
  // Without enough blacklistings the checks above would pass without having tested much.
  EXPECT_GT(blacklistages, 20u) << "the run reaches the blacklist";
}

TEST(BlackListage, ListingsShowEachEntryAndEscapeTheMachineName) {
  TBlacklistEssai e;
  auto& b = e.b;
  b.BLackListageUniquementParIP = false;
  b.DeclarerEvenement(u"Machine", true, false, 400, 0);
  b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.1", String(), true, u"x");
  b.EnregistrerResultatEvenement(u"Machine", u"10.0.0.1", u"<b>x</b>", true, u"x");
  // The clock does not move in this test, so both entries show this same time.
  const String heure = FormatDateTime(u"t", e.h.Maintenant());
  // Each entry gives its state, address, machine, time, number of blacklistings and points, each
  // followed by a semicolon. The machine name stands here as it was received; only the HTML
  // listing escapes it.
  EXPECT_EQ(b.ProduireChainePourAffichageBlackListIP(),
            u"No Black-Liste;10.0.0.1;;" + heure + u";0;20;En Black-Liste;10.0.0.1;<b>x</b>;" + heure + u";1;400;");
  const String html = b.ProduireChainePourAffichageHTMLBlackListIP();
  EXPECT_NE(html.find(u"<TD class=contenu>10.0.0.1 - &lt;b&gt;x&lt;/b&gt;</TD><TD align=\"center\" bgcolor=\"#FF0000\" "
                      u"class=contenu>S</TD><TD align=\"center\" class=contenu>1</TD><TD align=\"center\" "
                      u"class=contenuborddroit>400</TD></TR>"),
            String::npos)
      << Utf8Encode(html);
  EXPECT_EQ(html.find(u"<b>"), String::npos);
  EXPECT_NE(html.find(u"<TD class=contenu>10.0.0.1</TD><TD class=contenu>&nbsp;</TD>"), String::npos);
  // A result of 0 from rfind with position 0 means that the text starts with this piece.
  EXPECT_EQ(html.rfind(u"<TABLE cellspacing=\"0\" cellpadding=\"0\"><TR align=center><TD class=titre width=74px>Heure</TD>", 0), 0u);
}

}  // namespace

namespace {

// An address entering the blacklist is told with the time it stays there; leaving it after its
// delay, being cleared, or the blacklist switched off, with 0; AdressesExclues lists what is left.
TEST(BlackListage, TheAddressesShutOutAreToldAsTheyEnterAndLeave) {
  TBlacklistEssai e;
  std::vector<std::pair<Cardinal, TDateTime>> dits;
  e.b.SurExclusionAdresse = [&](Cardinal AAdresse, TDateTime ADelai) { dits.emplace_back(AAdresse, ADelai); };
  const Cardinal a = 10u << 24 | 1, c = 10u << 24 | 3;
  // 15 failures at 20 reach exactly 300, and the limit itself is enough to shut the address out.
  for (int i = 0; i < 15; ++i) e.b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.1", u"", true, u"essai");
  ASSERT_EQ(dits.size(), 1u);
  EXPECT_EQ(dits[0], (std::pair<Cardinal, TDateTime>{a, EncodeTime(0, 0, 59, 0)}));
  ASSERT_EQ(e.b.AdressesExclues().size(), 1u);
  EXPECT_EQ(e.b.AdressesExclues()[0].first, a);
  // A machine entry tells nothing; an address under its limit neither.
  e.b.EnregistrerResultatEvenement(u"Authentification", u"10.0.0.2", u"poste", true, u"essai");
  EXPECT_EQ(dits.size(), 1u);
  // Its delay passed: asked about, it leaves.
  e.h.AvancerS(60);
  // The callback for leaving comes from this question; moving the clock reports nothing by itself.
  EXPECT_TRUE(e.Autorise(u"10.0.0.1"));
  ASSERT_EQ(dits.size(), 2u);
  EXPECT_EQ(dits[1], (std::pair<Cardinal, TDateTime>{a, 0}));
  EXPECT_TRUE(e.b.AdressesExclues().empty());
  for (int i = 0; i < 15; ++i) e.b.EnregistrerResultatEvenement(u"Connexion", u"10.0.0.3", u"", true, u"essai");
  e.b.EffacerBlacklist();
  ASSERT_EQ(dits.size(), 4u);
  EXPECT_EQ(dits[3], (std::pair<Cardinal, TDateTime>{c, 0}));
}

// Once the ranges change, the addresses shut out are told again: one made privileged is lifted at
// once (it is let in, and AdressesExclues leaves it out); the privilege taken back, it is shut out
// again for what is left of its delay.
TEST(BlackListage, TheAddressesShutOutAreToldAgainWhenTheRangesChange) {
  TBlacklistEssai e;
  std::map<Cardinal, TDateTime> copie;
  // Keeps a copy as a listener would: a positive delay adds or replaces the address, and 0 removes
  // it.
  e.b.SurExclusionAdresse = [&](Cardinal AAdresse, TDateTime ADelai) {
    if (ADelai > 0)
      copie[AAdresse] = ADelai;
    else
      copie.erase(AAdresse);
  };
  const Cardinal a = 10u << 24 | 1, c = 10u << 24 | 3;
  for (const char16_t* adresse : {u"10.0.0.1", u"10.0.0.3"})
    for (int i = 0; i < 15; ++i) e.b.EnregistrerResultatEvenement(u"Connexion", adresse, u"", true, u"essai");
  ASSERT_EQ(copie.size(), 2u);
  e.h.AvancerS(20);
  e.b.AutorisationPlageIP(u"10.0.0.0", u"10.0.0.1", ParametreSecuriteClientServeur_AdressePrivilegiee);
  e.b.ActualiserExclusions();
  EXPECT_EQ(copie.count(a), 0u);
  ASSERT_EQ(copie.count(c), 1u);
  // What is told is the time left and not the whole delay: 59 s less the 20 s passed is 39 s.
  EXPECT_EQ(DureeEnMillisecondes(copie[c]), 39000);
  ASSERT_EQ(e.b.AdressesExclues().size(), 1u);
  EXPECT_EQ(e.b.AdressesExclues()[0].first, c);
  EXPECT_TRUE(e.Autorise(u"10.0.0.1"));
  EXPECT_FALSE(e.Autorise(u"10.0.0.3"));
  e.h.AvancerS(10);
  e.b.EffacerIP();
  e.b.ActualiserExclusions();
  ASSERT_EQ(copie.count(a), 1u);
  // The delay ran on during the privilege: 59 - 20 - 10 = 29 s.
  EXPECT_EQ(DureeEnMillisecondes(copie[a]), 29000);
  EXPECT_FALSE(e.Autorise(u"10.0.0.1"));
}

}  // namespace
