/*
 * Keeps a tree of typed values as vectors of entries sorted by name, with a nested tree inside
 * each sub-tree entry. A dotted path is cut into names, all but the last are followed from tree to
 * tree, and the last is looked up or placed in the tree reached. Reads share one lookup, which
 * returns a pointer into the tree or null, and the caller then checks the kind. Writes first wrap
 * the value in an entry of its own, then check the whole way before they create or replace
 * anything. Binding, removal and enumeration rest on the same entries, so the name order must hold
 * after every change.
 */
#include "foundation/parametres/Proprietes.h"

#include <algorithm>
#include <cstring>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

// The first number is the kind expected and the second the kind found; the two sub-tree messages
// below take them the other way round.
RESOURCESTRING(Proprietes_RS_TypeMismatch_DD, u"Type mismatch : %d attendu %d trouvé");
RESOURCESTRING(Proprietes_RS_Separateur_SS, u"Séparateur \"%s\" mal placé dans \"%s\"");
RESOURCESTRING(Proprietes_RS_NomVide_S, u"Path invalide : nom vide dans \"%s\"");
RESOURCESTRING(Proprietes_RS_PathEcriture_DD, u"Path invalide : sous-propriete de type %d et non %d (tvProprietes)");
RESOURCESTRING(Proprietes_RS_PathLecture_DD, u"Path invalide : sous-propriété de type %d et non %d (tvProprietes)");
RESOURCESTRING(Proprietes_RS_NonTrouvee_S, u"Propriété non trouvée : %s");
RESOURCESTRING(Proprietes_RS_HorsLimites_D, u"Index propriété hors limites (%d)");
RESOURCESTRING(Proprietes_RS_Doublon, u"Liste de chaînes n'autorise pas les doublons");
RESOURCESTRING(Proprietes_RS_TailleEnsemble_D, u"Taille d'ensemble incorrecte (%d)");

// ---------------------------------------------------------------------------------------------
// Values

TProprietes::TypeValeurProp::TypeValeurProp(const String& AValeur) : TypeProp(tvString), VString(Utf8Encode(AValeur)) {}

TProprietes::TypeValeurProp TProprietes::TypeValeurProp::DeDateTime(TDateTime AValeur) {
  TypeValeurProp v;
  v.TypeProp = tvTDateTime;
  v.VTDateTime = AValeur;
  return v;
}

// The size is checked before the copy because VSet holds exactly 32 bytes. Bytes past ATaille stay
// zero, so a 2-byte set fills elements 0 to 15 and leaves 16 to 255 out.
TProprietes::TypeValeurProp TProprietes::TypeValeurProp::DeSet(const void* AEnsemble, Integer ATaille) {
  if (ATaille < 0 || ATaille > 32) throw EExceptionPropriete(Proprietes_RS_TailleEnsemble_D, {ATaille});
  TypeValeurProp v;
  v.TypeProp = tvSet;
  if (ATaille > 0) std::memcpy(v.VSet.data(), AEnsemble, static_cast<std::size_t>(ATaille));
  return v;
}

// With a size of zero or less the data pointer is not read and the blob stays empty.
TProprietes::TypeValeurProp TProprietes::TypeValeurProp::DeBlob(const void* ADonnees, Integer ATaille) {
  TypeValeurProp v;
  v.TypeProp = tvBlob;
  if (ATaille > 0) {
    const Byte* p = static_cast<const Byte*>(ADonnees);
    v.VBlob.assign(p, p + ATaille);
  }
  return v;
}

// Kinds must match exactly, with no conversion between numeric kinds: AsInteger on a tvCardinal
// raises with 0 expected and 1 found.
void TProprietes::TypeValeurProp::Verifier(TypeTypeProp AAttendu) const {
  if (TypeProp != AAttendu)
    throw EExceptionProprieteTypeMismatch(Proprietes_RS_TypeMismatch_DD,
                                          {static_cast<Integer>(AAttendu), static_cast<Integer>(TypeProp)});
}

Integer TProprietes::TypeValeurProp::AsInteger() const {
  Verifier(tvInteger);
  return VInteger;
}
Cardinal TProprietes::TypeValeurProp::AsCardinal() const {
  Verifier(tvCardinal);
  return VCardinal;
}
long double TProprietes::TypeValeurProp::AsExtended() const {
  Verifier(tvExtended);
  return VExtended;
}
TDateTime TProprietes::TypeValeurProp::AsDateTime() const {
  Verifier(tvTDateTime);
  return VTDateTime;
}
String TProprietes::TypeValeurProp::AsString() const {
  Verifier(tvString);
  return Utf8Decode(VString);
}
bool TProprietes::TypeValeurProp::AsBoolean() const {
  Verifier(tvBoolean);
  return VBoolean;
}
// The reference is to the tree pointed at, not to a copy, so it is valid only while that tree
// lives.
const TProprietes& TProprietes::TypeValeurProp::AsProprietes() const {
  Verifier(tvProprietes);
  return *VProprietes;
}

// ---------------------------------------------------------------------------------------------
// Entries and paths

struct TProprietes::TEntree {
  String Nom;
  // For a sub-tree, Valeur.VProprietes must point at the tree SousArbre owns. That tree has its
  // own allocation, so moving the entry from one holder to another keeps the pointer good.
  TypeValeurProp Valeur;
  std::unique_ptr<TProprietes> SousArbre;  // tvProprietes only
};

namespace {

// The names of a path: split at each ".", a trailing "." naming the part before it. A name left
// empty (a leading or doubled separator, or an empty path) is refused.
std::vector<String> Decouper(const String& APath) {
  std::vector<String> noms;
  std::size_t debut = 0;
  for (;;) {
    // After the first turn debut sits just past a separator, so a second one there is a doubled
    // separator: "a..b" fails with debut at 2, ".a" with debut at 0.
    if (debut < APath.size() && APath[debut] == u'.')
      throw EExceptionProprietePathInvalide(Proprietes_RS_Separateur_SS, {u".", APath});
    std::size_t point = APath.find(u'.', debut);
    String nom = APath.substr(debut, point == String::npos ? String::npos : point - debut);
    // Only an empty path gets this far with an empty name, since the test above has already
    // refused a separator at debut.
    if (nom.empty()) throw EExceptionProprietePathInvalide(Proprietes_RS_NomVide_S, {APath});
    noms.push_back(std::move(nom));
    // Stopping when the separator is the last character is what accepts a trailing one: "a.b."
    // gives "a", then "b" with point at 3 and a size of 4, and ends there.
    if (point == String::npos || point + 1 == APath.size()) break;
    debut = point + 1;
  }
  return noms;
}

}  // namespace

TProprietes::TProprietes() = default;
// Defined here, where TEntree is complete, because destroying the vector of unique_ptr needs the
// full type.
TProprietes::~TProprietes() = default;

// Binary search, which relies on the entries being sorted by the same comparison Placer uses.
// Changing one comparison without the other would make stored names unfindable.
const TProprietes::TEntree* TProprietes::Chercher(std::u16string_view ANom) const {
  auto it = std::lower_bound(FProps.begin(), FProps.end(), ANom,
                             [](const std::unique_ptr<TEntree>& e, std::u16string_view n) { return AnsiCompareText(e->Nom, n) < 0; });
  // lower_bound gives the first name not less than the one sought, which may be another name: with
  // "bas" and "haut" stored, "gauche" lands on "haut", so equality has to be tested.
  if (it != FProps.end() && AnsiCompareText((*it)->Nom, ANom) == 0) return it->get();
  return nullptr;
}

// Casting const away is legitimate because this overload runs on a non-const tree.
TProprietes::TEntree* TProprietes::Chercher(std::u16string_view ANom) {
  return const_cast<TEntree*>(static_cast<const TProprietes*>(this)->Chercher(ANom));
}

// The entry must already carry its name, since the name decides its position. With AAjouter an
// equal name is refused; without it, the old entry is destroyed along with any sub-tree it owns.
void TProprietes::Placer(std::unique_ptr<TEntree> AEntree, bool AAjouter) {
  auto it = std::lower_bound(FProps.begin(), FProps.end(), AEntree->Nom, [](const std::unique_ptr<TEntree>& e, const String& n) {
    return AnsiCompareText(e->Nom, n) < 0;
  });
  if (it != FProps.end() && AnsiCompareText((*it)->Nom, AEntree->Nom) == 0) {
    if (AAjouter) throw EListError(Proprietes_RS_Doublon);
    // Replacing: the stored name keeps its spelling, the old value goes.
    AEntree->Nom = (*it)->Nom;
    *it = std::move(AEntree);
    return;
  }
  // The iterator marks the first larger name, so inserting before it keeps the vector sorted.
  FProps.insert(it, std::move(AEntree));
}

// Two loops share the index i: the first follows the trees that exist, the second creates the
// rest. For "a.b.c" with only "a" present, the first stops at i = 1 inside "a", the second makes
// "b", and the result is "b" with ADernierNom set to "c". Whether the last name exists is not
// looked at.
TProprietes* TProprietes::Parcourir(const String& APath, String& ADernierNom, bool ACreer) {
  std::vector<String> noms = Decouper(APath);
  ADernierNom = noms.back();
  // Check the way before changing anything, so a refused write leaves the tree as it was.
  TProprietes* arbre = this;
  std::size_t i = 0;
  for (; i + 1 < noms.size(); ++i) {
    TEntree* e = arbre->Chercher(noms[i]);
    if (e == nullptr) break;
    if (e->Valeur.TypeProp != tvProprietes)
      throw EExceptionProprietePathInvalide(Proprietes_RS_PathEcriture_DD,
                                            {static_cast<Integer>(e->Valeur.TypeProp), static_cast<Integer>(tvProprietes)});
    arbre = e->SousArbre.get();
  }
  if (i + 1 < noms.size() && !ACreer) return nullptr;
  for (; i + 1 < noms.size(); ++i) {
    auto e = std::make_unique<TEntree>();
    e->Nom = noms[i];
    e->SousArbre = std::make_unique<TProprietes>();
    e->Valeur.TypeProp = tvProprietes;
    e->Valeur.VProprietes = e->SousArbre.get();
    // The address is taken before the entry is moved away, because e is empty after the call to
    // Placer.
    TProprietes* suivant = e->SousArbre.get();
    // Nothing can be replaced here: the first name was just found missing, and the following ones
    // go into trees that are still empty.
    arbre->Placer(std::move(e), false);
    arbre = suivant;
  }
  return arbre;
}

// The reading walk creates nothing. A null result has two meanings, told apart by AInvalide: false
// for a missing tree, true for a name that holds another kind. With AVerifierType the second case
// raises instead.
const TProprietes* TProprietes::Parcourir(const String& APath, String& ADernierNom, bool AVerifierType,
                                          bool& AInvalide) const {
  AInvalide = false;
  std::vector<String> noms = Decouper(APath);
  ADernierNom = noms.back();
  const TProprietes* arbre = this;
  for (std::size_t i = 0; i + 1 < noms.size(); ++i) {
    const TEntree* e = arbre->Chercher(noms[i]);
    if (e == nullptr) return nullptr;
    if (e->Valeur.TypeProp != tvProprietes) {
      if (AVerifierType)
        throw EExceptionProprietePathInvalide(Proprietes_RS_PathLecture_DD,
                                              {static_cast<Integer>(e->Valeur.TypeProp), static_cast<Integer>(tvProprietes)});
      AInvalide = true;
      return nullptr;
    }
    arbre = e->SousArbre.get();
  }
  return arbre;
}

// Returns null for a missing path, but raises when a name on the way is not a tree. A Get of "a.b"
// with a default therefore still raises if "a" is an integer. The pointer goes stale once the
// entry is replaced or removed.
const TProprietes::TypeValeurProp* TProprietes::Trouver(const String& APath) const {
  String nom;
  bool invalide;
  const TProprietes* arbre = Parcourir(APath, nom, true, invalide);
  if (arbre == nullptr) return nullptr;
  const TEntree* e = arbre->Chercher(nom);
  return e ? &e->Valeur : nullptr;
}

// Takes over the entry; if an exception is raised, the entry and any sub-tree in it are destroyed
// with it.
void TProprietes::Ecrire(const String& APath, std::unique_ptr<TEntree> AEntree, bool AAjouter) {
  String nom;
  // The way is checked first: the trees it creates are kept only when the value finds its place.
  std::vector<String> noms = Decouper(APath);
  {
    TProprietes* arbre = this;
    for (std::size_t i = 0; i + 1 < noms.size() && arbre; ++i) {
      TEntree* e = arbre->Chercher(noms[i]);
      if (e == nullptr) {
        // A missing tree ends the check: nothing below it exists, so neither a wrong kind nor a
        // duplicate can follow.
        arbre = nullptr;
        break;
      }
      if (e->Valeur.TypeProp != tvProprietes)
        throw EExceptionProprietePathInvalide(Proprietes_RS_PathEcriture_DD,
                                              {static_cast<Integer>(e->Valeur.TypeProp), static_cast<Integer>(tvProprietes)});
      arbre = e->SousArbre.get();
    }
    // The duplicate test has to come before the creating walk and applies only when the whole way
    // exists, as the last name cannot be in a tree still to be made.
    if (arbre && AAjouter && arbre->Chercher(noms.back())) throw EListError(Proprietes_RS_Doublon);
  }
  // With creation on, and the kinds on the way already checked, this walk gives a tree and not
  // null.
  TProprietes* arbre = Parcourir(APath, nom, true);
  AEntree->Nom = nom;
  arbre->Placer(std::move(AEntree), AAjouter);
}

// ---------------------------------------------------------------------------------------------
// Writes

std::unique_ptr<TProprietes::TEntree> TProprietes::NouvelleEntree(const TypeValeurProp& AValeur) {
  // The plain copy below still points at the caller's tree in the sub-tree case, until the pointer
  // is redirected.
  auto e = std::make_unique<TEntree>();
  e->Valeur = AValeur;
  if (AValeur.TypeProp == tvProprietes) {
    // A tree given by address is not ours to keep: the entry holds its own copy.
    e->SousArbre = std::make_unique<TProprietes>();
    // A null tree pointer gives an empty sub-tree.
    if (AValeur.VProprietes) e->SousArbre->CopierDe(*AValeur.VProprietes);
    // Without this the entry would keep pointing at the source tree and dangle once that is
    // destroyed.
    e->Valeur.VProprietes = e->SousArbre.get();
  }
  return e;
}

// Appending without a search is enough because the source is already sorted and this tree starts
// empty. NouvelleEntree calls back here for each sub-tree, so the copy is deep.
void TProprietes::CopierDe(const TProprietes& ASource) {
  for (const auto& e : ASource.FProps) {
    auto copie = NouvelleEntree(e->Valeur);
    copie->Nom = e->Nom;
    FProps.push_back(std::move(copie));
  }
}

void TProprietes::Ajouter(const String& APath, const TypeValeurProp& AValeur) {
  // The entry is a full copy made before the tree changes, so AValeur may refer to a value stored
  // in this same tree.
  Ecrire(APath, NouvelleEntree(AValeur), true);
}

// The sub-tree is moved, not copied, and a null pointer stands for an empty tree. If the write is
// refused, the sub-tree is destroyed and the caller does not get it back.
void TProprietes::Ajouter(const String& APath, std::unique_ptr<TProprietes> ASousArbre) {
  auto e = std::make_unique<TEntree>();
  e->SousArbre = ASousArbre ? std::move(ASousArbre) : std::make_unique<TProprietes>();
  e->Valeur.TypeProp = tvProprietes;
  e->Valeur.VProprietes = e->SousArbre.get();
  Ecrire(APath, std::move(e), true);
}

// Replacing a sub-tree drops its whole former content; the two trees are not merged.
void TProprietes::Affecter(const String& APath, const TypeValeurProp& AValeur) {
  Ecrire(APath, NouvelleEntree(AValeur), false);
}

void TProprietes::Affecter(const String& APath, std::unique_ptr<TProprietes> ASousArbre) {
  auto e = std::make_unique<TEntree>();
  e->SousArbre = ASousArbre ? std::move(ASousArbre) : std::make_unique<TProprietes>();
  e->Valeur.TypeProp = tvProprietes;
  e->Valeur.VProprietes = e->SousArbre.get();
  Ecrire(APath, std::move(e), false);
}

void TProprietes::AjouterSet(const String& APath, const void* AEnsemble, Integer ATaille) {
  Ajouter(APath, TypeValeurProp::DeSet(AEnsemble, ATaille));
}

// ---------------------------------------------------------------------------------------------
// Reads

Integer TProprietes::Get(const String& APath, Integer ADefaut) const {
  const TypeValeurProp* v = Trouver(APath);
  return v ? v->AsInteger() : ADefaut;
}

String TProprietes::Get(const String& APath, const String& ADefaut) const {
  const TypeValeurProp* v = Trouver(APath);
  return v ? v->AsString() : ADefaut;
}

bool TProprietes::Get(const String& APath, bool ADefaut) const {
  const TypeValeurProp* v = Trouver(APath);
  return v ? v->AsBoolean() : ADefaut;
}

// When the path is absent AEnsemble is left untouched. A size below 32 copies only the low
// elements: 4 bytes give elements 0 to 31, and higher ones are dropped without an error.
bool TProprietes::GetSet(const String& APath, void* AEnsemble, Integer ATaille) const {
  if (ATaille < 0 || ATaille > 32) throw EExceptionPropriete(Proprietes_RS_TailleEnsemble_D, {ATaille});
  const TypeValeurProp* v = Trouver(APath);
  if (v == nullptr) return false;
  if (v->TypeProp != tvSet)
    throw EExceptionProprieteTypeMismatch(Proprietes_RS_TypeMismatch_DD,
                                          {static_cast<Integer>(tvSet), static_cast<Integer>(v->TypeProp)});
  if (ATaille > 0) std::memcpy(AEnsemble, v->VSet.data(), static_cast<std::size_t>(ATaille));
  return true;
}

// Returns a copy. An absent blob and an empty one look the same here; ProprieteExiste tells them
// apart.
TBytes TProprietes::GetBlob(const String& APath) const {
  const TypeValeurProp* v = Trouver(APath);
  if (v == nullptr) return {};
  if (v->TypeProp != tvBlob)
    throw EExceptionProprieteTypeMismatch(Proprietes_RS_TypeMismatch_DD,
                                          {static_cast<Integer>(tvBlob), static_cast<Integer>(v->TypeProp)});
  return v->VBlob;
}

// The reference points into the tree, so it must not be kept past a replacement or removal of that
// entry.
const TProprietes::TypeValeurProp& TProprietes::GetAvecException(const String& APath) const {
  const TypeValeurProp* v = Trouver(APath);
  if (v == nullptr) throw EExceptionProprieteInexistante(Proprietes_RS_NonTrouvee_S, {APath});
  return *v;
}

bool TProprietes::ProprieteExiste(const String& APath) const {
  String nom;
  bool invalide;
  // Passing false turns a wrong kind on the way into null instead of an exception. A malformed
  // path still raises, from Decouper.
  const TProprietes* arbre = Parcourir(APath, nom, false, invalide);
  return arbre != nullptr && arbre->Chercher(nom) != nullptr;
}

bool TProprietes::Supprimer(const String& APath, bool ASupprimerPropsVide) {
  std::vector<String> noms = Decouper(APath);
  // chemin[i] is the tree that holds noms[i], starting with this one, so for i above 0 it is also
  // the sub-tree named noms[i - 1] in chemin[i - 1].
  std::vector<TProprietes*> chemin{this};
  for (std::size_t i = 0; i + 1 < noms.size(); ++i) {
    TEntree* e = chemin.back()->Chercher(noms[i]);
    // Unlike a read or a write, a name on the way that is not a tree is no error here: there is
    // simply nothing to remove.
    if (e == nullptr || e->Valeur.TypeProp != tvProprietes) return false;
    chemin.push_back(e->SousArbre.get());
  }
  auto retirer = [](TProprietes* AArbre, const String& ANom) {
    auto it = std::find_if(AArbre->FProps.begin(), AArbre->FProps.end(),
                           [&ANom](const std::unique_ptr<TEntree>& e) { return AnsiCompareText(e->Nom, ANom) == 0; });
    if (it == AArbre->FProps.end()) return false;
    AArbre->FProps.erase(it);
    return true;
  };
  if (!retirer(chemin.back(), noms.back())) return false;
  if (ASupprimerPropsVide) {
    // Goes upwards and stops at the first tree that still has entries. With "a.b.c" as the only
    // value, i = 2 finds "b" empty and removes it from "a", then i = 1 removes "a" from the root.
    // The root stays, and each removed tree is destroyed, so its pointer in chemin is not used
    // again.
    for (std::size_t i = chemin.size() - 1; i > 0 && chemin[i]->FProps.empty(); --i) retirer(chemin[i - 1], noms[i - 1]);
  }
  return true;
}

// The name is copied, but AValeur points into the tree. Positions shift when entries are added or
// removed, so a loop by number must not change the tree.
void TProprietes::GetPropNumero(Integer ANumero, String& ANom, const TypeValeurProp*& AValeur) const {
  if (ANumero < 0 || ANumero >= NbProprietes()) throw EExceptionProprieteInexistante(Proprietes_RS_HorsLimites_D, {ANumero});
  const TEntree& e = *FProps[static_cast<std::size_t>(ANumero)];
  ANom = e.Nom;
  AValeur = &e.Valeur;
}

void TProprietes::Vider() { FProps.clear(); }

// ---------------------------------------------------------------------------------------------
// Binding

void TProprietes::Lier(const String& APath, Integer& AVariable, TypeSensLiaison ASens) {
  // Writing goes through Ajouter, so binding the same path twice into one tree raises the
  // duplicate error. On reading, an absent path leaves the variable as it is; the caller sets its
  // default beforehand.
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp(AVariable));
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = v->AsInteger();
}

void TProprietes::Lier(const String& APath, Cardinal& AVariable, TypeSensLiaison ASens) {
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp(AVariable));
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = v->AsCardinal();
}

void TProprietes::Lier(const String& APath, TDateTime& AVariable, TypeSensLiaison ASens) {
  // DeDateTime gives the value the kind tvTDateTime, which is the one AsDateTime checks for when
  // reading back.
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp::DeDateTime(AVariable));
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = v->AsDateTime();
}

void TProprietes::Lier(const String& APath, String& AVariable, TypeSensLiaison ASens) {
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp(AVariable));
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = v->AsString();
}

void TProprietes::Lier(const String& APath, bool& AVariable, TypeSensLiaison ASens) {
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp(AVariable));
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = v->AsBoolean();
}

void TProprietes::LierEnum(const String& APath, Byte& AVariable, TypeSensLiaison ASens) {
  if (ASens == sEcrire) return Ajouter(APath, TypeValeurProp(static_cast<Integer>(AVariable)));
  // A stored 258 reads back as 2 and -1 as 255, without an error.
  if (const TypeValeurProp* v = Trouver(APath)) AVariable = static_cast<Byte>(v->AsInteger() & 0xFF);
}

void TProprietes::LierSet(const String& APath, void* AEnsemble, TypeSensLiaison ASens, Integer ATaille) {
  if (ASens == sEcrire) return AjouterSet(APath, AEnsemble, ATaille);
  // The result is ignored on purpose of the same rule as the other bindings: an absent set leaves
  // the variable unchanged. AEnsemble must have room for ATaille bytes.
  GetSet(APath, AEnsemble, ATaille);
}

// ---------------------------------------------------------------------------------------------
// Enumeration

TProprietes::TEnumerateur::TEnumerateur(const TProprietes& AArbre) { FPile.push_back({&AArbre, 0, String()}); }

// Walks with an explicit stack of levels, each holding a tree, its next position and its path
// prefix. For "bas" and "marges.haut" it gives "bas", then pushes a level with the prefix
// "marges." and gives "marges.haut". An empty sub-tree yields nothing. The tree must outlive the
// enumerator and stay unchanged during the walk.
bool TProprietes::TEnumerateur::MoveNext() {
  while (!FPile.empty()) {
    Niveau& n = FPile.back();
    if (n.Suivant >= n.Arbre->FProps.size()) {
      FPile.pop_back();
      continue;
    }
    // The position advances before any descent, so the parent level resumes after the sub-tree
    // instead of entering it again.
    const TEntree& e = *n.Arbre->FProps[n.Suivant++];
    String chemin = n.Prefixe + e.Nom;
    if (e.Valeur.TypeProp == tvProprietes) {
      // Pushing may move the stack and invalidate n, so the loop starts over and takes a new
      // reference.
      FPile.push_back({e.SousArbre.get(), 0, chemin + u"."});
      continue;
    }
    FCourant.PathProp = std::move(chemin);
    // The value is copied, so Current stays readable until the next MoveNext gives another.
    FCourant.ValeurProp = e.Valeur;
    return true;
  }
  return false;
}
