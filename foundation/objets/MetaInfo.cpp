/*
 * Keeps one shared entry per GUID and one per class, and indexes both kinds by upper-cased name.
 * The static methods take the recursive lock, then let Liste create the registry on first use and
 * register its finalisation. Entries are handed out as counted references, so one still held
 * outlives the registry. At the end, CreerInterface turns the raw object of a factory into a
 * counted interface.
 */
#include "foundation/objets/MetaInfo.h"

#include <mutex>

#include "foundation/support/String.h"

TMetaInfo::TMetaInfo(const TGUID& AGuid, bool AGuidConnu, String ANom)
    : TObjetInterfacableExtensible(true), FGuid(AGuid), FGuidConnu(AGuidConnu), FNom(std::move(ANom)) {}

Ref<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() { return TSingletonMetaInfo::GetMetaInfoClasse(ClassType()); }

TMetaInfoClasse::TMetaInfoClasse(TClass AClasse, Ref<IMetaInfoClasse> AParente)
    : TMetaInfo(TGUID{}, false, AClasse->NomMeta()), FClasse(AClasse), FParente(std::move(AParente)) {}

// Creates an empty list when the name is new, which is why GetMetaInfoParNom searches the map
// directly instead.
std::vector<Ref<IMetaInfo>>& TListeMetaInfo::ListeDuNom(const String& ANom) { return FAssocStringInterface[UpperCase(ANom)]; }

Ref<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID& AGuid, const String& ANom, const std::vector<String>& ANomsAlternatifs) {
  // The GUID alone decides identity; the names only matter when the entry is created, and each of
  // them then leads to the same object.
  auto it = FAssocGuidInterface.find(AGuid);
  if (it != FAssocGuidInterface.end()) return it->second;
  Ref<IMetaInfo> mi(Creer<TMetaInfo>(AGuid, true, ANom));
  FAssocGuidInterface.emplace(AGuid, mi);
  ListeDuNom(ANom).push_back(mi);
  for (const String& nom : ANomsAlternatifs) ListeDuNom(nom).push_back(mi);
  return mi;
}

Ref<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(TClass AClasse) {
  if (AClasse == nullptr) return nullptr;
  std::vector<Ref<IMetaInfo>>& liste = ListeDuNom(AClasse->Nom);
  for (const Ref<IMetaInfo>& mi : liste) {
    Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(mi);
    // Entries can share a name, so the class pointer decides. Interface entries do not answer
    // IMetaInfoClasse and are passed over.
    if (mic && mic->GetClasse() == AClasse) return mic;
  }
  // The parent comes first because the constructor stores it. The recursion climbs until a class
  // has no parent, where the null test above ends it.
  Ref<IMetaInfoClasse> parente = GetMetaInfoClasse(AClasse->Parent);
  Ref<IMetaInfoClasse> mic(Creer<TMetaInfoClasse>(AClasse, parente));
  // The recursion above may have grown the map: look the list up again.
  ListeDuNom(AClasse->Nom).push_back(Ref<IMetaInfo>(mic));
  return mic;
}

Ref<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(const String& ANom) {
  // A lookup adds nothing: names read from incoming data must not grow the registry.
  auto it = FAssocStringInterface.find(UpperCase(ANom));
  if (it == FAssocStringInterface.end()) return nullptr;
  // Two entries under one name give a size of 2 and so none, rather than an arbitrary choice.
  return it->second.size() == 1 ? it->second.front() : nullptr;
}

namespace {

TListeMetaInfo* gListe = nullptr;

// Never destroyed, so the lock stays usable after the registry is finalised.
std::recursive_mutex& Verrou() {
  static std::recursive_mutex* v = new std::recursive_mutex;
  return *v;
}

}  // namespace

TListeMetaInfo& TSingletonMetaInfo::Liste() {
  // Callers already hold this lock; it is re-entrant, so taking it again only deepens the count.
  // The returned reference is good only while the caller keeps its own lock, since Finaliser
  // deletes the list under it.
  TVerrouMetaInfo verrou;
  if (gListe == nullptr) {
    gListe = new TListeMetaInfo;
    EnregistrerPourFinalisation(&TSingletonMetaInfo::Finaliser);
  }
  return *gListe;
}

Ref<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID& AGuid, const String& ANom, const std::vector<String>& ANomsAlternatifs) {
  TVerrouMetaInfo verrou;
  return Liste().GetMetaInfo(AGuid, ANom, ANomsAlternatifs);
}

Ref<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(TClass AClasse) {
  TVerrouMetaInfo verrou;
  return Liste().GetMetaInfoClasse(AClasse);
}

Ref<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(const String& ANom) {
  TVerrouMetaInfo verrou;
  return Liste().GetMetaInfoParNom(ANom);
}

void TSingletonMetaInfo::EntrerSectionCritique() { Verrou().lock(); }
void TSingletonMetaInfo::SortirSectionCritique() { Verrou().unlock(); }
void TSingletonMetaInfo::FinaliserSectionCritique() {
  // The lock is a process-lifetime object: nothing to delete, and it stays usable.
}

void TSingletonMetaInfo::Finaliser() {
  TVerrouMetaInfo verrou;
  TListeMetaInfo* liste = gListe;
  gListe = nullptr;
  delete liste;
  FinaliserSectionCritique();
}

Ref<IInterface> TCustomInstanciateur::CreerInterface() {
  TObject* o = CreerObjet();
  if (o == nullptr) return nullptr;
  // The Ref adds the first reference. Whether its last release destroys the object depends on the
  // destroy-at-zero wish CreerObjet built it with.
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(o)) return Ref<IInterface>(oi->AsIInterface());
  delete o;  // an object with no IInterface cannot be handed out
  return nullptr;
}
