// The import of another user base at scale: the export of a base of N users is imported, with
// updates, into a live base of the same N users (every user matched by login and rewritten, in
// one transaction, the file written once at its commit). Baseline: the same N records merged by
// login into a std::map of the clear texts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "application/dossiers/DossierSpecial.h"
#include "bench/commun/Operations.h"
#include "bench/commun/DossierBanc.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/String.h"
#include "store/modele/TransactionBase.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

const std::filesystem::path& Dossier() {
  static const banc::TDossierBanc dossier("solvara-bench-import");
  return dossier.Chemin();
}

// A manager of its own file and instanciator, its base holding AN users "Utilisateur<i>" named
// ANom<i>.
Ref<TGestionBaseUtilisateurs> Gestion(const std::string& AFichier, Integer AN, const String& ANom) {
  Ref<TInstanciateurBaseUTIServeur> instanciateur(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
  Ref<TGestionBaseUtilisateurs> g(Creer<TGestionBaseUtilisateurs>(
      Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(instanciateur.get())), String(), nullptr, nullptr));
  std::filesystem::remove(Dossier() / AFichier);
  g->SetNomFichier(Utf8Decode((Dossier() / AFichier).string()));
  g->Instancier();
  g->Charger(true);
  TBaseXiUTI& base = *g->BaseXiUTI();
  Ref<ITransactionBase> transaction = base.CreerTransaction(false);
  for (Integer i = 0; i < AN; ++i) {
    TypeUtilisateur u = base.XiUtilisateurs()->NouvelArticle();
    u.Nom = ANom + IntToStr(i);
    u.LoginUtilisateur.SetValeur(u"Utilisateur" + IntToStr(i));
    u.MotDePasse.SetValeur(u"mdp-" + IntToStr(i * 7919));
    base.XiUtilisateurs()->CreerArticle(u);
  }
  transaction->Valider();
  return g;
}

void BM_ImporterBaseUtilisateurs(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TFluxSerialisable flux;
  {
    Ref<TGestionBaseUtilisateurs> source = Gestion("source.profils", n, u"Importé");
    source->ExporterVersFlux(&flux, false);
    source->Liberer();
  }
  Ref<TGestionBaseUtilisateurs> live = Gestion("live.profils", n, u"Local");
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionNetBaseUtilisateurs::iid,
                                                     static_cast<IGestionNetBaseUtilisateurs*>(live.get()));
  auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(live->BaseXiUTI()->GetListeProxies().get()));
  Ref<IServiceImportBaseUtilisateurs> service = liste->GetServiceParType<IServiceImportBaseUtilisateurs>();
  for (auto _ : AEtat) {
    Cardinal gc = 0, gm = 0, uc = 0, um = 0;
    service->RecupererDonnees(&flux, false, true, gc, gm, uc, um);
    if (um != static_cast<Cardinal>(n)) AEtat.SkipWithError("users not all updated");
  }
  CompterOperations(AEtat, static_cast<double>(n));
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::iid);
  live->Liberer();
}

struct TEnregistrementBrut {
  std::u16string Nom, MotDePasse;
};

void BM_ImporterBaseUtilisateurs_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  std::map<std::u16string, TEnregistrementBrut> live, importes;
  for (Integer i = 0; i < n; ++i) {
    live[u"utilisateur" + IntToStr(i)] = {u"Local" + IntToStr(i), u"mdp-" + IntToStr(i * 7919)};
    importes[u"utilisateur" + IntToStr(i)] = {u"Importé" + IntToStr(i), u"mdp-" + IntToStr(i * 7919)};
  }
  for (auto _ : AEtat) {
    Integer modifies = 0;
    for (const auto& [login, enregistrement] : importes) {
      auto it = live.find(login);
      if (it == live.end()) continue;
      it->second = enregistrement;
      ++modifies;
    }
    benchmark::DoNotOptimize(modifies);
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

// One pass per repetition (a pass at 1,000,000 takes seconds); the main takes the median of three.
#define SV_TAILLES ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_ImporterBaseUtilisateurs) SV_TAILLES;
BENCHMARK(BM_ImporterBaseUtilisateurs_Base) SV_TAILLES;

}  // namespace
