#pragma once
// IFormatter: the one writer-and-reader through which every serialisable value passes. The same
// sequence of calls that wrote a value reads it back. Every operation returns the count of bytes it
// produced or consumed; in strict mode (the default) a short transfer raises EReadError or
// EWriteError, otherwise the operation returns -1 and the value read is not to be relied on.
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/Guid.h"
#include "foundation/objets/Interface.h"
#include "foundation/types/TypeInfo.h"
#include "foundation/support/Types.h"

class TStream;
class TEncoding;

// What the serialisers of a database need while its object graph is written or read; the
// formatter only carries it. Its named store resolves a serialised reference (a name) to a live
// object or interface; TContexteSerialisation (ContexteSerialisation.h) keeps one. A context
// without a store answers GetObjet with EListError, GetInterface with none, and refuses to store.
struct IContexteSerialisation : IInterface {
  DECLARE_IID(IContexteSerialisation, "{665A926C-FCCC-4A68-93AB-744271BB08A1}")
  // The object stored under the name; EListError when none is (the object is not owned).
  virtual TObject* GetObjet(const String& ANom);
  // Stores the object under the name, or removes the name when the object is none.
  virtual void SetObjet(const String& ANom, TObject* AObjet);
  // The interface stored under the name; none when none is.
  virtual void GetInterface(const String& ANom, Ref<IInterface>& AInterface);
  // Stores the interface under the name, or removes the name when it is none.
  virtual void SetInterface(const String& ANom, const Ref<IInterface>& AInterface);
};

struct IFormatterTypesSimples : IInterface {
  DECLARE_IID(IFormatterTypesSimples, "{19CEF9EA-8FAD-4D17-AABF-FB3AC0893777}")

  virtual Integer EcrireBoolean(bool AValeur) = 0;
  virtual Integer LireBoolean(bool& AValeur) = 0;
  virtual Integer EcrireChar(char16_t AValeur) = 0;  // one UTF-16 code unit
  virtual Integer LireChar(char16_t& AValeur) = 0;
  virtual Integer EcrireShortInt(ShortInt AValeur) = 0;
  virtual Integer LireShortInt(ShortInt& AValeur) = 0;
  virtual Integer EcrireSmallInt(SmallInt AValeur) = 0;
  virtual Integer LireSmallInt(SmallInt& AValeur) = 0;
  virtual Integer EcrireInteger(Integer AValeur) = 0;
  virtual Integer LireInteger(Integer& AValeur) = 0;
  virtual Integer EcrireInt64(Int64 AValeur) = 0;
  virtual Integer LireInt64(Int64& AValeur) = 0;
  virtual Integer EcrireLongInt(LongInt AValeur) = 0;  // as EcrireInteger
  virtual Integer LireLongInt(LongInt& AValeur) = 0;
  virtual Integer EcrireByte(Byte AValeur) = 0;
  virtual Integer LireByte(Byte& AValeur) = 0;
  virtual Integer EcrireWord(Word AValeur) = 0;
  virtual Integer LireWord(Word& AValeur) = 0;
  virtual Integer EcrireCardinal(Cardinal AValeur) = 0;
  virtual Integer LireCardinal(Cardinal& AValeur) = 0;
  virtual Integer EcrireLongWord(LongWord AValeur) = 0;  // as EcrireCardinal
  virtual Integer LireLongWord(LongWord& AValeur) = 0;
  virtual Integer EcrireSingle(float AValeur) = 0;
  virtual Integer LireSingle(float& AValeur) = 0;
  virtual Integer EcrireDouble(double AValeur) = 0;
  virtual Integer LireDouble(double& AValeur) = 0;
  virtual Integer EcrireExtended(long double AValeur) = 0;  // the 10-byte x87 form
  virtual Integer LireExtended(long double& AValeur) = 0;
  virtual Integer EcrireReal(double AValeur) = 0;  // as EcrireDouble
  virtual Integer LireReal(double& AValeur) = 0;
  virtual Integer EcrireDateTime(TDateTime AValeur) = 0;
  virtual Integer LireDateTime(TDateTime& AValeur) = 0;
  virtual Integer EcrireString(const String& AValeur) = 0;
  virtual Integer LireString(String& AValeur) = 0;
  // A class reference by its class meta-information name ("NIL" for none).
  virtual Integer EcrireClasse(TClass AClasse) = 0;
  virtual Integer LireClasse(TClass& AClasse) = 0;
  virtual Integer EcrireGUID(const TGUID& AValeur) = 0;
  virtual Integer LireGUID(TGUID& AValeur) = 0;
  // A value at an address, described by its type information.
  virtual Integer EcrireValeur(const void* AValeur, const TTypeInfo* AType) = 0;
  virtual Integer LireValeur(void* AValeur, const TTypeInfo* AType) = 0;
  // Raw bytes, without their count.
  virtual Integer EcrireDonnees(const void* ADonnees, Integer ATaille) = 0;
  virtual Integer LireDonnees(void* ADonnees, Integer ATaille) = 0;
  // Named sections, closed in the reverse order of opening.
  virtual Integer DebutEcritureSection(const String& ANom) = 0;
  virtual Integer DebutLectureSection(const String& ANom) = 0;
  virtual Integer FinEcritureSection() = 0;
  virtual Integer FinLectureSection() = 0;
  // The stream currently written or read.
  virtual TStream* GetFlux() = 0;
  // The encoding of strings (borrowed, never freed by the formatter).
  virtual const TEncoding* GetEncodage() = 0;
  virtual void SetEncodage(const TEncoding* AEncodage) = 0;
  virtual bool GetModeStrict() = 0;
  virtual void SetModeStrict(bool AStrict) = 0;

  // Typed helpers over EcrireValeur / LireValeur.
  template <class T>
  Integer Ecrire(const T& AValeur) {
    return EcrireValeur(&AValeur, TypeInfo<T>());
  }
  template <class T>
  Integer Lire(T& AValeur) {
    return LireValeur(&AValeur, TypeInfo<T>());
  }
};

struct IFormatter : IFormatterTypesSimples {
  DECLARE_IID(IFormatter, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}")

  virtual Ref<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) = 0;

  // An object by its class meta-information name ("NIL" for none) followed by the content the
  // format writes.
  virtual Integer EcrireObjetInterface(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // Reads an object written by EcrireObjetInterface or EcrireObjet. The name read must be that of
  // a registered class (one with a factory) deriving from AClasseAttendue; anything else raises
  // before an object is created. An object whose class does not count references must be freed
  // by the caller (see ObjetDeInterface).
  virtual Integer LireObjetInterface(TypeClasseFormatSerialisation AFormat, Ref<IInterface>& AObjet,
                                     TClass AClasseAttendue = TObject::StaticClass()) = 0;
  virtual Integer EcrireObjet(TObject* AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // The new object (owned by the caller), none for "NIL". An object whose class counts references
  // (it dies at zero) comes with one reference, which the caller adopts (Ref<I>::Adopt).
  virtual TObject* LireObjet(TypeClasseFormatSerialisation AFormat, TClass AClasseAttendue = TObject::StaticClass()) = 0;

  // The object read, of class T or a descendant; none for "NIL".
  template <class T>
  T* LireObjetDe(TypeClasseFormatSerialisation AFormat) {
    return static_cast<T*>(LireObjet(AFormat, T::StaticClass()));
  }
};

// The reading side of a stream: a count of elements of at least AOctetsParElement bytes each is
// refused (EReadError) when it is negative or claims more than the bytes that remain. Every value
// takes at least one byte in every format, so an element of n values takes at least n bytes.
void VerifierNombreElements(IFormatter* AFormateur, Int64 ANombre, Int64 AOctetsParElement);

// Storage for a count read from a stream is never reserved from the count alone: a reader holds
// room for the elements read so far and grows it as they come, at most doubling it each time, so
// what a stream makes the program reserve stays proportional to what the stream really holds.
// The room to hold when ALus elements of ANombre are read and the next one needs room.
Integer PlaceLectureSuivante(Integer ALus, Integer ANombre);

// Reads ANombre elements: AAgrandir(n) makes room for n elements, ALire(i) reads element i and
// answers whether reading goes on.
template <class FAgrandir, class FLire>
void LireParLots(Integer ANombre, FAgrandir&& AAgrandir, FLire&& ALire) {
  Integer place = 0;
  for (Integer i = 0; i < ANombre; ++i) {
    if (i == place) AAgrandir(place = PlaceLectureSuivante(i, ANombre));
    if (!ALire(i)) return;
  }
}
