// The bounds that keep clients from holding the server: the body each verb may carry, the memory
// of the bodies held together, the time a request head may take, and the slots of connections
// counted per address (the loopback as one).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/httpsys/HttpSys.h"
#include "tests/web/serveur/ServeurHttpEssai.h"

namespace {

// A server answering "ok" to every request it treats, started with ALimites.
std::unique_ptr<TServeurEssai> ServeurLimite(const TLimitesHttpSys& ALimites, std::atomic<int>& ATraitees) {
  std::unique_ptr<TServeurEssai> serveur(Creer<TServeurEssai>(u"http://localhost:0/racine/", false));
  serveur->DefinirLimites(ALimites);
  serveur->Traiter = [&ATraitees](TEchangeConnexionHttp& e) {
    ++ATraitees;
    e.SetReponse(u"ok");
  };
  serveur->SetActif(true);
  return serveur;
}

void Attendre(const std::function<bool()>& ACondition, int ADelaiMs = 5000) {
  for (int i = 0; i < ADelaiMs / 10 && !ACondition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(LimitesServeurHttp, EachVerbCarriesTheBodyItMay) {
  struct Cas {
    std::string Requete;
    int Statut;
  };
  const std::string cent(100 * 1024, 'x');
  const Cas cas[] = {
      {"GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 200},
      {"GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 10\r\n\r\n0123456789", 413},
      {"GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
       "a\r\n0123456789\r\n0\r\n\r\n",
       413},
      {"HEAD /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\n\r\n01234", 413},
      {"DELETE /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\n\r\n01234", 413},
      {"OPTIONS /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\n\r\n01234", 413},
      {"PUT /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\n\r\n01234", 200},
      {"PUT /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: " + std::to_string(cent.size()) +
           "\r\n\r\n" + cent,
       413},
      {"POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: " + std::to_string(cent.size()) +
           "\r\n\r\n" + cent,
       200},
      // Framed two ways: handed over, and answered 400 without its body when the owner lets it go on.
      {"POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n012345",
       400},
      {"POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
       "5\r\n01234\r\n0\r\n\r\n",
       400},
  };
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> traitees{0};
  std::vector<std::string> reponses;
  AvecBoucle([&] { serveur = ServeurLimite(TLimitesHttpSys{}, traitees); },
             [&] {
               for (const Cas& c : cas) reponses.push_back(Requete(serveur->PortEcoute(), c.Requete));
             });
  ASSERT_EQ(reponses.size(), std::size(cas));
  int attendues = 0;
  for (std::size_t i = 0; i < reponses.size(); ++i) {
    EXPECT_EQ(StatutDe(reponses[i]), cas[i].Statut) << cas[i].Requete.substr(0, 80) << "\n" << reponses[i].substr(0, 200);
    attendues += cas[i].Statut == 200;
  }
  EXPECT_EQ(traitees, attendues);
}

// The bodies held by live requests together stay within the queue's memory: past it, a body is
// answered 503 until the held one is done.
TEST(LimitesServeurHttp, BodiesHeldTogetherStayWithinTheQueueMemory) {
  TLimitesHttpSys limites;
  limites.MemoireCorps = 1 << 20;
  const std::string corps(700 * 1024, 'c');
  const std::string poste = "POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(corps.size()) + "\r\n\r\n" + corps;
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> traitees{0};
  std::atomic<bool> liberer{false}, tenue{false};
  std::string premiere, seconde, troisieme;
  AvecBoucle(
      [&] {
        serveur = ServeurLimite(limites, traitees);
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          if (traitees == 0 && !liberer) {
            e.SetEnAttente(true);
            tenue = true;
            return;
          }
          ++traitees;
          e.SetEnAttente(false);
          e.SetReponse(u"ok");
        };
      },
      [&] {
        const int port = serveur->PortEcoute();
        TClientBrut tenu(port);
        tenu.Envoyer(poste);
        Attendre([&] { return tenue.load(); });
        seconde = Requete(port, poste);
        liberer = true;
        premiere = tenu.LireTout();
        troisieme = Requete(port, poste);
      });
  EXPECT_EQ(StatutDe(premiere), 200) << premiere.substr(0, 200);
  EXPECT_EQ(StatutDe(seconde), 503) << seconde.substr(0, 200);
  EXPECT_EQ(StatutDe(troisieme), 200) << troisieme.substr(0, 200);
  EXPECT_EQ(traitees, 2);
}

// A head sent one byte at a time never gets past its time limit, although each byte is well
// within the idle time-out.
TEST(LimitesServeurHttp, ARequestHeadMustArriveInTime) {
  TLimitesHttpSys limites;
  limites.DelaiEntetesMs = 500;
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> traitees{0};
  bool fermee = false;
  std::chrono::milliseconds duree{0};
  std::string ensuite;
  AvecBoucle([&] { serveur = ServeurLimite(limites, traitees); },
             [&] {
               const int port = serveur->PortEcoute();
               TClientBrut lent(port);
               const auto debut = std::chrono::steady_clock::now();
               const std::string tete = "GET /racine/ HTTP/1.1\r\nX-Lent: " + std::string(200, 'a');
               for (std::size_t i = 0; i < tete.size() && !fermee; ++i) {
                 lent.Envoyer(tete.substr(i, 1));
                 std::this_thread::sleep_for(std::chrono::milliseconds(25));
                 fermee = lent.FermeeParLeServeur();
               }
               duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
               ensuite = Requete(port, "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
             });
  EXPECT_TRUE(fermee);
  EXPECT_GE(duree.count(), 400);
  EXPECT_EQ(StatutDe(ensuite), 200);
}

// Connections over the bounds take the slots of those waiting longest for their request head; the
// addresses of 127.0.0.0/8 are one address.
TEST(LimitesServeurHttp, ALateHeadGivesItsSlotUpToANewConnection) {
  struct Cas {
    const char* Nom;
    unsigned Max;
    unsigned ParAdresse;
  };
  for (const Cas& c : {Cas{"per address", 64, 4}, Cas{"in all", 4, 64}}) {
    SCOPED_TRACE(c.Nom);
    TLimitesHttpSys limites;
    limites.ConnexionsMax = c.Max;
    limites.ConnexionsParAdresse = c.ParAdresse;
    std::unique_ptr<TServeurEssai> serveur;
    std::atomic<int> traitees{0};
    std::string reponse;
    std::vector<bool> fermees;
    AvecBoucle([&] { serveur = ServeurLimite(limites, traitees); },
               [&] {
                 const int port = serveur->PortEcoute();
                 std::vector<std::unique_ptr<TClientBrut>> lents;
                 for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
                   lents.push_back(std::make_unique<TClientBrut>(port, source));
                   lents.back()->Envoyer("GET /racine/ HTTP/1.1\r\n");
                   std::this_thread::sleep_for(std::chrono::milliseconds(30));
                 }
                 reponse = Requete(port, "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
                 Attendre([&] { return lents[0]->FermeeParLeServeur(); }, 60000);
                 for (const auto& l : lents) fermees.push_back(l->FermeeParLeServeur());
               });
    EXPECT_EQ(StatutDe(reponse), 200) << reponse;
    EXPECT_EQ(fermees, (std::vector<bool>{true, false, false, false}));
  }
}

}  // namespace

// With an identification, slots are counted per account: a caller the owner does not admit holds
// at most its account's share, never the slots kept for admitted callers, and takes no one else's;
// the admitted caller is still served while the others hold every slot they may.
TEST(LimitesServeurHttp, CallersNotAdmittedLeaveTheAdmittedTheirSlots) {
  TLimitesHttpSys limites;
  limites.ConnexionsParAdresse = 8;
  limites.ConnexionsParCompte = 5;
  limites.ConnexionsGardeesAdmis = 2;
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> traitees{0};
  std::atomic<int> tenues{0};
  std::vector<std::string> reponses;
  bool sixiemeFermee = false, deuxiemeAutreFermee = false, premiereAutreFermee = true;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>(u"http://localhost:0/racine/", false));
        serveur->DefinirLimites(limites);
        // The whole loopback is one address; its sources stand for three accounts.
        serveur->DefinirIdentification([](const TAdresseHttpSys& ADistante, const TAdresseHttpSys&) {
          if (ADistante.IP == "127.0.0.2") return TAppelantHttpSys{true, 2000, false};
          if (ADistante.IP == "127.0.0.3") return TAppelantHttpSys{true, 3000, false};
          return TAppelantHttpSys{true, 1000, true};
        });
        // The callers not admitted are held: their slots are never free.
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          if (!e.GetRequete()->Appelant.Admis) {
            if (!e.GetEnAttente()) ++tenues;
            e.SetEnAttente(true);
            return;
          }
          ++traitees;
          e.SetReponse(u"ok");
        };
        serveur->SetActif(true);
      },
      [&] {
        const int port = serveur->PortEcoute();
        std::vector<std::unique_ptr<TClientBrut>> autres;
        // A connection from ASource with a request: whether the server shut it, once it has been
        // held (AAttendues requests held in all) or shut.
        const auto ouvrir = [&](const char* ASource, int AAttendues) {
          autres.push_back(std::make_unique<TClientBrut>(port, ASource));
          TClientBrut& client = *autres.back();
          client.Envoyer("GET /racine/ HTTP/1.1\r\nHost: h\r\n\r\n");
          Attendre([&] { return tenues == AAttendues || client.FermeeParLeServeur(); });
          return client.FermeeParLeServeur();
        };
        for (int i = 1; i <= 5; ++i) ouvrir("127.0.0.2", i);
        sixiemeFermee = ouvrir("127.0.0.2", 6);
        // Another account not admitted: one slot left before those kept.
        premiereAutreFermee = ouvrir("127.0.0.3", 6);
        deuxiemeAutreFermee = ouvrir("127.0.0.3", 7);
        premiereAutreFermee = premiereAutreFermee || autres[6]->FermeeParLeServeur();
        for (int i = 0; i < 2; ++i) reponses.push_back(Requete(port, "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
      });
  EXPECT_EQ(tenues, 6);
  EXPECT_TRUE(sixiemeFermee);
  EXPECT_FALSE(premiereAutreFermee);
  EXPECT_TRUE(deuxiemeAutreFermee);
  ASSERT_EQ(reponses.size(), 2u);
  for (const std::string& r : reponses) EXPECT_EQ(StatutDe(r), 200) << r.substr(0, 200);
  EXPECT_EQ(traitees, 2);
}
