// Requests per second of the administration console over the loopback, keep-alive: a SOAP call
// (one string argument of 10,000 or 1,000,000 characters, echoed back; growth per byte of the
// envelope) beside the GET of a published static file of the envelope's size on the same listener,
// and beside the SOAP invoker's own dispatch of the same envelope without HTTP.
// The client is one libcurl handle on its own thread (its connection reused); the main loop runs
// the console; the shared main prints the ratio of the times.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "application/boucle/BouclePrincipale.h"
#include "bench/commun/Operations.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/String.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapInvoker.h"
#include "platform/vcl/Application.h"
#include "web/console/AdministrationADistanceHttp.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/traduction/GestionnaireTraductionHttp.h"
#include "web/soap/InvocationSoap.h"

namespace {

#define IBANCCONSOLE_METHODES(M) M(String, Repeter, (const String& ATexte), (ATexte))
DECLARE_INTERFACE_INVOCABLE(IBancConsole, "{4F2B8E61-3C0A-4D7E-9B15-6A8C2E0D7F31}", IBANCCONSOLE_METHODES)

class TBancConsole : public TObjetInterfacable, public IBancConsole {
  DECLARE_CLASS(TBancConsole, TObjetInterfacable)
  INTERFACES(TBancConsole, TObjetInterfacable, IBancConsole)

 public:
  TBancConsole() : TObjetInterfacable(true) {}
  String Repeter(const String& ATexte) override { return ATexte; }
};

// A published site of one static file on disk, "E_1/txt/banc.txt", holding the given bytes; removed
// with the object, when the files are taken from the embedded ones again.
class TSiteBanc {
 public:
  explicit TSiteBanc(const std::string& AOctets)
      : FDossier(std::filesystem::temp_directory_path() / ("banc-console-site-" + std::to_string(::getpid()))) {
    ParametresFichiersInternet().DeclarationsEnRessource = false;
    std::filesystem::create_directories(FDossier / "wwwroot" / "decl");
    std::filesystem::create_directories(FDossier / "wwwroot" / "txt");
    std::ofstream(FDossier / "wwwroot" / "Declaration.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<declarations><produit nom=\"SOLVARA\"/><chemin>wwwroot</chemin>"
           "<espace valeur=\"1\">S</espace><declaration>decl\\fichiers.xml</declaration></declarations>\n";
    std::ofstream(FDossier / "wwwroot" / "decl" / "fichiers.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fichiers><fichier commande=\"nepasnumeroter\" espace=\"S\">"
           "<nom>txt\\banc.txt</nom></fichier></fichiers>\n";
    std::ofstream(FDossier / "wwwroot" / "txt" / "banc.txt", std::ios::binary) << AOctets;
  }
  ~TSiteBanc() {
    ParametresFichiersInternet().DeclarationsEnRessource = true;
    std::filesystem::remove_all(FDossier);
  }
  std::unique_ptr<TDeclarationFichiersHttp> Declaration() const {
    return std::make_unique<TDeclarationFichiersHttp>(Utf8Decode(FDossier.string()), u"web", u"Declaration.xml");
  }

 private:
  std::filesystem::path FDossier;
};

class TConsoleBanc : public TAdministrationADistanceHttp {
 public:
  explicit TConsoleBanc(std::unique_ptr<TDeclarationFichiersHttp> ADeclaration = nullptr)
      : TAdministrationADistanceHttp(u"/banc", u"/tmp/banc-console/TracesICS/.txt", u"/tmp/banc-console/Traces/.txt",
                                     u"/tmp/banc-console/Evenements/.log", u"AdminControleurSV.wsdl",
                                     u"WsdlAdminControleur", nullptr, nullptr, std::move(ADeclaration)) {
    DefinirSourceParametres([] {
      TParametresConsoleHttp p;
      p.Administrable = true;
      p.PortTcp = u"0";
      return std::optional<TParametresConsoleHttp>(p);
    });
    RecenserServicesSoap(0);
  }

 protected:
  void RecenserServicesSoap(unsigned AOptions) override {
    RegistreSoap().EnregistrerInterface<IBancConsole>(u"urn:BancConsole", AOptions);
    RegistreSoap().EnregistrerClasse<IBancConsole, TBancConsole>();
  }
  void SignalerArret(const String& AMessage, const String& ADetail) override {
    std::fprintf(stderr, "console arrêtée : %s %s\n", Utf8Encode(AMessage).c_str(), Utf8Encode(ADetail).c_str());
  }
};

// One libcurl handle on its own thread: each Demander is one request (a POST when a body is given).
class TClientBanc {
 public:
  TClientBanc(std::string AUrl, std::string ACorps, std::string AAction)
      : FUrl(std::move(AUrl)), FCorps(std::move(ACorps)), FAction(std::move(AAction)), FThread([this] { Boucle(); }) {}
  ~TClientBanc() {
    {
      std::lock_guard v(FVerrou);
      FArret = true;
    }
    FCondition.notify_all();
    FThread.join();
  }
  std::atomic<bool> Fini{false};
  std::size_t Octets = 0;
  long Statut = 0;

  void Demander() {
    Fini = false;
    {
      std::lock_guard v(FVerrou);
      FDemande = true;
    }
    FCondition.notify_all();
  }

 private:
  static size_t Ecrire(char*, size_t ATaille, size_t ANombre, void* AClient) {
    static_cast<TClientBanc*>(AClient)->Octets += ATaille * ANombre;
    return ATaille * ANombre;
  }
  void Boucle() {
    CURL* c = curl_easy_init();
    curl_slist* entetes = nullptr;
    curl_easy_setopt(c, CURLOPT_URL, FUrl.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Ecrire);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    if (!FCorps.empty()) {
      entetes = curl_slist_append(entetes, "Content-Type: text/xml; charset=utf-8");
      entetes = curl_slist_append(entetes, ("SOAPAction: \"" + FAction + "\"").c_str());
      entetes = curl_slist_append(entetes, "Expect:");
      curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes);
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, FCorps.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FCorps.size()));
    }
    while (true) {
      {
        std::unique_lock v(FVerrou);
        FCondition.wait(v, [this] { return FDemande || FArret; });
        if (FArret) break;
        FDemande = false;
      }
      Octets = 0;
      curl_easy_perform(c);
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Statut);
      Fini = true;
      TApplication::PosterAppel([] {});
    }
    curl_slist_free_all(entetes);
    curl_easy_cleanup(c);
  }

  std::string FUrl, FCorps, FAction;
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FDemande = false;
  bool FArret = false;
  std::thread FThread;
};

// The envelope of Repeter with a text of that many characters, and its action.
std::pair<std::string, std::string> Enveloppe(TConsoleBanc& AConsole, std::size_t ATaille) {
  const soap::SoapService& service = *AConsole.RegistreSoap().Registre().FindByPort(u"IBancConsole");
  const soap::SoapOperation& op = *service.FindOperation(u"Repeter");
  soap::SoapValue texte;
  texte.Text = std::u16string(ATaille, u'x');
  return {soap::WriteRequest(service, op, {texte}), Utf8Encode(soap::SoapAction(service, op))};
}

// The console running, publishing a static file of the envelope's size; requests of the client
// (the SOAP call, or the GET of that file) until the state ends.
void Mesurer(benchmark::State& AEtat, bool ASoap) {
  TApplication application;
  TBouclePrincipale boucle(application);
  TConsoleBanc modele;  // its services give the envelope
  const auto [corps, action] = Enveloppe(modele, static_cast<std::size_t>(AEtat.range(0)));
  const TSiteBanc site(corps);
  TConsoleBanc console(site.Declaration());
  console.Start(false, u"0");
  const std::string base = "http://127.0.0.1:" + std::to_string(console.PortEcoute()) + "/banc/";
  TClientBanc client(base + (ASoap ? "soap" : "E_1/txt/banc.txt"), ASoap ? corps : std::string(), action);
  for (auto _ : AEtat) {
    client.Demander();
    while (!client.Fini) application.HandleMessage();
  }
  if (client.Statut != 200 || client.Octets == 0) AEtat.SkipWithError(("réponse inattendue " + std::to_string(client.Statut) + " " + std::to_string(client.Octets)).c_str());
  if (!ASoap && client.Octets != corps.size()) AEtat.SkipWithError("fichier tronqué");
  console.Stop();
  CompterOctets(AEtat, static_cast<double>(corps.size()));
}

void ConsoleSoap(benchmark::State& AEtat) { Mesurer(AEtat, true); }
void ConsoleSoap_BaseFichier(benchmark::State& AEtat) { Mesurer(AEtat, false); }

// The same envelope dispatched by the invoker itself, without HTTP.
void ConsoleSoap_BaseDispatch(benchmark::State& AEtat) {
  TConsoleBanc console;
  const auto [corps, action] = Enveloppe(console, static_cast<std::size_t>(AEtat.range(0)));
  const soap::SoapInvoker invocateur(console.RegistreSoap().Registre());
  const std::u16string actionTexte = Utf8Decode(action);
  for (auto _ : AEtat) benchmark::DoNotOptimize(invocateur.Dispatch(corps, actionTexte));
  CompterOctets(AEtat, static_cast<double>(corps.size()));
}

}  // namespace

BENCHMARK(ConsoleSoap_BaseDispatch)->Arg(10000)->Arg(1000000)->UseRealTime();
BENCHMARK(ConsoleSoap_BaseFichier)->Arg(10000)->Arg(1000000)->UseRealTime();
BENCHMARK(ConsoleSoap)->Arg(10000)->Arg(1000000)->UseRealTime();
