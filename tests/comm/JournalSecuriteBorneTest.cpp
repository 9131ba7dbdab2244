// The bounds on what the blacklist writes in the event journal: the share of the journal a day
// (TPartJournalParJour), the addresses left out most (TAdressesFrequentes), and the blacklist under
// a flood of addresses shut out past its share.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "comm/securite/AdressesFrequentes.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/PartJournalParJour.h"
#include "foundation/support/String.h"
#include "tests/comm/HorlogeEssai.h"
#include "tests/comm/JournalEssai.h"

using essai::THorlogeEssai;
using essai::TJournalEnregistreur;

namespace {

// Half the share at once, the other half back evenly through the day: whatever the pace of the
// lines, a day never takes more than the share, and a line is never refused while there is room.
TEST(PartJournalParJour, HalfAtOnceTheRestThroughTheDayAndNeverMoreADay) {
  const struct {
    Int64 IntervalleMs;  // between two lines of 100 bytes
    Int64 Jours;
  } cas[] = {{100, 1}, {1000, 3}, {60'000, 3}, {3'600'000, 2}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.IntervalleMs);
    THorlogeEssai h;
    TPartJournalParJour part(100'000);
    Int64 prises = 0, premierJour = 0;
    for (Int64 t = 0; t < c.Jours * 86'400'000; t += c.IntervalleMs, h.AvancerMs(c.IntervalleMs)) {
      if (part.Prendre(100, h.Maintenant())) ++prises;
      if (t < 86'400'000) premierJour = prises;
    }
    EXPECT_LE(premierJour * 100, 100'000);
    EXPECT_LE(prises * 100, 50'000 + 50'000 * c.Jours);
    if (c.IntervalleMs == 3'600'000) {
      EXPECT_EQ(prises, c.Jours * 24) << "a slow pace is never refused";
    } else {
      EXPECT_GE(prises * 100, 50'000 * c.Jours + 49'000) << "the half at once, and the half given back each day";
    }
  }
  THorlogeEssai h;
  TPartJournalParJour libre(0);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(libre.Prendre(1'000'000, h.Maintenant()));
}

// An address noted more than once in 64 of all the notes is named, however many others come.
TEST(AdressesFrequentes, AnAddressNotedOftenIsNamedAmongAFloodOfOthers) {
  TAdressesFrequentes f;
  std::mt19937 alea(7);
  for (int i = 0; i < 200'000; ++i) {
    if (i % 20 == 0) f.Noter(7);
    if (i % 40 == 0) f.Noter(9);
    f.Noter(1000 + alea() % 50'000);
  }
  EXPECT_EQ(f.Premieres(5).at(0), 7u);
  EXPECT_EQ(f.Premieres(5).at(1), 9u);
  EXPECT_TRUE(f.Autres(5));
  f.Vider();
  EXPECT_TRUE(f.Premieres(5).empty());
  f.Noter(3);
  f.Noter(3);
  f.Noter(2);
  EXPECT_EQ(f.Premieres(5), (std::vector<Cardinal>{3, 2}));
  EXPECT_FALSE(f.Autres(5));
  EXPECT_TRUE(f.Autres(1));
}

// 5,000 addresses, each shut out once a minute for 3 minutes, with a share of 40,000 bytes a day:
// the lines written stay within the half given at once and what came back; each minute past it
// has one count line naming the addresses left out most (the one shut out again and again first);
// every blacklisting is written or counted.
TEST(BlackListage, AFloodOfAddressesShutOutWritesItsShareThenOneCountAMinute) {
  THorlogeEssai h;
  Ref<TJournalEnregistreur> journal{Creer<TJournalEnregistreur>()};
  TClassBlackListageClientServeur b{h.Horloge()};
  b.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
  b.LimiteBlackListage = {300, 300};
  b.DelaiSortieBlackList = {EncodeTime(0, 0, 59, 0), EncodeTime(0, 0, 59, 0)};
  b.LimiteNombreEnregistrementBlackList = 1000;
  b.DeclarerEvenement(u"EchangeDonnées", true, true, 500, 0);
  b.DeclarerEvenement(u"Poste", true, false, 1000, 0);
  b.SetOctetsJournalParJour(40'000);
  long blacklistages = 0;
  for (int minute = 0; minute < 3; ++minute) {
    for (int a = 0; a < 5'000; ++a) {
      h.AvancerMs(12);
      const String adresse = Utf8Decode("10.8." + std::to_string(a / 250) + "." + std::to_string(a % 250));
      TDateTime delai;
      if (!b.AutoriserEvenement(adresse, u"", delai)) continue;
      b.EnregistrerResultatEvenement(u"EchangeDonnées", adresse, u"", true, u"Version 0 non supportée");
      ++blacklistages;
      // One address shuts out a machine entry of its own every 8th address.
      if (a % 8 == 0)
        b.EnregistrerResultatEvenement(u"Poste", u"10.7.7.7", Utf8Decode("poste" + std::to_string(minute * 5'000 + a)), true,
                                       u"x");
    }
  }
  h.AvancerS(61);
  TDateTime delai;
  b.AutoriserEvenement(u"10.6.6.6", u"", delai);
  static const std::regex compte("^([0-9]+) lignes non journalisées depuis [0-9:]{8} \\(adresses : ([0-9., ]+)\\)$");
  Int64 octets = 0;
  long ecrites = 0, comptees = 0, lignesCompte = 0;
  for (const auto& j : journal->Evenements) {
    const std::string detail = Utf8Encode(j.Detail);
    std::smatch m;
    if (std::regex_match(detail, m, compte)) {
      ++lignesCompte;
      comptees += std::stol(m[1]);
      EXPECT_EQ(std::string(m[2]).rfind("10.7.7.7, ", 0), 0u) << detail;
      continue;
    }
    ASSERT_EQ(detail.find("non journalis"), std::string::npos) << detail;
    ++ecrites;
    octets += TClassBlackListageClientServeur::kOctetsParLigneJournal +
              static_cast<Int64>(Utf8Encode(j.Categorie).size() + Utf8Encode(j.Priorite).size() + Utf8Encode(j.Infos).size() +
                                 detail.size());
  }
  const long postes = 3 * 5'000 / 8;
  EXPECT_LE(octets, 20'000 + 40'000 / 2 * 4 / (24 * 60) + 1);
  EXPECT_GT(ecrites, 40);
  EXPECT_EQ(ecrites + comptees, blacklistages + postes);
  EXPECT_GE(lignesCompte, 3);
  EXPECT_LE(lignesCompte, 4) << "one a minute at most";
}

}  // namespace
