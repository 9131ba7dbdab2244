// Compression of a response body of 10,000 and 1,000,000 bytes (an HTML-like page) through the
// server's compressor manager: Accept-Encoding read, coding chosen, one deflate call at level 1,
// output stream filled. Baseline: zlib's compress2 at level 1 on the same bytes into a buffer of
// compressBound. Also the router's lookup among 1,000 links against a std::map of the same URLs.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>

#include "bench/commun/Operations.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "web/compression/CompresseurHttp.h"
#include "web/routage/AiguilleurHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"

namespace {

// Two pairs of benchmarks share this code: one compresses a generated page, the other looks up
// generated URLs. Page repeats table rows with changing numbers and cuts the last row to reach the
// exact size; Url gives both lookup tables their keys and then the searches. Inputs, exchange,
// manager and tables are built before the timed loops, which hold only the compression or the
// searches with the making of their keys.
TBytes Page(std::size_t ATaille) {
  TBytes octets;
  octets.reserve(ATaille);
  for (std::size_t i = 0; octets.size() < ATaille; ++i) {
    // The multiplier scatters the numbers, so rows differ instead of repeating exactly: row 13
    // gives 102947 % 100003 = 2944.
    const std::string ligne = "<tr><td>" + std::to_string(i * 7919 % 100003) + "</td><td>valeur</td></tr>\n";
    octets.insert(octets.end(), ligne.begin(), ligne.end());
  }
  octets.resize(ATaille);
  return octets;
}

void Compression_Base(benchmark::State& AEtat) {
  const TBytes page = Page(static_cast<std::size_t>(AEtat.range(0)));
  // compressBound is the worst case for this input size, so compress2 cannot run out of room.
  TBytes sortie(compressBound(page.size()));
  for (auto _ : AEtat) {
    // compress2 reads the capacity here and overwrites it with the compressed size, so it must be
    // reset on each pass; otherwise the next pass would be offered only the previous result's
    // size.
    uLongf taille = sortie.size();
    compress2(sortie.data(), &taille, page.data(), page.size(), 1);
    benchmark::DoNotOptimize(taille);
  }
  CompterOctets(AEtat, static_cast<double>(page.size()));
}

void Compression(benchmark::State& AEtat) {
  const TBytes page = Page(static_cast<std::size_t>(AEtat.range(0)));
  TRequeteHttpSys requete;
  requete.Methode = "GET";
  requete.Url = "/racine/page.html";
  requete.Entetes = {{"Host", "h"}, {"Accept-Encoding", "gzip, deflate"}, {"User-Agent", "Mozilla/5.0"}};
  TPossede<TEchangeConnexionHttp> echange(Creer<TEchangeConnexionHttp>(u"/racine"));
  // The exchange is given the request's address; the request is declared first and so outlives it.
  echange->AttacherRequete(&requete);
  echange->InitialiserAdresses();
  TGestionnaireCompresseursHttp gestionnaire;
  gestionnaire.AjouterCompresseur(Ref<ICompresseurHttp>(Creer<TZCompresseurHttp>()));
  TMemoryStream entree(page);
  for (auto _ : AEtat) {
    // A new output and new results on each pass keep one compression from leaning on the last.
    std::unique_ptr<TMemoryStream> sortie;
    bool compresse = false;
    String codage;
    gestionnaire.CompresserStream(entree, sortie, compresse, codage, echange.get());
    benchmark::DoNotOptimize(sortie->Size());
  }
  CompterOctets(AEtat, static_cast<double>(page.size()));
}

// 7919 shares no factor with 1000, so indices 0 to 999 give 1,000 different URLs in scattered
// order: 13 gives "/page947.html". From 1000 on they repeat, so each search is for a URL that was
// registered.
String Url(std::size_t AIndice) { return u"/page" + IntToStr(static_cast<Int64>(AIndice * 7919 % 1000)) + u".html"; }

void Aiguillage_Base(benchmark::State& AEtat) {
  std::map<String, int> liens;
  for (std::size_t i = 0; i < 1000; ++i) liens.emplace(Url(i), 0);
  const std::size_t n = static_cast<std::size_t>(AEtat.range(0));
  // The key is built inside the timed loop here and in Aiguillage alike, so its cost weighs on
  // both times.
  for (auto _ : AEtat)
    for (std::size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(liens.find(Url(i)));
  CompterOperations(AEtat, static_cast<double>(n));
}

void Aiguillage(benchmark::State& AEtat) {
  TPossede<TAiguilleurHttp> aiguilleur(Creer<TAiguilleurHttp>());
  for (std::size_t i = 0; i < 1000; ++i)
    aiguilleur->AjouterLien(GRH_Get, Url(i), std::make_unique<TTraitementRequeteHttp>());
  const std::size_t n = static_cast<std::size_t>(AEtat.range(0));
  for (auto _ : AEtat) {
    for (std::size_t i = 0; i < n; ++i) {
      TTraitementRequeteHttp* t = nullptr;
      benchmark::DoNotOptimize(aiguilleur->ChercherTraitement(GRH_Get, Url(i), t));
    }
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

}  // namespace

BENCHMARK(Compression_Base)->Arg(10000)->Arg(1000000);
BENCHMARK(Compression)->Arg(10000)->Arg(1000000);
// The argument is the number of searches per pass; the table stays at 1,000 links.
BENCHMARK(Aiguillage_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Aiguillage)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
