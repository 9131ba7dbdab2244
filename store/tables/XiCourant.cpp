/*
 * Moves a cursor over a table's articles and keeps it in step with the table's changes. The cursor
 * holds an article number, its own copy of the record (the window) and the index last used; its
 * moves end in Acceder, which sets number, window and status together. The table makes its cursor
 * on first request and wraps its changes in ChangerPuis, which brings the cursor up to date
 * afterwards. Each outcome goes both to the table's status and to a per-thread return code.
 */
#include "store/tables/XiCourant.h"

#include <algorithm>
#include <atomic>

Integer& DernierCodeRetourXi() {
  thread_local Integer code = 0;
  return code;
}

// ---------------------------------------------------------------------------------------------
// Cursor

TGestionCourant_::TGestionCourant_(TXiCourant* AXi) : FXi(AXi), FFenetre(AXi->AllouerBuffer()) {}

// The window goes back to the table that allocated it, so the table must outlive its cursor.
TGestionCourant_::~TGestionCourant_() { FXi->LibererBuffer(FFenetre); }

// False only for STATUT_AUCUN: landing on a different key still counts as a successful move.
bool TGestionCourant_::Statut(Integer AStatut) {
  FXi->DefinirStatut(AStatut);
  DernierCodeRetourXi() = AStatut;
  return AStatut != STATUT_AUCUN;
}

void TGestionCourant_::ViderFenetre() { FXi->ViderDonnees(FFenetre); }

bool TGestionCourant_::Acceder(Cardinal N) {
  FNumeroArticleCourant = N;
  const void* donnees = FXi->DonneesArticle(N);
  if (donnees == nullptr) {
    FNumeroArticleCourant = 0;
    ViderFenetre();
    return Statut(STATUT_AUCUN);
  }
  // Compared before the copy, while the window still holds the previous record or the search key.
  // If the window holds key 7 and the article reached has key 9, the status is
  // STATUT_CLE_DIFFERENTE.
  const bool autreCle = FIndexCourant != nullptr && FIndexCourant->ComparerEnregistrements(FFenetre, donnees) != 0;
  if (donnees != FFenetre) FXi->CopierDonnees(donnees, FFenetre);
  return Statut(autreCle ? STATUT_CLE_DIFFERENTE : STATUT_POSITIONNE);
}

bool TGestionCourant_::AccederParRang(TIndexXi* AIndex, Integer ARang) {
  FIndexCourant = AIndex;
  return Acceder(AIndex != nullptr ? AIndex->NumeroParRang(ARang) : 0);
}

// Without a current article the rank is 0, so the move goes to rank 1, the first; from rank 3 it
// goes to rank 4.
bool TGestionCourant_::Avancer(TIndexXi* AIndex) {
  const Integer rang = AIndex != nullptr && FNumeroArticleCourant != 0 ? AIndex->RangDuNumero(FNumeroArticleCourant) : 0;
  return AccederParRang(AIndex, rang + 1);
}

Integer TGestionCourant_::Chercher(TIndexComparaison_* AIndex) {
  // The window is the search key, so the rank must be found before AccederParRang overwrites it.
  const Integer rang = AIndex->ChercherRang(FFenetre, 0);
  AccederParRang(AIndex, rang);
  return rang;
}

Cardinal TGestionCourant_::CreerEtAcceder() {
  const Cardinal n = FXi->Creer(FFenetre);
  if (n != 0) {
    // With no current index Acceder skips its key comparison.
    FIndexCourant = nullptr;
    Acceder(n);
    // Its own status stays the creation's.
    Statut(TCustomXi::STATUT_ARTICLE_CREE);
  }
  return n;
}

bool TGestionCourant_::Restaurer() {
  if (FPileSauvegarde.empty()) return false;
  const Cardinal n = FPileSauvegarde.back();
  FPileSauvegarde.pop_back();
  // The saved number is used up even if its article has gone; the cursor then ends up empty and
  // the result is false.
  FIndexCourant = nullptr;
  return Acceder(n);
}

// ---------------------------------------------------------------------------------------------
// Table

TXiCourant::TXiCourant(PTypeInfo ATypeEnregistrement) : TCustomXi(ATypeEnregistrement) {}

TXiCourant::~TXiCourant() = default;

TGestionCourant_* TXiCourant::GestionCourant() {
  if (!FGestionCourant) FGestionCourant = CreerGestionCourant();
  return FGestionCourant.get();
}

namespace {

// Runs a change of the table, then AEnSuite(whether a change was made): also when a hook raised
// once the change stood, so that the cursor never keeps an article that changed or went.
template <class F, class G>
auto ChangerPuis(const TCustomXi* ATable, F AChanger, G AEnSuite) {
  // The change count, not the result, tells whether the table changed, because a call that raises
  // returns no result.
  const Cardinal avant = ATable->NombreChangements();
  decltype(AChanger()) resultat{};
  try {
    resultat = AChanger();
  } catch (...) {
    AEnSuite(ATable->NombreChangements() != avant);
    throw;
  }
  AEnSuite(ATable->NombreChangements() != avant);
  return resultat;
}

}  // namespace

Cardinal TXiCourant::Creer(const void* AData) { return CreerEtSuivre(const_cast<void*>(AData), false); }

Cardinal TXiCourant::CreerParDeplacement(void* AData) { return CreerEtSuivre(AData, true); }

Cardinal TXiCourant::CreerEtSuivre(void* AData, bool ADeplacer) {
  return ChangerPuis(this, [&] { return TCustomXi::CreerDepuis(AData, ADeplacer); }, [&](bool) {
    if (FGestionCourant) FGestionCourant->FIndexCourant = nullptr;
    DernierCodeRetourXi() = Statut();
  });
}

bool TXiCourant::Modifier(Cardinal N, const void* AData) {
  return ChangerPuis(this, [&] { return TCustomXi::Modifier(N, AData); }, [&](bool AFait) {
    if (FGestionCourant) {
      // The window is refreshed only if the change was made to the current article. When AData is
      // the window itself, it already holds the new values.
      if (AFait && N == FGestionCourant->FNumeroArticleCourant && AData != FGestionCourant->FFenetre)
        CopierDonnees(AData, FGestionCourant->FFenetre);
      FGestionCourant->FIndexCourant = nullptr;
    }
    DernierCodeRetourXi() = Statut();
  });
}

bool TXiCourant::Supprimer(Cardinal N) {
  return ChangerPuis(this, [&] { return TCustomXi::Supprimer(N); }, [&](bool) {
    // 0 means "no current article" and must not match. Once the number is 0, the next Avancer
    // starts again from the first rank.
    if (FGestionCourant && N != 0 && N == FGestionCourant->FNumeroArticleCourant) {
      FGestionCourant->ViderFenetre();
      FGestionCourant->FNumeroArticleCourant = 0;
    }
    DernierCodeRetourXi() = Statut();
  });
}

Cardinal TXiCourant::SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) {
  return ChangerPuis(this, [&] { return TCustomXi::SupprimerPlusieurs(ANumeros); }, [&](bool) {
    if (FGestionCourant && FGestionCourant->FNumeroArticleCourant != 0 &&
        std::find(ANumeros.begin(), ANumeros.end(), FGestionCourant->FNumeroArticleCourant) != ANumeros.end()) {
      FGestionCourant->ViderFenetre();
      FGestionCourant->FNumeroArticleCourant = 0;
    }
    DernierCodeRetourXi() = Statut();
  });
}

void TXiCourant::Recharger(Cardinal N) {
  if (!FGestionCourant) return;
  // Acceder overwrites both the status and the return code, so they are saved here and put back
  // after the move.
  const Integer statut = Statut(), code = DernierCodeRetourXi();
  FGestionCourant->FIndexCourant = nullptr;
  FGestionCourant->Acceder(N);
  DefinirStatut(statut);  // the table's own operation keeps its status
  DernierCodeRetourXi() = code;
}

void TXiCourant::AnnulerTransaction() {
  TCustomXi::AnnulerTransaction();
  // Cancelling may have restored old values or removed the article, so the window is read again
  // from the table; if the article is gone, the cursor is emptied.
  if (FGestionCourant) Recharger(FGestionCourant->FNumeroArticleCourant);
}

void TXiCourant::Vider() {
  TCustomXi::Vider();
  Recharger(0);
}

namespace {
std::atomic<Integer> GCompteurRestaurationCourants{0};
}  // namespace

// The counter is shared by all threads and allows nesting: with two TRestaurationCourants alive it
// is 2, and this stays true until both are destroyed.
bool RestaurationCourantsEnCours() { return GCompteurRestaurationCourants.load() > 0; }
TRestaurationCourants::TRestaurationCourants() { ++GCompteurRestaurationCourants; }
TRestaurationCourants::~TRestaurationCourants() { --GCompteurRestaurationCourants; }
