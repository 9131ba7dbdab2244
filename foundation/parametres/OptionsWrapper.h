#pragma once
// Option sets: the fields of a plain global record of options bound to the paths of a property
// tree through the record's declaration table and its markers (DeclOption.h). At start-up each set
// reads its option file, "<set name>_<executable>_POD.xml" next to the executable (the XML form of
// SauvegardeurXML.h), and copies the values found into the global record; without a file the
// record keeps its compiled defaults. Every option applied is journalled. A file that cannot be
// read (not XML, an unknown tag, a value of the wrong kind or out of range) is renamed aside and
// journalled; a file that changes a SENSIBLE option is refused unless the build is a debug build
// or root owns the file and nobody else may write it. Main thread, at start-up.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/types/TypeInfo.h"

class TOptionsWrapper : public TObject {
  DECLARE_CLASS(TOptionsWrapper, TObject)

 public:
  struct TAutreInfo {
    String Description;
    String StrDuType;
    Integer MinEnum = 0;
    std::vector<String> ListeEnum;
  };

  TOptionsWrapper();
  ~TOptionsWrapper() override;

  // Mode 0 records each option's current value, default and description; any other mode copies
  // the values present in ValeurOptions() into the record.
  virtual void BindOptions(Integer AMode) = 0;

  void Bind(const String& APath, Integer& AVariable, Integer AMode, const String& ADescription, Integer ADefaut);
  void Bind(const String& APath, Cardinal& AVariable, Integer AMode, const String& ADescription, Cardinal ADefaut);
  void Bind(const String& APath, TDateTime& AVariable, Integer AMode, const String& ADescription, TDateTime ADefaut);
  void Bind(const String& APath, String& AVariable, Integer AMode, const String& ADescription, const String& ADefaut);
  void Bind(const String& APath, bool& AVariable, Integer AMode, const String& ADescription, bool ADefaut);
  // A one-byte enumeration; a stored value past the enumeration's last raises EExceptionPropriete.
  void BindEnum(const String& APath, Byte& AVariable, Integer AMode, const String& ADescription, Byte ADefaut, PTypeInfo AType);
  void BindSet(const String& APath, void* AVariable, Integer AMode, const String& ADescription, const void* ADefaut,
               PTypeInfo AType, Integer ATaille);

  // Copies every option present in ValeurOptions() into the record.
  void Valider() { BindOptions(1); }
  // The number of values (leaves) in ValeurOptions().
  Integer NbOptions() const;
  // The option file: the executable's folder, the set's name, "_", the executable's name, "_POD.xml".
  String FichierSauvegarde() const;
  // Applies the option file when there is one (see the header's comment). Started without a
  // command-line argument, the program first asks through the question handler: an answer no,
  // a question that could not be asked or no handler leave everything as it is, and the journal
  // says that the file was not read and why.
  void FromFile();
  // Deletes the option file.
  void DeleteFile();

  // The paths of the SENSIBLE options that ValeurOptions() would change.
  virtual std::vector<String> OptionsSensiblesModifiees() = 0;

  TProprietes& ValeurOptions() { return FValeurOptions; }
  TProprietes& ValeursParDefaut() { return FValeursParDefaut; }
  const std::map<String, TAutreInfo>& AutresInfos() const { return FAutresInfos; }
  const String& NomOptions() const { return FNomOptions; }

  // Creates the set through its class's virtual constructor, applies its file and frees it.
  static void ChargerDepuisFichier(TClass AClasse);
  template <class W>
  static void ChargerDepuisFichier() {
    ChargerDepuisFichier(W::StaticClass());
  }

  // The yes/no question asked before applying a file when the program has no argument: the
  // answer, or none when it could not be asked (no display to ask it on).
  using TQuestion = std::function<std::optional<bool>(const String& AQuestion)>;
  static void DefinirQuestion(TQuestion AQuestion);
  // True when the file at that descriptor belongs to root and nobody else may write it.
  static bool FichierDeConfiance(int ADescripteur);
  static bool EstVersionDebug();

 protected:
  TProprietes FValeurOptions;
  TProprietes FValeursParDefaut;
  std::map<String, TAutreInfo> FAutresInfos;
  String FNomOptions;
  // Off while a file is only examined (OptionsSensiblesModifiees).
  bool FJournaliser = true;

 private:
  void Decrire(const String& APath, const String& ADescription, const String& AStrDuType, PTypeInfo AType);
  void JournaliserApplication(const String& APath, const String& AValeur);
  // The binding of a plain value, shared by the Bind overloads: AType names it in the
  // descriptions, ATexte gives its journalled text.
  template <class T>
  void LierValeur(const String& APath, T& AVariable, Integer AMode, const String& ADescription, T ADefaut,
                  const char16_t* AType, String (*ATexte)(const T&));
};

// The binding of one record type, walked from its declaration table.
class TOptionsWrapperRTTIBase : public TOptionsWrapper {
  DECLARE_CLASS(TOptionsWrapperRTTIBase, TOptionsWrapper)

 public:
  struct TypeInfoOpt {
    String Name;  // the option path
    String Descr;
    Integer Offset;
    Integer Taille;
    PTypeInfo TypeInf;
    bool Sensible;
  };

  void BindOptions(Integer AMode) override;
  std::vector<String> OptionsSensiblesModifiees() override;
  const std::vector<TypeInfoOpt>& Options() const { return FOpts; }

 protected:
  // AAddrGlobale: the global record; AOptionsDef: a record of defaults, owned by the derived class.
  void Initialiser(PTypeInfo AType, void* AAddrGlobale, const void* AOptionsDef);

 private:
  void Parcourir(PTypeInfo AType, const String& APrefixe, Integer AOffset);
  void Lier(const TypeInfoOpt& AOpt, Byte* AVariable, const Byte* ADefaut, Integer AMode);

  PTypeInfo FType = nullptr;
  Byte* FAddrGlobale = nullptr;
  const Byte* FOptionsDef = nullptr;
  std::vector<TypeInfoOpt> FOpts;
};

template <class T>
class TOptionsWrapperRTTI : public TOptionsWrapperRTTIBase {
 public:
  explicit TOptionsWrapperRTTI(T& AGlobale, const T& ADefauts = T()) : FDefauts(ADefauts) {
    Initialiser(TypeInfo<T>(), &AGlobale, &FDefauts);
  }

 private:
  T FDefauts;
};
