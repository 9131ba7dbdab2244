/*
 * Moves parameter values between containers, program memory and formatters, with one class per
 * kind of value. Records and arrays delegate to the serialisers of their parts, recursively,
 * through sub-containers. When writing, a sub-container is pointed at the part where it lies; when
 * reading, its own storage is filled first and the part is then copied into place. Each serialiser
 * can also write and read its own description, base part first, and the reading side must follow
 * exactly the order of the writing side. A serialiser without local operations can still carry a
 * description, but it refuses to create a container.
 */
#include "foundation/invocation/SerialisateursParametres.h"

#include <cstring>
#include <limits>
#include <typeinfo>

#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/types/NormalisationBooleens.h"

RESOURCESTRING(SerialisateurParametre_RS_ValeurNonGeree_S, u"Les valeurs décrites par %s ne sont pas gérées par ce programme");
RESOURCESTRING(SerialisateurParametre_RS_ConteneurIncorrect_S, u"Conteneur de paramètre incorrect pour %s");

ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreRaw)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreString)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreWideString)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreInterface)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreObject)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreRecord)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreTableauDynamique)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreTableauOuvert)
ENREGISTRER_CLASSE_SERIALISABLE(TSerialisateurParametreTableauTailleFixe)

namespace {

// The largest raw value a description read from a stream may announce.
constexpr Integer kTailleRawMax = 1 << 20;

// A size or element count of a serialiser description, refused when negative or absurd.
Integer LireTailleDescription(IFormatter* AFormateur) {
  Integer taille = 0;
  AFormateur->LireLongInt(taille);
  // The number comes from the stream and later drives allocations and loops, so it is bounded
  // before use: 1 << 20, that is 1,048,576, is still accepted, one more is refused.
  if (taille < 0 || taille > kTailleRawMax) throw EReadError(TexteErreurLecture());
  return taille;
}

void LibererObjet(TObject* AObjet) {
  if (AObjet == nullptr) return;
  // Objects of the counted family are let go through their own Free; a direct delete is kept for
  // the other classes.
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(AObjet)) oi->Free();
  else delete AObjet;
}

void EcrireSectionEntier(IFormatter* AFormateur, const char16_t* ANom, Integer AValeur) {
  AFormateur->DebutEcritureSection(ANom);
  AFormateur->EcrireLongInt(AValeur);
  AFormateur->FinEcritureSection();
}

}  // namespace

// ---- base -----------------------------------------------------------------------------------

void TSerialisateurParametre::DefinirType(const TTypeInfo* AType) {
  // A null type leaves the serialiser descriptive only: Operations() will throw, and so will any
  // attempt to create a container.
  if (AType == nullptr) {
    FOperations = nullptr;
    return;
  }
  FOperationsType = OperationsDeType(AType);
  // Points into this very object, so the pointer holds only as long as the serialiser lives.
  FOperations = &FOperationsType;
}

const TOperationsValeur& TSerialisateurParametre::Operations() const {
  // Turns the absence of a local representation into a clear exception instead of a null
  // dereference; container creation passes through here first.
  if (FOperations == nullptr) throw ENotSupportedException(SerialisateurParametre_RS_ValeurNonGeree_S, {ClassName()});
  return *FOperations;
}

TConteneurParametre* TSerialisateurParametre::CreerConteneur(const String& ANom) {
  // The caller owns the container and must give it back to DetruireConteneur of the same
  // serialiser, which knows how to empty the value and any sub-containers.
  return new TConteneurParametre(ANom, &Operations());
}

void TSerialisateurParametre::DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) {
  if (AConteneur == nullptr) return;
  // The value is emptied before the container goes. The flag decides what happens to objects held
  // by bare pointer, which the destruction of the container's storage would not free by itself.
  ReinitialiserMemoire(AConteneur->FAdresseValeur, ALibererValeur);
  delete AConteneur;
}

// Writes only the class name; derived classes call this first and then add their own named
// sections.
void TSerialisateurParametre::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->DebutEcritureSection(u"Classe");
  AFormateur->EcrireString(ClassName());
  AFormateur->FinEcritureSection();
}

// ---- raw ------------------------------------------------------------------------------------

void TSerialisateurParametreRaw::SetTaille(Integer ATaille, Integer ATailleLocale) {
  FTaille = ATaille;
  // A negative local size stands for the travelling size. With (4, 1) a value is held in one byte
  // and sent as four; with (8, -1) it is held and sent as eight.
  FTailleLocale = ATailleLocale < 0 ? ATaille : ATailleLocale;
  // The operations depend on the local size, so they are rebuilt whenever it changes; containers
  // get their storage from them.
  FOperationsRaw = OperationsOctets(static_cast<std::size_t>(FTailleLocale));
  FOperations = &FOperationsRaw;
}

void TSerialisateurParametreRaw::CopierMemoire(const void* ASource, void* ADestination, bool) {
  // Raw bytes own nothing, hence the ignored release flag. memmove accepts overlapping blocks, and
  // the length is the local size, not the travelling one.
  if (ASource != ADestination) std::memmove(ADestination, ASource, static_cast<std::size_t>(FTailleLocale));
}

void TSerialisateurParametreRaw::ReinitialiserMemoire(void* AValeur, bool) {
  std::memset(AValeur, 0, static_cast<std::size_t>(FTailleLocale));
}

void TSerialisateurParametreRaw::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  if (FTailleLocale >= FTaille) {
    // Held in at least as many bytes as travel: the first FTaille bytes go. For 8 held and 4 sent
    // on a little-endian machine, these are the low-order ones.
    AFormateur->EcrireDonnees(AConteneur->FAdresseValeur, FTaille);
    return;
  }
  // Held in fewer bytes than travel: the rest goes as zeros.
  TBytes octets(static_cast<std::size_t>(FTaille), 0);
  // With 1 byte held and 4 sent, a value of 1 leaves as 01 00 00 00, which a little-endian reader
  // takes as the same number.
  std::memcpy(octets.data(), AConteneur->FAdresseValeur, static_cast<std::size_t>(FTailleLocale));
  AFormateur->EcrireDonnees(octets.data(), FTaille);
}

void TSerialisateurParametreRaw::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  if (FTailleLocale >= FTaille) {
    AFormateur->LireDonnees(AConteneur->FAdresseValeur, FTaille);
  } else {
    TBytes octets(static_cast<std::size_t>(FTaille), 0);
    // All the travelling bytes are consumed although only the first ones are kept, so that the
    // formatter stands at the next value afterwards.
    AFormateur->LireDonnees(octets.data(), FTaille);
    std::memcpy(AConteneur->FAdresseValeur, octets.data(), static_cast<std::size_t>(FTailleLocale));
  }
  // The stream may carry any byte, whereas a C++ bool must hold 0 or 1, so the value is normalised
  // before anyone reads it as a bool. With a local size of 0 there is no byte to touch.
  if (FBooleen && FTailleLocale > 0) NormaliserBooleen(AConteneur->FAdresseValeur);
}

void TSerialisateurParametreRaw::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Serialiser(AFormateur, AFormat);
  // Only the travelling size belongs to the description; the local size is a matter for each
  // program.
  AFormateur->EcrireLongInt(FTaille);
}

void TSerialisateurParametreRaw::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Deserialiser(AFormateur, AFormat);
  // Goes through SetTaille rather than assigning FTaille, so that the local size and the
  // operations follow the size just read.
  SetTaille(LireTailleDescription(AFormateur));
}

void TSerialisateurParametreRaw::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSectionEntier(AFormateur, u"Taille", FTaille);
}

// ---- strings --------------------------------------------------------------------------------

TSerialisateurParametreString::TSerialisateurParametreString() { FOperations = OperationsDe<String>(); }

// The destination must already be a live String, not raw memory: the assignment releases its
// previous text by itself, which is why the release flag is ignored.
void TSerialisateurParametreString::CopierMemoire(const void* ASource, void* ADestination, bool) {
  *static_cast<String*>(ADestination) = *static_cast<const String*>(ASource);
}

// Leaves a live, empty String that can be assigned or read into again.
void TSerialisateurParametreString::ReinitialiserMemoire(void* AValeur, bool) { static_cast<String*>(AValeur)->clear(); }

void TSerialisateurParametreString::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  AFormateur->EcrireString(*static_cast<const String*>(AConteneur->FAdresseValeur));
}

void TSerialisateurParametreString::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  AFormateur->LireString(*static_cast<String*>(AConteneur->FAdresseValeur));
}

// ---- interfaces -----------------------------------------------------------------------------

TSerialisateurParametreInterface::TSerialisateurParametreInterface() { FOperations = OperationsDe<Ref<IInterface>>(); }

// The assignment counts the new reference and drops the former one, so ownership stays right
// whatever the release flag says.
void TSerialisateurParametreInterface::CopierMemoire(const void* ASource, void* ADestination, bool) {
  *static_cast<Ref<IInterface>*>(ADestination) = *static_cast<const Ref<IInterface>*>(ASource);
}

void TSerialisateurParametreInterface::ReinitialiserMemoire(void* AValeur, bool) {
  *static_cast<Ref<IInterface>*>(AValeur) = nullptr;
}

void TSerialisateurParametreInterface::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) {
  IInterface* valeur = static_cast<Ref<IInterface>*>(AConteneur->FAdresseValeur)->get();
  // In place, only the state of an existing object is written, not the object itself; a null
  // reference then writes nothing at all.
  if (!ASurPlace) AFormateur->EcrireObjetInterface(valeur, TFSTout::Classe());
  else if (valeur != nullptr) TFSTout::Classe()->Serialiser(valeur, AFormateur);
}

void TSerialisateurParametreInterface::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) {
  auto& valeur = *static_cast<Ref<IInterface>*>(AConteneur->FAdresseValeur);
  if (ASurPlace) {
    // In place, the existing object is filled and keeps its identity. Nothing is read for a null
    // reference, so both sides must agree on which references are null or the stream falls out of
    // step.
    if (valeur) TFSTout::Classe()->Deserialiser(valeur.get(), AFormateur);
    return;
  }
  // Reads into a local reference first: if the read throws, the container still holds its former
  // value.
  Ref<IInterface> lu;
  AFormateur->LireObjetInterface(TFSTout::Classe(), lu);
  // The former reference is dropped before the query, so an object that does not answer FGuid
  // leaves the value null rather than unchanged.
  valeur = nullptr;
  void* p = nullptr;
  // Only an object that answers the parameter's interface is kept, as that interface.
  if (lu && lu->QueryInterface(FGuid, &p) == S_OK && p != nullptr) valeur = Ref<IInterface>::Adopt(static_cast<IInterface*>(p));
}

void TSerialisateurParametreInterface::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Serialiser(AFormateur, AFormat);
  // The reading side needs this GUID to query the objects it receives for the right interface.
  AFormateur->EcrireGUID(FGuid);
}

void TSerialisateurParametreInterface::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Deserialiser(AFormateur, AFormat);
  AFormateur->LireGUID(FGuid);
}

void TSerialisateurParametreInterface::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->DebutEcritureSection(u"Guid");
  AFormateur->EcrireString(FGuid.ToString());
  AFormateur->FinEcritureSection();
}

// ---- objects --------------------------------------------------------------------------------

TSerialisateurParametreObject::TSerialisateurParametreObject(TClass AClasse) : FClasse(AClasse) {
  // The value is a bare pointer that says nothing about ownership; the release flags of the
  // methods below carry that information.
  FOperations = OperationsDe<TObject*>();
}

void TSerialisateurParametreObject::CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) {
  TObject* source = *static_cast<TObject* const*>(ASource);
  TObject*& destination = *static_cast<TObject**>(ADestination);
  // Without this test, copying a pointer over itself with release asked would destroy the object
  // and keep its address.
  if (source == destination) return;
  if (ALibererDestination) LibererObjet(destination);
  // Only the address is copied. Both places then designate one object, so at most one of them may
  // later be emptied with release asked.
  destination = source;
}

void TSerialisateurParametreObject::ReinitialiserMemoire(void* AValeur, bool ALibererValeur) {
  TObject*& valeur = *static_cast<TObject**>(AValeur);
  if (ALibererValeur) LibererObjet(valeur);
  // The pointer is cleared whether or not the object was released, so the value never keeps the
  // address of a destroyed object.
  valeur = nullptr;
}

void TSerialisateurParametreObject::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) {
  TObject* valeur = *static_cast<TObject**>(AConteneur->FAdresseValeur);
  // As for interfaces, writing in place sends the state of the object alone, and nothing for null.
  if (!ASurPlace) AFormateur->EcrireObjet(valeur, TFSTout::Classe());
  else if (valeur != nullptr) TFSTout::Classe()->SerialiserObjet(valeur, AFormateur);
}

void TSerialisateurParametreObject::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) {
  TObject*& valeur = *static_cast<TObject**>(AConteneur->FAdresseValeur);
  if (ASurPlace) {
    // Fills the object already there instead of creating one; a null pointer reads nothing, in
    // step with the writing side.
    if (valeur != nullptr) TFSTout::Classe()->DeserialiserObjet(valeur, AFormateur);
    return;
  }
  valeur = AFormateur->LireObjet(TFSTout::Classe(), FClasse);
}

// ---- records --------------------------------------------------------------------------------

namespace {
void* AdresseChamp(const TInfoParametreServiceInvocable* AChamp, void* ARecord, const TObject* ASerialisateur) {
  // A negative local offset marks a field with no place in this program's memory; adding it to the
  // record address would point before the record.
  if (AChamp->FOffsetLocal < 0)
    throw ENotSupportedException(SerialisateurParametre_RS_ValeurNonGeree_S, {ASerialisateur->ClassName()});
  return static_cast<Byte*>(ARecord) + AChamp->FOffsetLocal;
}
}  // namespace

TConteneurParametre* TSerialisateurParametreRecord::CreerConteneur(const String& ANom) {
  TConteneurParametre* c = TSerialisateurParametre::CreerConteneur(ANom);
  // One sub-container per field, in the order of FChamps: the other methods pair fields and
  // sub-containers by index alone.
  for (int i = 0; i < FChamps.Nombre(); ++i) c->FSousConteneurs.push_back(FChamps.Item(i)->CreerConteneurEx());
  return c;
}

void TSerialisateurParametreRecord::DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) {
  if (AConteneur == nullptr) return;
  for (std::size_t i = 0; i < AConteneur->FSousConteneurs.size(); ++i)
    FChamps.Item(static_cast<int>(i))->DetruireConteneurEx(AConteneur->FSousConteneurs[i], ALibererValeur);
  // The pointers are dropped at once because the containers they designate are gone, while the
  // base method still works on this one.
  AConteneur->FSousConteneurs.clear();
  TSerialisateurParametre::DetruireConteneur(AConteneur, ALibererValeur);
}

void TSerialisateurParametreRecord::CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) {
  for (int i = 0; i < FChamps.Nombre(); ++i) {
    const TInfoParametreServiceInvocable* champ = FChamps.Item(i);
    // Copied field by field rather than as a block, so that strings and references go through
    // their own assignment. The const_cast only serves the address computation; the source is
    // read, not written.
    champ->CopierMemoireEx(AdresseChamp(champ, const_cast<void*>(ASource), this), AdresseChamp(champ, ADestination, this),
                           ALibererDestination);
  }
}

void TSerialisateurParametreRecord::ReinitialiserMemoire(void* AValeur, bool ALibererValeur) {
  for (int i = 0; i < FChamps.Nombre(); ++i) {
    const TInfoParametreServiceInvocable* champ = FChamps.Item(i);
    // Each field is emptied by its own serialiser; the memory of the record and its padding are
    // left as they are.
    champ->ReinitialiserMemoireEx(AdresseChamp(champ, AValeur, this), ALibererValeur);
  }
}

namespace {

// How a field of a record is written straight from the record, as its serialiser would write it:
// a String (Taille -1), or a value held in as many bytes as travel (Taille bytes). False when
// only its serialiser knows. Only these exact classes (a derived one may write otherwise), known
// by their type identity.
bool ChampDirect(const TInfoParametreServiceInvocable* AChamp, TBinaryFormatter::TChampDirect& ADirect) {
  const ISerialisateurParametre* s = AChamp->FSerialisateur.get();
  // Without a serialiser or a local offset there is nothing to write from directly; the caller
  // falls back on the general path, which reports the problem.
  if (s == nullptr || AChamp->FOffsetLocal < 0) return false;
  // typeid on the dereferenced interface gives the dynamic class, and comparing it exactly
  // excludes derived classes, which dynamic_cast would accept.
  const std::type_info* classe = &typeid(*s);
  if (classe == &typeid(TSerialisateurParametreString) || classe == &typeid(TSerialisateurParametreWideString)) {
    ADirect = {AChamp->FOffsetLocal, -1};
    return true;
  }
  if (classe != &typeid(TSerialisateurParametreRaw)) return false;
  const auto* raw = static_cast<const TSerialisateurParametreRaw*>(s);
  // A value held in fewer bytes than travel needs the zero padding its serialiser adds, so it
  // cannot be copied straight from the record. Held in 8 and sent as 4 is fine: the first 4 bytes
  // go, as the serialiser would do.
  if (raw->Taille() < 0 || raw->TailleLocale() < raw->Taille()) return false;
  ADirect = {AChamp->FOffsetLocal, raw->Taille()};
  return true;
}

}  // namespace

// Gives the local offsets of the string fields only. ChampDirect fills direct solely when it
// returns true, and the short-circuit keeps a stale entry from being tested.
std::vector<Integer> TSerialisateurParametreRecord::OffsetsTextes() const {
  std::vector<Integer> offsets;
  TBinaryFormatter::TChampDirect direct{};
  for (int i = 0; i < FChamps.Nombre(); ++i)
    if (ChampDirect(FChamps.Item(i), direct) && direct.Taille < 0) offsets.push_back(direct.Offset);
  return offsets;
}

// All or nothing: a single field that needs its serialiser gives an empty list, so a caller never
// gets a partial plan. A record without fields gives an empty list too.
std::vector<TBinaryFormatter::TChampDirect> TSerialisateurParametreRecord::ChampsDirects() const {
  std::vector<TBinaryFormatter::TChampDirect> champs(static_cast<std::size_t>(FChamps.Nombre()));
  for (int i = 0; i < FChamps.Nombre(); ++i)
    if (!ChampDirect(FChamps.Item(i), champs[static_cast<std::size_t>(i)])) return {};
  return champs;
}

void TSerialisateurParametreRecord::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  // The sub-containers are indexed by field below, so a container made by another serialiser must
  // be refused before any access.
  if (static_cast<int>(AConteneur->FSousConteneurs.size()) != FChamps.Nombre())
    throw EInvalidCast(SerialisateurParametre_RS_ConteneurIncorrect_S, {AConteneur->Nom()});
  const auto* record = static_cast<const Byte*>(AConteneur->FAdresseValeur);
  for (int i = 0; i < FChamps.Nombre(); ++i) {
    const TInfoParametreServiceInvocable* champ = FChamps.Item(i);
    // The plain kinds are written from the record, without the trip through their serialisers.
    if (TBinaryFormatter::TChampDirect direct{}; ChampDirect(champ, direct)) {
      const Byte* valeur = record + direct.Offset;
      // A size of -1 marks a string; otherwise exactly direct.Taille bytes go, from the same
      // address.
      if (direct.Taille < 0) AFormateur->EcrireString(*reinterpret_cast<const String*>(valeur));
      else AFormateur->EcrireDonnees(valeur, direct.Taille);
      continue;
    }
    TConteneurParametre* sous = AConteneur->FSousConteneurs[static_cast<std::size_t>(i)];
    // Redirects the sub-container to the field for this pass only; its destructor restores the
    // address, even when the write throws.
    const TValeurSurPlace partie(sous, AdresseChamp(champ, AConteneur->FAdresseValeur, this));
    champ->ConteneurVersFormateurEx(sous, AFormateur, false);
  }
}

void TSerialisateurParametreRecord::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  if (static_cast<int>(AConteneur->FSousConteneurs.size()) != FChamps.Nombre())
    throw EInvalidCast(SerialisateurParametre_RS_ConteneurIncorrect_S, {AConteneur->Nom()});
  for (int i = 0; i < FChamps.Nombre(); ++i) {
    const TInfoParametreServiceInvocable* champ = FChamps.Item(i);
    TConteneurParametre* sous = AConteneur->FSousConteneurs[static_cast<std::size_t>(i)];
    // The field is read into the storage of its sub-container, then copied to its local offset.
    // Fields are consumed in list order, which must be the order in which they were written.
    champ->FormateurVersConteneurEx(sous, AFormateur, false);
    champ->CopierMemoireEx(sous->FAdresseValeur, AdresseChamp(champ, AConteneur->FAdresseValeur, this), false);
  }
}

void TSerialisateurParametreRecord::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Serialiser(AFormateur, AFormat);
  // The size comes before the field descriptions, and Deserialiser expects it there.
  AFormateur->EcrireLongInt(FTaille);
  FChamps.Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreRecord::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Deserialiser(AFormateur, AFormat);
  // The size is read by the same method that serves when the size alone is exchanged, so the bound
  // on its value applies in both cases.
  DeserialiserJustePourTailleMemoire(AFormateur, AFormat);
  FChamps.Deserialiser(AFormateur, AFormat);
}

// Writes the size without the fields, for a reader that uses the matching method below; a full
// Deserialiser would go on to look for fields.
void TSerialisateurParametreRecord::SerialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireLongInt(FTaille);
}

void TSerialisateurParametreRecord::DeserialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  FTaille = LireTailleDescription(AFormateur);
}

void TSerialisateurParametreRecord::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSectionEntier(AFormateur, u"Taille", FTaille);
  AFormateur->DebutEcritureSection(u"InfoChamps");
  // The fields are nested inside their own section, so that their sections do not mix with those
  // of the record.
  FChamps.SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->FinEcritureSection();
}

// ---- arrays ---------------------------------------------------------------------------------

TSerialisateurParametreTableau::TSerialisateurParametreTableau() {
  // A single entry describes all the elements, whatever their number; it is created here so that
  // InfoElements() has something to return before a serialiser is set.
  TInfoParametreServiceInvocable* elements = FElements.Item(FElements.CreerInfoParametres(1));
  elements->FNom = u"Elements";
  elements->FPlusieursParametres = true;
}

void TSerialisateurParametreTableau::SetSerialisateurElements(Ref<ISerialisateurParametre> ASerialisateur) {
  InfoElements()->SetSerialisateur(std::move(ASerialisateur));
}

TConteneurParametre* TSerialisateurParametreTableau::CreerConteneur(const String& ANom) {
  TConteneurParametre* c = TSerialisateurParametre::CreerConteneur(ANom);
  // One element container is enough for an array of any length: it is pointed at, or filled with,
  // each element in turn.
  c->FSousConteneurs.push_back(InfoElements()->CreerConteneurEx());
  return c;
}

TConteneurParametre* TSerialisateurParametreTableau::ConteneurElement(TConteneurParametre* AConteneur) const {
  // Guards the access to front(): a container made by a serialiser that is not an array one would
  // have no sub-container, or several.
  if (AConteneur->FSousConteneurs.size() != 1)
    throw EInvalidCast(SerialisateurParametre_RS_ConteneurIncorrect_S, {AConteneur->Nom()});
  return AConteneur->FSousConteneurs.front();
}

void TSerialisateurParametreTableau::DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) {
  if (AConteneur == nullptr) return;
  // The element container holds copies of the array's elements: never released through it.
  for (TConteneurParametre* sous : AConteneur->FSousConteneurs) InfoElements()->DetruireConteneurEx(sous, false);
  AConteneur->FSousConteneurs.clear();
  // The elements themselves are dealt with here, once, through the array value and with the flag
  // the caller gave.
  TSerialisateurParametre::DetruireConteneur(AConteneur, ALibererValeur);
}

void TSerialisateurParametreTableau::LireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) {
  // An array adds nothing of its own to the frame; the request is passed on to the element
  // serialiser with the element container.
  InfoElements()->LireAutresParametresSurPileEx(ATrame, ConteneurElement(AConteneur));
}

void TSerialisateurParametreTableau::EcrireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) {
  InfoElements()->EcrireAutresParametresSurPileEx(ATrame, ConteneurElement(AConteneur));
}

void TSerialisateurParametreTableau::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Serialiser(AFormateur, AFormat);
  // The element description travels as a list that holds one entry.
  FElements.Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreTableau::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Deserialiser(AFormateur, AFormat);
  FElements.Deserialiser(AFormateur, AFormat);
  // The other methods rely on exactly one entry, so a description with none or several is refused
  // while reading, before any value is handled.
  if (FElements.Nombre() != 1) throw EReadError(TexteErreurLecture());
}

void TSerialisateurParametreTableau::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->DebutEcritureSection(u"SousParametreElements");
  FElements.SerialiserPourTrace(AFormateur, AFormat);
  AFormateur->FinEcritureSection();
}

// Dynamic arrays: this program holds them as std::vector; copies are deep.
TSerialisateurParametreTableauDynamique::TSerialisateurParametreTableauDynamique(Ref<ISerialisateurParametre> AElements,
                                                                                 const TTypeInfo* AType)
    : FType(AType) {
  SetSerialisateurElements(std::move(AElements));
  // With a null type, the array keeps its element description, but has neither operations nor type
  // information: it can be described, not held.
  DefinirType(AType);
}

const TTypeInfo& TSerialisateurParametreTableauDynamique::TypeTableau() const {
  // Length, resizing and element access all go through the type information, so its absence is
  // reported here rather than at each use.
  if (FType == nullptr) throw ENotSupportedException(SerialisateurParametre_RS_ValeurNonGeree_S, {ClassName()});
  return *FType;
}

void TSerialisateurParametreTableauDynamique::CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) {
  // Releasing the destination first would empty the source when both are the same array.
  if (ASource == ADestination) return;
  // The elements are released before the copy replaces them; afterwards their pointers would be
  // lost.
  if (ALibererDestination) ReinitialiserMemoire(ADestination, true);
  Operations().Copier(ASource, ADestination);
}

void TSerialisateurParametreTableauDynamique::ReinitialiserMemoire(void* AValeur, bool ALibererValeur) {
  const TTypeInfo& t = TypeTableau();
  // Shrinking the vector drops strings and references by itself, but not the objects behind bare
  // pointers. These are visited first when release is asked; otherwise they stay with their other
  // holder.
  if (ALibererValeur)
    for (Integer i = 0, n = t.LongueurTableau(AValeur); i < n; ++i) InfoElements()->ReinitialiserMemoireEx(t.ElementTableau(AValeur, i), true);
  t.RedimensionnerTableau(AValeur, 0);
}

namespace {
// The size of one element when the elements are held as the bytes that travel (a byte array, say)
// and the formatter frames no value: they then go in one transfer rather than one call per
// element, the same bytes. 0 otherwise.
Integer TailleElementsBruts(const TTypeInfo& AType, const TInfoParametreServiceInvocable* AElements, IFormatter* AFormateur) {
  const ISerialisateurParametre* s = AElements->FSerialisateur.get();
  // Only the exact raw class qualifies; a derived one could write its elements differently.
  if (s == nullptr || typeid(*s) != typeid(TSerialisateurParametreRaw)) return 0;
  const auto* raw = static_cast<const TSerialisateurParametreRaw*>(s);
  const Integer taille = raw->Taille();
  // The travelling size, the held size and the distance between elements must agree, or one block
  // would not match the element-by-element form. Booleans are excluded because each one has to be
  // normalised after reading.
  if (taille <= 0 || raw->TailleLocale() != taille || raw->Booleen() || AType.TypeElement == nullptr ||
      AType.TypeElement->Taille != taille)
    return 0;
  const auto* binaire = dynamic_cast<const TBinaryFormatter*>(AFormateur);
  // Only a binary formatter that adds no frame around data gives the same bytes both ways, and the
  // reader also needs the stream to know how much is left.
  if (binaire == nullptr || !binaire->DonneesSansCadre() || AFormateur->GetFlux() == nullptr) return 0;
  return taille;
}

// Read so, when the stream holds them all; false, nothing read, otherwise (the elements are then
// read one by one, as usual).
bool LireElementsBruts(const TTypeInfo& AType, void* ATableau, const TInfoParametreServiceInvocable* AElements,
                       IFormatter* AFormateur, Integer ANombre) {
  const Integer taille = ANombre > 0 ? TailleElementsBruts(AType, AElements, AFormateur) : 0;
  // Compared in 64 bits, since the product may exceed an Integer. 1,000 elements of 4 bytes need
  // 4,000 bytes left; with fewer, the method returns before resizing, so a false count allocates
  // nothing here.
  if (taille == 0 || Int64(ANombre) * taille > AFormateur->GetFlux()->Restant()) return false;
  AType.RedimensionnerTableau(ATableau, ANombre);
  // Element 0 exists because ANombre is above zero here, and the elements of the vector are
  // contiguous, so one transfer fills them all.
  AFormateur->LireDonnees(AType.ElementTableau(ATableau, 0), ANombre * taille);
  return true;
}

// Written so; false, nothing written, when they are not held so.
bool EcrireElementsBruts(const TTypeInfo& AType, const void* ATableau, const TInfoParametreServiceInvocable* AElements,
                         IFormatter* AFormateur, Integer ANombre) {
  const Integer taille = ANombre > 0 ? TailleElementsBruts(AType, AElements, AFormateur) : 0;
  // With 32-bit Integers, 600,000,000 elements of 4 bytes make 2,400,000,000 bytes, more than one
  // call can express; such an array goes element by element.
  if (taille == 0 || Int64(ANombre) * taille > std::numeric_limits<Integer>::max()) return false;
  AFormateur->EcrireDonnees(AType.ElementTableau(const_cast<void*>(ATableau), 0), ANombre * taille);
  return true;
}
}  // namespace

void TSerialisateurParametreTableauDynamique::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  const TTypeInfo& t = TypeTableau();
  TConteneurParametre* element = ConteneurElement(AConteneur);
  const Integer n = t.LongueurTableau(AConteneur->FAdresseValeur);
  // The count precedes the elements in both forms: three raw 2-byte values give the count 3, then
  // 6 bytes of data.
  AFormateur->EcrireLongInt(n);
  if (EcrireElementsBruts(t, AConteneur->FAdresseValeur, InfoElements(), AFormateur, n)) return;
  for (Integer i = 0; i < n; ++i) {
    // The shared element container is moved along the array, one element per pass, so writing
    // copies no element.
    const TValeurSurPlace partie(element, t.ElementTableau(AConteneur->FAdresseValeur, i));
    InfoElements()->ConteneurVersFormateurEx(element, AFormateur, false);
  }
}

void TSerialisateurParametreTableauDynamique::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  const TTypeInfo& t = TypeTableau();
  TConteneurParametre* element = ConteneurElement(AConteneur);
  // Emptied before the count is read, so that a failed read does not leave the former elements
  // looking like a result.
  t.RedimensionnerTableau(AConteneur->FAdresseValeur, 0);
  Integer n = 0;
  AFormateur->LireLongInt(n);
  // The count is checked before anything is sized from it.
  VerifierNombreElements(AFormateur, n, 1);
  if (LireElementsBruts(t, AConteneur->FAdresseValeur, InfoElements(), AFormateur, n)) return;
  // The room is made through the first callback while the elements are being read. Resizing may
  // move the vector's storage, so the address of element i is asked for again each time and must
  // not be kept across calls.
  LireParLots(
      n, [&](Integer APlace) { t.RedimensionnerTableau(AConteneur->FAdresseValeur, APlace); },
      [&](Integer i) {
        InfoElements()->FormateurVersConteneurEx(element, AFormateur, false);
        // The element container is reused for the next element, so its value is copied into the
        // array before the next pass.
        InfoElements()->CopierMemoireEx(element->FAdresseValeur, t.ElementTableau(AConteneur->FAdresseValeur, i), false);
        return true;
      });
}

// Open arrays: the pair (first element, count minus one) the caller passes.
TSerialisateurParametreTableauOuvert::TSerialisateurParametreTableauOuvert() { FOperations = OperationsDe<TypeTableauOuvert>(); }

TSerialisateurParametreTableauOuvert::TSerialisateurParametreTableauOuvert(Ref<ISerialisateurParametre> AElements)
    : TSerialisateurParametreTableauOuvert() {
  SetSerialisateurElements(std::move(AElements));
}

namespace {
std::size_t PasElements(const TInfoParametreServiceInvocable* AElements) {
  // The distance between elements is the size this program holds them in, not TailleMemoire, which
  // follows the 32-bit layout.
  const TOperationsValeur* ops = AElements->FSerialisateur ? AElements->FSerialisateur->OperationsLocales() : nullptr;
  if (ops == nullptr) throw ENotSupportedException(SerialisateurParametre_RS_ValeurNonGeree_S, {AElements->FNom});
  return ops->Taille;
}
}  // namespace

// A shallow copy of the pair: both then designate the same elements, which stay with their owner
// and must outlive the copy.
void TSerialisateurParametreTableauOuvert::CopierMemoire(const void* ASource, void* ADestination, bool) {
  *static_cast<TypeTableauOuvert*>(ADestination) = *static_cast<const TypeTableauOuvert*>(ASource);
}

void TSerialisateurParametreTableauOuvert::ReinitialiserMemoire(void* AValeur, bool ALibererValeur) {
  auto& tableau = *static_cast<TypeTableauOuvert*>(AValeur);
  if (ALibererValeur && tableau.PtrValeurs != nullptr) {
    const std::size_t pas = PasElements(InfoElements());
    // The bound is inclusive because the count is stored minus one: 2 covers elements 0, 1 and 2,
    // and -1 covers none. The elements are emptied where they lie; their memory is not freed here.
    for (Integer i = 0; i <= tableau.TailleMoinsUn; ++i)
      InfoElements()->ReinitialiserMemoireEx(const_cast<Byte*>(tableau.PtrValeurs) + i * pas, true);
  }
}

void TSerialisateurParametreTableauOuvert::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  const auto& tableau = *static_cast<const TypeTableauOuvert*>(AConteneur->FAdresseValeur);
  TConteneurParametre* element = ConteneurElement(AConteneur);
  // The count minus one travels as it is, unlike a dynamic array, which sends its count: three
  // elements send 2, an empty array sends -1.
  AFormateur->EcrireLongInt(tableau.TailleMoinsUn);
  // Returns before the element size is needed, so an empty array can be written even when its
  // elements have no local representation.
  if (tableau.TailleMoinsUn < 0) return;
  const std::size_t pas = PasElements(InfoElements());
  for (Integer i = 0; i <= tableau.TailleMoinsUn; ++i) {
    const TValeurSurPlace partie(element, tableau.PtrValeurs + i * pas);
    InfoElements()->ConteneurVersFormateurEx(element, AFormateur, false);
  }
}

void TSerialisateurParametreTableauOuvert::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  auto& tableau = *static_cast<TypeTableauOuvert*>(AConteneur->FAdresseValeur);
  TConteneurParametre* element = ConteneurElement(AConteneur);
  Integer tailleMoinsUn = -1;
  AFormateur->LireLongInt(tailleMoinsUn);
  // Widened before the addition: the largest Integer plus one would overflow in 32 bits. An empty
  // array, -1, gives a count of 0.
  VerifierNombreElements(AFormateur, Int64(tailleMoinsUn) + 1, 1);
  const TOperationsValeur* ops = InfoElements()->FSerialisateur->OperationsLocales();
  if (ops == nullptr) throw ENotSupportedException(SerialisateurParametre_RS_ValeurNonGeree_S, {InfoElements()->FNom});
  // The elements are read into a new storage. Until all of them are in, the container keeps its
  // former pair and elements, so an exception leaves these untouched.
  auto stockage = std::make_unique<TStockageTableau>(ops, 0);
  LireParLots(
      tailleMoinsUn + 1, [&](Integer APlace) { stockage->Redimensionner(static_cast<std::size_t>(APlace)); },
      [&](Integer i) {
        InfoElements()->FormateurVersConteneurEx(element, AFormateur, false);
        // Copied out of the shared element container before the next pass overwrites it; the
        // address is asked for again because the storage may have been resized.
        InfoElements()->CopierMemoireEx(element->FAdresseValeur, stockage->Element(static_cast<std::size_t>(i)), false);
        return true;
      });
  // The pair is redirected before the former storage is replaced, so it does not designate freed
  // elements. Moving the unique_ptr does not move the storage it owns, hence the address stays
  // good.
  tableau.PtrValeurs = static_cast<const Byte*>(stockage->Element(0));
  tableau.TailleMoinsUn = tailleMoinsUn;
  AConteneur->FStockageElements = std::move(stockage);
}

// Fixed-size arrays, held inline element after element.
TSerialisateurParametreTableauTailleFixe::TSerialisateurParametreTableauTailleFixe(Ref<ISerialisateurParametre> AElements,
                                                                                   Integer ANombreElements,
                                                                                   const TTypeInfo* AType)
    : FNombreElements(ANombreElements) {
  SetSerialisateurElements(std::move(AElements));
  // With a null type, the operations stay null: the array can be described, but no container can
  // be created for it.
  DefinirType(AType);
}

void* TSerialisateurParametreTableauTailleFixe::Element(void* AValeur, int AIndice) const {
  // Uses the local element size: with elements held in 8 bytes, index 3 is at offset 24. Throws
  // when the elements have no local representation.
  return static_cast<Byte*>(AValeur) + static_cast<std::size_t>(AIndice) * PasElements(InfoElements());
}

// The size in the 32-bit layout, not the local one used by Element: ten elements of 4 described
// bytes give 40, whatever they take in this program.
Integer TSerialisateurParametreTableauTailleFixe::TailleMemoire() { return InfoElements()->TailleMemoireEx() * FNombreElements; }

void TSerialisateurParametreTableauTailleFixe::CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) {
  // Element by element, so that each copy follows the ownership rules of its serialiser. Both
  // arrays must hold FNombreElements elements; nothing here can check it.
  for (int i = 0; i < FNombreElements; ++i)
    InfoElements()->CopierMemoireEx(Element(const_cast<void*>(ASource), i), Element(ADestination, i), ALibererDestination);
}

void TSerialisateurParametreTableauTailleFixe::ReinitialiserMemoire(void* AValeur, bool ALibererValeur) {
  // The array has a fixed length, so its elements are emptied in place and none is removed.
  for (int i = 0; i < FNombreElements; ++i) InfoElements()->ReinitialiserMemoireEx(Element(AValeur, i), ALibererValeur);
}

void TSerialisateurParametreTableauTailleFixe::ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  TConteneurParametre* element = ConteneurElement(AConteneur);
  // No count is written with the values: it is part of the description, which both sides must
  // share for the stream to stay in step.
  for (int i = 0; i < FNombreElements; ++i) {
    const TValeurSurPlace partie(element, Element(AConteneur->FAdresseValeur, i));
    InfoElements()->ConteneurVersFormateurEx(element, AFormateur, false);
  }
}

void TSerialisateurParametreTableauTailleFixe::FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool) {
  TConteneurParametre* element = ConteneurElement(AConteneur);
  // Reads exactly the described number of elements into memory that already exists; there is
  // nothing to resize, unlike the other arrays.
  for (int i = 0; i < FNombreElements; ++i) {
    InfoElements()->FormateurVersConteneurEx(element, AFormateur, false);
    InfoElements()->CopierMemoireEx(element->FAdresseValeur, Element(AConteneur->FAdresseValeur, i), false);
  }
}

void TSerialisateurParametreTableauTailleFixe::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::Serialiser(AFormateur, AFormat);
  // The count follows the element description, and Deserialiser reads it at the same place.
  AFormateur->EcrireLongInt(FNombreElements);
}

void TSerialisateurParametreTableauTailleFixe::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::Deserialiser(AFormateur, AFormat);
  // The same bound as for sizes applies, which keeps the loops over elements within 1,048,576
  // passes for a description read from a stream.
  FNombreElements = LireTailleDescription(AFormateur);
}

void TSerialisateurParametreTableauTailleFixe::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSectionEntier(AFormateur, u"NombreElements", FNombreElements);
}
