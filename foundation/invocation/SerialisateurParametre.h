#pragma once
// Parameter serialisers: for each kind of parameter value, how to hold a copy outside the call
// frame (a container), copy and empty values with the right ownership, and write and read them
// through a formatter. Serialisers are serialisable, so a service description carries them.
#include <memory>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/types/OperationsValeur.h"
#include "foundation/invocation/TrameAppel.h"

struct IFormatter;
class TInfoParametreServiceInvocable;
class TypeListeInfoParametresServiceInvocable;

// A value held outside a call frame: FAdresseValeur points at the value.
class TConteneurParametre {
 public:
  explicit TConteneurParametre(String ANom, const TOperationsValeur* AOps = nullptr)
      : FNom(std::move(ANom)), FStockage(AOps) {
    FAdresseValeur = FStockage.Adresse();
  }
  virtual ~TConteneurParametre() = default;
  const String& Nom() const { return FNom; }
  void* AdresseValeur() const { return FAdresseValeur; }

  String FNom;
  void* FAdresseValeur = nullptr;
  // Containers of the parts of a composite value: one per record field, or the element container
  // of an array.
  std::vector<TConteneurParametre*> FSousConteneurs;
  // Elements read from a formatter into an open array, owned here.
  std::unique_ptr<TStockageTableau> FStockageElements;

 private:
  TStockageValeur FStockage;
};

// Writing only reads a value: a container is pointed at a value where it lies, for the time of a
// write, rather than given a copy of it; it points at its own storage again afterwards.
class TValeurSurPlace {
 public:
  TValeurSurPlace(TConteneurParametre* AConteneur, const void* AValeur)
      : FConteneur(AConteneur), FAdresse(AConteneur->FAdresseValeur) {
    AConteneur->FAdresseValeur = const_cast<void*>(AValeur);
  }
  TValeurSurPlace(const TValeurSurPlace&) = delete;
  TValeurSurPlace& operator=(const TValeurSurPlace&) = delete;
  ~TValeurSurPlace() { FConteneur->FAdresseValeur = FAdresse; }

 private:
  TConteneurParametre* FConteneur;
  void* FAdresse;
};

struct ISerialisateurParametre : IInterface {
  DECLARE_IID(ISerialisateurParametre, "{BAC53061-D6D5-4963-857D-48129418906F}")
  virtual TConteneurParametre* CreerConteneur(const String& ANom) = 0;
  virtual void DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) = 0;
  // Hidden frame slots: none in this program's frames, where an open array carries its count.
  virtual void LireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) = 0;
  virtual void EcrireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) = 0;
  virtual void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) = 0;
  virtual void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) = 0;
  virtual void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) = 0;
  virtual void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) = 0;
  // Bytes the value takes in the 32-bit frames the descriptions are computed for.
  virtual Integer TailleMemoire() = 0;
  // How this program holds such a value in memory; none for a serialiser read from another
  // process that describes a type this program does not hold.
  virtual const TOperationsValeur* OperationsLocales() = 0;
};

struct ISerialisateurAvecSousParametres : IInterface {
  DECLARE_IID(ISerialisateurAvecSousParametres, "{1813DCA9-0DCF-4B26-9565-28A6EE57BDB8}")
  // Resolves a dotted name among the sub-parameters, appending innermost first.
  virtual bool GetListeInfoParametreDeNom(const String& ANom, TypeListeInfoParametresServiceInvocable& AListe) = 0;
};
