#pragma once
// The parameter serialisers, one class per kind of value.
#include "foundation/invocation/InfoServiceInvocable.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/invocation/SerialisateurParametre.h"
#include "foundation/types/TypeInfo.h"

// Base of every kind: always counted, serialisable (descriptions travel with their serialisers).
// Composite kinds hand the hidden-slot operations to their parts.
class TSerialisateurParametre : public TObjetSerialisable, public ISerialisateurParametre, public IFSPourTrace {
  DECLARE_CLASS(TSerialisateurParametre, TObjetSerialisable)
  INTERFACES(TSerialisateurParametre, TObjetSerialisable, ISerialisateurParametre, IFSPourTrace)

 public:
  TSerialisateurParametre() : TObjetSerialisable(true) {}
  explicit TSerialisateurParametre(bool) : TSerialisateurParametre() {}

  TConteneurParametre* CreerConteneur(const String& ANom) override;
  void DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) override;
  void LireAutresParametresSurPile(const TTrameAppel&, TConteneurParametre*) override {}
  void EcrireAutresParametresSurPile(const TTrameAppel&, TConteneurParametre*) override {}
  const TOperationsValeur* OperationsLocales() override { return FOperations; }

  // Writes the section "Classe" with the serialiser's class name.
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // Raises when this program holds no such value (a serialiser read from another process).
  const TOperationsValeur& Operations() const;
  // Values are held as this described type holds them.
  void DefinirType(const TTypeInfo* AType);
  const TOperationsValeur* FOperations = nullptr;
  TOperationsValeur FOperationsType{};
};

// A value copied byte for byte: integers, characters, enumerations, reals, GUIDs, sets.
class TSerialisateurParametreRaw : public TSerialisateurParametre {
  DECLARE_CLASS(TSerialisateurParametreRaw, TSerialisateurParametre)

 public:
  TSerialisateurParametreRaw() = default;
  // ATaille bytes travel; the value is held in ATailleLocale bytes (the same unless the program
  // holds the value in another size, as a set of three bytes that travels as four).
  explicit TSerialisateurParametreRaw(Integer ATaille, Integer ATailleLocale = -1) { SetTaille(ATaille, ATailleLocale); }
  void SetTaille(Integer ATaille, Integer ATailleLocale = -1);
  Integer Taille() const { return FTaille; }
  // The value is a Boolean: a byte read other than 0 is held as true (1), so that no other value
  // reaches a bool; what is written stays the value's own byte. Local only, it does not travel
  // with the description.
  void SetBooleen(bool ABooleen) { FBooleen = ABooleen; }
  bool Booleen() const { return FBooleen; }
  Integer TailleLocale() const { return FTailleLocale; }

  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return FTaille; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  Integer FTaille = 0;
  Integer FTailleLocale = 0;
  bool FBooleen = false;
  TOperationsValeur FOperationsRaw{};
};

// A String value.
class TSerialisateurParametreString : public TSerialisateurParametre {
  DECLARE_CLASS(TSerialisateurParametreString, TSerialisateurParametre)

 public:
  TSerialisateurParametreString();
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 4; }
};

// A wide string: held as a String by this program too; only its class name differs on the wire.
class TSerialisateurParametreWideString : public TSerialisateurParametreString {
  DECLARE_CLASS(TSerialisateurParametreWideString, TSerialisateurParametreString)
};

// An interface value (held as Ref<IInterface>), with the GUID it must answer.
class TSerialisateurParametreInterface : public TSerialisateurParametre {
  DECLARE_CLASS(TSerialisateurParametreInterface, TSerialisateurParametre)

 public:
  TSerialisateurParametreInterface();
  explicit TSerialisateurParametreInterface(const TGUID& AGuid) : TSerialisateurParametreInterface() { FGuid = AGuid; }
  const TGUID& Guid() const { return FGuid; }

  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 4; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TGUID FGuid;
};

// An object reference (TObject*).
// An object: read back, it must be of the declared class (any class when none is given, as for a
// description received from another process).
class TSerialisateurParametreObject : public TSerialisateurParametre {
  DECLARE_CLASS(TSerialisateurParametreObject, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreObject(TClass AClasse = nullptr);
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 4; }

 private:
  TClass FClasse;
};

// A record: field by field at their offsets, each field with its own serialiser.
class TSerialisateurParametreRecord : public TSerialisateurParametre,
                                      public ISerialisateurAvecSousParametres,
                                      public IFSJustePourTailleMemoire {
  DECLARE_CLASS(TSerialisateurParametreRecord, TSerialisateurParametre)
  INTERFACES(TSerialisateurParametreRecord, TSerialisateurParametre, ISerialisateurAvecSousParametres,
             IFSJustePourTailleMemoire)

 public:
  TSerialisateurParametreRecord() = default;
  // ATaille: the record's size in the 32-bit layout; AType: how this program holds it.
  TSerialisateurParametreRecord(Integer ATaille, const TTypeInfo* AType) : FTaille(ATaille) { DefinirType(AType); }
  // Appends that many empty field descriptions; the position of the first.
  int AjouterChamps(int ANombre) { return FChamps.CreerInfoParametres(ANombre); }
  TInfoParametreServiceInvocable* GetIemeInfoChamp(int APosition) const { return FChamps.Item(APosition); }
  int NombreChamps() const { return FChamps.Nombre(); }

  TConteneurParametre* CreerConteneur(const String& ANom) override;
  void DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) override;
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return FTaille; }
  // The offsets in the record of its String fields, whose characters a loop writing many records
  // asks the memory for a few records ahead.
  std::vector<Integer> OffsetsTextes() const;
  // The fields as ConteneurVersFormateur writes them straight from the record, when every field
  // is written so (a String, or a value held in as many bytes as are written); empty otherwise.
  std::vector<TBinaryFormatter::TChampDirect> ChampsDirects() const;
  bool GetListeInfoParametreDeNom(const String& ANom, TypeListeInfoParametresServiceInvocable& AListe) override {
    return FChamps.GetListeInfoParametreDeNom(ANom, AListe);
  }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The memory-size form: the size alone, without the field descriptions.
  void SerialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  Integer FTaille = 0;
  TypeListeInfoParametresServiceInvocable FChamps{true};
};

// Base of the array kinds: one description "Elements" whose serialiser handles each element.
class TSerialisateurParametreTableau : public TSerialisateurParametre, public ISerialisateurAvecSousParametres {
  DECLARE_CLASS(TSerialisateurParametreTableau, TSerialisateurParametre)
  INTERFACES(TSerialisateurParametreTableau, TSerialisateurParametre, ISerialisateurAvecSousParametres)

 public:
  TSerialisateurParametreTableau();
  void SetSerialisateurElements(Ref<ISerialisateurParametre> ASerialisateur);
  TInfoParametreServiceInvocable* InfoElements() const { return FElements.Item(0); }

  TConteneurParametre* CreerConteneur(const String& ANom) override;
  void DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) override;
  void LireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) override;
  void EcrireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) override;
  bool GetListeInfoParametreDeNom(const String& ANom, TypeListeInfoParametresServiceInvocable& AListe) override {
    return FElements.GetListeInfoParametreDeNom(ANom, AListe);
  }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // The element container of a container made by this serialiser.
  TConteneurParametre* ConteneurElement(TConteneurParametre* AConteneur) const;
  TypeListeInfoParametresServiceInvocable FElements{true};
};

// A dynamic array (a std::vector of the element type in this program).
class TSerialisateurParametreTableauDynamique : public TSerialisateurParametreTableau {
  DECLARE_CLASS(TSerialisateurParametreTableauDynamique, TSerialisateurParametreTableau)

 public:
  TSerialisateurParametreTableauDynamique() = default;
  const TTypeInfo* Type() const { return FType; }
  // AType: the std::vector this program holds the array in.
  TSerialisateurParametreTableauDynamique(Ref<ISerialisateurParametre> AElements, const TTypeInfo* AType);
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 4; }

 private:
  const TTypeInfo& TypeTableau() const;
  const TTypeInfo* FType = nullptr;
};

// An open array passed by the caller: its elements and their number minus one.
template <class T>
struct TTableauOuvert {
  const T* PtrValeurs = nullptr;
  Integer TailleMoinsUn = -1;
  TTableauOuvert() = default;
  TTableauOuvert(const T* AValeurs, std::size_t ANombre) : PtrValeurs(AValeurs), TailleMoinsUn(static_cast<Integer>(ANombre) - 1) {}
  TTableauOuvert(const std::vector<T>& AValeurs) : TTableauOuvert(AValeurs.data(), AValeurs.size()) {}
  std::size_t size() const { return static_cast<std::size_t>(TailleMoinsUn + 1); }
  const T& operator[](std::size_t i) const { return PtrValeurs[i]; }
};
// The untyped form the serialiser works on.
using TypeTableauOuvert = TTableauOuvert<Byte>;

class TSerialisateurParametreTableauOuvert : public TSerialisateurParametreTableau {
  DECLARE_CLASS(TSerialisateurParametreTableauOuvert, TSerialisateurParametreTableau)

 public:
  TSerialisateurParametreTableauOuvert();
  explicit TSerialisateurParametreTableauOuvert(Ref<ISerialisateurParametre> AElements);
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 8; }
};

// A fixed-size array held inline (a std::array in this program).
class TSerialisateurParametreTableauTailleFixe : public TSerialisateurParametreTableau {
  DECLARE_CLASS(TSerialisateurParametreTableauTailleFixe, TSerialisateurParametreTableau)

 public:
  TSerialisateurParametreTableauTailleFixe() = default;
  TSerialisateurParametreTableauTailleFixe(Ref<ISerialisateurParametre> AElements, Integer ANombreElements,
                                           const TTypeInfo* AType);
  Integer NombreElements() const { return FNombreElements; }
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // Address of element i of a fixed array value.
  void* Element(void* AValeur, int AIndice) const;
  Integer FNombreElements = 0;
};

// The serialiser chosen for a described type, by its kind; none for a kind that has none.
Ref<ISerialisateurParametre> CreerSerialisateurParametre(const TTypeInfo* AType);
// Size and alignment of a value of the type in the 32-bit layout the descriptions follow.
Integer TailleMemoireType(const TTypeInfo* AType);
Integer AlignementMemoireType(const TTypeInfo* AType);
// Whether a result of the type comes back in the register rather than through a hidden address.
bool ResultatDansRegistre(const TTypeInfo* AType);
