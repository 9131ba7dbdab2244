#include "foundation/support/ClasseFinalisable.h"

#include "foundation/support/NombreFinaliseurs.h"

namespace {

TListeFinalisation& ListeProcessus() {
  static TListeFinalisation* liste = new TListeFinalisation;  // outlives every other static
  return *liste;
}

// Program end: the finalisers run after main returns, whatever path led there.
struct FinalisationEnFin {
  ~FinalisationEnFin() { TClasseFinalisable::FinaliserClasses(); }
} gFinalisationEnFin;

}  // namespace

void TListeFinalisation::FinaliserClasses() {
  constexpr int kReenregistrementsMax = 100;
  int reenregistrements = 0;
  while (!FListe.empty()) {
    TFinaliseurClasse finaliseur = FListe.back();
    FListe.pop_back();
    const std::size_t avant = FListe.size();
    try {
      finaliseur();
    } catch (...) {
      // A failing finaliser must not keep the others from running.
    }
    if (FListe.size() > avant && ++reenregistrements > kReenregistrementsMax) break;
  }
  FListe.clear();
}

void TClasseFinalisable::EnregistrerPourFinalisation(TFinaliseurClasse AFinaliseur) {
  ListeProcessus().Enregistrer(AFinaliseur);
}

void TClasseFinalisable::FinaliserClasses() { ListeProcessus().FinaliserClasses(); }

std::size_t NombreFinaliseursEnregistres() { return ListeProcessus().Count(); }
