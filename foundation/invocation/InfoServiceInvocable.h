#pragma once
// Descriptions of invocable services: per interface its GUID and name, per method its name, frame
// size, result placement and parameters (offset, passing modes, serialiser). Frame sizes and
// offsets follow the 32-bit calling rules the suite's processes share, since descriptions travel
// between processes; this program's own frames are the TTrameAppel of each call.
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/invocation/SerialisateurParametre.h"

struct IFormatter;

class TInfoParametreServiceInvocable {
 public:
  String FNom;
  Integer FOffset = 0;
  TypeModesParametre FModes = 0;
  Ref<ISerialisateurParametre> FSerialisateur;
  bool FNePasLibererLaValeur = false;
  bool FPlusieursParametres = false;
  // A record field's offset in this program's own layout of the record (not serialised: -1 in a
  // description read from another process).
  Integer FOffsetLocal = -1;
  // The declared C++ type of the value in this program (not serialised: none in a description read
  // from another process, and for open arrays).
  const TTypeInfo* FTypeLocal = nullptr;

  bool ARien(TypeModeParametre AMode) const { return (FModes & ModeBit(AMode)) == 0; }
  bool A(TypeModeParametre AMode) const { return !ARien(AMode); }
  // An object passed by value whose content goes out and comes back in place.
  bool RetourSurPlace() const { return FModes == (MP_ENTRANT | MP_SORTANT); }
  // The memory size brought up to the next multiple of 4.
  Integer TailleSurPile() const { return (TailleMemoireEx() + 3) & ~3; }
  void SetSerialisateur(Ref<ISerialisateurParametre> ASerialisateur) { FSerialisateur = std::move(ASerialisateur); }

  // The serialiser's operations; a release flag passed on is true only when release was asked and
  // the value is not one the machinery must leave alone.
  TConteneurParametre* CreerConteneurEx() const;
  void DetruireConteneurEx(TConteneurParametre* AConteneur, bool ALibererValeur) const;
  void LireAutresParametresSurPileEx(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) const;
  void EcrireAutresParametresSurPileEx(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) const;
  void CopierMemoireEx(const void* ASource, void* ADestination, bool ALibererDestination) const;
  void ReinitialiserMemoireEx(void* AValeur, bool ALibererValeur) const;
  void ConteneurVersFormateurEx(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) const;
  void FormateurVersConteneurEx(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) const;
  Integer TailleMemoireEx() const;

 private:
  ISerialisateurParametre& Serialisateur() const;
  bool Liberer(bool ALiberer) const { return ALiberer && !FNePasLibererLaValeur; }
};

// A list of parameter descriptions, owning them or not.
class TypeListeInfoParametresServiceInvocable {
 public:
  explicit TypeListeInfoParametresServiceInvocable(bool AProprietaire = true) : FProprietaireInfoParametres(AProprietaire) {}
  TypeListeInfoParametresServiceInvocable(const TypeListeInfoParametresServiceInvocable&) = delete;
  TypeListeInfoParametresServiceInvocable& operator=(const TypeListeInfoParametresServiceInvocable&) = delete;
  ~TypeListeInfoParametresServiceInvocable() { Vider(); }

  int Nombre() const { return static_cast<int>(FInfoParametres.size()); }
  TInfoParametreServiceInvocable* Item(int APosition) const { return FInfoParametres.at(static_cast<std::size_t>(APosition)); }
  // Appends n new empty descriptions; the position of the first.
  int CreerInfoParametres(int ANombre);
  void Ajouter(TInfoParametreServiceInvocable* AInfo) { FInfoParametres.push_back(AInfo); }
  void Vider();
  void SetProprietaire(bool AProprietaire) { FProprietaireInfoParametres = AProprietaire; }
  bool Proprietaire() const { return FProprietaireInfoParametres; }

  // Head of the dotted name matched ignoring case; the rest resolved in that parameter's
  // serialiser. The result lists the innermost description first. False when nothing matches.
  bool GetListeInfoParametreDeNom(const String& ANom, TypeListeInfoParametresServiceInvocable& AListe) const;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const;

 private:
  std::vector<TInfoParametreServiceInvocable*> FInfoParametres;
  bool FProprietaireInfoParametres;
};

class TInfoMethodeServiceInvocable {
 public:
  String FNom;
  Integer FTaillePile = 0;
  bool FResultatDansEax = false;
  Integer FAutorisationsSpeciales = 0;
  Integer FOffsetInterface = 0;
  TypeListeInfoParametresServiceInvocable FInfoParametres{true};

  int CreerInfoParametres(int ANombre) { return FInfoParametres.CreerInfoParametres(ANombre); }
  // The interface pointer takes the next slot.
  void NoterParametreInterface() {
    FOffsetInterface = FTaillePile + 8;
    FTaillePile += 4;
  }
  TInfoParametreServiceInvocable* GetIEmeInfoParametre(int APosition) const { return FInfoParametres.Item(APosition); }
  int NombreParametres() const { return FInfoParametres.Nombre(); }
  // The first entry of the resolved chain; none when the name matches nothing.
  TInfoParametreServiceInvocable* GetInfoParametre(const String& ANom) const;
  bool GetListeInfoParametreDeNom(const String& ANom, TypeListeInfoParametresServiceInvocable& AListe) const {
    return FInfoParametres.GetListeInfoParametreDeNom(ANom, AListe);
  }
  // Replaces the serialiser of a parameter named by a dotted name; false when it is not found.
  bool SetSerialisateurParametre(const String& ANom, Ref<ISerialisateurParametre> ASerialisateur);

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) const;
};

struct IInfoServiceInvocable : IInterface {
  DECLARE_IID(IInfoServiceInvocable, "{9CD0A60C-5742-45A3-9147-B151E1CAF5DB}")
  virtual TGUID GetGuidService() = 0;
  virtual TInfoMethodeServiceInvocable* GetInfoMethodeDIndice(int APosition) = 0;
  virtual TInfoMethodeServiceInvocable* GetInfoMethodeDeNom(const String& ANom) = 0;
  virtual int GetNombreMethodes() = 0;
  virtual String GetNomService() = 0;
  virtual bool SansParametreSortant(bool AStrict) = 0;
  virtual void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

struct IAvecInfoServiceInvocable : IInterface {
  DECLARE_IID(IAvecInfoServiceInvocable, "{AFF270EC-4244-46DB-965F-6E11AC8CDDD3}")
  virtual Ref<IInfoServiceInvocable> GetInfoServiceInvocable() = 0;
};

class TInfoServiceInvocable : public TObjetInterfacable, public IInfoServiceInvocable {
  DECLARE_CLASS(TInfoServiceInvocable, TObjetInterfacable)
  INTERFACES(TInfoServiceInvocable, TObjetInterfacable, IInfoServiceInvocable)

 public:
  TInfoServiceInvocable() : TObjetInterfacable(true) {}
  ~TInfoServiceInvocable() override { DefinirNombreMethodes(0); }

  TGUID GetGuidService() override { return FGuidService; }
  TInfoMethodeServiceInvocable* GetInfoMethodeDIndice(int APosition) override;
  TInfoMethodeServiceInvocable* GetInfoMethodeDeNom(const String& ANom) override;
  int GetNombreMethodes() override { return static_cast<int>(FMethodes.size()); }
  String GetNomService() override { return FNomService; }
  bool SansParametreSortant(bool AStrict) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Frees the descriptions beyond n, then creates the missing ones.
  void DefinirNombreMethodes(int ANombre);
  void SetGuidService(const TGUID& AGuid) { FGuidService = AGuid; }
  void SetNomService(String ANom) { FNomService = std::move(ANom); }

 private:
  TGUID FGuidService;
  std::vector<TInfoMethodeServiceInvocable*> FMethodes;
  String FNomService;
};
