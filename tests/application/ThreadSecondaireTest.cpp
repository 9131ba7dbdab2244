/*
 * Runs HTTP requests and long blocking works on secondary threads and checks how their outcome
 * comes back. For HTTP, Executer starts a request and runs the main loop; the completion,
 * TraiterReponse, fills the TResultatHttp and terminates that loop. The last tests leave HTTP
 * aside: one keeps the work blocked to see its service abandon the thread when stopped, the other
 * lets the work throw and reads the exception it kept.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "application/boucle/BouclePrincipale.h"
#include "application/http/ServiceRequeteHttpThreadSecondaire.h"
#include "application/services/JournalApplication.h"
#include "application/services/ServicesApplication.h"
#include "foundation/support/String.h"
#include "platform/vcl/Timer.h"
#include "tests/application/ServeurHttpTest.h"

namespace {

struct TResultatHttp {
  std::string Corps;
  String Type;
  // Empty when the completion received no exception. It is also empty when the guard timer ended
  // the loop, but SurThreadPrincipal is then still false.
  std::optional<String> Erreur;
  bool SurThreadPrincipal = false;
};

class TRequeteEspion : public TServiceRequeteHttpThreadSecondaire {
 public:
  TRequeteEspion(const std::string& AUrl, TResultatHttp* AResultat, std::string ACorps = {},
                 String AMethode = u"GET")
      : TServiceRequeteHttpThreadSecondaire(Utf8Decode(AUrl), TBytes(ACorps.begin(), ACorps.end()),
                                            u"X-Essai: oui", std::move(AMethode)),
        FResultat(AResultat) {}

 protected:
  void TraiterReponse(const TBytes& AReponse, const String& ATypeMime, Exception* AException) override {
    FResultat->Corps.assign(AReponse.begin(), AReponse.end());
    FResultat->Type = ATypeMime;
    if (AException) FResultat->Erreur = AException->Message();
    FResultat->SurThreadPrincipal = std::this_thread::get_id() == gPrincipal;
    // Ends the loop that Executer is running; without it each request would last until the guard
    // timer fires.
    TApplication::Instance()->Terminate();
  }

 public:
  static inline std::thread::id gPrincipal;

 private:
  // Not owned: it is a local of Executer, declared before the service so that it outlives it.
  TResultatHttp* FResultat;
};

// Runs the main loop until the request is completed (or a generous guard ends it).
TResultatHttp Executer(const std::string& AUrl, std::string ACorps = {}, String AMethode = u"GET") {
  TApplication application;
  TBouclePrincipale boucle(application);
  TTimer garde;
  garde.SetInterval(20000);
  garde.SetOnTimer([&] { application.Terminate(); });
  TRequeteEspion::gPrincipal = std::this_thread::get_id();
  TResultatHttp resultat;
  Ref<IServiceKelvane> service(Creer<TRequeteEspion>(AUrl, &resultat, std::move(ACorps), std::move(AMethode)));
  static_cast<TRequeteEspion*>(service.get())->Demarrer();
  boucle.Executer();
  EXPECT_FALSE(service->GetServiceActif()) << "completed services let their thread go";
  EXPECT_EQ(TServicesApplication::Nombre(dsiIdle), 0) << "and leave the application services";
  return resultat;
}

TEST(RequeteHttpThreadSecondaire, NotFoundReachesTheCompletionWithTheStatusTextAsError) {
  TServeurHttpTest serveur({});
  const TResultatHttp r = Executer(serveur.Url("/absent?x=1"));
  ASSERT_TRUE(r.Erreur.has_value());
  // The text comes from the status line "404 Not Found", without the code.
  EXPECT_EQ(*r.Erreur, u"Not Found");
  EXPECT_TRUE(r.SurThreadPrincipal);
  EXPECT_NE(serveur.DerniereRequete().find("GET /absent?x=1 HTTP/1.1\r\n"), std::string::npos);
}

TEST(RequeteHttpThreadSecondaire, OkHandsOverBodyAndContentTypeWithoutError) {
  TServeurHttpTest serveur({{"/rapport", {"200 OK", "text/xml; charset=utf-8", "<ok/>"}}});
  const TResultatHttp r = Executer(serveur.Url("/rapport"), "<RapportErreur/>", u"POST");
  EXPECT_FALSE(r.Erreur.has_value());
  EXPECT_EQ(r.Corps, "<ok/>");
  EXPECT_EQ(r.Type, u"text/xml; charset=utf-8");
  const std::string requete = serveur.DerniereRequete();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(requete.rfind("POST /rapport HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requete.find("X-Essai: oui\r\n"), std::string::npos);
  // The body ends the request, and "<RapportErreur/>" has 16 characters.
  EXPECT_EQ(requete.substr(requete.size() - 16), "<RapportErreur/>");
}

TEST(RequeteHttpThreadSecondaire, OtherStatusesAndTransportFailuresAreErrors) {
  TServeurHttpTest serveur({{"/cree", {"201 Created", "text/plain", "x"}}});
  // Even a 201 reaches the completion as an error, with its status text as the message.
  EXPECT_EQ(Executer(serveur.Url("/cree")).Erreur.value_or(u""), u"Created");
  // An address that cannot be requested is reported through the completion as well, not by an
  // exception out of Demarrer.
  const TResultatHttp invalide = Executer("ftp://127.0.0.1/x");
  ASSERT_TRUE(invalide.Erreur.has_value());
  EXPECT_EQ(invalide.Erreur->rfind(u"Adresse invalide", 0), 0u);
  // A port nobody listens on: the serving socket is closed first.
  int port;
  {
    TServeurHttpTest ferme({});
    port = ferme.Port();
  }
  EXPECT_TRUE(Executer("http://127.0.0.1:" + std::to_string(port) + "/").Erreur.has_value());
}

// A work that blocks until released.
class TThreadBloque : public TThreadTraitementLongBloquant {
 public:
  std::mutex Verrou;
  std::condition_variable Cv;
  bool Libere = false;

 protected:
  void Executer() override {
    std::unique_lock<std::mutex> l(Verrou);
    // The predicate is tested under the lock, so a release given before the wait begins is not
    // missed.
    Cv.wait(l, [this] { return Libere; });
  }
};

class TServiceBloque : public TServiceTraitementLongBloquantThreadSecondaire {
 public:
  using TServiceTraitementLongBloquantThreadSecondaire::TServiceTraitementLongBloquantThreadSecondaire;
  int Completions = 0;

 protected:
  void Terminer() override { ++Completions; }
};

TEST(ServiceThreadSecondaire, StoppingWaitsABoundedTimeThenAbandonsTheThreadAndSaysSo) {
  std::vector<String> journal;
  const TSortieJournal ancienne = DefinirSortieJournal([&](const String& l) { journal.push_back(l); });
  auto thread = std::make_shared<TThreadBloque>();
  thread->Demarrer();
  Ref<IServiceKelvane> service(Creer<TServiceBloque>(thread));
  auto* bloque = static_cast<TServiceBloque*>(service.get());
  bloque->SetDelaiArretMs(20);
  bloque->Demarrer();
  EXPECT_TRUE(service->Invoquer()) << "nothing to do while the work runs";
  EXPECT_EQ(bloque->Completions, 0);
  // The work is still blocked, so the stop waits for the delay of 20 set above, gives up on the
  // thread and writes one line to the journal.
  TServicesApplication::Arreter();
  EXPECT_FALSE(service->GetServiceActif());
  // The lambda refers to the local journal, so the former output must be back before the test
  // ends; it is restored ahead of the ASSERT, which can return early.
  DefinirSortieJournal(ancienne);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_NE(journal[0].find(u"abandonné"), String::npos);
  TServicesApplication::Enlever(service.get());
  {
    std::lock_guard<std::mutex> l(thread->Verrou);
    thread->Libere = true;
  }
  thread->Cv.notify_all();
  // The abandoned thread ends on its own, holding its own reference.
  std::weak_ptr<TThreadBloque> faible = thread;
  // The test drops its own reference and waits for the last one to go. The service is still alive,
  // so the wait can end only if it too let go of the thread when abandoning it.
  thread.reset();
  while (!faible.expired()) std::this_thread::yield();
  EXPECT_EQ(bloque->Completions, 0);
}

class TThreadEchoue : public TThreadTraitementLongBloquant {
 protected:
  void Executer() override { throw EConvertError(u"mauvaise valeur"); }
};

TEST(ServiceThreadSecondaire, ExceptionOfTheWorkIsKeptWithItsClassForTheCompletion) {
  auto thread = std::make_shared<TThreadEchoue>();
  thread->Demarrer();
  ASSERT_TRUE(thread->AttendreFin(-1));
  // Read once AttendreFin has answered true. The Is check below shows that the stored exception
  // kept its dynamic type and was not reduced to its base class.
  ASSERT_NE(thread->ExceptionARedeclencher(), nullptr);
  EXPECT_TRUE(thread->ExceptionARedeclencher()->Is<EConvertError>());
  EXPECT_EQ(thread->ExceptionARedeclencher()->Message(), u"mauvaise valeur");
}

}  // namespace
