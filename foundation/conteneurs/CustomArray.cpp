/*
 * Implements the parts of a growable array that don't depend on the element type: creation from a
 * class reference, settings, binary and trace output, and searching. Subclasses supply storage and
 * element access, which this code reaches through virtual calls. Saving and loading mirror each
 * other field by field, so the two must change together. The rest ties an array class to its
 * element type in the meta-information: the array class holds a counted reference to the element
 * type, which points back without counting. Code that makes, reads or clears that link first takes
 * the meta-information lock.
 */
#include "foundation/conteneurs/CustomArray.h"

#include <limits>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

RESOURCESTRING(CustomArray_RS_NombreElementsInvalide_D, u"Nombre d'éléments de tableau invalide : %d");

namespace {

// The constructor of the single static instance requests the meta-information of these interfaces
// during static initialisation, before any code here needs them.
struct DeclarationInterfaces {
  DeclarationInterfaces() {
    TSingletonMetaInfo::GetMetaInfo<IInstanciateurArray>();
    TSingletonMetaInfo::GetMetaInfo<IAvecMetaInfoTypeElements>();
    TSingletonMetaInfo::GetMetaInfo<IAvecClasseArray>();
  }
} gDeclarationInterfaces;

// A value in its own named section.
template <class F>
void EcrireSection(IFormatter* AFormateur, const String& ANom, F AEcrire) {
  AFormateur->DebutEcritureSection(ANom);
  AEcrire();
  AFormateur->FinEcritureSection();
}

}  // namespace

TCustomArray::TCustomArray(bool ADetruireAZero) : TObjetSerialisable(ADetruireAZero) {}

// The created object is deleted when it is not an array, so a wrong class gives null and leaves
// nothing for the caller to free.
TCustomArray* TCustomArray::CreerArray(TClass AClasse, Integer ATaille, Integer AIncrement) {
  TObject* o = AClasse->CreerInstance(false);
  auto* tableau = dynamic_cast<TCustomArray*>(o);
  if (tableau == nullptr) {
    delete o;
    return nullptr;
  }
  tableau->SetTaille(ATaille);
  tableau->IncrementTaille = AIncrement;
  return tableau;
}

// The sum is made in 64 bits and capped at the largest Integer, so it can't wrap. Capacity 100
// with increment 50 gives 150; with increment 0 or below it gives 101. At the cap the same
// capacity comes back.
Integer TCustomArray::CapaciteSuivante(Integer ACapacite) const {
  const Int64 suivante = static_cast<Int64>(ACapacite) + (IncrementTaille > 0 ? IncrementTaille : 1);
  return static_cast<Integer>(std::min<Int64>(suivante, std::numeric_limits<Integer>::max()));
}

void TCustomArray::Vider() {
  const Integer n = GetNombreElements();
  for (Integer i = 0; i < n; ++i) ViderElement(i);
  SetNombreElements(0);
}

// Copies settings only; elements are left to overrides, and the capacity is not copied. Assigning
// an array to itself must return early, since Vider would empty the source. ParamComparaison is
// then shared by both arrays, not duplicated.
void TCustomArray::Assigner(TCustomArray* ASource) {
  if (ASource == this || ASource == nullptr) return;
  Vider();
  IncrementTaille = ASource->IncrementTaille;
  LibererElements = ASource->LibererElements;
  Trie = ASource->Trie;
  ModeComparaison = ASource->ModeComparaison;
  ParamComparaison = ASource->ParamComparaison;
  ToujoursTrie = ASource->ToujoursTrie;
  DoublonsAutorises = ASource->DoublonsAutorises;
}

// ClassType gives the actual class, and the virtual Assigner lets that class copy its elements
// too. The capacity starts at 0, whatever the source's.
TCustomArray* TCustomArray::Cloner() {
  TCustomArray* copie = CreerArray(ClassType(), 0, kIncrementParDefaut);
  if (copie != nullptr) copie->Assigner(this);
  return copie;
}

// The order of these writes is the stream format: Deserialiser reads the same fields in the same
// order, with the count just before the elements.
void TCustomArray::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireLongInt(GetTaille());
  AFormateur->EcrireLongInt(IncrementTaille);
  AFormateur->EcrireBoolean(LibererElements);
  AFormateur->EcrireBoolean(Trie);
  AFormateur->EcrireLongInt(ModeComparaison);
  AFormateur->EcrireObjetInterface(ParamComparaison.get(), AFormat);
  AFormateur->EcrireBoolean(ToujoursTrie);
  AFormateur->EcrireBoolean(DoublonsAutorises);
  const Integer n = GetNombreElements();
  AFormateur->EcrireLongInt(n);
  for (Integer i = 0; i < n; ++i) SerialiserElement(i, AFormateur, AFormat);
}

void TCustomArray::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  Vider();
  // The settings are read into locals and applied only once the header and count are accepted.
  // After a failed read the array is empty but keeps its former settings.
  LongInt taille = 0, increment = 0, mode = 0, nombre = 0;
  bool liberer = false, trie = false, toujoursTrie = false, doublons = false;
  Ref<IInterface> param;
  const bool lu = AFormateur->LireLongInt(taille) >= 0 && AFormateur->LireLongInt(increment) >= 0 &&
                  AFormateur->LireBoolean(liberer) >= 0 && AFormateur->LireBoolean(trie) >= 0 &&
                  AFormateur->LireLongInt(mode) >= 0 && AFormateur->LireObjetInterface(AFormat, param) >= 0 &&
                  AFormateur->LireBoolean(toujoursTrie) >= 0 && AFormateur->LireBoolean(doublons) >= 0 &&
                  AFormateur->LireLongInt(nombre) >= 0;
  if (!lu) {
    LibererObjet(param);
    return;
  }
  // Every element takes some bytes: a count beyond what remains is refused before any storage.
  if (nombre < 0 || nombre > AFormateur->GetFlux()->Restant() / TailleMinimaleElement()) {
    LibererObjet(param);
    if (AFormateur->GetModeStrict()) throw EReadError(CustomArray_RS_NombreElementsInvalide_D, {nombre});
    return;
  }
  // The parameter read belongs to this array: it goes with the array's reference.
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(ObjetDeInterface(param.get())); oi != nullptr && !oi->DetruitAZero())
    oi->LibererQuandPossible();
  SetTaille(taille);
  IncrementTaille = increment;
  LibererElements = liberer;
  Trie = trie;
  ModeComparaison = mode;
  ParamComparaison = param;
  ToujoursTrie = toujoursTrie;
  DoublonsAutorises = doublons;
  LireParLots(
      nombre, [&](Integer APlace) { SetNombreElements(APlace); },
      [&](Integer i) {
        DeserialiserElement(i, AFormateur, AFormat);
        return true;
      });
}

void TCustomArray::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  IFormatter* f = AFormateur;
  EcrireSection(f, u"Classe", [&] { f->EcrireString(ClassName()); });
  EcrireSection(f, u"NombreElements", [&] { f->EcrireInteger(GetNombreElements()); });
  EcrireSection(f, u"Taille", [&] { f->EcrireInteger(GetTaille()); });
  EcrireSection(f, u"IncrementTaille", [&] { f->EcrireInteger(IncrementTaille); });
  EcrireSection(f, u"LibererElements", [&] { f->EcrireBoolean(LibererElements); });
  EcrireSection(f, u"Trie", [&] { f->EcrireBoolean(Trie); });
  EcrireSection(f, u"ModeComparaison", [&] { f->EcrireInteger(ModeComparaison); });
  EcrireSection(f, u"ToujoursTrie", [&] { f->EcrireBoolean(ToujoursTrie); });
  EcrireSection(f, u"DoublonsAutorises", [&] { f->EcrireBoolean(DoublonsAutorises); });
  EcrireSection(f, u"ParamComparaison", [&] { f->EcrireObjetInterface(ParamComparaison.get(), AFormat); });
  EcrireSection(f, u"Elements", [&] {
    const Integer n = GetNombreElements();
    for (Integer i = 0; i < n; ++i)
      EcrireSection(f, u"Element " + IntToStr(i), [&] { SerialiserElement(i, f, AFormat); });
  });
}

// ACompareA gives the sign of the searched value against element i, so a negative result means the
// value lies before it. A start outside the array returns false with APos equal to ADebut. A
// failed linear search leaves APos at n going forward, or -1 going backward.
bool TCustomArray::RechercherPar(const std::function<Integer(Integer)>& ACompareA, bool ALineaire, Integer& APos,
                                 Integer ADebut, bool AVersLaFin) const {
  const Integer n = GetNombreElements();
  APos = ADebut;
  if (ADebut < 0 || ADebut >= n) return false;
  auto comparable = [](Integer c) { return c >= -1 && c <= 1; };
  if (ALineaire) {
    APos = AVersLaFin ? n : -1;
    const Integer pas = AVersLaFin ? 1 : -1;
    for (Integer i = ADebut; i >= 0 && i < n; i += pas) {
      const Integer c = ACompareA(i);
      if (c == 0) {
        APos = i;
        return true;
      }
      if (!comparable(c)) return false;
    }
    return false;
  }
  bool trouve = false;
  if (AVersLaFin) {
    // The first position at or after ADebut whose element is not below the value.
    Integer bas = ADebut - 1, haut = n;
    while (bas + 1 < haut) {
      const Integer milieu = static_cast<Integer>(static_cast<Cardinal>(bas + haut) >> 1);
      const Integer c = ACompareA(milieu);
      if (c < 0 && comparable(c)) {
        haut = milieu;
      } else if (c == 0) {
        haut = milieu;
        trouve = true;
      } else if (c > 0 && comparable(c)) {
        bas = milieu;
      } else {
        break;
      }
    }
    APos = haut;
    return trouve;
  }
  // The last position at or before ADebut whose element is not above the value.
  Integer bas = -1, haut = ADebut + 1;
  while (bas + 1 < haut) {
    const Integer milieu = static_cast<Integer>(static_cast<Cardinal>(bas + haut) >> 1);
    const Integer c = ACompareA(milieu);
    if (!comparable(c)) return trouve;  // APos stays at ADebut
    if (c < 0) {
      haut = milieu;
    } else {
      bas = milieu;
      if (c == 0) trouve = true;
    }
  }
  APos = bas;
  return trouve;
}

void TCustomArray::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  // One factory object per GUID: an extension has only one container.
  Ref<IAvecConteneur> pourInstanciateur(Creer<TInstanciateurArray>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, pourInstanciateur.get());
  Ref<IAvecConteneur> pourArray(Creer<TInstanciateurArray>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateurArray::iid, pourArray.get());
}

void TCustomArray::LierMetaInfoElement(IMetaInfoClasse* AMetaInfo, const Ref<IMetaInfo>& AMetaInfoElement) {
  TVerrouMetaInfo verrou;
  if (AMetaInfo == nullptr || !AMetaInfoElement || Supports<IAvecMetaInfoTypeElements>(AMetaInfo)) return;
  Ref<IAvecConteneur> typeElements(Creer<TAvecMetaInfoTypeElements>(AMetaInfoElement, AMetaInfo));
  AMetaInfo->AjouterExtension(IAvecMetaInfoTypeElements::iid, typeElements.get());
  // An element type has one link object, re-pointed when another array class is tied later, so the
  // latest class tied is the one found from the element type.
  if (Ref<IAvecClasseArray> lien = Supports<IAvecClasseArray>(AMetaInfoElement)) {
    lien->SetMetaInfoClasseArray(AMetaInfo);
  } else {
    Ref<IAvecConteneur> classeArray(Creer<TAvecClasseArray>(AMetaInfo));
    AMetaInfoElement->AjouterExtension(IAvecClasseArray::iid, classeArray.get());
  }
}

Ref<IMetaInfoClasse> TCustomArray::MetaInfoClasseArrayDe(IMetaInfo* AMetaInfoElement) {
  TVerrouMetaInfo verrou;
  if (AMetaInfoElement == nullptr) return nullptr;
  Ref<IAvecClasseArray> lien = Supports<IAvecClasseArray>(AMetaInfoElement);
  return lien ? lien->GetMetaInfoClasseArray() : nullptr;
}

TObject* TInstanciateurArray::CreerObjet() {
  return TCustomArray::CreerArray(GetClasse(), 0, TCustomArray::kIncrementParDefaut);
}

TCustomArray* TInstanciateurArray::CreerArray(Integer ATaille, Integer AIncrement) {
  return TCustomArray::CreerArray(GetClasse(), ATaille, AIncrement);
}

// The container is kept as a plain pointer because it holds this extension: a counted reference
// would form a cycle and neither would be freed.
TAvecMetaInfoTypeElements::TAvecMetaInfoTypeElements(Ref<IMetaInfo> AMetaInfoElement, IMetaInfoClasse* AMetaInfoClasseArray)
    : TObjetInterfacable(true), FMetaInfoElement(std::move(AMetaInfoElement)), FMetaInfoClasseArray(AMetaInfoClasseArray) {}

TAvecMetaInfoTypeElements::~TAvecMetaInfoTypeElements() {
  TVerrouMetaInfo verrou;
  if (Ref<IAvecClasseArray> lien = Supports<IAvecClasseArray>(FMetaInfoElement)) {
    // Compared without taking a reference: the array class's meta-information is being destroyed.
    IAvecClasseArray* l = lien.get();
    if (auto* avecClasse = dynamic_cast<TAvecClasseArray*>(l)) {
      // The link is cleared only if it still points at this class. If array class A was tied first
      // and B later took over the element type, destroying A leaves the link to B intact.
      if (avecClasse->PointeSur(FMetaInfoClasseArray)) avecClasse->SetMetaInfoClasseArray(nullptr);
    }
  }
}
