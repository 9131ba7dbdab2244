// The user table at scale: creating users (every index and the scrambling of the login and the
// password), then looking every login up and checking its password. The baselines do the same
// with std::map over the clear texts, lower-cased.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "bench/commun/Operations.h"
#include "bench/commun/OrdreMelange.h"
#include "foundation/support/String.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

String Login(Integer I) { return u"Utilisateur" + IntToStr(I); }
String MotDePasse(Integer I) { return u"mdp-" + IntToStr(I * 7919); }

struct LibererTable {
  void operator()(TXiClientServeur_* ATable) const { ATable->Free(); }
};

// A user table and its online-account table, filled with AN users.
struct TBaseUtilisateurs {
  std::unique_ptr<TXiBrisquel, LibererTable> Brisquel{Creer<TXiBrisquel>()};
  std::unique_ptr<TXiUtilisateur, LibererTable> Utilisateurs{Creer<TXiUtilisateur>(Brisquel.get())};

  explicit TBaseUtilisateurs(Integer AN) {
    Utilisateurs->DeclarerReferencements();
    for (Integer i = 0; i < AN; ++i) {
      TypeUtilisateur u = Utilisateurs->NouvelArticle();
      u.Nom = u"Nom" + IntToStr(i);
      u.LoginUtilisateur.SetValeur(Login(i));
      u.MotDePasse.SetValeur(MotDePasse(i));
      Utilisateurs->CreerArticle(u);
    }
  }
};

using TBaseClaire = std::map<String, String>;

TBaseClaire RemplirBaseClaire(Integer AN) {
  TBaseClaire base;
  for (Integer i = 0; i < AN; ++i) base.emplace(LowerCase(Login(i)), MotDePasse(i));
  return base;
}

void BM_CreerUtilisateurs(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  for (auto _ : AEtat) {
    TBaseUtilisateurs base(n);
    benchmark::DoNotOptimize(base.Utilisateurs->GetNombreArticles());
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_CreerUtilisateurs_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  for (auto _ : AEtat) {
    TBaseClaire base = RemplirBaseClaire(n);
    benchmark::DoNotOptimize(base.size());
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_ChercherLoginsEtMotsDePasse(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TBaseUtilisateurs base(n);
  // What a login exchange brings: the login and the password as the peer scrambled them.
  std::vector<TypeLoginChiffre> logins;
  std::vector<TypeMotDePasseChiffre> motsDePasse;
  for (Integer i = 0; i < n; ++i) {
    logins.push_back(TypeLoginChiffre::DepuisTexte(UpperCase(Login(i))));
    motsDePasse.push_back(TypeMotDePasseChiffre::DepuisTexte(MotDePasse(i)));
  }
  const std::vector<std::size_t> ordre = OrdreMelange(static_cast<std::size_t>(n));
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const Cardinal numero = base.Utilisateurs->ChercherParLogin(logins[i]);
      if (numero != 0 && base.Utilisateurs->Donnees(numero)->MotDePasse.MemeValeurQue(motsDePasse[i])) ++trouves;
    }
    if (trouves != n) AEtat.SkipWithError("a user was not found");
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_ChercherLoginsEtMotsDePasse_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const TBaseClaire base = RemplirBaseClaire(n);
  std::vector<String> logins, motsDePasse;
  for (Integer i = 0; i < n; ++i) {
    logins.push_back(UpperCase(Login(i)));
    motsDePasse.push_back(MotDePasse(i));
  }
  const std::vector<std::size_t> ordre = OrdreMelange(static_cast<std::size_t>(n));
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const auto it = base.find(LowerCase(logins[i]));
      if (it != base.end() && it->second == motsDePasse[i]) ++trouves;
    }
    if (trouves != n) AEtat.SkipWithError("a user was not found");
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

// One pass per repetition (a pass at 1,000,000 takes seconds); the main takes the median of three.
#define SV_TAILLES ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_CreerUtilisateurs) SV_TAILLES;
BENCHMARK(BM_CreerUtilisateurs_Base) SV_TAILLES;
BENCHMARK(BM_ChercherLoginsEtMotsDePasse) SV_TAILLES;
BENCHMARK(BM_ChercherLoginsEtMotsDePasse_Base) SV_TAILLES;

}  // namespace
