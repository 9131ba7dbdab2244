// The refusals in the journal of the TCP events ("Journaux/Communication/<date>.log") of the built
// controller. With the bounded share of the peers not logged in spent (the day's file found past
// three quarters of its part of the cap, as a flood leaves it), refused identifications from fresh
// addresses and a guesser's wrong passwords and unknown logins each have their own line; the lines
// left out are counted by a line naming the addresses that left out the most; a logout names its
// user. Past seven eighths of the file, a wrong password for an existing account still has its
// line, and the count names the account with its tries and addresses. A client
// behind a relay is named with its relay and its real address, and its lines are charged to the
// relay's address: a relay naming the owner's address takes none of the owner's lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "tests/commun/Occurrences.h"
#include "tests/e2e/ConnexionsEphemeresEssai.h"
#include "tests/e2e/RelaisEssai.h"

using namespace e2e;

namespace {

// What a day's file may take: a fifth of the 100 MiB of the folder.
constexpr std::uintmax_t kPlafondJourRefus = (100u << 20) / 5;
constexpr char kLigneCompteRefus[] = " lignes non journalis\xC3\xA9" "es depuis ";
constexpr char kEchecIdentification[] = "[01-01]\xC3\x89" "chec d'identification sur la connexion ";
constexpr char kEchecAuthentification[] = "[02-01]\xC3\x89" "chec d'authentification sur la connexion ";

class JournalRefusTcp : public ConnexionsEphemeres {
 protected:
  void SetUp() override {
    ConnexionsEphemeres::SetUp();
    AccepterOrdresDuRelais();
  }
  // The day's file the controller writes (whichever date its clock gives it), once it has a line.
  fs::path FichierDuJour() const {
    const fs::path dossier = DossierDonnees() / "Journaux" / "Communication";
    for (const auto limite = Horloge::now() + std::chrono::seconds(60); Horloge::now() < limite;) {
      std::error_code erreur;
      for (const auto& f : fs::directory_iterator(dossier, erreur))
        if (f.path().extension() == ".log" && fs::file_size(f.path(), erreur) > 0) return f.path();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
  // The end of the day's file (it is mostly a hole: only what was written after it is read).
  std::string FinDuJournal(const fs::path& AFichier, std::uintmax_t ADepuis) const {
    const std::string texte = Lire(AFichier);
    return texte.size() > ADepuis ? texte.substr(ADepuis) : texte;
  }
  // A peer of ASource identifies as "SPR" and gives a wrong password: its connection's identifier
  // once it is answered "MotDePasseIncorrect"; none when it was not.
  std::optional<Integer> MotDePasseRefuse(const std::string& ASource) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 60000;
    const auto ident = AnnoncerClient(c, GP_Client);
    if (!ident) return std::nullopt;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", u"pas le bon", u"", u"");
    const auto a = Authentifier(c, *ident, etat, u"SPR");
    if (!a || a->Resultat != MotDePasseIncorrect) return std::nullopt;
    return ident;
  }
  // The lines of ATexte that begin (after their stamp) with ADebut and hold AMorceau.
  static std::size_t Lignes(const std::string& ATexte, const std::string& ADebut, const std::string& AMorceau) {
    std::size_t n = 0;
    for (std::size_t p = ATexte.find(" : " + ADebut); p != std::string::npos; p = ATexte.find(" : " + ADebut, p + 1))
      if (ATexte.substr(p, ATexte.find("\r\n", p) - p).find(AMorceau) != std::string::npos) ++n;
    return n;
  }
  // The count lines of ATexte.
  static std::vector<std::string> LignesCompte(const std::string& ATexte) {
    std::vector<std::string> lignes;
    for (std::size_t p = ATexte.find(kLigneCompteRefus); p != std::string::npos; p = ATexte.find(kLigneCompteRefus, p + 1)) {
      const std::size_t debut = ATexte.rfind("\r\n", p);
      const std::size_t d = debut == std::string::npos ? 0 : debut + 2;
      lignes.push_back(ATexte.substr(d, ATexte.find("\r\n", p) - d));
    }
    return lignes;
  }
};

// The day's file found past three quarters of its part of the cap: the bounded share has no room.
// 120 refused identifications from fresh addresses, then a guesser's 24 tries from 12 addresses
// (a wrong password and an unknown login each) with a fresh address refused between two tries:
// every refusal has its line, the connections' other lines are counted, the count names their
// first addresses; the owner's login and logout are written, the logout naming the user.
TEST_F(JournalRefusTcp, ChaqueRefusASaLigneQuandLaPartDesAutresEstPrise) {
  pid_t controleur = Demarrer();
  const fs::path fichier = FichierDuJour();
  ASSERT_FALSE(fichier.empty());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  // Stretched (a hole) past the three quarters of its part that the share may never fill.
  const std::uintmax_t prerempli = kPlafondJourRefus * 4 / 5;
  fs::resize_file(fichier, prerempli);
  controleur = Demarrer();

  Integer logue = 0;
  ASSERT_TRUE(Login(&logue));
  // The flood: 120 fresh addresses, 4 at a time.
  std::vector<Integer> refusees(120, -1);
  {
    std::vector<std::thread> fils;
    for (int f = 0; f < 4; ++f)
      fils.emplace_back([&, f] {
        for (int a = f; a < 120; a += 4) refusees[a] = IdentificationRefusee("127.9.0." + std::to_string(1 + a)).value_or(-1);
      });
    for (std::thread& t : fils) t.join();
  }
  for (int a = 0; a < 120; ++a) ASSERT_NE(refusees[a], -1) << a;
  // The guesser, and the trickle between its tries.
  struct TEssai {
    std::string Source;
    Integer Ident;
    bool MotDePasse;
  };
  std::vector<TEssai> essais;
  for (int g = 0; g < 12; ++g) {
    const std::string source = "127.0.7." + std::to_string(1 + g);
    const auto mauvais = MotDePasseRefuse(source);
    ASSERT_TRUE(mauvais) << source;
    essais.push_back({source, *mauvais, true});
    const std::string filet = "127.10.0." + std::to_string(1 + 2 * g);
    const auto f1 = IdentificationRefusee(filet);
    ASSERT_TRUE(f1) << filet;
    essais.push_back({filet, *f1, false});
    const auto inconnu = IdentificationRefusee(source);
    ASSERT_TRUE(inconnu) << source;
    essais.push_back({source, *inconnu, false});
    const std::string filet2 = "127.10.0." + std::to_string(2 + 2 * g);
    const auto f2 = IdentificationRefusee(filet2);
    ASSERT_TRUE(f2) << filet2;
    essais.push_back({filet2, *f2, false});
  }
  // The stop tells what was left out.
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");

  const std::string journal = FinDuJournal(fichier, prerempli);
  for (int a = 0; a < 120; ++a) {
    const std::string connexion = "#" + std::to_string(refusees[a]) + " (@127.9.0." + std::to_string(1 + a) + ").";
    EXPECT_EQ(Lignes(journal, kEchecIdentification, connexion + " Cause = Login inconnu"), 1u) << connexion;
  }
  for (const TEssai& e : essais) {
    const std::string connexion = "#" + std::to_string(e.Ident) + " (@" + e.Source + ").";
    if (e.MotDePasse)
      EXPECT_EQ(Lignes(journal, kEchecAuthentification, connexion + " Cause = Mot de passe incorrect"), 1u) << connexion;
    else
      EXPECT_EQ(Lignes(journal, kEchecIdentification, connexion + " Cause = Login inconnu"), 1u) << connexion;
  }
  // Their establishments and ends were in the share: counted, with the addresses that left out the
  // most, the guesser's (its two connections' five lines each, the flood's two each) first.
  EXPECT_EQ(Lignes(journal, "[00-02]Connexion \xC3\xA9tablie ", "(@127.9.0."), 0u);
  const std::vector<std::string> comptes = LignesCompte(journal);
  ASSERT_FALSE(comptes.empty()) << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
  bool nommees = false;
  for (const std::string& c : comptes) nommees = nommees || c.find(" (adresses : 127.0.7.") != std::string::npos;
  EXPECT_TRUE(nommees) << comptes.front();

  // The owner's login and logout, the logout naming the user the login names.
  const std::string connexion = "#" + std::to_string(logue) + " (@127.0.0.1)";
  const std::size_t login = journal.find(" : [03-00]Login de l'utilisateur ");
  ASSERT_NE(login, std::string::npos);
  const std::size_t debutNom = login + std::string(" : [03-00]Login de l'utilisateur ").size();
  const std::string utilisateur = journal.substr(debutNom, journal.find(" (genre ", debutNom) - debutNom);
  EXPECT_FALSE(utilisateur.empty());
  EXPECT_EQ(Lignes(journal, "[03-00]Login de l'utilisateur " + utilisateur + " (genre ", connexion + " en mode "), 1u);
  EXPECT_EQ(Lignes(journal, "[04-00]Delogin de l'utilisateur \"" + utilisateur + "\" sur la connexion " + connexion + ".", ""), 1u)
      << journal.substr(0, 3000);
}

// The day's file found past seven eighths of its part of the cap: refusals have no room left in it.
// Beside refused identifications from fresh addresses, a guesser gives SPR a wrong password from
// a fresh address again and again: each try has its line, the flood's refusals none, and the count
// of the lines left out names the account tried with its tries and the addresses they came from.
TEST_F(JournalRefusTcp, PasseLesSeptHuitiemesChaqueMauvaisMotDePasseDUnCompteASaLigne) {
  pid_t controleur = Demarrer();
  const fs::path fichier = FichierDuJour();
  ASSERT_FALSE(fichier.empty());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  const std::uintmax_t prerempli = kPlafondJourRefus * 9 / 10;
  fs::resize_file(fichier, prerempli);
  controleur = Demarrer();

  std::atomic<bool> fin{false};
  std::atomic<int> refusees{0};
  std::vector<std::thread> flot;
  for (int f = 0; f < 2; ++f)
    flot.emplace_back([&, f] {
      for (int n = f; !fin; n += 2)
        if (IdentificationRefusee("127.9." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250))) ++refusees;
    });
  while (refusees < 10) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  constexpr int kEssais = 20;
  std::vector<std::pair<Integer, std::string>> essais;
  for (int g = 0; g < kEssais; ++g) {
    const std::string source = "127.0.8." + std::to_string(1 + g);
    const auto mauvais = MotDePasseRefuse(source);
    EXPECT_TRUE(mauvais) << source;
    if (mauvais) essais.emplace_back(*mauvais, source);
  }
  fin = true;
  for (std::thread& t : flot) t.join();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");

  const std::string journal = FinDuJournal(fichier, prerempli);
  for (const auto& [ident, source] : essais)
    EXPECT_EQ(Lignes(journal, kEchecAuthentification, "#" + std::to_string(ident) + " (@" + source + "). Cause = Mot de passe incorrect"),
              1u)
        << source;
  EXPECT_EQ(Lignes(journal, kEchecIdentification, "(@127.9."), 0u);
  // Each try named in a count, with its address.
  static const std::regex essaye("\"SPR\" ([0-9]+) essais de ([0-9]+) adresses");
  long tries = 0, adresses = 0;
  for (const std::string& c : LignesCompte(journal))
    for (std::sregex_iterator i(c.begin(), c.end(), essaye), f; i != f; ++i) {
      tries += std::stol((*i)[1]);
      adresses += std::stol((*i)[2]);
    }
  EXPECT_EQ(tries, static_cast<long>(essais.size())) << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
  EXPECT_EQ(adresses, static_cast<long>(essais.size()));
}

// With the blacklist off (security level 1), a relay of 127.60.0.1 asks for clients "at"
// 10.20.30.40: their lines name the relay and its address beside the one it gave. Then 22 relays
// of their own addresses have three clients each "at 127.0.0.1" refused (more lines than an
// address has in a minute): they take nothing of 127.0.0.1's own, and the owner's two refused
// identifications from there have all their lines.
TEST_F(JournalRefusTcp, UnClientRelayeNommeSonRelaisEtEstCompteSousSonAdresse) {
  PoserParametres(false, SectionConsole(PortConsole) +
                             "<PARAMETRESSECURITECLIENTSERVEUR VERSION=\"1\"><TOUSPARAMETRES>version 1.0;NiveauSecurite:1;"
                             "</TOUSPARAMETRES><MODEPASDEBLACKLISTAGE>false</MODEPASDEBLACKLISTAGE><MODEMACHINE>false</MODEMACHINE>"
                             "</PARAMETRESSECURITECLIENTSERVEUR>");
  const pid_t controleur =
      Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(kMotDePasse) + "\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");

  RelaisEssai relais(FPort, "127.60.0.1");
  ASSERT_NE(relais.Ident, 0);
  const std::string parLeRelais = " par le relais #" + std::to_string(relais.Ident) + " @127.60.0.1)";
  // Identification of an unknown login for the relay's client AClient: whether it was refused.
  const auto inconnu = [](RelaisEssai& ARelais, Integer AClient) {
    if (!ARelais.Lien.Envoyer(TrameCompressee(MessageAnnonce(AClient, GP_Client)))) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"PERSONNE", u"rien", u"", u"");
    TDemanderIdentification id;
    const Octets bloc = etat.BlocIdentification(u"PERSONNE");
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    const auto r = ARelais.Demander(AClient, id);
    return r && LireReponseIdentification(r->Corps).Resultat == LoginInconnu;
  };
  Cardinal local = 1;
  const Integer inconnuDonne = relais.NouveauClient(local++, "10.20.30.40");
  ASSERT_NE(inconnuDonne, 0);
  ASSERT_TRUE(inconnu(relais, inconnuDonne));
  // A wrong password through the relay.
  const Integer devin = relais.NouveauClient(local++, "10.20.30.40");
  ASSERT_NE(devin, 0);
  ASSERT_TRUE(relais.Lien.Envoyer(TrameCompressee(MessageAnnonce(devin, GP_Client))));
  {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", u"pas le bon", u"", u"");
    ASSERT_TRUE(relais.Identifier(devin, etat));
    const Octets faux = Enveloppe(etat.CleIdentifiants, Octets(48, 0));
    TDemanderAuthentification au;
    au.Bloc = TBytes(faux.begin(), faux.end());
    const auto r = relais.Demander(devin, au);
    ASSERT_TRUE(r);
    ASSERT_EQ(LireReponseAuthentification(r->Corps).Resultat, MotDePasseIncorrect);
  }
  // Each relay has a few places for the clients of one address that have not logged in.
  std::vector<std::pair<Integer, std::string>> aLAdresseDuProprietaire;
  for (int r = 0; r < 22; ++r) {
    const std::string adresse = "127.60.1." + std::to_string(1 + r);
    RelaisEssai autre(FPort, adresse.c_str());
    ASSERT_NE(autre.Ident, 0) << adresse;
    for (Cardinal i = 1; i <= 3; ++i) {
      const Integer client = autre.NouveauClient(i, "127.0.0.1");
      ASSERT_NE(client, 0) << adresse << " " << i;
      ASSERT_TRUE(inconnu(autre, client)) << adresse << " " << i;
      aLAdresseDuProprietaire.emplace_back(client, " par le relais #" + std::to_string(autre.Ident) + " @" + adresse + ")");
    }
  }
  const auto proprietaire1 = IdentificationRefusee("127.0.0.1");
  const auto proprietaire2 = IdentificationRefusee("127.0.0.1");
  ASSERT_TRUE(proprietaire1);
  ASSERT_TRUE(proprietaire2);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");

  const std::string journal = JournalCommunication();
  const auto nom = [&](Integer AClient, const char* AAdresse) {
    return "#" + std::to_string(AClient) + " (@" + AAdresse + parLeRelais;
  };
  EXPECT_EQ(Lignes(journal, kEchecIdentification, nom(inconnuDonne, "10.20.30.40") + ". Cause = Login inconnu"), 1u)
      << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
  EXPECT_EQ(Lignes(journal, "[00-02]Connexion \xC3\xA9tablie ", nom(inconnuDonne, "10.20.30.40") + "."), 1u);
  EXPECT_EQ(Lignes(journal, kEchecAuthentification, nom(devin, "10.20.30.40") + ". Cause = Mot de passe incorrect"), 1u);
  // No line gives a relayed client the address its relay gave alone.
  EXPECT_EQ(Occurrences(journal, "(@10.20.30.40)"), 0u);
  for (const auto& [client, parSonRelais] : aLAdresseDuProprietaire) {
    EXPECT_EQ(Occurrences(journal, "#" + std::to_string(client) + " (@127.0.0.1)"), 0u) << client;
    EXPECT_EQ(Lignes(journal, kEchecIdentification,
                     "#" + std::to_string(client) + " (@127.0.0.1" + parSonRelais + ". Cause = Login inconnu"),
              1u)
        << client;
  }
  // The owner's refusals from 127.0.0.1 have all their lines.
  for (const Integer ident : {*proprietaire1, *proprietaire2}) {
    const std::string connexion = "#" + std::to_string(ident) + " (@127.0.0.1)";
    EXPECT_EQ(Lignes(journal, "[00-02]Connexion \xC3\xA9tablie ", connexion + "."), 1u) << connexion;
    EXPECT_EQ(Lignes(journal, kEchecIdentification, connexion + ". Cause = Login inconnu"), 1u) << connexion;
    EXPECT_EQ(Lignes(journal, "[00-03]Connexion ferm\xC3\xA9" "e #" + std::to_string(ident) + ".", ""), 1u) << connexion;
  }
}

}  // namespace
