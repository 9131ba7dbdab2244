// The object-base browser on the user table at scale: reading every user from the table's
// inspection dump into rows (secrets masked), then sorting them by name. The baseline reads the
// same articles with the dump alone, decoded into texts, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "admin/apercubase/AffichageTableXi.h"
#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

struct LibererTable {
  void operator()(TXiClientServeur_* ATable) const { ATable->Free(); }
};

// A user table of AN users, made once per size.
struct TTableUtilisateurs {
  std::unique_ptr<TXiBrisquel, LibererTable> Brisquel{Creer<TXiBrisquel>()};
  std::unique_ptr<TXiUtilisateur, LibererTable> Utilisateurs{Creer<TXiUtilisateur>(Brisquel.get())};

  explicit TTableUtilisateurs(Integer AN) {
    Utilisateurs->DeclarerReferencements();
    for (Integer i = 0; i < AN; ++i) {
      TypeUtilisateur u = Utilisateurs->NouvelArticle();
      // Names out of creation order, so that the sort moves rows.
      u.Nom = u"Nom" + IntToStr((i * 7919) % AN);
      u.LoginUtilisateur.SetValeur(u"Utilisateur" + IntToStr(i));
      u.MotDePasse.SetValeur(u"mdp-" + IntToStr(i));
      Utilisateurs->CreerArticle(u);
    }
  }
};

TTableUtilisateurs& Table(Integer AN) {
  static std::unique_ptr<TTableUtilisateurs> table;
  static Integer taille = -1;
  if (taille != AN) {
    table.reset();
    table = std::make_unique<TTableUtilisateurs>(AN);
    taille = AN;
  }
  return *table;
}

void BM_ChargerEtTrierUtilisateurs(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TTableUtilisateurs& table = Table(n);
  for (auto _ : AEtat) {
    TAffichageTableXi affichage;
    affichage.Charger(table.Utilisateurs.get());
    const auto& noms = affichage.NomsColonnes();
    affichage.Trier(int(std::find(noms.begin(), noms.end(), String(u"Nom")) - noms.begin()), false);
    benchmark::DoNotOptimize(affichage.NombreLignesVisibles());
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_ChargerEtTrierUtilisateurs_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TTableUtilisateurs& table = Table(n);
  for (auto _ : AEtat) {
    const std::optional<TBytes> octets = TDbgXi::ContenuArticles(table.Utilisateurs.get(), n, 1);
    const std::vector<String> textes = TDebugStream::Decoder(octets->data(), Integer(octets->size()));
    benchmark::DoNotOptimize(textes.size());
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

}  // namespace

#define SV_TAILLES ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_ChargerEtTrierUtilisateurs) SV_TAILLES;
BENCHMARK(BM_ChargerEtTrierUtilisateurs_Base) SV_TAILLES;
