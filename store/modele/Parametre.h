#pragma once
// Typed named parameters: a small serialisable object holding one value of a simple type under a
// name. TCustomParametre carries the name; one class per value type carries the value, and one
// class of static operations per type (TMethodes<type>) resets, writes, reads and declares it.
// Each parameter class is linked in the meta-information registry with the meta-information of
// its data type, so the parameter class of a type is found from the type's name
// (ClasseParametreDeTypeDonnee(u"LONGWORD") gives TParametreCardinal).
#include <vector>

#include "foundation/serialisation/Formatter.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "store/modele/FSElements.h"

struct ICustomParametre : IInterface {
  DECLARE_IID(ICustomParametre, "{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}")
  virtual String GetNom() = 0;
  virtual void SetNom(const String& ANom) = 0;
  virtual bool GetLibererValeur() = 0;
  virtual void SetLibererValeur(bool ALiberer) = 0;
  // Copies the name, the flag and the value of a parameter of the same kind (EIntfCastError for
  // another kind).
  virtual void Copier(ICustomParametre* ASource) = 0;
};

// The data type's meta-information on a parameter class's meta-information.
struct IAvecMetaInfoTypeDonnee : IInterface {
  DECLARE_IID(IAvecMetaInfoTypeDonnee, "{562E19EB-E9DE-4043-8C4C-C79148289B61}")
  virtual Ref<IMetaInfo> GetMetaInfoTypeDonnee() = 0;
  virtual void SetMetaInfoTypeDonnee(const Ref<IMetaInfo>& AMetaInfo) = 0;
};

// The parameter class's meta-information on a data type's meta-information.
struct IAvecClasseParametre : IInterface {
  DECLARE_IID(IAvecClasseParametre, "{C4474EA3-44F0-4A50-B99A-5DFF3744F4F9}")
  virtual Ref<IMetaInfoClasse> GetMetaInfoClasseParametre() = 0;
  virtual void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) = 0;
  // Forgets the parameter class when it is AMetaInfo, without touching it (it may be going).
  virtual void OublierClasseParametre(IMetaInfoClasse* AMetaInfo) = 0;
  // A further parameter class declaring the same data type: the first one stays.
  virtual void ClasseParametreSupplementaire(TClass AClasse) = 0;
};

class TCustomParametre : public TObjetSerialisable, public ICustomParametre, public IFSElements, public IFSPourTrace {
  DECLARE_CLASS(TCustomParametre, TObjetSerialisable)
  INTERFACES(TCustomParametre, TObjetSerialisable, ICustomParametre, IFSElements, IFSPourTrace)

 public:
  explicit TCustomParametre(bool ADetruireAZero = false) : TObjetSerialisable(ADetruireAZero) {}

  String GetNom() override { return FNom; }
  void SetNom(const String& ANom) override { FNom = ANom; }
  bool GetLibererValeur() override { return FLibererValeur; }
  void SetLibererValeur(bool ALiberer) override { FLibererValeur = ALiberer; }
  void Copier(ICustomParametre* ASource) override;

  // Full form: the name, the flag, then the value.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Elements form: the value alone.
  void SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EcrireValeur(AFormateur, AFormat);
  }
  void DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    LireValeur(AFormateur, AFormat);
  }
  // Sections "Nom", "LibererValeur" and "Valeur".
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  virtual void EcrireValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void LireValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  // The meta-information of the parameter's data type.
  virtual Ref<IMetaInfo> GetMetaInfoTypeDonnee() const = 0;

 protected:
  // Copies the value from a parameter of the same kind.
  virtual void CopierValeur(ICustomParametre* ASource) = 0;
  // Links the class's meta-information with its data type's (first request of the class).
  static void LierTypeDonnee(TClass AClasse, IMetaInfoClasse* AMetaInfoClasse, const Ref<IMetaInfo>& ATypeDonnee);

 private:
  String FNom;
  bool FLibererValeur = false;
};

// The parameter class linked with a data type name ("CARDINAL", "LONGWORD"...); none when the
// name is unknown or has no parameter class.
TClass ClasseParametreDeTypeDonnee(const String& ANomType);
// The data type's meta-information of a parameter class; none for another class.
Ref<IMetaInfo> MetaInfoTypeDonneeDeClasse(TClass AClasse);

// Base of the classes of static operations of a value type.
class TCustomMethodes {
 protected:
  // The data type's meta-information by GUID and name, its other names registered with it.
  static Ref<IMetaInfo> DeclarerTypeDonnee(const TGUID& AGuid, const String& ANom, const std::vector<String>& AAutresNoms);
};

// Static operations of a value written by one pair of the formatter's typed operations.
template <class V, class VArg, Integer (IFormatterTypesSimples::*Ecrire)(VArg), Integer (IFormatterTypesSimples::*Lire)(V&)>
class TMethodesSimples : public TCustomMethodes {
 public:
  using TypeValeur = V;
  static void Vider(V& AValeur, bool ALiberer) { AValeur = V{}; }
  static void Serialiser(const V& AValeur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
    (AFormateur->*Ecrire)(AValeur);
  }
  static void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat, V& AValeur) {
    (AFormateur->*Lire)(AValeur);
  }
};

// Static operations of an array: an int32 count, then each element.
template <class E, Integer (IFormatterTypesSimples::*Ecrire)(E), Integer (IFormatterTypesSimples::*Lire)(E&)>
class TMethodesTableau : public TCustomMethodes {
 public:
  using TypeValeur = std::vector<E>;
  static void Vider(TypeValeur& AValeur, bool ALiberer) { AValeur.clear(); }
  static void Serialiser(const TypeValeur& AValeur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
    AFormateur->EcrireLongInt(static_cast<LongInt>(AValeur.size()));
    for (E e : AValeur) (AFormateur->*Ecrire)(e);
  }
  // A count beyond the bytes that remain is refused (EReadError) before anything is allocated.
  static void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat, TypeValeur& AValeur) {
    LongInt nombre = 0;
    AValeur.clear();
    if (AFormateur->LireLongInt(nombre) < 0) return;
    VerifierNombreElements(AFormateur, nombre, sizeof(E));
    AValeur.resize(static_cast<std::size_t>(nombre));
    for (E& e : AValeur) (AFormateur->*Lire)(e);
  }
};

#define SOLVARA_METHODES_(T, ...)                        \
  class T : public __VA_ARGS__ {                                \
   public:                                               \
    static Ref<IMetaInfo> DeclarerMetaInfo();            \
  };
SOLVARA_METHODES_(TMethodesBooleen, TMethodesSimples<bool, bool, &IFormatterTypesSimples::EcrireBoolean, &IFormatterTypesSimples::LireBoolean>)
SOLVARA_METHODES_(TMethodesByteArray, TMethodesTableau<Byte, &IFormatterTypesSimples::EcrireByte, &IFormatterTypesSimples::LireByte>)
SOLVARA_METHODES_(TMethodesCardinal, TMethodesSimples<Cardinal, Cardinal, &IFormatterTypesSimples::EcrireCardinal, &IFormatterTypesSimples::LireCardinal>)
SOLVARA_METHODES_(TMethodesDateTime, TMethodesSimples<TDateTime, TDateTime, &IFormatterTypesSimples::EcrireDateTime, &IFormatterTypesSimples::LireDateTime>)
SOLVARA_METHODES_(TMethodesInt64, TMethodesSimples<Int64, Int64, &IFormatterTypesSimples::EcrireInt64, &IFormatterTypesSimples::LireInt64>)
SOLVARA_METHODES_(TMethodesInteger, TMethodesSimples<Integer, Integer, &IFormatterTypesSimples::EcrireInteger, &IFormatterTypesSimples::LireInteger>)
SOLVARA_METHODES_(TMethodesIntegerArray, TMethodesTableau<Integer, &IFormatterTypesSimples::EcrireInteger, &IFormatterTypesSimples::LireInteger>)
SOLVARA_METHODES_(TMethodesReal, TMethodesSimples<double, double, &IFormatterTypesSimples::EcrireDouble, &IFormatterTypesSimples::LireDouble>)
#undef SOLVARA_METHODES_

class TMethodesString
    : public TMethodesSimples<String, const String&, &IFormatterTypesSimples::EcrireString, &IFormatterTypesSimples::LireString> {
 public:
  static Ref<IMetaInfo> DeclarerMetaInfo();
  static bool EstValeurNulle(const String& AValeur) { return AValeur.empty(); }
  // -1, 0 or 1 by the user locale ignoring case; the sign is inverted when AMode is 1.
  static Integer Comparer(const String& AValeur1, const String& AValeur2, const void* AParam, Integer AMode);
};

// The parameter of one value type: the value, its interface I (GetValeur, SetValeur) and its
// static operations M.
template <class M, class I>
class TParametreValeur : public TCustomParametre, public I {
  INTERFACES(TParametreValeur, TCustomParametre, I)

 public:
  using TypeValeur = typename M::TypeValeur;
  using TCustomParametre::TCustomParametre;

  // The common part, reached through either path to ICustomParametre.
  String GetNom() override { return TCustomParametre::GetNom(); }
  void SetNom(const String& ANom) override { TCustomParametre::SetNom(ANom); }
  bool GetLibererValeur() override { return TCustomParametre::GetLibererValeur(); }
  void SetLibererValeur(bool ALiberer) override { TCustomParametre::SetLibererValeur(ALiberer); }
  void Copier(ICustomParametre* ASource) override { TCustomParametre::Copier(ASource); }
  ICustomParametre* AsICustomParametre() { return static_cast<I*>(this); }
  ~TParametreValeur() override { M::Vider(FValeur, GetLibererValeur()); }

  TypeValeur GetValeur() override { return FValeur; }
  void SetValeur(const TypeValeur& AValeur) override {
    TypeValeur nouvelle = AValeur;  // AValeur may be the held value itself
    M::Vider(FValeur, GetLibererValeur());
    FValeur = std::move(nouvelle);
  }
  void EcrireValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    M::Serialiser(FValeur, AFormateur, AFormat);
  }
  void LireValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TypeValeur lue{};
    M::Deserialiser(AFormateur, AFormat, lue);
    SetValeur(lue);
  }
  Ref<IMetaInfo> GetMetaInfoTypeDonnee() const override { return M::DeclarerMetaInfo(); }
  static Ref<IMetaInfo> MetaInfoTypeDonnee() { return M::DeclarerMetaInfo(); }

  // The factories of the class, and its link with the data type.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
    TObjetSerialisable::DeclarerInstanciateurs(AClasse, AMetaInfo);
    LierTypeDonnee(AClasse, AMetaInfo, M::DeclarerMetaInfo());
  }

 protected:
  void CopierValeur(ICustomParametre* ASource) override { SetValeur(InterfaceCast<I>(ASource)->GetValeur()); }

 private:
  TypeValeur FValeur{};
};

#define SOLVARA_PARAMETRE_(TParam, IParam, Guid, M)                               \
  struct IParam : ICustomParametre {                                              \
    DECLARE_IID(IParam, Guid)                                                     \
    virtual M::TypeValeur GetValeur() = 0;                                        \
    virtual void SetValeur(const M::TypeValeur& AValeur) = 0;                     \
  };                                                                              \
  class TParam : public TParametreValeur<M, IParam> {                             \
    DECLARE_CLASS(TParam, TCustomParametre)                                       \
                                                                                  \
   public:                                                                        \
    using TParametreValeur::TParametreValeur;                                     \
  };
SOLVARA_PARAMETRE_(TParametreBooleen, IParametreBooleen, "{BB724B66-4DB2-412F-97E0-C83D40888493}", TMethodesBooleen)
SOLVARA_PARAMETRE_(TParametreByteArray, IParametreByteArray, "{60F1DA2A-91F1-40FF-AB3C-C28EB53E8267}", TMethodesByteArray)
SOLVARA_PARAMETRE_(TParametreCardinal, IParametreCardinal, "{3876637E-0BD0-4A5F-89D1-E4C5525CB419}", TMethodesCardinal)
SOLVARA_PARAMETRE_(TParametreDateTime, IParametreDateTime, "{4BE75FF8-C12C-42F6-83D8-71A45509477F}", TMethodesDateTime)
SOLVARA_PARAMETRE_(TParametreInt64, IParametreInt64, "{5B2A8738-BB69-4192-A5CF-2179D99F5F71}", TMethodesInt64)
SOLVARA_PARAMETRE_(TParametreInteger, IParametreInteger, "{F90C7656-A512-40A2-928E-3ECD57D22DBF}", TMethodesInteger)
SOLVARA_PARAMETRE_(TParametreIntegerArray, IParametreIntegerArray, "{B932B854-AE5E-47B2-90A3-0EE48ED04DD3}", TMethodesIntegerArray)
SOLVARA_PARAMETRE_(TParametreReal, IParametreReal, "{5D8B95CA-9F89-477D-84F2-416E4BBA9F0E}", TMethodesReal)
SOLVARA_PARAMETRE_(TParametreString, IParametreString, "{6D8697E6-0023-4FFE-B7F1-DEFE28B0A871}", TMethodesString)
#undef SOLVARA_PARAMETRE_
