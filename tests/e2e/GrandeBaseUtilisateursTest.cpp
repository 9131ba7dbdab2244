// The built controller started on a large user base: the base of generated users is made in the
// test's data root through the user-base services, as an administrator would make it (one
// transaction, the file written once by the network database); the controller loads it, listens,
// and lets one of those users log in; the event journal says how far the load went.
// The times (start to listening, one whole login) are printed for the benchmarks to judge; the
// test checks only that both happen. A sanitized build loads ten times fewer users, so that the
// test stays within its time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/commun/SousSanitizer.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/userbase_services/BaseUtilisateursParServices.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr Integer kNombreUtilisateurs = kSousSanitizer ? 100'000 : 1'000'000;

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::duration ADuree) { return std::chrono::duration<double>(ADuree).count(); }

TEST_F(ControleurSV, UnGrandNombreDUtilisateursSeChargeEtLUnDEuxSeLogue) {
  DeclarerOrdresLogin();
  PoserParametres(false);
  // The user base lives in the common data folder, also in a user's run.
  fs::create_directories(DossierApplication(true));
  const auto debutGeneration = Horloge::now();
  banc::GenererBaseUtilisateursParServices(
      Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()),
      kNombreUtilisateurs);
  const double generation = Secondes(Horloge::now() - debutGeneration);

  const auto debut = Horloge::now();
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe SPR\n");
  ASSERT_TRUE(AttendreReponse(controleur, 240'000)) << Lire(FRacine + "/erreurs");
  const double ecoute = Secondes(Horloge::now() - debut);

  // The last user generated, with its password; then the same login with a wrong one.
  const Integer dernier = kNombreUtilisateurs - 1;
  ClientBloquant client(static_cast<Word>(FPort));
  client.DelaiMs = 60'000;
  const auto ident = AnnoncerClient(client);
  ASSERT_TRUE(ident);
  ClientLogin bon;
  bon.CleIdentifiants = CleIdentifiants(banc::LoginGenere(dernier), banc::MotDePasseGenere(dernier), u"", u"");
  const auto debutLogin = Horloge::now();
  EXPECT_TRUE(LoginComplet(client, *ident, bon, banc::LoginGenere(dernier))) << Lire(FRacine + "/erreurs");
  const double premierLogin = Secondes(Horloge::now() - debutLogin);
  const auto debutSecond = Horloge::now();
  EXPECT_TRUE(LoginComplet(client, *ident, bon, banc::LoginGenere(dernier)));
  const double secondLogin = Secondes(Horloge::now() - debutSecond);
  ClientLogin mauvais;
  mauvais.CleIdentifiants = CleIdentifiants(banc::LoginGenere(dernier), u"pas le sien", u"", u"");
  EXPECT_FALSE(LoginComplet(client, *ident, mauvais, banc::LoginGenere(dernier)));

  std::printf("%d users%s: base generated in %.1f s; the controller listens %.2f s after its start (target 10 s); "
              "first login %.1f ms, next one %.1f ms (target 50 ms)\n",
              kNombreUtilisateurs, kSousSanitizer ? " (sanitized build)" : "", generation, ecoute,
              premierLogin * 1000, secondLogin * 1000);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  // The load of so many users said in the event journal, its last line with every user read (the
  // built-in ones too).
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  const std::string ligne = "Chargement de la base des utilisateurs : ";
  const std::size_t p = journal.rfind(ligne);
  ASSERT_NE(p, std::string::npos) << journal;
  const std::string fin = journal.substr(p + ligne.size(), journal.find('"', p) - p - ligne.size());
  int lus = 0, total = 0;
  ASSERT_EQ(std::sscanf(fin.c_str(), "%d utilisateurs chargés sur %d", &lus, &total), 2) << fin;
  EXPECT_EQ(lus, total);
  EXPECT_GE(total, kNombreUtilisateurs);
}

}  // namespace
