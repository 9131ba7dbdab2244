/*
 * Turns a format reference into the matching call on an object, and frees objects whether or not
 * they count references. Each format is a single constant object, so formats are compared by
 * address and linked to their parent by pointer. A format's operation asks the object for the
 * format's own interface and otherwise falls back to the full form, passing itself along. The
 * helpers at the end convert between objects and interfaces, which the formats and the release
 * functions rely on.
 */
#include "foundation/serialisation/FormatSerialisation.h"

#include "foundation/objets/MetaInfo.h"
#include "foundation/objets/ObjetInterfacable.h"

namespace {

// Each format's own class: one constant object per class, its class reference.
template <class TBase>
class TFormatConcret final : public TBase {
 public:
  // The constructors of the format classes are protected, so this derived class is what allows an
  // instance to be made inside each Classe().
  constexpr TFormatConcret(const char16_t* ANom, TypeClasseFormatSerialisation AParent) : TBase(ANom, AParent) {}
};


// The format interfaces are known to the registry by name.
struct DeclarationInterfaces {
  DeclarationInterfaces() {
    TSingletonMetaInfo::GetMetaInfo<IFSTout>();
    TSingletonMetaInfo::GetMetaInfo<IFSPourTrace>();
    TSingletonMetaInfo::GetMetaInfo<IFSJustePourTailleMemoire>();
    TSingletonMetaInfo::GetMetaInfo<IFSModeRequete>();
    TSingletonMetaInfo::GetMetaInfo<IFSModeReponse>();
  }
} gDeclarationInterfaces;

}  // namespace

bool TCustomFormatSerialisation::InheritsFrom(TypeClasseFormatSerialisation AFormat) const {
  // The walk starts at the format itself, so a format inherits from itself. TFSModeRequete tested
  // against TFSTout fails on the first step and matches on the second, its parent; a null argument
  // gives false.
  for (TypeClasseFormatSerialisation f = this; f != nullptr; f = f->FParent)
    if (f == AFormat) return true;
  return false;
}

void TCustomFormatSerialisation::SerialiserObjet(TObject* AObjet, IFormatter* AFormateur) const {
  if (IInterface* i = InterfaceDeObjet(AObjet)) Serialiser(i, AFormateur);
}

void TCustomFormatSerialisation::DeserialiserObjet(TObject* AObjet, IFormatter* AFormateur) const {
  if (IInterface* i = InterfaceDeObjet(AObjet)) Deserialiser(i, AFormateur);
}

TypeClasseFormatSerialisation TFSTout::Classe() {
  static const TFormatConcret<TFSTout> classe(u"TFSTout", nullptr);
  return &classe;
}

void TFSTout::Serialiser(IInterface* AObjet, IFormatter* AFormateur) const {
  // Passing this rather than TFSTout::Classe() matters when a derived format falls back here: the
  // object receives the format first chosen and can hand it on to what it nests. An object without
  // IFSTout writes nothing.
  if (Ref<IFSTout> i = Supports<IFSTout>(AObjet)) i->Serialiser(AFormateur, this);
}

void TFSTout::Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const {
  if (Ref<IFSTout> i = Supports<IFSTout>(AObjet)) i->Deserialiser(AFormateur, this);
}

TypeClasseFormatSerialisation TFSPourTrace::Classe() {
  // Asking for the parent through its Classe() builds the parent first, whichever format is used
  // first in the program.
  static const TFormatConcret<TFSPourTrace> classe(u"TFSPourTrace", TFSTout::Classe());
  return &classe;
}

void TFSPourTrace::Serialiser(IInterface* AObjet, IFormatter* AFormateur) const {
  if (Ref<IFSPourTrace> i = Supports<IFSPourTrace>(AObjet))
    i->SerialiserPourTrace(AFormateur, this);
  else
    TFSTout::Serialiser(AObjet, AFormateur);
}

void TFSPourTrace::Deserialiser(IInterface*, IFormatter*) const {
  // The trace form is never read back.
}

TypeClasseFormatSerialisation TFSJustePourTailleMemoire::Classe() {
  static const TFormatConcret<TFSJustePourTailleMemoire> classe(u"TFSJustePourTailleMemoire", TFSTout::Classe());
  return &classe;
}

TypeClasseFormatSerialisation TFSModeRequete::Classe() {
  static const TFormatConcret<TFSModeRequete> classe(u"TFSModeRequete", TFSTout::Classe());
  return &classe;
}

TypeClasseFormatSerialisation TFSModeReponse::Classe() {
  static const TFormatConcret<TFSModeReponse> classe(u"TFSModeReponse", TFSTout::Classe());
  return &classe;
}

IInterface* InterfaceDeObjet(TObject* AObjet) {
  if (AObjet == nullptr) return nullptr;
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(AObjet)) return oi->AsIInterface();
  if (auto* ai = dynamic_cast<TAvecInterfaceObjet*>(AObjet)) return ai->InterfaceObjet();
  return nullptr;
}

TObject* ObjetDeInterface(IInterface* AInterface) { return AInterface ? dynamic_cast<TObject*>(AInterface) : nullptr; }

void LibererObjet(TObject* AObjet, Ref<IInterface>& AGarde) {
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(AObjet)) {
    // Marked to die at zero while still held, then released: freed exactly once.
    Ref<IInterface> tenue = AGarde ? AGarde : Ref<IInterface>(oi->AsIInterface());
    // The caller's reference is cleared while tenue still holds the object, so this cannot be the
    // last release before the object is marked.
    AGarde = nullptr;
    oi->LibererQuandPossible();
    return;
  }
  // The reference goes before the delete, because releasing it afterwards would call into a
  // destroyed object.
  AGarde = nullptr;
  delete AObjet;
}

void LibererObjet(Ref<IInterface>& AObjet) {
  if (!AObjet) return;
  TObject* o = ObjetDeInterface(AObjet.get());
  // With no TObject behind the interface there is nothing to delete, so dropping the reference is
  // enough.
  if (o == nullptr) {
    AObjet = nullptr;
    return;
  }
  LibererObjet(o, AObjet);
}
