#include "store/tables/IndexXi.h"

#include <algorithm>

#include "foundation/support/MergeSort.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(IndexXi_RS_ErreurTri, u"Erreur de tri !");
RESOURCESTRING(IndexXi_RS_ErreurTriMode, u"Erreur de tri (mode indexation) !");
RESOURCESTRING(IndexXi_RS_ErreurTriDoublon, u"Erreur de tri (doublon) !");
RESOURCESTRING(IndexXi_RS_ErreurTriNumeros, u"Erreur de tri (numéros articles sur tri non unique)");
RESOURCESTRING(IndexXi_RS_DoublonALaCreation_S,
               u"Erreur lors de la création de l'index : clé en double dans les articles existants (%s)");
RESOURCESTRING(IndexXi_RS_IndexReferencement, u"IndexReferencement : ");

String TIndexXi::ToString() const { return ClassName() + u" " + Description(); }

// ---------------------------------------------------------------------------------------------
// Creation index

Cardinal TIndexCreation_::NumeroParRang(Integer ARang) {
  const TCustomXi* t = Table();
  if (ARang <= 0 || Cardinal(ARang) > t->GetNombreArticles()) return 0;
  const TEnsemble_Transactionnel& libres = t->NumerosLibres();
  const Integer nbLibres = libres.Count();
  const Cardinal r = Cardinal(ARang);
  if (nbLibres == 0) return r;
  if (r >= libres.GetVal(nbLibres - 1)) return r + Cardinal(nbLibres);
  // The answer is r + k for the smallest k with F[k] > r + k; F[k] - k never decreases.
  Integer k = 0;
  if (nbLibres <= 7) {
    while (k < nbLibres && libres.GetVal(k) <= r + Cardinal(k)) ++k;
  } else {
    Integer haut = nbLibres;
    while (k < haut) {
      const Integer m = (k + haut) / 2;
      if (libres.GetVal(m) - Cardinal(m) > r) haut = m;
      else k = m + 1;
    }
  }
  return r + Cardinal(k);
}

Integer TIndexCreation_::RangDuNumero(Cardinal ANumero) {
  if (!Table()->Existe(ANumero)) return 0;
  // Freed numbers below it, by bisection.
  const TEnsemble_Transactionnel& libres = Table()->NumerosLibres();
  Integer bas = 0, haut = libres.Count();
  while (bas < haut) {
    const Integer m = (bas + haut) / 2;
    if (libres.GetVal(m) < ANumero) bas = m + 1;
    else haut = m;
  }
  return Integer(ANumero) - bas;
}

void TIndexCreation_::Suivant(Integer& ARang, Cardinal& ANumero) {
  ++ARang;
  ANumero = NumeroParRang(ARang);
}

std::vector<Cardinal> TIndexCreation_::ListeNumeros() { return Table()->ListeNumeros(); }

Integer TIndexCreation_::NombreArticles() { return Integer(Table()->GetNombreArticles()); }

// ---------------------------------------------------------------------------------------------
// Comparison indexes: creation

namespace {

Integer ComparerParComparateur(const void* AData, const void* A, const void* B, Integer ALevel) {
  return static_cast<const TComparateurChamps*>(AData)->ComparerArticles(A, B, ALevel);
}

}  // namespace

TIndexComparaison_::TIndexComparaison_(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre,
                                       TFonctionComparaisonIndex AComparaison, const void* AComparaisonData,
                                       std::vector<TInfoChamp*> AChamps, std::unique_ptr<TComparateurChamps> AComparateur)
    : TIndexXi(ATable),
      FChamps(std::move(AChamps)),
      FComparateur(std::move(AComparateur)),
      FComparaison(AComparaison),
      FComparaisonData(FComparateur != nullptr ? FComparateur.get() : AComparaisonData),
      FFiltre(AFiltre.Filtre != nullptr ? AFiltre.Filtre : &TAuxDeclIndex::DeclIndexNonUnique),
      FFiltreData(AFiltre.FiltreData),
      FObjetFiltre(std::move(AFiltre.ObjetFiltre)) {
  // The hook part unregisters itself when the construction fails.
  Remplir();
}

void TIndexComparaison_::Remplir() {
  // The table's articles: non-unique ones wait, unique ones go in their place; a unique key
  // held twice keeps the first article and raises once every other is in.
  bool doublon = false;
  for (Cardinal n : Table()->Numeros()) {
    const void* r = Donnees(n);
    const TypeModeIndexation m = ModeDe(r);
    if (m == modeNonUnique) {
      FEnAttente.Add(n);
    } else if (m == modeUnique) {
      bool egal = false;
      const Integer rang = RangInsertion(0, r, 0, m, n, egal);
      if (egal)
        doublon = true;
      else
        FListe.Insert(rang - 1, n);
    }
  }
  if (doublon) throw EExceptionErreurCreationIndex(IndexXi_RS_DoublonALaCreation_S, {Description()});
}

void TIndexComparaison_::Resynchroniser() {
  FEnAttente.Clear();
  FListe.Clear();
  FRangCache = 0;
  FCodeAncien = 0;
  Remplir();
}

TIndexComparaison_* TIndexComparaison_::CreerParChamps(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre,
                                                       TComparateurChamps AComparateur) {
  auto comparateur = std::make_unique<TComparateurChamps>(std::move(AComparateur));
  std::vector<TInfoChamp*> champs = comparateur->GetChamps();
  return ::Creer<TIndexComparaison_>(ATable, std::move(AFiltre), &ComparerParComparateur, nullptr, std::move(champs),
                                     std::move(comparateur));
}

TIndexComparaison_* TIndexComparaison_::CreerParFonction(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre,
                                                         TFonctionComparaisonIndex AComparaison,
                                                         const void* AComparaisonData, std::vector<TInfoChamp*> AChamps) {
  return ::Creer<TIndexComparaison_>(ATable, std::move(AFiltre), AComparaison, AComparaisonData, std::move(AChamps),
                                     nullptr);
}

TDeclarationFiltreIndex TIndexComparaison_::DeclarationIndex(bool AUnique) {
  TDeclarationFiltreIndex d;
  d.Filtre = AUnique ? &TAuxDeclIndex::DeclIndexUnique : &TAuxDeclIndex::DeclIndexNonUnique;
  return d;
}

String TIndexComparaison_::Description() const {
  if (FComparateur != nullptr) return FComparateur->ToString();
  return TComparateurChamps::CreerDepuisInfosChamps(FChamps).ToString();
}

String TIndexComparaisonInterne_::Description() const {
  return String(IndexXi_RS_IndexReferencement) + TIndexComparaison_::Description();
}

// ---------------------------------------------------------------------------------------------
// Comparison indexes: searches

const void* TIndexComparaison_::Donnees(Cardinal N) const {
  const void* r = Table()->DonneesArticle(N);
  if (r == nullptr) throw EExceptionArticleInexistant(Table(), N);
  return r;
}

Integer TIndexComparaison_::ComparerComplet(const void* A, TypeModeIndexation AModeA, Cardinal ANumA, const void* B,
                                            TypeModeIndexation AModeB, Cardinal ANumB) const {
  if (const Integer r = ComparerEnregistrements(A, B)) return r;
  if (AModeA != AModeB) return AModeA < AModeB ? -1 : 1;
  return ANumA < ANumB ? -1 : (ANumA > ANumB ? 1 : 0);
}

Integer TIndexComparaison_::RangInsertion(Integer APosDebut, const void* AKey, Integer ALevel, TypeModeIndexation AMode,
                                          Cardinal ANumero, bool& AEgal) {
  AEgal = false;
  Integer bas = APosDebut, haut = FListe.Count();
  // Keys mostly come in order when a base is read or filled: a key above the last one goes at the
  // end without a bisection (no entry then has an equal key).
  if (haut > bas && ComparerEnregistrements(Donnees(FListe.GetVal(haut - 1)), AKey, ALevel) < 0) return haut + 1;
  bool dernierEgal = false;
  while (bas < haut) {
    const Integer m = (bas + haut) / 2;
    const Cardinal e = FListe.GetVal(m);
    const void* r = Donnees(e);
    const Integer c = ComparerEnregistrements(r, AKey, ALevel);
    dernierEgal = c == 0;
    if (c == 0 && e != ANumero) AEgal = true;
    bool apres;
    if (c != 0) {
      apres = c > 0;
    } else {
      const TypeModeIndexation me = ModeDe(r);
      apres = me > AMode || (me == AMode && e >= ANumero);
    }
    if (apres) haut = m;
    else bas = m + 1;
  }
  if (dernierEgal) FRangCache = bas + 1;
  return bas + 1;
}

Integer TIndexComparaison_::Localiser(Cardinal N, const void* R, TypeModeIndexation M) {
  if (M == modeNonIndexe) return 0;
  Integer bas = 0, haut = FListe.Count();
  while (bas < haut) {
    const Integer m = (bas + haut) / 2;
    const Cardinal e = FListe.GetVal(m);
    if (e == N) return m + 1;
    const void* r = Donnees(e);
    if (ComparerComplet(r, ModeDe(r), e, R, M, N) > 0) haut = m;
    else bas = m + 1;
  }
  return 0;
}

void TIndexComparaison_::PlacerEnAttente() {
  const Integer n = FEnAttente.Count();
  if (n == 0) return;
  VerifierSiDemande();
  if (n == 1) {
    const Cardinal num = FEnAttente.GetVal(0);
    FEnAttente.Clear();
    const void* r = Donnees(num);
    const TypeModeIndexation m = ModeDe(r);
    if (m != modeNonIndexe) {
      bool egal;
      FListe.Insert(RangInsertion(0, r, 0, m, num, egal) - 1, num);
    }
  } else {
    struct TEntree {
      Cardinal Numero;
      const void* Donnees;
      TypeModeIndexation Mode;
    };
    std::vector<TEntree> entrees;
    entrees.reserve(std::size_t(n));
    for (Cardinal num : FEnAttente.Items()) {
      const void* r = Donnees(num);
      entrees.push_back({num, r, ModeDe(r)});
    }
    TMergeSort<TEntree>::Sort(entrees, [this](const TEntree& a, const TEntree& b) {
      return ComparerComplet(a.Donnees, a.Mode, a.Numero, b.Donnees, b.Mode, b.Numero);
    });
    FEnAttente.Clear();
    Integer debut = 0;
    for (const TEntree& e : entrees) {
      if (e.Mode == modeNonIndexe) continue;
      bool egal;
      const Integer rang = RangInsertion(debut, e.Donnees, 0, e.Mode, e.Numero, egal);
      FListe.Insert(rang - 1, e.Numero);
      debut = rang;
    }
  }
  VerifierSiDemande();
}

Cardinal TIndexComparaison_::NumeroParRang(Integer ARang) {
  PlacerEnAttente();
  if (ARang <= 0 || ARang > FListe.Count()) return 0;
  return FListe.GetVal(ARang - 1);
}

Integer TIndexComparaison_::RangDuNumero(Cardinal ANumero) {
  PlacerEnAttente();
  const Integer count = FListe.Count();
  const Integer r = FRangCache;
  if (r >= 1 && r <= count && FListe.GetVal(r - 1) == ANumero) return r;
  if (r >= 0 && r + 1 <= count && r + 1 >= 1 && FListe.GetVal(r) == ANumero) return FRangCache = r + 1;
  const void* donnees = Table()->DonneesArticle(ANumero);
  if (donnees == nullptr) return 0;
  const Integer rang = Localiser(ANumero, donnees, ModeDe(donnees));
  if (rang > 0) FRangCache = rang;
  return rang;
}

void TIndexComparaison_::Suivant(Integer& ARang, Cardinal& ANumero) {
  PlacerEnAttente();
  const Integer ancien = ARang;
  ARang = ancien + 1;
  const Integer count = FListe.Count();
  if (ARang >= 1 && ARang <= count) {
    if (ancien >= 1 && ancien <= count && FListe.GetVal(ancien - 1) == ANumero) {
      ANumero = FListe.GetVal(ARang - 1);
      return;
    }
    // The walk's article moved: go on from where it is now.
    const Integer r = RangDuNumero(ANumero);
    if (r > 0 && r + 1 > ARang && r + 1 <= count) {
      ARang = r + 1;
      ANumero = FListe.GetVal(r);
      return;
    }
  }
  ANumero = 0;
}

std::vector<Cardinal> TIndexComparaison_::ListeNumeros() {
  PlacerEnAttente();
  return FListe.Items();
}

Integer TIndexComparaison_::NombreArticles() {
  PlacerEnAttente();
  return FListe.Count();
}

Integer TIndexComparaison_::ChercherRang(const void* AKey, Integer ALevel, bool& AEgal) {
  PlacerEnAttente();
  return RangInsertion(0, AKey, ALevel, modeNonIndexe, 0, AEgal);
}

Cardinal TIndexComparaison_::Chercher(const void* AKey, Integer ALevel) {
  bool egal;
  const Integer rang = ChercherRang(AKey, ALevel, egal);
  if (rang > FListe.Count()) return 0;
  const Cardinal n = FListe.GetVal(rang - 1);
  return ComparerEnregistrements(Donnees(n), AKey, ALevel) == 0 ? n : 0;
}

Integer TIndexComparaison_::CompterEgaux(const void* AKey, Integer ALevel, Integer& APremierRang) {
  bool egal;
  APremierRang = ChercherRang(AKey, ALevel, egal);
  Integer n = 0;
  for (Integer r = APremierRang; r <= FListe.Count(); ++r, ++n)
    if (ComparerEnregistrements(Donnees(FListe.GetVal(r - 1)), AKey, ALevel) != 0) break;
  return n;
}

std::vector<Cardinal> TIndexComparaison_::ChercherNumeros(const void* AKey, Integer ALevel) {
  Integer premier;
  const Integer n = CompterEgaux(AKey, ALevel, premier);
  std::vector<Cardinal> numeros;
  numeros.reserve(std::size_t(n));
  for (Integer i = 0; i < n; ++i) numeros.push_back(FListe.GetVal(premier - 1 + i));
  return numeros;
}

std::vector<const void*> TIndexComparaison_::ChercherArticles(const void* AKey, Integer ALevel) {
  std::vector<const void*> articles;
  for (Cardinal n : ChercherNumeros(AKey, ALevel)) articles.push_back(Donnees(n));
  return articles;
}

std::vector<Cardinal> TIndexComparaison_::TrierNumeros(std::vector<Cardinal> ANumeros, bool ASansDoublons) {
  struct TEntree {
    Cardinal Numero;
    const void* Donnees;
    TypeModeIndexation Mode;
  };
  std::vector<TEntree> entrees;
  for (Cardinal n : ANumeros) {
    const void* r = Table()->DonneesArticle(n);
    if (r == nullptr) continue;
    const TypeModeIndexation m = ModeDe(r);
    if (m != modeNonIndexe) entrees.push_back({n, r, m});
  }
  TMergeSort<TEntree>::Sort(entrees, [this](const TEntree& a, const TEntree& b) {
    return ComparerComplet(a.Donnees, a.Mode, a.Numero, b.Donnees, b.Mode, b.Numero);
  });
  std::vector<Cardinal> resultat;
  resultat.reserve(entrees.size());
  for (const TEntree& e : entrees)
    if (!ASansDoublons || resultat.empty() || resultat.back() != e.Numero) resultat.push_back(e.Numero);
  return resultat;
}

void TIndexComparaison_::VerifierTri() {
  const Integer count = FListe.Count();
  for (Integer i = 0; i + 1 < count; ++i) {
    const Cardinal a = FListe.GetVal(i), b = FListe.GetVal(i + 1);
    const void* ra = Donnees(a);
    const void* rb = Donnees(b);
    const Integer c = ComparerEnregistrements(ra, rb);
    if (c > 0) throw Exception(IndexXi_RS_ErreurTri);
    if (c < 0) continue;
    const TypeModeIndexation ma = ModeDe(ra), mb = ModeDe(rb);
    if (ma > mb) throw Exception(IndexXi_RS_ErreurTriMode);
    if (ma == modeUnique && mb == modeUnique) throw Exception(IndexXi_RS_ErreurTriDoublon);
    if (ma == modeNonUnique && mb == modeNonUnique && a >= b) throw Exception(IndexXi_RS_ErreurTriNumeros);
  }
}

void TIndexComparaison_::VerifierSiDemande() {
  if (OptionsLibrairies().Xi.VerifIndexes) VerifierTri();
}

// ---------------------------------------------------------------------------------------------
// Comparison indexes: following the table

bool TIndexComparaison_::AvantCreation(Cardinal N, const void* AData) {
  FMode = ModeDe(AData);
  if (FMode != modeUnique) return true;
  PlacerEnAttente();
  bool egal;
  FRangNouveau = RangInsertion(0, AData, 0, modeUnique, N, egal);
  return !egal;
}

void TIndexComparaison_::ApresCreation(Cardinal N) {
  if (FMode == modeUnique) {
    FListe.Insert(FRangNouveau - 1, N);
    VerifierSiDemande();
  } else if (FMode == modeNonUnique) {
    FEnAttente.Add(N);
  }
}

void TIndexComparaison_::LocaliserAncien(Cardinal N, const void* R, TypeModeIndexation M) {
  FModeAncien = M;
  FPosAncien = 0;
  if (M == modeNonIndexe) {
    FCodeAncien = 2;
    return;
  }
  if (M == modeNonUnique) {
    const Integer pos = FEnAttente.Find(N);
    if (pos >= 0) {
      FCodeAncien = 1;
      FPosAncien = pos;
      return;
    }
  }
  FCodeAncien = 3;
  FPosAncien = Localiser(N, R, M);
  if (FPosAncien == 0) FCodeAncien = 2;  // not held (the index was made after it, or it is lost)
}

bool TIndexComparaison_::AvantModification(Cardinal N, const void* AAncien, const void* ANouveau) {
  FCodeAncien = 0;
  FMode = ModeDe(ANouveau);
  const TypeModeIndexation ancien = ModeDe(AAncien);
  if (FMode == ancien && (FMode == modeNonIndexe || ComparerEnregistrements(AAncien, ANouveau) == 0)) return true;
  if (FMode == modeUnique) PlacerEnAttente();  // before locating: placing moves entries
  LocaliserAncien(N, AAncien, ancien);
  if (FMode == modeUnique) {
    bool egal;
    FRangNouveau = RangInsertion(0, ANouveau, 0, modeUnique, N, egal);
    if (egal) return false;
  }
  return true;
}

void TIndexComparaison_::ApresModification(Cardinal N) {
  switch (FCodeAncien) {
    case 0: return;
    case 1:
      if (FMode == modeNonUnique) return;
      FEnAttente.Remove(N);
      break;
    case 3:
      if (FMode == modeUnique) {
        const Integer nouveau = FPosAncien < FRangNouveau ? FRangNouveau - 1 : FRangNouveau;
        FListe.MovePos(FPosAncien - 1, nouveau - 1);
        VerifierSiDemande();
        return;
      }
      FListe.Delete(FPosAncien - 1);
      break;
    default: break;
  }
  if (FMode == modeUnique) {
    FListe.Insert(FRangNouveau - 1, N);
    VerifierSiDemande();
  } else if (FMode == modeNonUnique) {
    FEnAttente.Add(N);
  }
}

bool TIndexComparaison_::AvantSuppression(Cardinal N, const void* AData) {
  if (FListe.ModeBatch()) return true;
  FCodeAncien = 0;
  LocaliserAncien(N, AData, ModeDe(AData));
  return true;
}

void TIndexComparaison_::ApresSuppression(Cardinal N) {
  if (FListe.ModeBatch()) return;
  if (FCodeAncien == 1) FEnAttente.Delete(FPosAncien);
  else if (FCodeAncien == 3) FListe.Delete(FPosAncien - 1);
  FCodeAncien = 0;
}

void TIndexComparaison_::AvantVidage() {
  FEnAttente.Clear();
  FListe.Clear();
  FRangCache = 0;
}

std::unique_ptr<TObject> TIndexComparaison_::SauverEtat() {
  FListe.InitTrans();
  FEnAttente.InitTrans();
  return nullptr;
}

void TIndexComparaison_::RestaurerEtat(TObject*) {
  FEnAttente.Rollback();
  FListe.Rollback();
}

void TIndexComparaison_::ValiderEtat(TObject*) {
  FListe.Commit();
  FEnAttente.Commit();
}

void TIndexComparaison_::DebuterSuppressionBatch(const std::vector<Cardinal>& ANumeros) {
  std::vector<Integer> enAttente, liste;
  std::vector<std::pair<Integer, Cardinal>> trousEnAttente, trousListe;
  for (Cardinal n : ANumeros) {
    LocaliserAncien(n, Donnees(n), ModeDe(Donnees(n)));
    if (FCodeAncien == 1) {
      enAttente.push_back(FPosAncien);
      trousEnAttente.emplace_back(FPosAncien, n);
    } else if (FCodeAncien == 3) {
      liste.push_back(FPosAncien - 1);
      trousListe.emplace_back(FPosAncien - 1, n);
    }
  }
  FCodeAncien = 0;
  FEnAttente.DeclarerModeBatch(enAttente);
  try {
    FListe.DeclarerModeBatch(liste);
  } catch (...) {
    FEnAttente.SortirModeBatch();
    for (const auto& [position, numero] : trousEnAttente) FEnAttente.Add(numero);
    throw;
  }
  FTrousEnAttente = std::move(trousEnAttente);
  FTrousListe = std::move(trousListe);
}

void TIndexComparaison_::TerminerSuppressionBatch() {
  // A batch stopped halfway: the articles still there keep their places.
  const TCustomXi* table = Table();
  for (const auto& [position, numero] : FTrousEnAttente)
    if (table->Existe(numero)) FEnAttente.RemplirTrou(position, numero);
  for (const auto& [position, numero] : FTrousListe)
    if (table->Existe(numero)) FListe.RemplirTrou(position, numero);
  FTrousEnAttente.clear();
  FTrousListe.clear();
  FEnAttente.SortirModeBatch();
  FListe.SortirModeBatch();
  FRangCache = 0;
}

// ---------------------------------------------------------------------------------------------
// Declaring and finding indexes

TIndexComparaison_* CreerIndex(TCustomXi* ATable, const std::vector<String>& AChamps, bool AUnique,
                               std::u16string_view AChampFiltre) {
  TComparateurChamps comparateur = TComparateurChamps::CreerDepuisChamps(AChamps, ATable->GetInfosChamps());
  return TIndexComparaison_::CreerParChamps(ATable, ATable->CreerFiltreIndex(AChampFiltre, AUnique), std::move(comparateur));
}

TIndexComparaison_* ChercherIndexSurChamps(TCustomXi* ATable, const std::vector<TInfoChamp*>& AChamps) {
  TIndexComparaison_* nonUnique = nullptr;
  const std::size_t n = AChamps.size();
  for (TIndexComparaison_* index : ATable->ListeIndexComparaison()) {
    if (!index->EstSansFiltre() || index->GetChamps().size() < n) continue;
    const auto debut = index->GetChamps().begin();
    const bool tous = std::all_of(AChamps.begin(), AChamps.end(), [&](TInfoChamp* c) {
      return std::find(debut, debut + std::ptrdiff_t(n), c) != debut + std::ptrdiff_t(n);
    });
    if (!tous) continue;
    if (index->EstUnique()) return index;
    if (nonUnique == nullptr) nonUnique = index;
  }
  return nonUnique;
}

TIndexComparaison_* CreerIndexInterne(TCustomXi* ATable, TComparateurChamps AComparateur) {
  auto comparateur = std::make_unique<TComparateurChamps>(std::move(AComparateur));
  std::vector<TInfoChamp*> champs = comparateur->GetChamps();
  return ::Creer<TIndexComparaisonInterne_>(ATable, TIndexComparaison_::DeclarationIndex(false), &ComparerParComparateur,
                                            nullptr, std::move(champs), std::move(comparateur));
}

// ---------------------------------------------------------------------------------------------
// Walks

bool ParcoursIndexDepuisCle(TParcoursIndex& AParcours, TIndexComparaison_* AIndex, const void* AKey, Integer ALevel) {
  bool egal = false;
  AParcours = TParcoursIndex{};
  AParcours.Index = AIndex;
  AParcours.Table = AIndex->GetTable();
  AParcours.Rang = AIndex->ChercherRang(AKey, ALevel, egal);
  AParcours.Numero = AIndex->NumeroParRang(AParcours.Rang);
  return egal;
}

void ParcoursIndexDepuisDebut(TParcoursIndex& AParcours, TIndexXi* AIndex) {
  AParcours = TParcoursIndex{};
  AParcours.Index = AIndex;
  AParcours.Table = AIndex->Table();
  AParcours.Rang = 1;
  AParcours.Numero = AIndex->NumeroParRang(1);
}

bool ParcoursIndexSuivant(TParcoursIndex& AParcours) {
  switch (AParcours.Etat) {
    case 0:
      AParcours.Etat = AParcours.Numero != 0 ? 1 : 2;
      break;
    case 1:
      AParcours.Index->Suivant(AParcours.Rang, AParcours.Numero);
      if (AParcours.Numero == 0) AParcours.Etat = 2;
      break;
    default: break;
  }
  return AParcours.Etat == 1;
}

bool ParcoursIndexSuivantAvecDonnees(TParcoursIndex& AParcours, void* ABuffer) {
  if (!ParcoursIndexSuivant(AParcours)) return false;
  AParcours.Table->Lire(AParcours.Numero, ABuffer);
  return true;
}
