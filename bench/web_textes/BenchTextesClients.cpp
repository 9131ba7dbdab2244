// The parsers of what a client sends, each on the same shape of input at n and 4n (and more), so
// that the growth printed by the shared main shows a cost per byte that does not grow: request
// headers read through an exchange, Accept-Encoding and the choice of a coding, a multipart body,
// query strings and posted forms, SOAP envelopes (within and past the bound on their nodes, with
// the peak memory libxml2 takes) and host announcements. Baselines: the raw scan a parser cannot do
// without (memchr or std::string_view::find over the same bytes), libxml2 reading the same XML.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "bench/commun/Operations.h"
#include "bench/commun/ServiceSoapBanc.h"
#include "comm/annonce/EnvoiHost.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "platform/soap/SoapInvoker.h"
#include "web/compression/CompresseurHttp.h"
#include "web/http/DecodageUrl.h"
#include "web/http/UtilitaireConnexionHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"

namespace {

// The lines of AOctets: what every text parser does at least.
std::size_t CompterOctet(std::string_view AOctets, char AOctet) {
  std::size_t n = 0;
  for (const char* p = AOctets.data(), *fin = p + AOctets.size();
       (p = static_cast<const char*>(std::memchr(p, AOctet, static_cast<std::size_t>(fin - p)))) != nullptr; ++p)
    ++n;
  return n;
}

void Octets(benchmark::State& AEtat, std::size_t ATaille) {
  CompterOctets(AEtat, static_cast<double>(ATaille));
}

// ---- Request headers: n bytes in headers of 32 bytes, read as the server and its journals do.

std::vector<std::pair<std::string, std::string>> Entetes(std::size_t ATaille) {
  std::vector<std::pair<std::string, std::string>> entetes{{"Host", "h:80"}};
  for (std::size_t i = 0, taille = 0; taille < ATaille; ++i, taille += 32)
    entetes.emplace_back("X-E" + std::to_string(100000 + i), std::string(19, 'v'));
  entetes.emplace_back("User-Agent", "Mozilla/5.0");
  return entetes;
}

std::string TexteEntetes(const std::vector<std::pair<std::string, std::string>>& AEntetes) {
  std::string texte;
  for (const auto& [nom, valeur] : AEntetes) texte += nom + ": " + valeur + "\r\n";
  return texte;
}

void Entetes_Base(benchmark::State& AEtat) {
  const std::string texte = TexteEntetes(Entetes(static_cast<std::size_t>(AEtat.range(0))));
  for (auto _ : AEtat) benchmark::DoNotOptimize(CompterOctet(texte, '\n'));
  Octets(AEtat, texte.size());
}

void Entetes(benchmark::State& AEtat) {
  TRequeteHttpSys requete;
  requete.Methode = "GET";
  requete.Url = "/racine/page.html?a=1";
  requete.Version = "HTTP/1.1";
  requete.Entetes = Entetes(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    TPossede<TEchangeConnexionHttp> echange(Creer<TEchangeConnexionHttp>(u"/racine"));
    echange->AttacherRequete(&requete);
    echange->InitialiserAdresses();
    for (Integer entete : {HttpHeaderConnection, HttpHeaderContentLength, HttpHeaderContentType,
                           HttpHeaderAcceptEncoding, HttpHeaderUserAgent})
      benchmark::DoNotOptimize(echange->GetEnteteConnu(entete));
    benchmark::DoNotOptimize(echange->GetXForwardedFor());
    benchmark::DoNotOptimize(echange->GetEntete(u"SOAPAction"));
    benchmark::DoNotOptimize(echange->GetTexteEntetes());
    echange->AttacherRequete(nullptr);
  }
  Octets(AEtat, TexteEntetes(requete.Entetes).size());
}

// ---- Accept-Encoding: n codings (the bound is 32), half named and taken by nobody, half
// wildcards that may not stand for deflate, then identity; the whole choice of the coding.

std::string AcceptEncoding(std::int64_t ANombre) {
  std::string texte;
  for (std::int64_t i = 0; i + 2 < ANombre; ++i) texte += i % 2 == 0 ? "x" + std::to_string(i) + ";q=0.5, " : "*;q=0.4, ";
  return texte + "deflate;q=0, identity;q=0.1";
}

void AcceptEncoding_Base(benchmark::State& AEtat) {
  const std::string texte = AcceptEncoding(AEtat.range(0));
  for (auto _ : AEtat) benchmark::DoNotOptimize(CompterOctet(texte, ','));
  Octets(AEtat, texte.size());
}

void AcceptEncoding(benchmark::State& AEtat) {
  const std::string texte = AcceptEncoding(AEtat.range(0));
  TRequeteHttpSys requete;
  requete.Methode = "GET";
  requete.Url = "/racine/page.html";
  requete.Entetes = {{"Host", "h"}, {"Accept-Encoding", texte}, {"User-Agent", "Mozilla/5.0 " + std::string(200, 'a')}};
  TPossede<TEchangeConnexionHttp> echange(Creer<TEchangeConnexionHttp>(u"/racine"));
  echange->AttacherRequete(&requete);
  echange->InitialiserAdresses();
  TGestionnaireCompresseursHttp gestionnaire;
  gestionnaire.AjouterCompresseur(Ref<ICompresseurHttp>(Creer<TZCompresseurHttp>()));
  TMemoryStream entree(TBytes(1, 'a'));
  for (auto _ : AEtat) {
    std::unique_ptr<TMemoryStream> sortie;
    bool compresse = false;
    String codage;
    if (!gestionnaire.CompresserStream(entree, sortie, compresse, codage, echange.get()) || compresse)
      AEtat.SkipWithError("identity expected");
  }
  echange->AttacherRequete(nullptr);
  Octets(AEtat, texte.size());
}

// ---- Multipart: n bytes of parts, the one asked for last.

std::string Multipartie(std::size_t ATaille) {
  std::string corps;
  for (std::size_t i = 0; corps.size() < ATaille; ++i)
    corps += "--B0\r\nContent-Disposition: form-data; name=\"c" + std::to_string(1000000 + i) + "\"\r\n\r\nvaleur\r\n";
  return corps + "--B0\r\nContent-Disposition: form-data; name=\"cherche\"\r\n\r\ntrouve\r\n--B0--\r\n";
}

void Multipartie_Base(benchmark::State& AEtat) {
  const std::string corps = Multipartie(static_cast<std::size_t>(AEtat.range(0)));
  const std::string_view v(corps);
  for (auto _ : AEtat) {
    std::size_t n = 0;
    for (std::size_t p = v.find("--B0\r\n"); p != std::string_view::npos; p = v.find("--B0\r\n", p + 1)) ++n;
    benchmark::DoNotOptimize(n);
  }
  Octets(AEtat, corps.size());
}

void Multipartie(benchmark::State& AEtat) {
  const std::string corps = Multipartie(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    std::string valeur;
    String fichier;
    if (!TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(u"cherche", "B0", valeur, fichier, corps) ||
        valeur != "trouve")
      AEtat.SkipWithError("part not found");
  }
  Octets(AEtat, corps.size());
}

// ---- Query strings and posted forms: n bytes of pairs, the one asked for last.

std::string Parametres(std::size_t ATaille) {
  std::string texte;
  for (std::size_t i = 0; texte.size() < ATaille; ++i) texte += "p" + std::to_string(1000000 + i) + "=v%20w&";
  return texte + "cherche=x+y";
}

void Parametres_Base(benchmark::State& AEtat) {
  const std::string texte = Parametres(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) benchmark::DoNotOptimize(CompterOctet(texte, '&'));
  Octets(AEtat, texte.size());
}

// A GET with the pairs in its query, then a form POST with them in its body.
void Parametres(benchmark::State& AEtat) {
  const std::string texte = Parametres(static_cast<std::size_t>(AEtat.range(0)));
  TRequeteHttpSys get, post;
  get.Methode = "GET";
  get.Url = "/racine/page?" + texte;
  post.Methode = "POST";
  post.Url = "/racine/page";
  get.Entetes = post.Entetes = {{"Host", "h"}, {"Content-Type", "application/x-www-form-urlencoded"}};
  TPossede<TEchangeConnexionHttp> parGet(Creer<TEchangeConnexionHttp>(u"/racine"));
  TPossede<TEchangeConnexionHttp> parPost(Creer<TEchangeConnexionHttp>(u"/racine"));
  parGet->AttacherRequete(&get);
  parGet->InitialiserAdresses();
  parPost->AttacherRequete(&post);
  parPost->InitialiserAdresses();
  parPost->AjouterCorpsRecu(reinterpret_cast<const Byte*>(texte.data()), texte.size());
  for (auto _ : AEtat) {
    if (parGet->GetParametre(u"cherche") != u"x y" || parPost->GetParametre(u"cherche") != u"x+y")
      AEtat.SkipWithError("parameter not found");
  }
  parGet->AttacherRequete(nullptr);
  parPost->AttacherRequete(nullptr);
  Octets(AEtat, 2 * texte.size());
}

// ---- SOAP envelopes: an array of n integers summed by a declared service, within the invoker's
// bound on nodes (1,000 and 4,000 items), and past it (refused as soon as the bound is passed).
// The peak memory libxml2 holds while reading, per item, is the counter "pic/item".

// The bytes libxml2 holds, counted through its allocator.
struct TMemoireXml {
  static inline std::size_t Courante = 0;
  static inline std::size_t Pic = 0;
  static void Compter(void* APointeur, bool AAjout) {
    if (APointeur == nullptr) return;
    const std::size_t taille = malloc_usable_size(APointeur);
    if (AAjout) {
      Courante += taille;
      if (Courante > Pic) Pic = Courante;
    } else {
      Courante -= std::min(Courante, taille);
    }
  }
  static void* Allouer(size_t ATaille) {
    void* p = std::malloc(ATaille);
    Compter(p, true);
    return p;
  }
  static void* Reallouer(void* APointeur, size_t ATaille) {
    Compter(APointeur, false);
    void* p = std::realloc(APointeur, ATaille);
    Compter(p, true);
    return p;
  }
  static void Liberer(void* APointeur) {
    Compter(APointeur, false);
    std::free(APointeur);
  }
  static char* Dupliquer(const char* ATexte) {
    const std::size_t n = std::strlen(ATexte) + 1;
    char* p = static_cast<char*>(Allouer(n));
    if (p != nullptr) std::memcpy(p, ATexte, n);
    return p;
  }
  // Counts from now on (once, before any parse of the binary).
  static void Installer() {
    static const bool installe = xmlMemSetup(Liberer, Allouer, Reallouer, Dupliquer) == 0;
    (void)installe;
    Pic = Courante;
  }
};

void Soap_Base(benchmark::State& AEtat) {
  TMemoireXml::Installer();
  const std::string requete = RequeteSoapBanc(AEtat.range(0));
  for (auto _ : AEtat) {
    xmlDocPtr d = xmlReadMemory(requete.data(), static_cast<int>(requete.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (d == nullptr) AEtat.SkipWithError("parse failed");
    xmlFreeDoc(d);
  }
  AEtat.counters["pic/item"] = static_cast<double>(TMemoireXml::Pic) / static_cast<double>(AEtat.range(0));
  Octets(AEtat, requete.size());
}

void SoapExecute(benchmark::State& AEtat, bool AAttenduEnFaute) {
  TMemoireXml::Installer();
  TRegistreInvocationSoap registre;
  EnregistrerServiceBanc(registre);
  const std::string requete = RequeteSoapBanc(AEtat.range(0));
  soap::SoapInvoker invocateur(registre.Registre());
  for (auto _ : AEtat) {
    const soap::SoapResponse r = invocateur.Dispatch(requete, u"urn:bench-Port#Sommer");
    if (r.Fault != AAttenduEnFaute) AEtat.SkipWithError("unexpected response");
  }
  AEtat.counters["pic/item"] = static_cast<double>(TMemoireXml::Pic) / static_cast<double>(AEtat.range(0));
  Octets(AEtat, requete.size());
}

void Soap(benchmark::State& AEtat) { SoapExecute(AEtat, false); }
void SoapRefusee(benchmark::State& AEtat) { SoapExecute(AEtat, true); }
void SoapRefusee_Base(benchmark::State& AEtat) { Soap_Base(AEtat); }

// ---- Host announcements: the XML form with n bytes of local addresses.

std::string Annonce(std::size_t ATaille) {
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreProcess = GP_Client;
  for (std::size_t i = 0; i < ATaille / 32; ++i) host.FAdressesIpLocales.push_back(static_cast<Cardinal>(0x0A000000u + i));
  const TBytes octets = host.EnXml();
  return std::string(octets.begin(), octets.end());
}

void Annonce_Base(benchmark::State& AEtat) {
  const std::string texte = Annonce(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    xmlDocPtr d = xmlReadMemory(texte.data(), static_cast<int>(texte.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (d == nullptr) AEtat.SkipWithError("parse failed");
    xmlFreeDoc(d);
  }
  Octets(AEtat, texte.size());
}

void Annonce(benchmark::State& AEtat) {
  const std::string texte = Annonce(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    TEnvoiHostClient host;
    TypeVersionHostClient version;
    if (!host.Deserialiser(reinterpret_cast<const Byte*>(texte.data()), texte.size(), version))
      AEtat.SkipWithError("announcement not read");
  }
  Octets(AEtat, texte.size());
}

}  // namespace

#define TAILLES ->Arg(10000)->Arg(40000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(Entetes_Base) TAILLES;
BENCHMARK(Entetes) TAILLES;
BENCHMARK(AcceptEncoding_Base)->Arg(8)->Arg(32);
BENCHMARK(AcceptEncoding)->Arg(8)->Arg(32);
BENCHMARK(Multipartie_Base) TAILLES;
BENCHMARK(Multipartie) TAILLES;
BENCHMARK(Parametres_Base) TAILLES;
BENCHMARK(Parametres) TAILLES;
BENCHMARK(Soap_Base)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Soap)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SoapRefusee_Base) TAILLES;
BENCHMARK(SoapRefusee) TAILLES;
BENCHMARK(Annonce_Base) TAILLES;
BENCHMARK(Annonce) TAILLES;
