/*
 * Enforces references between tables and manages Idents. DeclarerReferencement builds reference
 * objects that the owning table holds and deletes, while the destination lists the same objects,
 * unowned, as incoming ones. Outgoing references decide whether a record may be written, incoming
 * ones whether an article may go. The guarded operations run these checks first, raise on refusal,
 * and only then pass the change to the delegate or to the plain operation. The Ident counter is
 * saved and restored with the rest of the table's state, so it follows transactions.
 */
#include "store/tables/XiClientServeur.h"

#include <algorithm>

#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(XiCS_RS_ErreurReferencement, u"Erreur de référencement");
RESOURCESTRING(XiCS_RS_SuppressionArticleReference, u"Tentative de suppression d'un article référencé");
RESOURCESTRING(XiCS_RS_ModificationChampProtege, u"Tentative de modification d'un champ protégé");
RESOURCESTRING(XiCS_RS_ErreurModification, u"Erreur : modification de l'article impossible");
RESOURCESTRING(XiCS_RS_ErreurCreation, u"Erreur : création de l'article impossible");
RESOURCESTRING(XiCS_RS_ChampReferenceInvalide_S,
               u"Erreur de déclaration de référencement : le champ \"%s\" n'est pas un entier 32 bits non signé");

namespace {

// " a, b, c": the first text preceded by " ", the others by ", ".
String ListeTextes(const std::vector<String>& ATextes) {
  String s;
  for (std::size_t i = 0; i < ATextes.size(); ++i) s += (i == 0 ? u" " : u", ") + ATextes[i];
  return s;
}

// The type is compared by identity with Cardinal's type info, so a signed or narrower integer does
// not pass. A null field gives false, which lets callers hand over the result of a failed lookup
// directly.
bool EstCardinal(const TInfoChamp* AChamp) {
  return AChamp != nullptr && AChamp->TypeInfo() != nullptr && AChamp->TypeInfo() == ::TypeInfo<Cardinal>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Exceptions

EExceptionReferencementInvalide::EExceptionReferencementInvalide(TReferencements AReferencements)
    : EOperationImpossibleCS(XiCS_RS_ErreurReferencement), FReferencements(std::move(AReferencements)) {
  // The reference list is kept in either case; debug only adds the texts to the message.
  if (!OptionsLibrairies().Debug) return;
  std::vector<String> textes;
  for (const TReferencement* r : FReferencements) textes.push_back(r->ToString());
  SetMessage(Message() + u" :" + ListeTextes(textes));
}

EExceptionReferencementArticleSurSuppression::EExceptionReferencementArticleSurSuppression(
    TXiClientServeur_* ATable, const TReferencements& AReferencesEntrantes, Cardinal ANumeroArticle)
    : EOperationImpossibleCS(XiCS_RS_SuppressionArticleReference), FTable(ATable), FNumeroArticle(ANumeroArticle) {
  // FReferencements is filled only below, so outside debug a handler finds it empty and has just
  // the table and the number to go by.
  if (!OptionsLibrairies().Debug || AReferencesEntrantes.empty()) return;
  std::vector<String> textes;
  for (TReferencement* r : AReferencesEntrantes) {
    std::vector<Cardinal> numeros;
    // Self-references are left out here exactly as in EstReference, so the message lists only what
    // caused the refusal.
    r->ListeNumerosReferencant(ATable, ANumeroArticle, numeros, true);
    if (numeros.empty()) continue;
    textes.push_back(r->ToStringAvecNumeros(numeros));
    FReferencements.push_back(r);
  }
  SetMessage(Message() + u" :" + ListeTextes(textes));
}

EExceptionCreationImpossible::EExceptionCreationImpossible(const TCustomXi* ATable)
    : EOperationImpossibleCS(XiCS_RS_ErreurCreation) {
  if (OptionsLibrairies().Debug && ATable != nullptr) SetMessage(Message() + u"\n\r" + ATable->ClassName());
}

// ---------------------------------------------------------------------------------------------
// References

String TReferencement::ToString() const {
  String s = FOwner != nullptr ? FOwner->ClassName() : String(u"NIL");
  s += u" : ";
  if (const String drapeaux = TexteDrapeaux(); !drapeaux.empty()) s += u"(" + drapeaux + u") ";
  return s + FChamp->NomChamp() + u" -> " + TexteDestination();
}

String TReferencement::ToStringAvecNumeros(const std::vector<Cardinal>& ANumeros) const {
  String s = ToString() + u"[";
  for (std::size_t i = 0; i < ANumeros.size(); ++i) s += (i == 0 ? u"" : u", ") + UIntToStr(ANumeros[i]);
  return s + u"]";
}

TImplReferencement::TImplReferencement(TInfoChamp* AChamp, TXiClientServeur_* AOwner, bool ANullAutorise)
    : TReferencement(AChamp, AOwner), FNullAutorise(ANullAutorise) {
  // An index already on the field is reused, and an internal one is made only when none is found.
  // FIndexRecherche_ lets ListeNumerosReferencant find the referencing articles by key instead of
  // reading the whole owner table.
  FIndexRecherche_ = ChercherIndexSurChamps(AOwner, {AChamp});
  if (FIndexRecherche_ == nullptr) FIndexRecherche_ = CreerIndexInterne(AOwner, TComparateurChamps::CreerDepuisInfosChamps({AChamp}));
}

String TImplReferencement::TexteDrapeaux() const {
  std::vector<String> drapeaux;
  if (FParIdent) drapeaux.emplace_back(u"par_ident");
  if (FNullAutorise) drapeaux.emplace_back(u"null_ok");
  String s;
  for (std::size_t i = 0; i < drapeaux.size(); ++i) s += (i == 0 ? u"" : u", ") + drapeaux[i];
  return s;
}

TReferencementSimple::TReferencementSimple(TInfoChamp* AChamp, TXiClientServeur_* AOwner, TXiClientServeur_* ATableDest,
                                           bool ANullAutorise)
    : TImplReferencement(AChamp, AOwner, ANullAutorise), FTableDest(ATableDest) {}

// The order of the tests matters: without a destination any value passes, even 0 where null is not
// accepted; then 0 depends on FNullAutorise alone and is never looked up. Other values must exist
// in the destination and not be forbidden: with 3 in FValsInterdites, a reference to article 3 is
// refused even though the article exists.
bool TReferencementSimple::Valide(const void* AData) {
  if (FTableDest == nullptr) return true;
  const Cardinal v = Valeur(AData);
  if (v == 0) return FNullAutorise;
  return FTableDest->Existe(v) && std::find(FValsInterdites.begin(), FValsInterdites.end(), v) == FValsInterdites.end();
}

// Replaces the value in the record itself. The translator also receives 0 and a null destination,
// so it has to deal with both.
void TReferencementSimple::Traduire(void* AData, TTraducteurReference ATraducteur, void* AContexte) {
  TCustomXi::EcrireCardinalAOffset(AData, FChamp->Offset(),
                                   ATraducteur(AContexte, FTableDest, Valeur(AData), FNullAutorise, FParIdent));
}

bool TReferencementSimple::EstAutoReference() const { return FTableDest == FOwner; }

void TReferencementSimple::Enregistrer() {
  if (FTableDest != nullptr) FTableDest->FReferencementsEntrants.push_back(this);
}

// AResultat is replaced, not extended, so callers can reuse one vector across several references.
// A null table or one other than the destination gives an empty list.
void TReferencementSimple::ListeNumerosReferencant(const TXiClientServeur_* ATableDest, Cardinal N,
                                                   std::vector<Cardinal>& AResultat, bool AIgnorerAutoreference) {
  AResultat.clear();
  if (ATableDest != FTableDest || ATableDest == nullptr) return;
  // The search key is a record of the owner table in which just the reference field is set to N.
  TTamponArticleXi cle(FOwner);
  TCustomXi::EcrireCardinalAOffset(cle.Get(), FChamp->Offset(), N);
  // For a table that references itself, with N = 5 and articles 5 and 8 both pointing to 5, the
  // result is 8 when self-references are ignored, and 5 and 8 otherwise.
  for (Cardinal n : FIndexRecherche_->ChercherNumeros(cle.Get(), FNbChamps))
    if (!(AIgnorerAutoreference && n == N && EstAutoReference())) AResultat.push_back(n);
}

String TReferencementSimple::TexteDestination() const {
  return FTableDest != nullptr ? FTableDest->ClassName() : String(u"NIL");
}

// ---------------------------------------------------------------------------------------------
// Table

TXiClientServeur_::TXiClientServeur_(PTypeInfo ATypeEnregistrement, TypeGenreIndexIdent AGenreIndexIdent)
    : TXiCourant(ATypeEnregistrement), FGenreIndexIdent(AGenreIndexIdent) {
  TInfoChamp* champ = GetInfosChamps().GetInfoChamp(u"Ident");
  // Without a usable Ident field FIndexIdent stays null, and the methods below take that as "no
  // Idents": they read 0 and write nothing.
  if (!EstCardinal(champ)) return;
  FChampIdent = champ;
  FOffsetIdent = champ->Offset();
  if (AGenreIndexIdent != giiAucun) FIndexIdent = CreerIndexIdent(AGenreIndexIdent == giiUnique);
}

TXiClientServeur_::~TXiClientServeur_() {
  // Other tables forget this one: their references to it stop checking, its references to them go.
  for (TReferencement* r : FReferencementsEntrants)
    if (auto* s = dynamic_cast<TReferencementSimple*>(r); s != nullptr && s->FOwner != this) s->FTableDest = nullptr;
  for (TReferencement* r : FReferencements) {
    // The table's own list is skipped because it is cleared whole below. In the other tables the
    // pointer must go before the reference is deleted, or their next deletion check would follow a
    // dead pointer.
    for (TXiClientServeur_* dest : r->TablesDestination())
      if (dest != nullptr && dest != this) std::erase(dest->FReferencementsEntrants, r);
    delete r;
  }
  FReferencements.clear();
  FReferencementsEntrants.clear();
}

TIndexComparaison_* TXiClientServeur_::CreerIndexIdent(bool AUnique) { return CreerIndex(this, {u"Ident"}, AUnique); }

void TXiClientServeur_::SauverEtatScalaire(TEtatXi& ADest) const {
  TXiCourant::SauverEtatScalaire(ADest);
  // The cast relies on CreerEtat, which makes a TEtatXiCS; a derived table that overrides it must
  // return a type derived from that one.
  static_cast<TEtatXiCS&>(ADest).CompteurIdent = FCompteurIdent;
}

void TXiClientServeur_::CopierEtat(const TEtatXi& ASource) {
  TXiCourant::CopierEtat(ASource);
  FCompteurIdent = static_cast<const TEtatXiCS&>(ASource).CompteurIdent;
}

// The index decides, not the offset: with giiAucun the offset is set but Idents are still off.
// Null data gives 0, so IdentParNumero yields 0 for an article without data.
Cardinal TXiClientServeur_::IdentDe(const void* AData) const {
  return FIndexIdent == nullptr || AData == nullptr ? 0 : LireCardinalAOffset(AData, FOffsetIdent);
}

void TXiClientServeur_::EcrireIdent(void* AData, Cardinal AIdent) const {
  if (FIndexIdent != nullptr) EcrireCardinalAOffset(AData, FOffsetIdent, AIdent);
}

Cardinal TXiClientServeur_::NumeroParIdent(Cardinal AIdent) {
  if (FIndexIdent == nullptr) return 0;
  TTamponArticleXi cle(this);
  EcrireCardinalAOffset(cle.Get(), FOffsetIdent, AIdent);
  return FIndexIdent->Chercher(cle.Get());
}

Cardinal TXiClientServeur_::IdentParNumero(Cardinal N) const { return IdentDe(DonneesArticle(N)); }

// 0 means "no article" and passes through unchanged, so optional references can be converted
// without a test by the caller.
Cardinal TXiClientServeur_::NumeroParIdentVerifie(Cardinal AIdent) {
  if (AIdent == 0) return 0;
  const Cardinal n = NumeroParIdent(AIdent);
  if (n == 0) throw EExceptionArticleInexistant(this, AIdent);
  return n;
}

// On a table without an Ident index any nonzero number raises, since its Ident reads as 0.
Cardinal TXiClientServeur_::IdentParNumeroVerifie(Cardinal N) const {
  if (N == 0) return 0;
  const Cardinal ident = IdentParNumero(N);
  if (ident == 0) throw EExceptionArticleInexistant(this, N);
  return ident;
}

// The pending level is opened before the counter moves, so that the saved state holds the old
// value. From 0 the first Ident given is 1, which leaves 0 free to mean "none".
Cardinal TXiClientServeur_::ProchainIdent() {
  OuvrirNiveauEnAttente();  // a cancelled level gives the Ident back
  return ++FCompteurIdent;
}

// AValeur is the last Ident taken, not the next one: after SetCompteurIdent(41), ProchainIdent
// returns 42.
void TXiClientServeur_::SetCompteurIdent(Cardinal AValeur) {
  OuvrirNiveauEnAttente();
  FCompteurIdent = AValeur;
}

void TXiClientServeur_::DeclarerReferencement(std::u16string_view ANomChamp, TXiClientServeur_* ATableDest,
                                              bool ANullAutorise) {
  const std::vector<TInfoChamp*> champs = GetInfosChamps().GetChamps(ANomChamp);
  if (champs.empty() || std::find(champs.begin(), champs.end(), nullptr) != champs.end())
    TComparateurChamps::CreerDepuisChamps({String(ANomChamp)}, GetInfosChamps());  // raises: unknown field
  // Every field is checked before the first reference is made, so an unsuitable element of an
  // array raises without leaving part of the declaration behind.
  for (TInfoChamp* c : champs)
    if (!EstCardinal(c))
      throw EExceptionErreurCreationIndex(XiCS_RS_ChampReferenceInvalide_S, {c->NomChamp()});
  for (TInfoChamp* c : champs) {
    auto r = std::make_unique<TReferencementSimple>(c, this, ATableDest, ANullAutorise);
    // With a null destination nothing is registered; the owner still keeps the reference, which
    // then accepts any value.
    r->Enregistrer();
    FReferencements.push_back(r.release());
  }
}

// Goes through all references instead of stopping at the first bad one, so that the exception can
// name them all.
TReferencements TXiClientServeur_::ReferencementsInvalides(const void* AData) const {
  TReferencements invalides;
  for (TReferencement* r : FReferencements)
    if (!r->Valide(AData)) invalides.push_back(r);
  return invalides;
}

bool TXiClientServeur_::EstReference(Cardinal N) const {
  std::vector<Cardinal> numeros;
  for (TReferencement* r : FReferencementsEntrants) {
    r->ListeNumerosReferencant(this, N, numeros, true);
    if (!numeros.empty()) return true;
  }
  return false;
}

// Counts references, not articles: an article with two declared fields pointing to N counts twice.
Integer TXiClientServeur_::NombreReferencements(Cardinal N) const {
  Integer total = 0;
  std::vector<Cardinal> numeros;
  for (TReferencement* r : FReferencementsEntrants) {
    r->ListeNumerosReferencant(this, N, numeros, true);
    total += Integer(numeros.size());
  }
  return total;
}

Cardinal TXiClientServeur_::CreerArticle(void* AData) {
  if (TReferencements invalides = ReferencementsInvalides(AData); !invalides.empty())
    throw EExceptionReferencementInvalide(std::move(invalides));
  // No Ident is taken on this path: the delegate gives it, through ProchainIdent if it wants the
  // table's counter.
  if (FDelegue != nullptr) return FDelegue->Creer(AData);
  // The Ident is written into the caller's record, which therefore holds it after the call.
  if (FIndexIdent != nullptr) EcrireIdent(AData, ProchainIdent());
  // Tells a failure before the article was made from one raised after it. With the counter at 41,
  // the article gets 42; if creation fails with no change counted, the counter returns to 41, but
  // if the article stands, 42 is in use and must stay taken.
  const Cardinal changements = NombreChangements();
  Cardinal n = 0;
  try {
    n = Creer(AData);
  } catch (...) {
    // Raised before the article was made: its Ident is given back, as on a refusal.
    if (FIndexIdent != nullptr && NombreChangements() == changements) --FCompteurIdent;
    throw;
  }
  if (n != 0) return n;
  if (FIndexIdent != nullptr) --FCompteurIdent;
  throw EExceptionCreationImpossible(this);
}

void TXiClientServeur_::ModifierArticle(Cardinal N, const void* AData) {
  const void* ancien = DonneesArticle(N);
  if (ancien == nullptr) throw EExceptionArticleInexistant(this, N);
  TReferencements invalides;
  // Only references whose value changes are checked, so an article holding a reference that is no
  // longer valid can still have its other fields modified.
  for (TReferencement* r : FReferencements)
    if (!r->ValeurInchangee(ancien, AData) && !r->Valide(AData)) invalides.push_back(r);
  if (!invalides.empty()) throw EExceptionReferencementInvalide(std::move(invalides));
  // Without an Ident index both sides are 0 and the test passes.
  if (IdentParNumero(N) != IdentDe(AData))
    throw EExceptionModificationIdent(String(XiCS_RS_ModificationChampProtege) + u" (ident)");
  if (FDelegue != nullptr) {
    FDelegue->Modifier(N, AData);
    return;
  }
  if (!Modifier(N, AData)) throw EExceptionModificationImpossible(XiCS_RS_ErreurModification);
}

void TXiClientServeur_::SupprimerArticle(Cardinal N) {
  // This runs before the delegate is called, so a delegated deletion is refused on the same terms
  // as a direct one.
  if (N != 0 && EstReference(N)) throw EExceptionReferencementArticleSurSuppression(this, FReferencementsEntrants, N);
  if (FDelegue != nullptr) {
    FDelegue->Supprimer(N);
    return;
  }
  if (!Supprimer(N)) throw EExceptionArticleInexistant(this, N);
}

// The list can hold null, for a reference declared without a destination or whose destination
// table was destroyed.
std::vector<TXiClientServeur_*> TXiClientServeur_::TablesReferenceesParChamp(const TInfoChamp* AChamp) const {
  std::vector<TXiClientServeur_*> tables;
  for (TReferencement* r : FReferencements)
    if (r->Champ() == AChamp)
      for (TXiClientServeur_* t : r->TablesDestination()) tables.push_back(t);
  return tables;
}

// The first reference declared on the field wins. True means that the field is a reference, not
// that it points to an article: ATable may be null and ANumero 0.
bool TXiClientServeur_::ArticleReferenceParChamp(const TInfoChamp* AChamp, const void* AData, TXiClientServeur_*& ATable,
                                                 Cardinal& ANumero) const {
  for (TReferencement* r : FReferencements)
    if (r->Champ() == AChamp) {
      ATable = r->TableDestination(AData);
      ANumero = r->NumeroReference(AData);
      return true;
    }
  ATable = nullptr;
  ANumero = 0;
  return false;
}

// Unlike EstReference, this includes an article that references itself. Results are joined per
// reference, so an article pointing to N through two fields appears twice.
std::vector<Cardinal> TXiClientServeur_::NumerosReferencantDepuisTable(Cardinal N, const TXiClientServeur_* ATable) const {
  std::vector<Cardinal> resultat, numeros;
  for (TReferencement* r : FReferencementsEntrants)
    if (r->Owner() == ATable) {
      r->ListeNumerosReferencant(this, N, numeros, false);
      resultat.insert(resultat.end(), numeros.begin(), numeros.end());
    }
  return resultat;
}

// Each table appears once, in the order its first reference was registered; the table itself is
// included when it has a self-reference.
std::vector<TXiClientServeur_*> TXiClientServeur_::TablesReferencantes() const {
  std::vector<TXiClientServeur_*> tables;
  for (TReferencement* r : FReferencementsEntrants)
    if (std::find(tables.begin(), tables.end(), r->Owner()) == tables.end()) tables.push_back(r->Owner());
  return tables;
}
