#pragma once
// Serialisation formats. A format is chosen by the caller and passed with every call as a class
// reference (TypeClasseFormatSerialisation); an object takes part in a format by implementing its
// interface, and every format but the full one falls back to the full form (IFSTout). Objects pass
// the format they received on to the objects they nest, so one choice governs a whole tree.
//
// A format class reference is the address of the one constant object of its class:
// TFSTout::Classe(), TFSPourTrace::Classe()...
#include "foundation/support/ClassInfo.h"
#include "foundation/objets/Interface.h"

struct IFormatter;
class TCustomFormatSerialisation;
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation*;

// The full form.
struct IFSTout : IInterface {
  DECLARE_IID(IFSTout, "{F6766612-2D48-4121-A057-46E58AF0585A}")
  virtual void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The trace form: written only, never read.
struct IFSPourTrace : IInterface {
  DECLARE_IID(IFSPourTrace, "{D4A6F564-CD4E-408B-98B6-96CCB6025934}")
  virtual void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The memory-size form: less than the full form (descriptions without their field details).
struct IFSJustePourTailleMemoire : IInterface {
  DECLARE_IID(IFSJustePourTailleMemoire, "{DBEA9D74-394D-432C-9693-05C901AE209B}")
  virtual void SerialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserJustePourTailleMemoire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The request form of network orders.
struct IFSModeRequete : IInterface {
  DECLARE_IID(IFSModeRequete, "{3F828176-B7DA-4D94-90E9-EB1D10C367B5}")
  virtual void SerialiserModeRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserModeRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The reply form of network orders.
struct IFSModeReponse : IInterface {
  DECLARE_IID(IFSModeReponse, "{6B787D55-DE66-44C9-B1AD-CD53F57D8B4D}")
  virtual void SerialiserModeReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserModeReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The class-level part of a format: its name, its parent and its two operations.
class TCustomFormatSerialisation {
 public:
  TCustomFormatSerialisation(const TCustomFormatSerialisation&) = delete;
  TCustomFormatSerialisation& operator=(const TCustomFormatSerialisation&) = delete;

  const char16_t* ClassName() const { return FNom; }
  TypeClasseFormatSerialisation ClassParent() const { return FParent; }
  bool InheritsFrom(TypeClasseFormatSerialisation AFormat) const;

  // Write or read the content of the object (its IInterface, or none) through the formatter.
  virtual void Serialiser(IInterface* AObjet, IFormatter* AFormateur) const = 0;
  virtual void Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const = 0;

  // The same from an object reference; an object with no IInterface is skipped.
  void SerialiserObjet(TObject* AObjet, IFormatter* AFormateur) const;
  void DeserialiserObjet(TObject* AObjet, IFormatter* AFormateur) const;

 protected:
  constexpr TCustomFormatSerialisation(const char16_t* ANom, TypeClasseFormatSerialisation AParent)
      : FNom(ANom), FParent(AParent) {}
  virtual ~TCustomFormatSerialisation() = default;

 private:
  const char16_t* FNom;
  TypeClasseFormatSerialisation FParent;
};

class TFSTout : public TCustomFormatSerialisation {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(IInterface* AObjet, IFormatter* AFormateur) const override;
  void Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const override;

 protected:
  using TCustomFormatSerialisation::TCustomFormatSerialisation;
};

class TFSPourTrace : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(IInterface* AObjet, IFormatter* AFormateur) const override;
  void Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const override;

 protected:
  using TFSTout::TFSTout;
};

// A format taking part through its own interface I (write and read operations), else in the full form.
template <class I, void (I::*Ecrire)(IFormatter*, TypeClasseFormatSerialisation),
          void (I::*Lire)(IFormatter*, TypeClasseFormatSerialisation)>
class TFSAvecRepli : public TFSTout {
 public:
  void Serialiser(IInterface* AObjet, IFormatter* AFormateur) const override {
    if (Ref<I> i = Supports<I>(AObjet))
      (i.get()->*Ecrire)(AFormateur, this);
    else
      TFSTout::Serialiser(AObjet, AFormateur);
  }
  void Deserialiser(IInterface* AObjet, IFormatter* AFormateur) const override {
    if (Ref<I> i = Supports<I>(AObjet))
      (i.get()->*Lire)(AFormateur, this);
    else
      TFSTout::Deserialiser(AObjet, AFormateur);
  }

 protected:
  using TFSTout::TFSTout;
};

class TFSJustePourTailleMemoire
    : public TFSAvecRepli<IFSJustePourTailleMemoire, &IFSJustePourTailleMemoire::SerialiserJustePourTailleMemoire,
                          &IFSJustePourTailleMemoire::DeserialiserJustePourTailleMemoire> {
 public:
  static TypeClasseFormatSerialisation Classe();

 protected:
  using TFSAvecRepli::TFSAvecRepli;
};

class TFSModeRequete
    : public TFSAvecRepli<IFSModeRequete, &IFSModeRequete::SerialiserModeRequete, &IFSModeRequete::DeserialiserModeRequete> {
 public:
  static TypeClasseFormatSerialisation Classe();

 protected:
  using TFSAvecRepli::TFSAvecRepli;
};

class TFSModeReponse
    : public TFSAvecRepli<IFSModeReponse, &IFSModeReponse::SerialiserModeReponse, &IFSModeReponse::DeserialiserModeReponse> {
 public:
  static TypeClasseFormatSerialisation Classe();

 protected:
  using TFSAvecRepli::TFSAvecRepli;
};

// Objects that answer interfaces without belonging to the TObjetInterfacable family (the
// serialisable exceptions) give their IInterface through this.
class TAvecInterfaceObjet {
 public:
  virtual IInterface* InterfaceObjet() = 0;

 protected:
  ~TAvecInterfaceObjet() = default;
};

// The IInterface of an object; none when it answers no interface.
IInterface* InterfaceDeObjet(TObject* AObjet);
// The object behind an interface of the object model; none for none.
TObject* ObjetDeInterface(IInterface* AInterface);

// Releases an object read by a formatter and frees it even when its class does not count
// references (the object must not be used elsewhere afterwards).
void LibererObjet(Ref<IInterface>& AObjet);
// Frees an object reference that may hold its own interface reference in AGarde.
void LibererObjet(TObject* AObjet, Ref<IInterface>& AGarde);
