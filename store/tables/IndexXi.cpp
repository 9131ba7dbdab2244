#include "store/tables/IndexXi.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "foundation/support/MergeSort.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/Parallele.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(IndexXi_RS_ErreurTri, u"Erreur de tri !");
RESOURCESTRING(IndexXi_RS_ErreurTriMode, u"Erreur de tri (mode indexation) !");
RESOURCESTRING(IndexXi_RS_ErreurTriDoublon, u"Erreur de tri (doublon) !");
RESOURCESTRING(IndexXi_RS_ErreurTriPrefixe, u"Erreur de tri (préfixe de clé) !");
RESOURCESTRING(IndexXi_RS_ErreurTriCle, u"Erreur de tri (clé complète) !");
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
                                       std::vector<TInfoChamp*> AChamps, std::unique_ptr<TComparateurChamps> AComparateur,
                                       TFabriqueCleComplete_ ACleComplete)
    : TIndexXi(ATable),
      FChamps(std::move(AChamps)),
      FComparateur(std::move(AComparateur)),
      FComparaison(AComparaison),
      FComparaisonData(FComparateur != nullptr ? FComparateur.get() : AComparaisonData),
      FCleComplete(ACleComplete),
      FGenerationCles(GenerationLocale()),
      FFiltre(AFiltre.Filtre != nullptr ? AFiltre.Filtre : &TAuxDeclIndex::DeclIndexNonUnique),
      FFiltreData(AFiltre.FiltreData),
      FObjetFiltre(std::move(AFiltre.ObjetFiltre)) {
  if (FComparateur != nullptr && FComparaison == &ComparerParComparateur) {
    std::size_t octets = 0;
    bool entiere = false;
    FPrefixeur = FComparateur->PrefixeurPremiereCle(FOffsetPrefixe, octets, entiere);
    FPrefixeEntier = entiere && FComparateur->Comparateurs().size() == 1;
    FGenerationLocale = GenerationLocale();
    if (FPrefixeur != nullptr) FListe.ChoisirOctetsCle(octets);
  }
  if (FPrefixeur == nullptr) FListe.ChoisirOctetsCle(0);
  // The hook part unregisters itself when the construction fails.
  Remplir();
}

namespace {

// The least articles of a share when entries are made on worker threads.
constexpr std::size_t KParPartPlacement = 4096;

// AFaire(n) for every article n of ANumeros, in an array of plain data left as it comes until
// filled: by shares on worker threads when AEnParallele (the threads that fill it touch its pages
// first), else on this thread.
template <class E, class F>
std::unique_ptr<E[]> FaireEntrees(const std::vector<Cardinal>& ANumeros, bool AEnParallele, F AFaire) {
  auto entrees = std::make_unique_for_overwrite<E[]>(ANumeros.size());
  ExecuterEnParallele(ANumeros.size(), [&](std::size_t ADebut, std::size_t AFin) {
    for (std::size_t i = ADebut; i < AFin; ++i) entrees[i] = AFaire(ANumeros[i]);
  }, AEnParallele ? KParPartPlacement : ANumeros.size() + 1);
  return entrees;
}

}  // namespace

bool TIndexComparaison_::PlaceableEnParallele() const {
  const bool comparaisonSure = FComparaison == &ComparerParComparateur || FCleComplete != nullptr;
  const bool filtreSur = EstSansFiltre() || FFiltre == &TFiltreChampBool::Filtrer;
  return comparaisonSure && filtreSur;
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
      const TEntree entree = Entree(n, r);
      std::string tampon;
      const Integer rang = RangInsertion(0, Cherchee(entree, r, 0, tampon), m, n, egal);
      if (egal)
        doublon = true;
      else
        FListe.Insert(rang - 1, entree);
    }
  }
  if (doublon) throw EExceptionErreurCreationIndex(IndexXi_RS_DoublonALaCreation_S, {Description()});
}

void TIndexComparaison_::Resynchroniser() {
  OublierCles();
  FDifferes.clear();
  FRefusesChargement.clear();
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
                                                         const void* AComparaisonData, std::vector<TInfoChamp*> AChamps,
                                                         TFabriqueCleComplete_ ACleComplete,
                                                         TFabriqueClesCompletesParLots_ AClesParLots) {
  auto* index = ::Creer<TIndexComparaison_>(ATable, std::move(AFiltre), AComparaison, AComparaisonData,
                                            std::move(AChamps), nullptr, ACleComplete);
  if (ACleComplete != nullptr) index->FClesParLots = AClesParLots;
  return index;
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

namespace {

// The order of two entries of equal keys: by mode, then by article number.
Integer ComparerModeNumero(TypeModeIndexation AModeA, Cardinal ANumA, TypeModeIndexation AModeB, Cardinal ANumB) {
  if (AModeA != AModeB) return AModeA < AModeB ? -1 : 1;
  return ANumA < ANumB ? -1 : (ANumA > ANumB ? 1 : 0);
}

}  // namespace

Integer TIndexComparaison_::ComparerComplet(const void* A, TypeModeIndexation AModeA, Cardinal ANumA, const void* B,
                                            TypeModeIndexation AModeB, Cardinal ANumB) const {
  if (const Integer r = ComparerEnregistrements(A, B)) return r;
  return ComparerModeNumero(AModeA, ANumA, AModeB, ANumB);
}

namespace {

// memcmp of two key prefixes, as two big-endian words.
int ComparerPrefixes(const Byte* A, const Byte* B) {
  static_assert(KTaillePrefixeCle == 12);
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t a, b;
    std::memcpy(&a, A, 8);
    std::memcpy(&b, B, 8);
    if (a != b) return __builtin_bswap64(a) < __builtin_bswap64(b) ? -1 : 1;
    std::uint32_t c, d;
    std::memcpy(&c, A + 8, 4);
    std::memcpy(&d, B + 8, 4);
    if (c != d) return __builtin_bswap32(c) < __builtin_bswap32(d) ? -1 : 1;
    return 0;
  } else {
    const int c = std::memcmp(A, B, KTaillePrefixeCle);
    return (c > 0) - (c < 0);
  }
}

}  // namespace

void TIndexComparaison_::VerifierLocalePrefixes() {
  if (FPrefixeur != nullptr && FGenerationLocale != GenerationLocale()) FPrefixeur = nullptr;
}

TIndexComparaison_::TEntree TIndexComparaison_::EntreePrefixee(Cardinal N, const void* R) const {
  TEntree e{};
  e.Numero = N;
  if (FPrefixeur != nullptr) {
    FPrefixeur(static_cast<const Byte*>(R) + FOffsetPrefixe, e.Cle);
    // The bytes past those the list keeps are zeros in its entries.
    const std::size_t gardes = FListe.OctetsCle();
    std::memset(e.Cle + gardes, 0, KTaillePrefixeCle - gardes);
  }
  return e;
}

std::string_view TIndexComparaison_::TClesCompletes::Lire(Cardinal N) const {
  const void* gardee = Gardee(N);
  return gardee != nullptr ? Cle(gardee) : std::string_view();
}

const void* TIndexComparaison_::TClesCompletes::Gardee(Cardinal N) const {
  if (N >= FPositions.size() || FPositions[N] == 0) return nullptr;
  const char* p = FZone.data() + (FPositions[N] - 1);
  return Cle(p).empty() ? nullptr : p;
}

std::string_view TIndexComparaison_::TClesCompletes::Cle(const void* AGardee) {
  const char* p = static_cast<const char*>(AGardee);
  const auto taille = std::size_t(Byte(p[0])) | std::size_t(Byte(p[1])) << 8;
  return std::string_view(p + 2, taille);
}

void TIndexComparaison_::TClesCompletes::Ecrire(Cardinal N, std::string_view ACle) {
  Oublier(N);
  // A key too long for its size, or a zone past its addressing, is made at each use instead.
  if (ACle.size() > KTailleMax) return;
  if (FPerdus > FZone.size() / 2 && FPerdus > 4096) {
    std::string zone;
    zone.reserve(FZone.size() - FPerdus);
    for (std::uint32_t& position : FPositions) {
      if (position == 0) continue;
      const std::size_t p = position - 1;
      const auto taille = std::size_t(Byte(FZone[p])) | std::size_t(Byte(FZone[p + 1])) << 8;
      position = std::uint32_t(zone.size() + 1);
      zone.append(FZone, p, taille + 2);
    }
    FZone = std::move(zone);
    FPerdus = 0;
  }
  if (FZone.size() + ACle.size() + 2 >= 0xFFFFFFFFu) return;
  if (N >= FPositions.size()) FPositions.resize(std::max<std::size_t>(std::size_t(N) + 1, FPositions.size() * 3 / 2), 0);
  FPositions[N] = std::uint32_t(FZone.size() + 1);
  FZone.push_back(char(ACle.size() & 0xFF));
  FZone.push_back(char(ACle.size() >> 8));
  FZone.append(ACle);
}

void TIndexComparaison_::TClesCompletes::Reserver(std::size_t AOctets, Cardinal ANumeroMax) {
  // Grown by half at least: a load placed a few articles at a time stays linear.
  if (const std::size_t taille = FZone.size() + AOctets; taille > FZone.capacity())
    FZone.reserve(std::max(taille, FZone.capacity() * 3 / 2));
  if (ANumeroMax >= FPositions.size())
    FPositions.resize(std::max<std::size_t>(std::size_t(ANumeroMax) + 1, FPositions.size() * 3 / 2), 0);
}

void TIndexComparaison_::TClesCompletes::Oublier(Cardinal N) {
  if (N >= FPositions.size() || FPositions[N] == 0) return;
  FPerdus += Lire(N).size() + 2;
  FPositions[N] = 0;
}

void TIndexComparaison_::TClesCompletes::Vider() {
  std::vector<std::uint32_t>().swap(FPositions);
  std::string().swap(FZone);
  FPerdus = 0;
}

std::string_view TIndexComparaison_::CleComplete(Cardinal N, const void* R, std::string& ATampon) const {
  // The keys collate in the locale they were made in.
  if (const unsigned generation = GenerationLocale(); generation != FGenerationCles) {
    FClesCompletes.Vider();
    FGenerationCles = generation;
  }
  const std::string_view gardee = FClesCompletes.Lire(N);
  if (!gardee.empty()) return gardee;
  ATampon.clear();
  FCleComplete(R, ATampon);
  FClesCompletes.Ecrire(N, ATampon);
  return ATampon;
}

TIndexComparaison_::TCleCherchee TIndexComparaison_::Cherchee(const TEntree& AEntree, const void* AKey, Integer ALevel,
                                                               std::string& ATampon) const {
  TCleCherchee cle{AEntree, AKey, ALevel, {}};
  if (FCleComplete != nullptr && (ALevel <= 0 || std::size_t(ALevel) >= FChamps.size())) {
    ATampon.clear();
    if (AEntree.Numero != 0 && Table()->DonneesArticle(AEntree.Numero) == AKey) {
      std::string faite;
      ATampon.assign(CleComplete(AEntree.Numero, AKey, faite));
    } else {
      FCleComplete(AKey, ATampon);
    }
    cle.Complete = ATampon;
  }
  return cle;
}

Integer TIndexComparaison_::ComparerEntree(const TEntree& E, const TCleCherchee& ACle, const void*& ADonnees) const {
  if (FPrefixeur != nullptr) {
    const int c = ComparerPrefixes(E.Cle, ACle.Entree.Cle);
    if (c != 0) return c < 0 ? -1 : 1;
    if (FPrefixeEntier) return 0;
  }
  ADonnees = Donnees(E.Numero);
  if (!ACle.Complete.empty()) {
    std::string tampon;
    const int c = CleComplete(E.Numero, ADonnees, tampon).compare(ACle.Complete);
    return (c > 0) - (c < 0);
  }
  return ComparerEnregistrements(ADonnees, ACle.Donnees, ACle.Niveau);
}

Integer TIndexComparaison_::RangInsertion(Integer APosDebut, const TCleCherchee& ACle, TypeModeIndexation AMode,
                                          Cardinal ANumero, bool& AEgal) {
  AEgal = false;
  const Integer count = FListe.Count();
  const void* r = nullptr;
  // Keys mostly come in order when a base is read or filled: a key above the last one goes at the
  // end without a bisection (no entry then has an equal key).
  if (count > APosDebut && ComparerEntree(FListe.GetVal(count - 1), ACle, r) < 0) return count + 1;
  const auto avant = [&](const TEntree& e) {
    const void* donnees = nullptr;
    const Integer c = ComparerEntree(e, ACle, donnees);
    if (c != 0) return c < 0;
    const TypeModeIndexation me = ModeEntree(e.Numero, donnees);
    return !(me > AMode || (me == AMode && e.Numero >= ANumero));
  };
  // Searches often follow the order of the keys (the references of a base being read): the point
  // where the last one ended, or the next, is tried before a bisection. The entries before a point
  // all go before the key and the others do not, so a point that has the entry before it going
  // before the key and its own entry not is the one the bisection would find.
  Integer pos = -1;
  for (const Integer essai : {FPosRecherche, FPosRecherche + 1})
    if (essai >= APosDebut && essai <= count && (essai == APosDebut || avant(FListe.GetVal(essai - 1))) &&
        (essai == count || !avant(FListe.GetVal(essai)))) {
      pos = essai;
      break;
    }
  if (pos < 0) pos = FListe.PartitionPoint(APosDebut, avant);
  FPosRecherche = pos;
  // Equal keys are side by side around the insertion point, and the article itself is one entry
  // at most: two entries on each side tell whether another article has an equal key.
  const auto autreEgal = [&](Integer APos, Integer APas) {
    for (Integer p = APos, n = 0; n < 2 && p >= APosDebut && p < count; p += APas, ++n) {
      const TEntree e = FListe.GetVal(p);
      if (ComparerEntree(e, ACle, r) != 0) return false;
      if (p == pos) FRangCache = pos + 1;
      if (e.Numero != ANumero) return true;
    }
    return false;
  };
  AEgal = autreEgal(pos - 1, -1) || autreEgal(pos, 1);
  return pos + 1;
}

Integer TIndexComparaison_::Localiser(Cardinal N, const void* R, TypeModeIndexation M) {
  if (M == modeNonIndexe) return 0;
  const TEntree entree = Entree(N, R);
  std::string tampon;
  const TCleCherchee cle = Cherchee(entree, R, 0, tampon);
  const Integer pos = FListe.PartitionPoint(0, [&](const TEntree& e) {
    if (e.Numero == N) return false;
    const void* donnees = nullptr;
    const Integer c = ComparerEntree(e, cle, donnees);
    if (c != 0) return c < 0;
    const TypeModeIndexation me = ModeEntree(e.Numero, donnees);
    return me < M || (me == M && e.Numero < N);
  });
  return pos < FListe.Count() && FListe.GetVal(pos).Numero == N ? pos + 1 : 0;
}

void TIndexComparaison_::FaireClesCompletes(const std::vector<Cardinal>& ANumeros) {
  if (const unsigned generation = GenerationLocale(); generation != FGenerationCles) {
    FClesCompletes.Vider();
    FGenerationCles = generation;
  }
  std::vector<Cardinal> numeros;
  for (const Cardinal n : ANumeros)
    if (FClesCompletes.Lire(n).empty()) numeros.push_back(n);
  if (numeros.empty()) return;
  // Each share makes its keys end to end in a zone of its own, let go once copied.
  struct TPart {
    std::size_t Debut;
    std::string Zone;
    std::vector<std::uint32_t> Fins;
  };
  std::vector<TPart> parts;
  std::mutex verrou;
  ExecuterEnParallele(numeros.size(), [&](std::size_t ADebut, std::size_t AFin) {
    TPart part{ADebut, {}, {}};
    part.Fins.reserve(AFin - ADebut);
    // By lots where the index makes its keys so.
    constexpr std::size_t TailleLot = 64;
    const std::size_t lot = FClesParLots != nullptr ? TailleLot : 1;
    std::string cles[TailleLot];
    const void* articles[TailleLot];
    for (std::size_t i = ADebut; i < AFin; i += lot) {
      const std::size_t nombre = std::min(lot, AFin - i);
      if (FClesParLots != nullptr) {
        for (std::size_t k = 0; k < nombre; ++k) articles[k] = Donnees(numeros[i + k]);
        FClesParLots(std::span(articles, nombre), cles);
      } else {
        cles[0].clear();
        FCleComplete(Donnees(numeros[i]), cles[0]);
      }
      for (std::size_t k = 0; k < nombre; ++k) {
        // A key too long to be kept is made at each use (Ecrire keeps none).
        if (cles[k].size() <= TClesCompletes::KTailleMax) part.Zone.append(cles[k]);
        part.Fins.push_back(std::uint32_t(part.Zone.size()));
      }
      // The zone sized for the share from its first keys, an eighth more: its pages are not
      // written again at each doubling.
      if (i == ADebut && AFin - ADebut > TailleLot && !part.Fins.empty())
        part.Zone.reserve(part.Zone.size() * (AFin - ADebut) / part.Fins.size() * 9 / 8);
    }
    const std::lock_guard<std::mutex> garde(verrou);
    parts.push_back(std::move(part));
  }, 4096);
  std::size_t octets = 0;
  for (const TPart& part : parts) octets += part.Zone.size() + 2 * part.Fins.size();
  FClesCompletes.Reserver(octets, *std::max_element(numeros.begin(), numeros.end()));
  for (TPart& part : parts) {
    for (std::size_t i = 0, debut = 0; i < part.Fins.size(); debut = part.Fins[i++])
      FClesCompletes.Ecrire(numeros[part.Debut + i], std::string_view(part.Zone).substr(debut, part.Fins[i] - debut));
    part = TPart{};
  }
}

void TIndexComparaison_::PlacerDifferes() {
  if (FDifferes.empty()) return;
  std::vector<Cardinal> numeros = std::move(FDifferes);
  FDifferes.clear();
  if (FCleComplete != nullptr) FaireClesCompletes(numeros);
  // 24 bytes an article (the indexes of a large table are placed side by side at the end of a
  // load). Ref is the record, or the whole key where the index keeps one (null when not kept).
  struct TDiffere {
    TEntree Entree;
    const void* Ref;
  };
  // The entries are made by shares on worker threads when the index allows it (the prefix of a
  // text is a collation key).
  VerifierLocalePrefixes();
  std::unique_ptr<TDiffere[]> tableau = FaireEntrees<TDiffere>(numeros, PlaceableEnParallele(), [&](Cardinal n) {
    const void* r = Donnees(n);
    return TDiffere{EntreePrefixee(n, r), FCleComplete != nullptr ? FClesCompletes.Gardee(n) : r};
  });
  const std::span<TDiffere> entrees(tableau.get(), numeros.size());
  // The numbers are in the entries now (the indexes of a table are placed side by side).
  std::vector<Cardinal>().swap(numeros);
  const auto comparerCles = [this](const TDiffere& A, const TDiffere& B) {
    int c = FPrefixeur != nullptr ? ComparerPrefixes(A.Entree.Cle, B.Entree.Cle) : 0;
    if (c != 0) return c;
    if (FCleComplete == nullptr) return int(ComparerEnregistrements(A.Ref, B.Ref));
    if (A.Ref != nullptr && B.Ref != nullptr) return TClesCompletes::Cle(A.Ref).compare(TClesCompletes::Cle(B.Ref));
    return int(ComparerEnregistrements(Donnees(A.Entree.Numero), Donnees(B.Entree.Numero)));
  };
  const auto avant = [&](const TDiffere& A, const TDiffere& B) {
    const int c = comparerCles(A, B);
    return c != 0 ? c < 0 : A.Entree.Numero < B.Entree.Numero;
  };
  // On several threads when the comparisons are safe there (the index is placed on one already).
  if (PlaceableEnParallele())
    TrierEnParallele(entrees.begin(), entrees.end(), avant);
  else
    std::sort(entrees.begin(), entrees.end(), avant);
  // Of equal keys, the first created stays. Into an empty list (the end of a load without a query
  // meanwhile) the sorted entries are the list: those kept moved to the front of the array, which
  // fills the list's blocks directly.
  if (FListe.Count() == 0) {
    std::size_t gardes = 0;
    for (const TDiffere& e : entrees) {
      if (gardes > 0 && comparerCles(entrees[gardes - 1], e) == 0) {
        FRefusesChargement.push_back(e.Entree.Numero);
        continue;
      }
      entrees[gardes++] = e;
    }
    FListe.RemplacerPar(Integer(gardes), [&](Integer i) { return entrees[std::size_t(i)].Entree; });
    VerifierSiDemande();
    return;
  }
  // Else, in key order, each goes after the previous one.
  Integer debut = 0;
  std::string tampon;
  for (const TDiffere& e : entrees) {
    bool egal;
    const Integer rang =
        RangInsertion(debut, Cherchee(e.Entree, Donnees(e.Entree.Numero), 0, tampon), modeUnique, e.Entree.Numero, egal);
    if (egal) {
      FRefusesChargement.push_back(e.Entree.Numero);
      continue;
    }
    FListe.Insert(rang - 1, e.Entree);
    // From the entry just placed on: a later key equal to it is seen there.
    debut = rang - 1;
  }
  VerifierSiDemande();
}

void TIndexComparaison_::DebuterChargement() { FChargement = true; }

void TIndexComparaison_::TerminerChargement(std::vector<Cardinal>& ARefuses) {
  FChargement = false;
  // The articles with duplicates allowed are placed too: the index is whole when the load ends.
  PlacerEnAttente();
  ARefuses.insert(ARefuses.end(), FRefusesChargement.begin(), FRefusesChargement.end());
  FRefusesChargement.clear();
  // The whole keys were made for the load's sort; a search afterwards compares about twenty
  // articles and keeps only their keys, so the loaded table does not hold one for each article
  // (a million logins: about 27 MB).
  OublierCles();
}

void TIndexComparaison_::PlacerEnAttente() {
  PlacerDifferes();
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
      const TEntree entree = Entree(num, r);
      std::string tampon;
      FListe.Insert(RangInsertion(0, Cherchee(entree, r, 0, tampon), m, num, egal) - 1, entree);
    }
  } else {
    // 20 bytes an article: the record is looked up when prefixes tie.
    struct TEnAttente {
      TEntree Entree;
      TypeModeIndexation Mode;
    };
    static_assert(sizeof(TEnAttente) <= sizeof(TEntree) + 4);
    // The entries made by shares on worker threads when the index allows it.
    std::vector<Cardinal> numeros = FEnAttente.Items();
    VerifierLocalePrefixes();
    std::unique_ptr<TEnAttente[]> tableau = FaireEntrees<TEnAttente>(numeros, PlaceableEnParallele(), [&](Cardinal n) {
      const void* r = Donnees(n);
      const TypeModeIndexation m = ModeDe(r);
      return TEnAttente{m != modeNonIndexe ? EntreePrefixee(n, r) : TEntree{n, {}}, m};
    });
    const std::span<TEnAttente> entrees(
        tableau.get(), std::size_t(std::remove_if(tableau.get(), tableau.get() + numeros.size(),
                                                  [](const TEnAttente& e) { return e.Mode == modeNonIndexe; }) -
                                   tableau.get()));
    std::vector<Cardinal>().swap(numeros);
    TMergeSort<TEnAttente>::SortRange(entrees.data(), 0, Integer(entrees.size()), [this](const TEnAttente& a, const TEnAttente& b) {
      if (FPrefixeur != nullptr) {
        if (const int c = ComparerPrefixes(a.Entree.Cle, b.Entree.Cle)) return c;
        // A prefix that is the whole key: equal keys, the records need not be read.
        if (FPrefixeEntier) return int(ComparerModeNumero(a.Mode, a.Entree.Numero, b.Mode, b.Entree.Numero));
      }
      return ComparerComplet(Donnees(a.Entree.Numero), a.Mode, a.Entree.Numero, Donnees(b.Entree.Numero), b.Mode,
                             b.Entree.Numero);
    });
    FEnAttente.Clear();
    if (FListe.Count() == 0) {
      // Into an empty list (the first query after a load): the sorted entries are the list.
      FListe.RemplacerPar(Integer(entrees.size()), [&](Integer i) { return entrees[std::size_t(i)].Entree; });
      VerifierSiDemande();
      return;
    }
    Integer debut = 0;
    std::string tampon;
    for (const TEnAttente& e : entrees) {
      bool egal;
      const Integer rang =
          RangInsertion(debut, Cherchee(e.Entree, Donnees(e.Entree.Numero), 0, tampon), e.Mode, e.Entree.Numero, egal);
      FListe.Insert(rang - 1, e.Entree);
      debut = rang;
    }
  }
  VerifierSiDemande();
}

Cardinal TIndexComparaison_::NumeroParRang(Integer ARang) {
  PlacerEnAttente();
  if (ARang <= 0 || ARang > FListe.Count()) return 0;
  return FListe.GetVal(ARang - 1).Numero;
}

Integer TIndexComparaison_::RangDuNumero(Cardinal ANumero) {
  PlacerEnAttente();
  const Integer count = FListe.Count();
  const Integer r = FRangCache;
  if (r >= 1 && r <= count && FListe.GetVal(r - 1).Numero == ANumero) return r;
  if (r >= 0 && r + 1 <= count && r + 1 >= 1 && FListe.GetVal(r).Numero == ANumero) return FRangCache = r + 1;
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
    if (ancien >= 1 && ancien <= count && FListe.GetVal(ancien - 1).Numero == ANumero) {
      ANumero = FListe.GetVal(ARang - 1).Numero;
      return;
    }
    // The walk's article moved: go on from where it is now.
    const Integer r = RangDuNumero(ANumero);
    if (r > 0 && r + 1 > ARang && r + 1 <= count) {
      ARang = r + 1;
      ANumero = FListe.GetVal(r).Numero;
      return;
    }
  }
  ANumero = 0;
}

std::vector<Cardinal> TIndexComparaison_::ListeNumeros() {
  PlacerEnAttente();
  std::vector<Cardinal> numeros;
  numeros.reserve(std::size_t(FListe.Count()));
  FListe.PourChaque([&numeros](const TEntree& AEntree) { numeros.push_back(AEntree.Numero); });
  return numeros;
}

Integer TIndexComparaison_::NombreArticles() {
  PlacerEnAttente();
  return FListe.Count();
}

Integer TIndexComparaison_::ChercherRang(const void* AKey, Integer ALevel, bool& AEgal) {
  PlacerEnAttente();
  const TEntree entree = Entree(0, AKey);
  std::string tampon;
  return RangInsertion(0, Cherchee(entree, AKey, ALevel, tampon), modeNonIndexe, 0, AEgal);
}

Cardinal TIndexComparaison_::Chercher(const void* AKey, Integer ALevel) {
  // Below every mode, a searched key goes before its equals: there is one at the rank found when
  // an equal key exists.
  bool egal;
  const Integer rang = ChercherRang(AKey, ALevel, egal);
  return egal ? FListe.GetVal(rang - 1).Numero : 0;
}

Integer TIndexComparaison_::CompterEgaux(const void* AKey, Integer ALevel, Integer& APremierRang) {
  PlacerEnAttente();
  const TEntree entree = Entree(0, AKey);
  std::string tampon;
  const TCleCherchee cle = Cherchee(entree, AKey, ALevel, tampon);
  bool egal;
  APremierRang = RangInsertion(0, cle, modeNonIndexe, 0, egal);
  Integer n = 0;
  const void* donnees = nullptr;
  for (Integer r = APremierRang; r <= FListe.Count(); ++r, ++n)
    if (ComparerEntree(FListe.GetVal(r - 1), cle, donnees) != 0) break;
  return n;
}

std::vector<Cardinal> TIndexComparaison_::ChercherNumeros(const void* AKey, Integer ALevel) {
  Integer premier;
  const Integer n = CompterEgaux(AKey, ALevel, premier);
  std::vector<Cardinal> numeros;
  numeros.reserve(std::size_t(n));
  for (Integer i = 0; i < n; ++i) numeros.push_back(FListe.GetVal(premier - 1 + i).Numero);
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
    const TEntree ea = FListe.GetVal(i), eb = FListe.GetVal(i + 1);
    const Cardinal a = ea.Numero, b = eb.Numero;
    const void* ra = Donnees(a);
    const void* rb = Donnees(b);
    const TEntree attendueA = Entree(a, ra), attendueB = Entree(b, rb);
    if (FPrefixeur != nullptr && (!(attendueA == ea) || !(attendueB == eb))) throw Exception(IndexXi_RS_ErreurTriPrefixe);
    if (FCleComplete != nullptr) {
      // A kept key is the key of the record as it now is.
      std::string faite;
      FCleComplete(ra, faite);
      const std::string_view gardee = FClesCompletes.Lire(a);
      if (!gardee.empty() && gardee != faite) throw Exception(IndexXi_RS_ErreurTriCle);
    }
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
  // During a load, placed later with the others.
  FCreationDifferee = FMode == modeUnique && FChargement;
  if (FMode != modeUnique || FCreationDifferee) return true;
  PlacerEnAttente();
  bool egal;
  FEntreeNouvelle = Entree(N, AData);
  FRangNouveau = RangInsertion(0, Cherchee(FEntreeNouvelle, AData, 0, FCleNouvelle), modeUnique, N, egal);
  return !egal;
}

void TIndexComparaison_::ApresCreation(Cardinal N) {
  OublierCle(N);
  if (FCreationDifferee) {
    FCreationDifferee = false;
    FDifferes.push_back(N);
    // A level opened by this creation ended the load for this index: placed now, in the level.
    if (!FChargement) PlacerDifferes();
  } else if (FMode == modeUnique) {
    if (FCleComplete != nullptr) FClesCompletes.Ecrire(N, FCleNouvelle);
    FListe.Insert(FRangNouveau - 1, FEntreeNouvelle);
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
  PlacerDifferes();
  FCodeAncien = 0;
  FMode = ModeDe(ANouveau);
  const TypeModeIndexation ancien = ModeDe(AAncien);
  if (FMode == ancien && (FMode == modeNonIndexe || ComparerEnregistrements(AAncien, ANouveau) == 0)) return true;
  if (FMode == modeUnique) PlacerEnAttente();  // before locating: placing moves entries
  LocaliserAncien(N, AAncien, ancien);
  if (FMode == modeUnique) {
    bool egal;
    FEntreeNouvelle = Entree(N, ANouveau);
    FRangNouveau = RangInsertion(0, Cherchee(FEntreeNouvelle, ANouveau, 0, FCleNouvelle), modeUnique, N, egal);
    if (egal) return false;
  }
  return true;
}

void TIndexComparaison_::ApresModification(Cardinal N) {
  OublierCle(N);
  switch (FCodeAncien) {
    case 0: return;
    case 1:
      if (FMode == modeNonUnique) return;
      FEnAttente.Remove(N);
      break;
    case 3:
      if (FMode == modeUnique) {
        const Integer nouveau = FPosAncien < FRangNouveau ? FRangNouveau - 1 : FRangNouveau;
        FListe.Delete(FPosAncien - 1);
        FListe.Insert(nouveau - 1, FEntreeNouvelle);
        VerifierSiDemande();
        return;
      }
      FListe.Delete(FPosAncien - 1);
      break;
    default: break;
  }
  if (FMode == modeUnique) {
    FListe.Insert(FRangNouveau - 1, FEntreeNouvelle);
    VerifierSiDemande();
  } else if (FMode == modeNonUnique) {
    FEnAttente.Add(N);
  }
}

bool TIndexComparaison_::AvantSuppression(Cardinal N, const void* AData) {
  if (FListe.ModeBatch()) return true;
  PlacerDifferes();
  FCodeAncien = 0;
  LocaliserAncien(N, AData, ModeDe(AData));
  return true;
}

void TIndexComparaison_::ApresSuppression(Cardinal N) {
  OublierCle(N);
  if (FListe.ModeBatch()) return;
  if (FCodeAncien == 1) FEnAttente.Delete(FPosAncien);
  else if (FCodeAncien == 3) FListe.Delete(FPosAncien - 1);
  FCodeAncien = 0;
}

void TIndexComparaison_::AvantVidage() {
  OublierCles();
  FDifferes.clear();
  FRefusesChargement.clear();
  FEnAttente.Clear();
  FListe.Clear();
  FRangCache = 0;
}

std::unique_ptr<TObject> TIndexComparaison_::SauverEtat() {
  // A level opened during a load: the load's articles are placed before it, and the next ones
  // as usual, so that cancelling the level gives back the list as it was.
  FChargement = false;
  PlacerDifferes();
  FListe.InitTrans();
  FEnAttente.InitTrans();
  return nullptr;
}

void TIndexComparaison_::RestaurerEtat(TObject*) {
  // The articles hold again what they held when the level opened.
  OublierCles();
  FEnAttente.Rollback();
  FListe.Rollback();
}

void TIndexComparaison_::ValiderEtat(TObject*) {
  FListe.Commit();
  FEnAttente.Commit();
}

void TIndexComparaison_::DebuterSuppressionBatch(const std::vector<Cardinal>& ANumeros) {
  PlacerDifferes();
  std::vector<Integer> enAttente, liste;
  std::vector<std::pair<Integer, Cardinal>> trousEnAttente;
  std::vector<std::pair<Integer, TEntree>> trousListe;
  for (Cardinal n : ANumeros) {
    LocaliserAncien(n, Donnees(n), ModeDe(Donnees(n)));
    if (FCodeAncien == 1) {
      enAttente.push_back(FPosAncien);
      trousEnAttente.emplace_back(FPosAncien, n);
    } else if (FCodeAncien == 3) {
      liste.push_back(FPosAncien - 1);
      trousListe.emplace_back(FPosAncien - 1, FListe.GetVal(FPosAncien - 1));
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
  for (const auto& [position, entree] : FTrousListe)
    if (table->Existe(entree.Numero)) FListe.RemplirTrou(position, entree);
  FTrousEnAttente.clear();
  FTrousListe.clear();
  OublierCles();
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
