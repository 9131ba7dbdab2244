#pragma once
// TCustomFormateur: the base of every formatter. It owns or borrows the stream, holds the encoding,
// the strict-mode flag and the serialisation context, and implements over the typed primitives
// all that is not one: objects by class meta-information name, class references, values by type
// description, raw data byte by byte.
#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/objets/ObjetInterfacable.h"

class TCustomFormateur : public TObjetInterfacable, public IFormatter {
  DECLARE_CLASS(TCustomFormateur, TObjetInterfacable)
  INTERFACES(TCustomFormateur, TObjetInterfacable, IFormatterTypesSimples, IFormatter)

 public:
  // With no stream the formatter makes an empty memory stream and owns it; a stream given is
  // owned only when AProprietaireFlux. No encoding means UTF-8.
  TCustomFormateur(const TEncoding* AEncodage, TStream* AFlux, bool AProprietaireFlux);
  ~TCustomFormateur() override;

  // The exceptions of a short read and a short write (built, not raised).
  static EReadError CreerErreurLecture();
  static EWriteError CreerErreurEcriture();

  TStream* GetFlux() override { return FFlux; }
  const TEncoding* GetEncodage() override { return FEncodage; }
  void SetEncodage(const TEncoding* AEncodage) override { FEncodage = AEncodage; }
  bool GetModeStrict() override { return FModeStrict; }
  void SetModeStrict(bool AStrict) override { FModeStrict = AStrict; }
  Ref<IContexteSerialisation> GetContexteSerialisation() override { return FContexte; }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override { FContexte = AContexte; }

  // The meta-information name ("NIL" for none), in the section "NomMetaInfo" unless objects go
  // without sections.
  virtual Integer EcrireMetaInfo(IMetaInfo* AMetaInfo);
  // "NIL" gives none; an unknown name raises.
  virtual Integer LireMetaInfo(Ref<IMetaInfo>& AMetaInfo);

  // Forwarded to the primitive of the same width.
  Integer EcrireLongInt(LongInt AValeur) final { return EcrireInteger(AValeur); }
  Integer LireLongInt(LongInt& AValeur) final { return LireInteger(AValeur); }
  Integer EcrireLongWord(LongWord AValeur) final { return EcrireCardinal(AValeur); }
  Integer LireLongWord(LongWord& AValeur) final { return LireCardinal(AValeur); }
  Integer EcrireReal(double AValeur) final { return EcrireDouble(AValeur); }
  Integer LireReal(double& AValeur) final { return LireDouble(AValeur); }

  Integer EcrireClasse(TClass AClasse) override;
  Integer LireClasse(TClass& AClasse) override;
  Integer EcrireValeur(const void* AValeur, const TTypeInfo* AType) override;
  Integer LireValeur(void* AValeur, const TTypeInfo* AType) override;
  // Byte by byte through EcrireByte / LireByte.
  Integer EcrireDonnees(const void* ADonnees, Integer ATaille) override;
  Integer LireDonnees(void* ADonnees, Integer ATaille) override;

  Integer EcrireObjetInterface(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) override;
  Integer LireObjetInterface(TypeClasseFormatSerialisation AFormat, Ref<IInterface>& AObjet,
                             TClass AClasseAttendue = TObject::StaticClass()) override;
  Integer EcrireObjet(TObject* AObjet, TypeClasseFormatSerialisation AFormat) override;
  TObject* LireObjet(TypeClasseFormatSerialisation AFormat, TClass AClasseAttendue = TObject::StaticClass()) override;

  // Objects nested deeper than this in the data being read are refused (EReadError).
  static constexpr Integer kProfondeurObjetsMax = 200;

 protected:
  // Strict mode raises the error of a short read or write; otherwise the result is -1.
  Integer EchecLecture();
  Integer EchecEcriture();
  // Sets the flag that keeps objects, meta-information and classes out of their own sections.
  void SetSansSectionsObjet(bool ASans) { FSansSectionsObjet = ASans; }
  bool GetSansSectionsObjet() const { return FSansSectionsObjet; }

 private:
  Integer LireObjetCommun(TypeClasseFormatSerialisation AFormat, TClass AClasseAttendue, TObject*& AObjet,
                          Ref<IInterface>& AInterface);

  bool FProprietaireFlux;
  bool FModeStrict = true;
  TStream* FFlux;
  const TEncoding* FEncodage;
  Ref<IContexteSerialisation> FContexte;
  bool FSansSectionsObjet = false;
  Integer FProfondeurObjets = 0;
};
