// Filling a check list over n records of a table (10,000, 100,000 and 1,000,000) in the order of
// an index and painting its first page; beside a walk of the same index and the formatting of the
// texts of the same first page on a bitmap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/commun/DossierBanc.h"
#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "foundation/types/TypeInfo.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "store/tables/IndexXi.h"
#include "ui/lists/selection/ContenuSelecXi.h"
#include "ui/lists/selection/ListeSelec.h"

// Both benchmarks build the same scrambled table before their timed loop and get each cell's text
// from TexteFiche, so the timings differ by what the list control adds. On the list side, each
// iteration creates a new control, gives it a content object over the index and captures it, and
// the content is asked for cell texts by record number. The other side orders the record numbers
// through the index itself and draws the cells straight onto a bitmap.
struct TypeFicheBanc {
  Integer Cle;
  String Nom;
};
DECLARE_RECORD(TypeFicheBanc, Cle, Nom)

namespace {

constexpr int KLignesPage = 25;

// The table and its index for n records, keys in a scrambled order.
struct TTableBanc {
  explicit TTableBanc(int ANombre) {
    Index = CreerIndex(&Table, {u"Cle"}, false);
    for (int i = 0; i < ANombre; ++i) {
      // 7919 is prime and shares no factor with the sizes used, so the keys are a permutation of 0
      // to ANombre - 1, without duplicates: for 10,000 records, i = 1 gives 7919 and i = 2 gives
      // 5838. The product is taken in 64 bits because it passes the 32-bit range at 1,000,000
      // records.
      const Integer cle = Integer((int64_t(i) * 7919) % ANombre);
      Table.Creer(TypeFicheBanc{cle, u"Fiche " + IntToStr(cle)});
    }
  }
  TXi<TypeFicheBanc> Table;
  TIndexComparaison_* Index = nullptr;
};

// The table must hold TypeFicheBanc records, since r is the buffer Lire fills. Any column other
// than 0 gives the key.
std::u16string TexteFiche(TCustomXi* ATable, Cardinal ANumero, int AColonne) {
  TypeFicheBanc r{};
  ATable->Lire(ANumero, &r);
  return AColonne == 0 ? r.Nom : IntToStr(r.Cle);
}

class TContenuBanc : public TContenuSelecXi {
 public:
  using TContenuSelecXi::TContenuSelecXi;
  void GetTexteObjet(Cardinal AObjet, int AColonne, TypeFondCellule&, std::u16string& ATexte) override {
    ATexte = TexteFiche(Table, AObjet, AColonne);
  }

 protected:
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

void ModuleImages() {
  // Static, so the images are generated once per process; the folder is static too and outlives
  // the call, as the main module is opened on it.
  static const bool pret = [] {
    static banc::TDossierBanc dossier("solvara-bench-selection");
    GenererModuleImages(dossier.Chemin().string());
    TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(dossier.Chemin().string()));
    return true;
  }();
  (void)pret;
}

void BM_RemplirListeSelection(benchmark::State& AEtat) {
  InterfaceBanc();
  ModuleImages();
  const int n = int(AEtat.range(0));
  TTableBanc t(n);
  for (auto _ : AEtat) {
    auto liste = TListeSelec::Nouvelle(nullptr);
    liste->DefinirColonnes({0, 1}, {140, -60});
    liste->SetNbLignesAffichees(KLignesPage);
    liste->SetContenu(Ref<TContenuSelec>(Creer<TContenuBanc>(t.Index, std::vector<Cardinal>{})), OptSelecCoches);
    const TBitmap image = liste->Capturer();
    benchmark::DoNotOptimize(image.Width());
  }
  CompterOperations(AEtat, double(n));
}

void BM_RemplirListeSelection_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  const int n = int(AEtat.range(0));
  TTableBanc t(n);
  for (auto _ : AEtat) {
    // All n numbers are ordered in each iteration, though at most KLignesPage are drawn.
    const std::vector<Cardinal> numeros = t.Index->TrierNumeros(t.Index->ListeNumeros(), false);
    TBitmap image(226, KLignesPage * 19);
    TCanvas& c = image.Canvas();
    for (int l = 0; l < KLignesPage && l < int(numeros.size()); ++l)
      for (int col = 0; col < 2; ++col) {
        // Cells are 18 high on a pitch of 19, leaving a one-pixel gap: row 1 spans 19 to 37.
        const TRect r = Rect(20 + col * 141, l * 19, 20 + col * 141 + 140, l * 19 + 18);
        c.TextRect(r, r.Left + 2, r.Top + 2, TexteFiche(&t.Table, numeros[size_t(l)], col));
      }
    image.LibererCanvas();
    benchmark::DoNotOptimize(image.Width());
  }
  CompterOperations(AEtat, double(n));
}

BENCHMARK(BM_RemplirListeSelection)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemplirListeSelection_Base)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
