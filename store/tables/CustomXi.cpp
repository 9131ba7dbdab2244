/*
 * Keeps records in numbered articles, involves the registered hooks in changes, and lets nested
 * levels undo them. A creation, modification or deletion asks the hooks first, then calls
 * Materialiser, which turns pending levels into a saved one, then changes slots and counts, and
 * finally tells the hooks. Stamps on the articles show which level created or backed them up, so
 * that commit and cancel know what to keep, hand to the enclosing level or destroy. The slot list,
 * the freed numbers and the article count must move together: with no freed number, the live
 * numbers are exactly 1 to the count.
 */
#include "store/tables/CustomXi.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/Parallele.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/ThreadPrincipal.h"
#include "store/tables/AgregationErreurs.h"
#include "store/tables/EtatTenuXi.h"
#include "store/tables/IndexXi.h"

RESOURCESTRING(XiObj_RS_ArticleInexistant, u"Article inexistant");
RESOURCESTRING(XiObj_RS_FiltreNonBooleen_S, u"Erreur lors de la création de l'index : le champ \"%s\" n'est pas booléen");
RESOURCESTRING(XiObj_RS_EchecsHooks_S, u"Des hooks de la table %s ont échoué");
// The hook's class name, then the text of its exception; these lines are gathered under the
// message above.
RESOURCESTRING(XiObj_RS_EchecHook_SS, u"%s : %s");
RESOURCESTRING(XiObj_RS_ExceptionInconnue, u"exception inconnue");

namespace {

// Articles and backups: the head, then the record; a fresh one is a blank record.
void InitialiserArticle(void* AInstance, void* AContexte) {
  const auto* d = static_cast<const TDescripteurEnregistrement*>(AContexte);
  d->TypeInfo->Initialiser(static_cast<Byte*>(AInstance) + d->OffsetDonnees);
}
// The stamp goes to -1 before the record is released. ClasseArticle registers this only for
// managed records, so DetruireArticle sets the same stamp itself.
void FinaliserArticle(void* AInstance, void* AContexte) {
  const auto* d = static_cast<const TDescripteurEnregistrement*>(AContexte);
  static_cast<TArticleXi_*>(AInstance)->Tampon = -1;
  d->TypeInfo->Finaliser(static_cast<Byte*>(AInstance) + d->OffsetDonnees);
}
void InitialiserBuffer(void* AInstance, void* AContexte) {
  static_cast<const TDescripteurEnregistrement*>(AContexte)->TypeInfo->Initialiser(AInstance);
}
void FinaliserBuffer(void* AInstance, void* AContexte) {
  static_cast<const TDescripteurEnregistrement*>(AContexte)->TypeInfo->Finaliser(AInstance);
}

TDescripteurEnregistrement DecrireEnregistrement(PTypeInfo AType) {
  if (AType == nullptr || AType->Kind != tkRecord) throw EArgumentException(u"TCustomXi : type d'enregistrement non décrit");
  TDescripteurEnregistrement d;
  d.TypeInfo = AType;
  d.Gere = AType->Gere;
  const Integer alignement = std::max<Integer>(AType->Alignement, 8);
  // Rounds the head's size up to the record's alignment, at least 8: with an 8-byte head the
  // record starts at 8 for an alignment of 8, and at 16 for an alignment of 16.
  d.OffsetDonnees = (static_cast<Integer>(sizeof(TArticleXi_)) + alignement - 1) / alignement * alignement;
  d.Taille = AType->Taille;
  d.Copier = AType->Copier;
  d.Deplacer = AType->Deplacer;
  d.Vider = AType->Vider;
  return d;
}

TClasseRaw ClasseArticle(const TDescripteurEnregistrement& D) {
  TClasseRaw c;
  c.Taille = D.OffsetDonnees + D.Taille;
  c.Initialiser = &InitialiserArticle;
  if (D.Gere) c.Finaliser = &FinaliserArticle;
  // The allocator keeps the address of D, not a copy, so D must outlive it and stay in place. The
  // table passes its own member, declared before the allocators and thus destroyed after them.
  c.Contexte = const_cast<TDescripteurEnregistrement*>(&D);
  return c;
}

// The message of a caught exception.
String TexteException(const std::exception_ptr& AException) {
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return Utf8Decode(e.what());
  } catch (...) {
    return String(XiObj_RS_ExceptionInconnue);
  }
}

}  // namespace

EExceptionArticleInexistant::EExceptionArticleInexistant(const TCustomXi* ATable, Cardinal ANumero)
    : Exception(String(XiObj_RS_ArticleInexistant)), FTable(ATable), FNumero(ANumero) {
  // ATable may be null, as when VerifierExistence is given no table, hence the test before
  // ClassName.
  if (OptionsLibrairies().Debug && ATable != nullptr) SetMessage(ATable->ClassName() + u" " + Message());
}

TCustomXi::TCustomXi(PTypeInfo ATypeEnregistrement) : FDescripteur(DecrireEnregistrement(ATypeEnregistrement)) {
  FAllocBackups = std::make_unique<TAllocateurRawObjects>(ClasseArticle(FDescripteur), 5);
  FAllocArticles = std::make_unique<TAllocateurRawObjects>(ClasseArticle(FDescripteur), 10);
  TClasseRaw buffer;
  buffer.Taille = FDescripteur.Taille;
  buffer.Initialiser = &InitialiserBuffer;
  if (FDescripteur.Gere) buffer.Finaliser = &FinaliserBuffer;
  buffer.Contexte = &FDescripteur;
  FAllocBuffers = std::make_unique<TAllocateurRawObjects>(buffer, 1);
  // The blank article lives apart from the articles, so that emptying the table keeps it.
  FArticleVide = static_cast<TArticleXi_*>(::operator new(std::size_t(FDescripteur.OffsetDonnees + FDescripteur.Taille),
                                                          std::align_val_t(16)));
  // Zeroes the head and its padding only, which gives number 0 and stamp 0; the record itself is
  // then set up by its type.
  std::memset(static_cast<void*>(FArticleVide), 0, std::size_t(FDescripteur.OffsetDonnees));
  InitialiserArticle(FArticleVide, &FDescripteur);
}

// The order matters: cancelling levels and releasing held states still use the hooks, articles and
// buffers, so the allocators are emptied last.
TCustomXi::~TCustomXi() {
  while (NiveauxTransaction() > 0) AnnulerTransaction();
  // The held states give their copies back while the buffers are there.
  while (!FEtatsTenus.empty()) {
    TEtatTenuXi* e = FEtatsTenus.back();
    FEtatsTenus.pop_back();
    e->Liberer();
  }
  if (FIndexCreation != nullptr) {
    // The creation index is not in FHooks, so it is detached from the table here on its own before
    // it goes.
    FIndexCreation->FTable = nullptr;
    FIndexCreation.reset();
  }
  while (!FHooks.empty()) {
    // Each hook leaves the list and loses its table pointer before it is freed, so the list holds
    // no freed hook at any moment.
    THookXi* hook = FHooks.back();
    FHooks.pop_back();
    hook->FTable = nullptr;
    hook->Free();
  }
  FAllocArticles->Clear();
  FAllocBackups->Clear();
  FAllocBuffers->Clear();
  // The blank article belongs to no allocator: its record is finalised by hand, and its memory
  // must go back with the same alignment of 16 it was obtained with.
  FDescripteur.TypeInfo->Finaliser(DonneesModifiables(FArticleVide));
  ::operator delete(static_cast<void*>(FArticleVide), std::align_val_t(16));
}

// ---------------------------------------------------------------------------------------------
// Queries

bool TCustomXi::Existe(Cardinal N) const {
  if (N == 0) return false;
  const Integer libres = FNumerosLibres.Count();
  if (N > FNbArticles + Cardinal(libres)) return false;
  return libres == 0 || FArticles.GetVal(Integer(N - 1)) != nullptr;
}

void TCustomXi::VerifierExistence(const TCustomXi* ATable, Cardinal N, bool AZeroAccepte) {
  if (ATable != nullptr && ((N == 0 && AZeroAccepte) || ATable->Existe(N))) return;
  throw EExceptionArticleInexistant(ATable, N);
}

TArticleXi_* TCustomXi::Article(Cardinal N) const {
  // The bound is the slot count, which can exceed the highest live number: deleting from the top
  // empties slots without removing them. Those slots give null as well.
  if (N == 0 || N > Cardinal(FArticles.Count())) return nullptr;
  return FArticles.GetVal(Integer(N - 1));
}

TArticleXi_* TCustomXi::GetArticle(Cardinal N, Integer AMode) const {
  if (TArticleXi_* a = Article(N)) return a;
  switch (AMode) {
    case 0: return nullptr;
    case 1: throw EExceptionArticleInexistant(this, N);
    // This blank article is the one Lire copies from too, so a write through the returned pointer
    // would show in every later read of an absent number.
    default: return FArticleVide;
  }
}

bool TCustomXi::Lire(Cardinal N, void* ABuffer) const {
  const TArticleXi_* a = Article(N);
  CopierDonnees(Donnees(a != nullptr ? a : FArticleVide), ABuffer);
  return a != nullptr;
}

const void* TCustomXi::DonneesArticle(Cardinal N) const {
  const TArticleXi_* a = Article(N);
  // Points into the article itself: a later Modifier changes what it shows, and a deletion can
  // free it.
  return a == nullptr ? nullptr : Donnees(a);
}

// Changes nothing, so it gives the same answer until an article is created or deleted. With 1, 3
// and 4 live it answers 2; once 2 is created, the count is 4 and it answers 5.
Cardinal TCustomXi::NumeroProchaineCreation() const {
  if (FNumerosLibres.Count() > 0) return FNumerosLibres.GetVal(0);
  return FNbArticles + 1;
}

std::vector<Cardinal> TCustomXi::ListeNumeros() const {
  std::vector<Cardinal> numeros;
  numeros.reserve(FNbArticles);
  for (Cardinal n : Numeros()) numeros.push_back(n);
  return numeros;
}

// Moves to the next filled slot, or to the end. Positions start at 0: with 1 and 3 live and 2
// freed, the step from position 0 skips the empty slot 1 and stops at 2, which is number 3. The
// bound follows the current counts while a range-for keeps its first end, so the highest article
// must not be deleted during a walk; ListeNumeros gives a copy free of that tie.
void TCustomXi::TNumeros::Iterateur::Avancer() {
  const Integer fin = Integer(FTable->FNbArticles) + FTable->FNumerosLibres.Count();
  if (FTable->FNumerosLibres.Count() == 0) return;
  while (FPos < fin && FTable->FArticles.GetVal(FPos) == nullptr) ++FPos;
}

TCustomXi::TNumeros::Iterateur TCustomXi::TNumeros::end() const {
  // Must be the same sum as in Avancer, or the comparison that ends the loop would not meet it.
  return Iterateur(FTable, Integer(FTable->FNbArticles) + FTable->FNumerosLibres.Count());
}

const TInfosChamps& TCustomXi::GetInfosChamps() const {
  if (!FInfosChamps) FInfosChamps = CreerInfosChamps(FDescripteur.TypeInfo);
  return *FInfosChamps;
}

// Unlike PremierRefus it goes on after a refusal, and it leaves FHookRefus and the status as they
// were.
std::vector<THookXi*> TCustomXi::HooksRefusantCreation(const void* AData) const {
  std::vector<THookXi*> refus;
  const Cardinal n = NumeroProchaineCreation();
  const std::vector<THookXi*> hooks = FHooks;
  for (THookXi* h : hooks)
    if (!h->AvantCreation(n, AData)) refus.push_back(h);
  return refus;
}

// Adds the pending levels, the saved ones and those collapsed into each saved one. Two levels
// opened, one change, then a third opened gives 1 pending + 1 saved + 1 collapsed = 3.
Integer TCustomXi::NiveauxTransaction() const {
  Integer n = FNbTransEnAttente;
  for (const TInfosTransaction* t = FTransaction; t != nullptr; t = t->Etat->Transaction) n += 1 + t->Etat->NbTransEnAttente;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Indexes

TIndexCreation_* TCustomXi::IndexCreation() const {
  if (FIndexCreation == nullptr) FIndexCreation = CreerPossede<TIndexCreation_>(const_cast<TCustomXi*>(this));
  return FIndexCreation.get();
}

std::vector<TIndexComparaison_*> TCustomXi::ListeIndexComparaison() const {
  std::vector<TIndexComparaison_*> indexes;
  for (THookXi* h : FHooks)
    if (auto* index = dynamic_cast<TIndexComparaison_*>(h)) indexes.push_back(index);
  return indexes;
}

TDeclarationFiltreIndex TCustomXi::CreerFiltreIndex(std::u16string_view ANomChampBool, bool AUnique) const {
  if (ANomChampBool.empty()) return TIndexComparaison_::DeclarationIndex(AUnique);
  const bool inverse = ANomChampBool[0] == u'!';
  const String nom(inverse ? ANomChampBool.substr(1) : ANomChampBool);
  const TInfoChamp* champ = GetInfosChamps().GetInfoChamp(nom);
  // Called only for the exception it raises; the next line uses champ and counts on this call not
  // returning.
  if (champ == nullptr) TComparateurChamps::CreerDepuisChamps({nom}, GetInfosChamps());  // raises: unknown field
  if (champ->TypeInfo() != ::TypeInfo<bool>()) throw EExceptionErreurCreationIndex(XiObj_RS_FiltreNonBooleen_S, {nom});
  const TypeModeIndexation indexe = AUnique ? modeUnique : modeNonUnique;
  // The first mode is for false, the second for true. With AUnique, a plain name gives not indexed
  // and unique; a leading "!" swaps them.
  auto filtre = std::make_unique<TFiltreChampBool>(champ->Offset(), inverse ? indexe : modeNonIndexe,
                                                   inverse ? modeNonIndexe : indexe);
  TDeclarationFiltreIndex d;
  d.Filtre = &TFiltreChampBool::Filtrer;
  // The raw pointer is taken before the move below, which leaves filtre empty. ObjetFiltre owns
  // the filter, so FiltreData is good only while that owner lives.
  d.FiltreData = filtre.get();
  d.ObjetFiltre = std::move(filtre);
  return d;
}

// ---------------------------------------------------------------------------------------------
// Hooks, buffers, record helpers

void TCustomXi::AjouterHook(THookXi* AHook) {
  VerifierThread();
  if (AHook != nullptr && std::find(FHooks.begin(), FHooks.end(), AHook) == FHooks.end()) FHooks.push_back(AHook);
}

// The hook is only unlinked, not freed: it is the caller's from here on.
void TCustomXi::RetirerHook(THookXi* AHook) {
  auto it = std::find(FHooks.begin(), FHooks.end(), AHook);
  if (it == FHooks.end()) return;
  FHooks.erase(it);
  // Keeps HookRefus from answering a hook that the caller may free next.
  if (FHookRefus == AHook) FHookRefus = nullptr;
  // Its saved states go with it: no level will restore or commit it any more.
  for (TInfosTransaction* t = FTransaction; t != nullptr; t = t->Etat->Transaction)
    std::erase_if(t->EtatsHooks, [AHook](const auto& e) { return e.first == AHook; });
}

bool TCustomXi::DebuterChargement() {
  VerifierThread();
  if (FChargement || FNbArticles != 0 || NiveauxTransaction() != 0) return false;
  FChargement = true;
  // Goes over a copy, so a hook that registers or removes another one does not upset the loop.
  for (THookXi* h : std::vector<THookXi*>(FHooks)) h->DebuterChargement();
  return true;
}

std::vector<std::pair<Cardinal, THookXi*>> TCustomXi::TerminerChargement() {
  VerifierThread();
  std::vector<std::pair<Cardinal, THookXi*>> refuses;
  // The flag drops before the hooks are called; without a load under way the answer is an empty
  // list and no hook is told.
  if (!std::exchange(FChargement, false)) return refuses;
  // The hooks that must end the load on this thread do so first, then the others end it side by
  // side on worker threads: the table is only read meanwhile. Every hook ends it; the failure of
  // the first hook that failed is raised then.
  const std::vector<THookXi*> hooks(FHooks);
  // One list per hook, sized beforehand, so that hooks ending side by side do not write to the
  // same list.
  std::vector<std::vector<Cardinal>> numeros(hooks.size());
  ExecuterChacunEnParallele(
      hooks.size(), [&](std::size_t i) { hooks[i]->TerminerChargement(numeros[i]); },
      [&](std::size_t i) { return !hooks[i]->TermineChargementEnParallele(); });
  // Pairs are gathered in hook order, and the stable sort keeps that order within a number. If
  // hook A refuses 7 and hook B refuses 4 and 7, the sorted list is 4-B, 7-A, 7-B, and the answer
  // is 4-B, 7-A.
  for (std::size_t i = 0; i < hooks.size(); ++i)
    for (const Cardinal n : numeros[i])
      if (Existe(n)) refuses.emplace_back(n, hooks[i]);
  // An article refused by two hooks is answered once, with the first.
  std::stable_sort(refuses.begin(), refuses.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  refuses.erase(std::unique(refuses.begin(), refuses.end(), [](const auto& A, const auto& B) { return A.first == B.first; }),
                refuses.end());
  return refuses;
}

void* TCustomXi::AllouerBuffer(bool AInitialiser) { return FAllocBuffers->AllouerObjet(); }

// Null is accepted. Any other buffer must come from AllouerBuffer of this same table, whose
// allocator takes it back.
void TCustomXi::LibererBuffer(void* ABuffer, bool AVider) {
  if (ABuffer == nullptr) return;
  if (AVider) ViderDonnees(ABuffer);
  FAllocBuffers->DetruireObjet(ABuffer);
}

Cardinal TCustomXi::LireCardinalAOffset(const void* AData, Integer AOffset) {
  Cardinal v;
  // Copied byte by byte, so the offset need not be aligned for a Cardinal.
  std::memcpy(&v, static_cast<const Byte*>(AData) + AOffset, sizeof v);
  return v;
}
void TCustomXi::EcrireCardinalAOffset(void* AData, Integer AOffset, Cardinal AValeur) {
  std::memcpy(static_cast<Byte*>(AData) + AOffset, &AValeur, sizeof AValeur);
}
Byte TCustomXi::LireOctetAOffset(const void* AData, Integer AOffset) { return static_cast<const Byte*>(AData)[AOffset]; }
void TCustomXi::EcrireOctetAOffset(void* AData, Integer AOffset, Byte AValeur) { static_cast<Byte*>(AData)[AOffset] = AValeur; }

// ---------------------------------------------------------------------------------------------
// Changes

template <class F>
THookXi* TCustomXi::PremierRefus(F AQuestion) const {
  const std::vector<THookXi*> hooks = FHooks;  // hooks registered meanwhile are not asked
  for (THookXi* h : hooks)
    if (!AQuestion(h)) return h;
  return nullptr;
}

template <class F>
void TCustomXi::InformerHooks(std::vector<THookXi*> AHooks, F AAppel) {
  std::exception_ptr premiere;
  for (THookXi* h : AHooks) try {
      AAppel(h);
    } catch (...) {
      if (!premiere) premiere = std::current_exception();
    }
  if (premiere) std::rethrow_exception(premiere);
}

template <class F>
void TCustomXi::InformerHooksSansEchec(std::vector<THookXi*> AHooks, F AAppel) noexcept {
  for (THookXi* h : AHooks) try {
      AAppel(h);
    } catch (...) {
      // The inner try is needed because an exception leaving a noexcept function would end the
      // program.
      try {
        AgregerErreur(CreerErreur(Format(XiObj_RS_EchecHook_SS.Texte(), {h->ClassName(), TexteException(std::current_exception())})).get(),
                      FErreursHooks, XiObj_RS_EchecsHooks_S.Texte(), {ClassName()});
      } catch (...) {
        // Out of memory while reporting: the hook's failure goes unreported, the rest goes on.
      }
    }
}

void TCustomXi::VerifierThread() const {
  VERIFIER_THREAD_PRINCIPAL();
}

// Must run before the record is overwritten or freed, while it still has its old contents. Null is
// accepted because Vider passes empty slots.
void TCustomXi::AvantChangementTenu(const TArticleXi_* AArticle) {
  if (AArticle == nullptr) return;
  for (TEtatTenuXi* e : FEtatsTenus) e->AvantChangement(*AArticle);
}

// The record is only read here: CreerDepuis moves from it only when asked to.
Cardinal TCustomXi::Creer(const void* AData) { return CreerDepuis(const_cast<void*>(AData), false); }

Cardinal TCustomXi::CreerDepuis(void* AData, bool ADeplacer) {
  VerifierThread();
  FHookRefus = nullptr;
  const Cardinal n = NumeroProchaineCreation();
  if (THookXi* h = PremierRefus([&](THookXi* AHook) { return AHook->AvantCreation(n, AData); })) {
    FHookRefus = h;
    FStatut = STATUT_CREATION_REFUSEE;
    return 0;
  }
  // Comes after the questions, so a refused creation leaves a pending level pending, and before
  // the first write, so the saved state is the one from before this change.
  Materialiser();
  // The list is ascending, so its first entry is the number n chosen above.
  if (FNumerosLibres.Count() > 0) FNumerosLibres.Delete(0);
  auto* a = static_cast<TArticleXi_*>(FAllocArticles->AllouerObjet());
  if (FTransaction != nullptr) {
    // Stamp +1 marks an article made in this level. It needs no backup when modified there, since
    // a cancel destroys it.
    a->Tampon = FTransaction->Tampon + 1;
    FTransaction->Crees.insert(a);
  } else {
    a->Tampon = 0;
  }
  a->Numero = n;
  if (ADeplacer)
    DeplacerDonnees(AData, DonneesModifiables(a));
  else
    CopierDonnees(AData, DonneesModifiables(a));
  // The slot exists for a reused number, and also after deletions from the top, which leave empty
  // slots behind. Only a number beyond the slots adds one.
  if (Integer(n - 1) < FArticles.Count())
    FArticles.SetVal(Integer(n - 1), a);
  else
    FArticles.Add(a);
  ++FNbArticles;
  ++FNbChangements;
  ++FVersionContenu;
  // Set before the hooks are told: when one of them raises, the article stands and the status
  // already says so.
  FStatut = STATUT_ARTICLE_CREE;
  InformerHooks(FHooks, [n](THookXi* AHook) { AHook->ApresCreation(n); });
  return n;
}

bool TCustomXi::Modifier(Cardinal N, const void* AData) {
  VerifierThread();
  FHookRefus = nullptr;
  if (!Existe(N)) {
    FStatut = STATUT_MODIFICATION_INEXISTANT;
    return false;
  }
  TArticleXi_* a = Article(N);
  if (THookXi* h = PremierRefus([&](THookXi* AHook) { return AHook->AvantModification(N, Donnees(a), AData); })) {
    FHookRefus = h;
    FStatut = STATUT_MODIFICATION_REFUSEE;
    return false;
  }
  Materialiser();
  // Held states are told before the stamp and the record change below.
  if (!FEtatsTenus.empty()) AvantChangementTenu(a);
  // Stamps +1 and +2 mean created or already backed up in this level. In a level stamped 8, an
  // article at 0 is backed up and becomes 10; a second change finds 10 and makes no new copy, so
  // the backup keeps the contents from before the level's first change.
  if (FTransaction != nullptr && a->Tampon != FTransaction->Tampon + 1 && a->Tampon != FTransaction->Tampon + 2) {
    // First change of the article in this level: its record and stamp from before are kept.
    auto* copie = static_cast<TArticleXi_*>(FAllocBackups->AllouerObjet());
    copie->Tampon = a->Tampon;
    copie->Numero = a->Numero;
    CopierDonnees(Donnees(a), DonneesModifiables(copie));
    FTransaction->Backups.push_back({a, copie});
    a->Tampon = FTransaction->Tampon + 2;
  }
  CopierDonnees(AData, DonneesModifiables(a));
  ++FNbChangements;
  ++FVersionContenu;
  FStatut = STATUT_OK;
  InformerHooks(FHooks, [N](THookXi* AHook) { AHook->ApresModification(N); });
  return true;
}

bool TCustomXi::Supprimer(Cardinal N) {
  VerifierThread();
  FHookRefus = nullptr;
  if (!Existe(N)) {
    FStatut = STATUT_SUPPRESSION_INEXISTANT;
    return false;
  }
  TArticleXi_* a = Article(N);
  if (THookXi* h = PremierRefus([&](THookXi* AHook) { return AHook->AvantSuppression(N, Donnees(a)); })) {
    FHookRefus = h;
    FStatut = STATUT_SUPPRESSION_REFUSEE;
    return false;
  }
  Materialiser();
  if (!FEtatsTenus.empty()) AvantChangementTenu(a);
  // The highest live number, as in Existe.
  const Cardinal plusHaut = FNbArticles + Cardinal(FNumerosLibres.Count());
  if (N < plusHaut) {
    FNumerosLibres.Add(N);
  } else {
    // Deleting from the top: the freed numbers above the new highest article go.
    Cardinal h = N - 1;
    while (h > 0 && FArticles.GetVal(Integer(h - 1)) == nullptr) --h;
    // Keeps count plus freed equal to the highest number. With 1, 2 and 5 live and 3 and 4 freed,
    // deleting 5 brings h down to 2, so 4 and 3 leave the list: 2 articles, none freed, next
    // number 3.
    while (FNumerosLibres.Count() > 0 && FNumerosLibres.GetVal(FNumerosLibres.Count() - 1) > h)
      FNumerosLibres.Delete(FNumerosLibres.Count() - 1);
  }
  FArticles.SetVal(Integer(N - 1), nullptr);
  LibererArticle(a);
  --FNbArticles;
  ++FNbChangements;
  ++FVersionContenu;
  FStatut = STATUT_OK;
  InformerHooks(FHooks, [N](THookXi* AHook) { AHook->ApresSuppression(N); });
  return true;
}

void TCustomXi::DetruireArticle(TArticleXi_* AArticle) {
  // Set here too because unmanaged records have no finaliser to do it.
  AArticle->Tampon = -1;
  FAllocArticles->DetruireObjet(AArticle);
}

// Outside a level the article is destroyed at once. One created in the current level is destroyed
// too, and must leave Crees first so that the level's end does not touch a freed object. Any other
// is kept whole in Supprimes, as a cancel puts its slot back.
void TCustomXi::LibererArticle(TArticleXi_* AArticle) {
  if (FTransaction == nullptr) {
    DetruireArticle(AArticle);
  } else if (AArticle->Tampon == FTransaction->Tampon + 1) {
    FTransaction->Crees.erase(AArticle);
    DetruireArticle(AArticle);
  } else {
    FTransaction->Supprimes.push_back(AArticle);
  }
}

// Two passes: the whole list is checked for absent and repeated numbers before any hook is asked.
// It changes no article, but sets the status and the refusing hook on failure.
Cardinal TCustomXi::VerifierListeBatch(const std::vector<Cardinal>& ANumeros) {
  std::unordered_set<Cardinal> vus;
  for (Cardinal n : ANumeros)
    if (!Existe(n) || !vus.insert(n).second) {
      FStatut = STATUT_SUPPRESSION_INEXISTANT;
      return n;
    }
  for (Cardinal n : ANumeros)
    if (THookXi* h = PremierRefus([&](THookXi* AHook) { return AHook->AvantSuppression(n, DonneesArticle(n)); })) {
      FHookRefus = h;
      FStatut = STATUT_SUPPRESSION_REFUSEE;
      return n;
    }
  return 0;
}

void TCustomXi::DebuterBatch(const std::vector<Cardinal>& ANumeros) {
  // The hooks' lists take their copies for a rollback in the level of the deletions.
  Materialiser();
  const std::vector<THookXi*> hooks = FHooks;
  std::size_t i = 0;
  try {
    for (; i < hooks.size(); ++i) hooks[i]->DebuterSuppressionBatch(ANumeros);
  } catch (...) {
    // The hooks already in batch mode leave it: none stays there for a batch that never ran.
    FErreursHooks = nullptr;
    // Only the hooks before position i entered batch mode: if the third of three raises, i is 2
    // and the first two leave it.
    InformerHooksSansEchec(std::vector<THookXi*>(hooks.begin(), hooks.begin() + std::ptrdiff_t(i)),
                           [](THookXi* AHook) { AHook->TerminerSuppressionBatch(); });
    throw;
  }
}

void TCustomXi::TerminerBatch() noexcept {
  FErreursHooks = nullptr;
  InformerHooksSansEchec(FHooks, [](THookXi* AHook) { AHook->TerminerSuppressionBatch(); });
}

Cardinal TCustomXi::SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) {
  FHookRefus = nullptr;
  // Exactly 70 numbers still take the simple way, where a failure leaves the earlier deletions
  // done; batch mode starts at 71.
  if (ANumeros.size() <= SEUIL_SUPPRESSION_BATCH) {
    for (Cardinal n : ANumeros)
      if (!Supprimer(n)) return n;
    return 0;
  }
  if (Cardinal fautif = VerifierListeBatch(ANumeros)) return fautif;
  // The guard refers to ANumeros and tests its size again on leaving, so the list must not change
  // before then. An early return below also takes the hooks out of batch mode.
  TSuppressionMassiveXi batch(this, ANumeros);
  for (Cardinal n : ANumeros)
    if (!Supprimer(n)) return n;
  return 0;
}

void TCustomXi::DebuterSuppressionMassive(const std::vector<Cardinal>& ANumeros) {
  // Tests the raw size, repeats included, because TerminerSuppressionMassive gets only that list
  // and must decide the same way. A list of 71 with one repeat goes to batch mode with 70 distinct
  // numbers.
  if (ANumeros.size() <= SEUIL_SUPPRESSION_BATCH) return;
  std::vector<Cardinal> distincts;
  std::unordered_set<Cardinal> vus;
  for (Cardinal n : ANumeros) {
    // Raised while no hook has been told yet, so there is nothing to take back.
    if (!Existe(n)) throw EExceptionArticleInexistant(this, n);
    if (vus.insert(n).second) distincts.push_back(n);
  }
  DebuterBatch(distincts);
}

void TCustomXi::TerminerSuppressionMassive(const std::vector<Cardinal>& ANumeros) noexcept {
  if (ANumeros.size() > SEUIL_SUPPRESSION_BATCH) TerminerBatch();
}

void TCustomXi::Vider() {
  VerifierThread();
  Materialiser();
  // Every hook is told, and the table is emptied, whichever hook fails; the first failure is
  // raised afterwards.
  std::exception_ptr echec;
  try {
    InformerHooks(FHooks, [](THookXi* AHook) { AHook->AvantVidage(); });
  } catch (...) {
    echec = std::current_exception();
  }
  if (!FEtatsTenus.empty())
    for (Integer i = 0; i < FArticles.Count(); ++i) AvantChangementTenu(FArticles.GetVal(i));
  // Inside a level each article goes through LibererArticle, so older ones survive for a cancel.
  // Outside, no rollback can want them and the allocator drops them together.
  if (FTransaction != nullptr) {
    for (Integer i = 0; i < FArticles.Count(); ++i)
      if (TArticleXi_* a = FArticles.GetVal(i)) LibererArticle(a);
  } else {
    FAllocArticles->Clear();
  }
  FNumerosLibres.Clear();
  FArticles.Clear();
  FNbArticles = 0;
  ++FNbChangements;
  ++FVersionContenu;
  FStatut = STATUT_OK;
  if (echec) std::rethrow_exception(echec);
}

// ---------------------------------------------------------------------------------------------
// Transactions

TCustomXi* TCustomXi::DebuterTransaction() {
  VerifierThread();
  ++FNbTransEnAttente;
  return this;
}

void TCustomXi::SauverEtatScalaire(TEtatXi& ADest) const {
  ADest.Transaction = FTransaction;
  ADest.NbTransEnAttente = FNbTransEnAttente;
  ADest.NbArticles = FNbArticles;
}

// The mirror of SauverEtatScalaire: a scalar saved there must be restored here. Restoring
// FTransaction also makes the enclosing level current again.
void TCustomXi::CopierEtat(const TEtatXi& ASource) {
  FTransaction = ASource.Transaction;
  FNbTransEnAttente = ASource.NbTransEnAttente;
  FNbArticles = ASource.NbArticles;
}

// Turns all pending levels into a single saved one. With three pending, the new level stands for
// the innermost and notes the other 2 as collapsed; a cancel makes those 2 pending again, while
// commits count them down before the saved level itself is committed. Does nothing when no level
// is pending.
void TCustomXi::Materialiser() {
  if (FNbTransEnAttente <= 0) return;
  auto infos = std::make_unique<TInfosTransaction>();
  infos->Etat = CreerEtat();
  SauverEtatScalaire(*infos->Etat);
  --infos->Etat->NbTransEnAttente;
  infos->EtatsHooks.reserve(FHooks.size());
  // Hook states are saved before the table itself changes, so a failure leaves the pending count
  // and the current level as they were.
  try {
    for (THookXi* h : std::vector<THookXi*>(FHooks)) {
      std::unique_ptr<TObject> sauvegarde = h->SauverEtat();
      infos->EtatsHooks.emplace_back(h, std::move(sauvegarde));
    }
  } catch (...) {
    // A hook could not save its state: the level stays pending, and the hooks that saved
    // theirs give them back.
    for (auto& [hook, sauvegarde] : infos->EtatsHooks) try {
        hook->RestaurerEtat(sauvegarde.get());
      } catch (...) {
      }
    throw;
  }
  // Both collections open a level here and must close it together in the commit or cancel that
  // ends this one.
  FNumerosLibres.InitTrans();
  FArticles.InitTrans();
  // Levels are stamped 4, 8, 12 and so on, so +1 and +2 of one level never equal those of another,
  // nor 0, -1 or -2.
  infos->Tampon = FTransaction != nullptr ? FTransaction->Tampon + 4 : 4;
  // FTransaction is an owning raw pointer; the commit or cancel of the level takes it back into a
  // unique_ptr.
  FTransaction = infos.release();
  FNbTransEnAttente = 0;
}

void TCustomXi::ValiderTransaction() {
  VerifierThread();
  FErreursHooks = nullptr;
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (FTransaction == nullptr) return;
  if (FTransaction->Etat->NbTransEnAttente > 0) {
    --FTransaction->Etat->NbTransEnAttente;
    return;
  }
  std::unique_ptr<TInfosTransaction> t(FTransaction);
  TInfosTransaction* o = t->Etat->Transaction;
  for (const auto& b : t->Backups) {
    // The earlier stamp comes back first, as it tells what the enclosing level knows. With levels
    // 4 and 8, an article from 0 hands its copy on and becomes 6; one from 5 or 6 keeps that stamp
    // and loses the copy, since the outer level created it or has an older backup.
    b.Article->Tampon = b.Copie->Tampon;
    const bool dejaSauve = o != nullptr && (b.Article->Tampon == o->Tampon + 1 || b.Article->Tampon == o->Tampon + 2);
    if (o == nullptr || dejaSauve) {
      FAllocBackups->DetruireObjet(b.Copie);
    } else {
      o->Backups.push_back(b);
      b.Article->Tampon = o->Tampon + 2;
    }
  }
  // Must follow the backups: an article modified then deleted here has its earlier stamp again, so
  // one made in the enclosing level is recognised and leaves that level's Crees.
  for (TArticleXi_* a : t->Supprimes) {
    if (o != nullptr && a->Tampon == o->Tampon + 1) {
      o->Crees.erase(a);
      DetruireArticle(a);
    } else if (o != nullptr) {
      o->Supprimes.push_back(a);
    } else {
      DetruireArticle(a);
    }
  }
  for (TArticleXi_* a : t->Crees) {
    if (o != nullptr) {
      a->Tampon = o->Tampon + 1;
      o->Crees.insert(a);
    } else {
      // The next outermost level is stamped 4 again: an article left at 5 would pass for one
      // created there, and its first change would get no backup.
      a->Tampon = -2;
    }
  }
  FTransaction = o;
  FNumerosLibres.Commit();
  FArticles.Commit();
  // The table is committed; now the hooks.
  for (auto& [hook, sauvegarde] : t->EtatsHooks) {
    TObject* etat = sauvegarde.get();
    InformerHooksSansEchec({hook}, [etat](THookXi* AHook) { AHook->ValiderEtat(etat); });
  }
}

void TCustomXi::AnnulerTransaction() {
  VerifierThread();
  FErreursHooks = nullptr;
  if (FNbTransEnAttente > 0) {
    --FNbTransEnAttente;
    return;
  }
  if (FTransaction == nullptr) return;
  std::unique_ptr<TInfosTransaction> t(FTransaction);
  // Reached only for a saved level; cancelling a pending one changes no content and leaves the
  // version alone.
  ++FVersionContenu;
  if (!FEtatsTenus.empty()) {
    for (const auto& b : t->Backups) AvantChangementTenu(b.Article);
    for (TArticleXi_* a : t->Crees) AvantChangementTenu(a);
  }
  for (const auto& b : t->Backups) {
    // The record is written back into the same article object, so pointers to it stay good.
    // Articles in Supprimes need no step of their own: they were never freed, and the slot
    // rollback below brings them back.
    CopierDonnees(Donnees(b.Copie), DonneesModifiables(b.Article));
    b.Article->Tampon = b.Copie->Tampon;
    FAllocBackups->DetruireObjet(b.Copie);
  }
  for (TArticleXi_* a : t->Crees) DetruireArticle(a);
  FNumerosLibres.Rollback();
  // Makes the enclosing level current and the collapsed levels pending again; t still owns the
  // cancelled one until the end.
  CopierEtat(*t->Etat);
  FArticles.Rollback();
  // The table is as it was when the level opened; now the hooks: those with a saved state get
  // it back, those registered since then resynchronise with the table.
  std::unordered_set<THookXi*> sauves;
  for (auto& [hook, sauvegarde] : t->EtatsHooks) {
    sauves.insert(hook);
    TObject* etat = sauvegarde.get();
    InformerHooksSansEchec({hook}, [etat](THookXi* AHook) { AHook->RestaurerEtat(etat); });
  }
  std::vector<THookXi*> nouveaux;
  for (THookXi* h : FHooks)
    if (sauves.count(h) == 0) nouveaux.push_back(h);
  InformerHooksSansEchec(nouveaux, [](THookXi* AHook) { AHook->Resynchroniser(); });
}

// ---------------------------------------------------------------------------------------------
// Inspection

std::optional<TBytes> TDbgXi::ChaineNomsChamps(const TCustomXi* ATable) {
  try {
    TDebugStream flux;
    ATable->GetInfosChamps().AjouterNomsChamps(flux, mfStd);
    return flux.Octets();
  } catch (...) {
    return std::nullopt;
  }
}

// Output gathered before a failure is dropped. A count of 0 or less gives an empty dump, not none.
std::optional<TBytes> TDbgXi::ContenuArticles(const TCustomXi* ATable, Integer ACount, Integer ARangDebut,
                                              TIndexXi* AIndex) {
  try {
    TDebugStream flux;
    if (ACount <= 0) return flux.Octets();
    TIndexXi* index = AIndex != nullptr ? AIndex : ATable->IndexCreation();
    const TInfosChamps& champs = ATable->GetInfosChamps();
    // Ranks start at 1: a start of 5 and a count of 3 dump ranks 5, 6 and 7.
    for (Integer rang = ARangDebut; rang < ARangDebut + ACount; ++rang) {
      const Cardinal n = index->NumeroParRang(rang);
      flux.AjouterChaine(UIntToStr(n));
      if (const void* donnees = ATable->DonneesArticle(n))
        champs.AjouterStrContenu(donnees, flux, mfStd);
      else
        champs.AjouterContenuInexistant(flux, mfStd);
    }
    return flux.Octets();
  } catch (...) {
    return std::nullopt;
  }
}
