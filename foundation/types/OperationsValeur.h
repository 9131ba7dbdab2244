#pragma once
// How values of one C++ type are built, destroyed, copied and emptied in raw memory: what the
// generic call machinery needs to hold a value outside the frame it came from.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

struct TOperationsValeur {
  std::size_t Taille;
  std::size_t Alignement;
  // What the operations need beyond the size (a type description), if anything.
  const void* Contexte = nullptr;
  void (*FConstruire)(const TOperationsValeur& AOps, void* AAdresse);
  void (*FDetruire)(const TOperationsValeur& AOps, void* AAdresse);
  void (*FCopier)(const TOperationsValeur& AOps, const void* ASource, void* ADestination);
  void (*FReinitialiser)(const TOperationsValeur& AOps, void* AAdresse);

  void Construire(void* AAdresse) const { FConstruire(*this, AAdresse); }
  void Detruire(void* AAdresse) const { FDetruire(*this, AAdresse); }
  void Copier(const void* ASource, void* ADestination) const { FCopier(*this, ASource, ADestination); }
  void Reinitialiser(void* AAdresse) const { FReinitialiser(*this, AAdresse); }
};

template <class T>
const TOperationsValeur* OperationsDe() {
  static const TOperationsValeur ops{
      sizeof(T),
      alignof(T),
      nullptr,
      [](const TOperationsValeur&, void* a) { new (a) T(); },
      [](const TOperationsValeur&, void* a) { static_cast<T*>(a)->~T(); },
      [](const TOperationsValeur&, const void* s, void* d) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
      [](const TOperationsValeur&, void* a) { *static_cast<T*>(a) = T(); },
  };
  return &ops;
}

// Plain bytes of a given size: zeroed, copied and emptied byte for byte.
TOperationsValeur OperationsOctets(std::size_t ATaille);

struct TTypeInfo;
// The operations of a described type.
TOperationsValeur OperationsDeType(const TTypeInfo* AType);

// Contiguous storage of n values built by their operations.
class TStockageTableau {
 public:
  TStockageTableau(const TOperationsValeur* AOps, std::size_t ANombre) : FOps(AOps), FNombre(ANombre) {
    FAdresse = ::operator new(FOps->Taille * FNombre + 1, std::align_val_t(FOps->Alignement));
    for (std::size_t i = 0; i < FNombre; ++i) FOps->Construire(Element(i));
  }
  TStockageTableau(const TStockageTableau&) = delete;
  TStockageTableau& operator=(const TStockageTableau&) = delete;
  ~TStockageTableau() {
    for (std::size_t i = 0; i < FNombre; ++i) FOps->Detruire(Element(i));
    ::operator delete(FAdresse, std::align_val_t(FOps->Alignement));
  }
  void* Element(std::size_t AIndice) const { return static_cast<char*>(FAdresse) + AIndice * FOps->Taille; }
  std::size_t Nombre() const { return FNombre; }
  // Grows or shrinks to ANombre values: the values kept are copied into the new block, the others
  // built empty.
  void Redimensionner(std::size_t ANombre) {
    TStockageTableau nouveau(FOps, ANombre);
    for (std::size_t i = 0; i < ANombre && i < FNombre; ++i) FOps->Copier(Element(i), nouveau.Element(i));
    std::swap(FAdresse, nouveau.FAdresse);
    std::swap(FNombre, nouveau.FNombre);
  }

 private:
  const TOperationsValeur* FOps;
  std::size_t FNombre;
  void* FAdresse;
};

// A block of storage holding one value built by its operations.
class TStockageValeur {
 public:
  TStockageValeur() = default;
  explicit TStockageValeur(const TOperationsValeur* AOps) : FOps(AOps) {
    if (FOps) {
      FAdresse = ::operator new(FOps->Taille, std::align_val_t(FOps->Alignement));
      FOps->Construire(FAdresse);
    }
  }
  TStockageValeur(const TStockageValeur&) = delete;
  TStockageValeur& operator=(const TStockageValeur&) = delete;
  ~TStockageValeur() {
    if (FOps) {
      FOps->Detruire(FAdresse);
      ::operator delete(FAdresse, std::align_val_t(FOps->Alignement));
    }
  }
  void* Adresse() const { return FAdresse; }

 private:
  const TOperationsValeur* FOps = nullptr;
  void* FAdresse = nullptr;
};
