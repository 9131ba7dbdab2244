#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "application/services/ServicesApplication.h"
#include "tests/web/serveur/ServeurHttpEssai.h"
#include "foundation/serialisation/FluxSerialisable.h"

namespace {

TEST(ServeurHttp, GetIsTreatedAtOnceAndSeesItsRequest) {
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> verifications{0};
  String parametre, relative, url, requete, verbe, proxy, version, hote, inconnu;
  bool ipv6 = true;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Verifier = [&](TEchangeConnexionHttp&) { ++verifications; };
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          parametre = e.GetParametre(u"p");
          relative = e.GetUrlRelative();
          url = e.GetUrl();
          requete = e.GetParametresUrl();
          verbe = e.GetStrVerbe();
          proxy = e.GetChaineProxy();
          version = e.GetVersionHttp();
          hote = e.GetEnteteConnu(HttpHeaderHost);
          inconnu = e.GetEntete(u"X-ESSAI");
          ipv6 = e.EstIpV6Distante();
          e.SetTypeContenu(u"text/plain");
          e.SetJeuCaracteres(u"utf-8");
          e.SetReponse(u"réponse");
        };
      },
      [&] {
        reponse = Requete(serveur->PortEcoute(),
                          "GET /racine/sous/page.html?p=x+y&q=%41 HTTP/1.1\r\nHost: exemple:81\r\n"
                          "X-Forwarded-For: 192.168.1.2, 172.16.0.9\r\nX-Essai: oui\r\nConnection: close\r\n\r\n");
      });
  EXPECT_EQ(StatutDe(reponse), 200) << reponse;
  EXPECT_EQ(CorpsDe(reponse), "r\xC3\xA9ponse");
  EXPECT_NE(reponse.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos) << reponse;
  EXPECT_NE(reponse.find("Server: Essai/1.2.3.4\r\n"), std::string::npos) << reponse;
  EXPECT_EQ(verifications, 1);
  EXPECT_EQ(parametre, u"x y");
  EXPECT_EQ(relative, u"sous/page.html");
  EXPECT_EQ(url, u"/racine/sous/page.html");
  EXPECT_EQ(requete, u"?p=x+y&q=%41");
  EXPECT_EQ(verbe, u"GET");
  EXPECT_EQ(proxy, u" 172.16.0.9, 127.0.0.1");
  EXPECT_EQ(version, u"HTTP/1.1");
  EXPECT_EQ(hote, u"exemple:81");
  EXPECT_EQ(inconnu, u"oui");
  EXPECT_FALSE(ipv6);
}

TEST(ServeurHttp, StatusSetAtTheHeaderCheckIsSentWithoutReadingTheBody) {
  std::unique_ptr<TServeurEssai> serveur;
  bool traitee = false;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Verifier = [&](TEchangeConnexionHttp& e) { e.RepondreInterdit(); };
        serveur->Traiter = [&](TEchangeConnexionHttp&) { traitee = true; };
      },
      [&] {
        // The body announced never comes: the answer must not wait for it.
        reponse = Requete(serveur->PortEcoute(),
                          "POST /racine/x HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\n");
      });
  EXPECT_EQ(StatutDe(reponse), 403) << reponse;
  EXPECT_NE(CorpsDe(reponse).find("<H1>Forbidden</H1>"), std::string::npos);
  EXPECT_FALSE(traitee);
}

TEST(ServeurHttp, BodiesArriveWholeAndServeParametersFilesAndText) {
  std::unique_ptr<TServeurEssai> serveur;
  std::vector<std::string> reponses;
  String formulaire, contenuVide, multiValeur, nomFichier;
  std::string fichier;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          const String type = e.GetEnteteConnu(HttpHeaderContentType);
          if (type.starts_with(u"multipart")) {
            multiValeur = e.GetParametre(u"champ");
            std::unique_ptr<TFluxSerialisable> flux(e.GetFichierPoste(u"doc", nomFichier));
            fichier.assign(flux->Bytes().begin(), flux->Bytes().end());
          } else if (e.GetDonneesRecues().empty()) {
            contenuVide = e.GetContenuRecu() + u"[vide]";
          } else {
            formulaire = e.GetParametre(u"Nom");
          }
          e.SetCorpsReponse(e.GetDonneesRecues(), u"application/octet-stream");
        };
      },
      [&] {
        const int port = serveur->PortEcoute();
        const std::string gros(300000, 'z');
        reponses.push_back(Requete(port, "POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Type: "
                                         "application/x-www-form-urlencoded\r\nContent-Length: " +
                                             std::to_string(gros.size() + 22) + "\r\n\r\na=1&nom=%C3%A9t%C3%A9&g=" + gros));
        reponses.push_back(Requete(port, "POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"));
        const std::string corps =
            "--B0\r\nContent-Disposition: form-data; name=\"champ\"\r\n\r\nvaleur\r\n"
            "--B0\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"a.bin\"\r\n\r\n\x01\x02\x03\r\n--B0--\r\n";
        reponses.push_back(Requete(port, "POST /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Type: multipart/form-data; "
                                         "boundary=B0\r\nContent-Length: " +
                                             std::to_string(corps.size()) + "\r\n\r\n" + corps));
      });
  ASSERT_EQ(reponses.size(), 3u);
  EXPECT_EQ(StatutDe(reponses[0]), 200);
  EXPECT_EQ(CorpsDe(reponses[0]).size(), 300022u);
  EXPECT_EQ(formulaire, u"été");
  EXPECT_EQ(contenuVide, u"[vide]");
  EXPECT_EQ(multiValeur, u"valeur");
  EXPECT_EQ(nomFichier, u"a.bin");
  EXPECT_EQ(fichier, "\x01\x02\x03");
}

TEST(ServeurHttp, HeadersAboveTheFirstBufferAreServed) {
  std::unique_ptr<TServeurEssai> serveur;
  String valeur;
  std::string reponse;
  const std::string longue(0x4000 + 5000, 'v');
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          valeur = e.GetEntete(u"X-Long");
          e.SetReponse(u"ok");
        };
      },
      [&] {
        reponse = Requete(serveur->PortEcoute(), "GET /racine/ HTTP/1.1\r\nHost: h\r\nX-Long: " + longue +
                                                     "\r\nConnection: close\r\n\r\n");
      });
  EXPECT_EQ(StatutDe(reponse), 200);
  EXPECT_EQ(Utf8Encode(valeur), longue);
}

TEST(ServeurHttp, ARaisingTreatmentGivesTheInternalErrorPageWithItsMessageEscaped) {
  std::unique_ptr<TServeurEssai> serveur;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp&) { throw Exception(u"<b>échec</b> & fin"); };
      },
      [&] { reponse = Requete(serveur->PortEcoute(), "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"); });
  EXPECT_EQ(reponse.substr(0, 34), "HTTP/1.1 500 Internal Server Error");
  EXPECT_NE(reponse.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(CorpsDe(reponse).find("<p>&lt;b&gt;\xC3\xA9" "chec&lt;/b&gt; &amp; fin</p>\r\n"), std::string::npos)
      << CorpsDe(reponse);
  EXPECT_NE(CorpsDe(reponse).find("<title>Internal Server Error</title>"), std::string::npos);
}

TEST(ServeurHttp, AHeldExchangeRunsAtEveryStepUntilItsTimeLimit) {
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<Cardinal> horloge{1000};
  int passages = 0;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->DefinirHorloge([&] { return horloge.load(); });
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          ++passages;
          e.SetEnAttente(true);
          // At the limit the exchange is still held; just past it, it is answered.
          if (passages == 3) horloge = 1000 + 300000;
          if (passages == 4) horloge = 1000 + 300001;
        };
      },
      [&] { reponse = Requete(serveur->PortEcoute(), "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"); });
  EXPECT_EQ(StatutDe(reponse), 500) << reponse;
  EXPECT_NE(CorpsDe(reponse).find("<p></p>"), std::string::npos);
  EXPECT_EQ(passages, 4);
  EXPECT_EQ(serveur->NombreAppelsEnAttente(), 0);
}

TEST(ServeurHttp, AReleasedExchangeIsAnsweredAndTheClockWrapsAround) {
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<Cardinal> horloge{0xFFFFFF00u};
  int passages = 0;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->DefinirHorloge([&] { return horloge.load(); });
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          ++passages;
          horloge = horloge + 1000;  // wraps past zero, far below the limit
          e.SetEnAttente(passages < 5);
          e.SetReponse(u"fini");
        };
      },
      [&] { reponse = Requete(serveur->PortEcoute(), "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"); });
  EXPECT_EQ(StatutDe(reponse), 200);
  EXPECT_EQ(CorpsDe(reponse), "fini");
  EXPECT_EQ(passages, 5);
}

TEST(ServeurHttp, ATakenPortStopsTheListenerWithTheReasonsAndTheServerIsInactiveAtTheNextStep) {
  const int occupe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(occupe, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ::listen(occupe, 1);
  socklen_t taille = sizeof adresse;
  ::getsockname(occupe, reinterpret_cast<sockaddr*>(&adresse), &taille);
  const String prefixe = u"http://localhost:" + IntToStr(ntohs(adresse.sin_port)) + u"/racine/";

  std::unique_ptr<TServeurEssai> serveur;
  bool actifAvantEtape = false;
  String notifie;
  struct TAbonne {
    String* Cible;
    void Sur(const String& AMessage) { *Cible = AMessage; }
  } abonne{&notifie};
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>(prefixe));
        actifAvantEtape = serveur->EstActif();
        serveur->SurExceptionAbonnes()->AjouterAbonne(TypeProcSurExceptionServeurHttp::De<&TAbonne::Sur>(&abonne));
      },
      [&] {
        // Until the failed start has stopped it, however loaded the machine (a minute at most).
        for (int i = 0; i < 12000 && serveur->EstActif(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      });
  ::close(occupe);
  EXPECT_TRUE(actifAvantEtape);
  EXPECT_FALSE(serveur->EstActif());
  ASSERT_EQ(serveur->Exceptions.size(), 1u);
  EXPECT_EQ(notifie, serveur->Exceptions[0]);
  const String attendu = u"Arrêt du serveur HTTP (0x00000062) : " + SysErrorMessage(98) +
                         u".\r\nLes raisons possibles sont :\r\n- Le préfixe d'URL " + prefixe +
                         u" n'est pas réservé ou vous n'avez pas les droits nécessaires\r\n- Une autre application "
                         u"écoute actuellement sur la même adresse";
  EXPECT_EQ(serveur->Exceptions[0], attendu);
}

TEST(ServeurHttp, DeactivationFreesWaitingRequestsUnanswered) {
  std::unique_ptr<TServeurEssai> serveur;
  std::atomic<int> recues{0};
  std::string reponse1, reponse2;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          ++recues;
          e.SetEnAttente(true);
          if (recues == 2) serveur->SetActif(false);
        };
      },
      [&] {
        const int port = serveur->PortEcoute();
        TClientBrut c1(port), c2(port);
        c1.Envoyer("GET /racine/1 HTTP/1.1\r\nHost: h\r\n\r\n");
        while (recues < 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c2.Envoyer("GET /racine/2 HTTP/1.1\r\nHost: h\r\n\r\n");
        reponse1 = c1.LireTout();
        reponse2 = c2.LireTout();
      });
  EXPECT_EQ(reponse1, "");
  EXPECT_EQ(reponse2, "");
  EXPECT_FALSE(serveur->EstActif());
  EXPECT_EQ(serveur->NombreAppelsEnAttente(), 0);
}

TEST(ServeurHttp, MalformedRequestsGetAClientErrorOrACloseAndTheServerGoesOn) {
  std::unique_ptr<TServeurEssai> serveur;
  std::vector<std::string> reponses;
  std::string apres;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp& e) { e.SetReponse(u"ok"); };
      },
      [&] {
        const int port = serveur->PortEcoute();
        for (const std::string& requete :
             {std::string("GARBAGE\r\n\r\n"), std::string("GET /racine/ HTTP/1.1\r\nHost: h\r\nSansDeuxPoints\r\n\r\n"),
              std::string("GET /racine/ HTTP/1.1\r\nHost: h\r\nX: " + std::string(1 << 20, 'a') + "\r\n\r\n"),
              std::string("GET /racine/ HTTP/9.9\r\nHost: h\r\n\r\n")}) {
          reponses.push_back(Requete(port, requete));
        }
        // A short body: the client gives up half-way.
        TClientBrut court(port);
        court.Envoyer("POST /racine/ HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n0123456789");
        court.FermerEcriture();
        reponses.push_back(court.LireTout());
        apres = Requete(port, "GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
      });
  for (const std::string& r : reponses) {
    const int statut = StatutDe(r);
    EXPECT_TRUE(r.empty() || (statut >= 400 && statut < 600)) << r.substr(0, 200);
  }
  EXPECT_EQ(StatutDe(apres), 200);
  EXPECT_EQ(serveur->EstActif(), true);
}

// Header values come without the blanks around them, whatever the library keeps of them.
TEST(ServeurHttp, HeaderValuesComeWithoutTheBlanksAroundThem) {
  std::unique_ptr<TServeurEssai> serveur;
  String hote, essai, url;
  std::string reponse;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurEssai>());
        serveur->Traiter = [&](TEchangeConnexionHttp& e) {
          hote = e.GetEnteteConnu(HttpHeaderHost);
          essai = e.GetEntete(u"X-Essai");
          url = TypeUrlDecomposee::GetUrlComplete(e.GetUrlDecomposee());
          e.SetReponse(u"ok");
        };
      },
      [&] {
        reponse = Requete(serveur->PortEcoute(),
                          "GET /racine/p HTTP/1.1\r\nHost: \t exemple:81 \t \r\nX-Essai:  a b\t\r\nConnection: close\r\n\r\n");
      });
  EXPECT_EQ(StatutDe(reponse), 200) << reponse;
  EXPECT_EQ(hote, u"exemple:81");
  EXPECT_EQ(essai, u"a b");
  EXPECT_EQ(url, u"http://exemple:81/racine/p");
}

TEST(ServeurHttp, DestructionLeavesTheApplicationServices) {
  TApplication application;
  const int avant = TServicesApplication::Nombre(dsiIdle);
  {
    std::unique_ptr<TServeurEssai> serveur(Creer<TServeurEssai>());
    EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), avant + 1);
    EXPECT_NE(serveur->PortEcoute(), 0);
    EXPECT_EQ(serveur->Racine(), u"/racine/");
  }
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), avant);
}

}  // namespace
