#pragma once
// Helpers of the formatter tests: a formatter over a memory stream, and byte dumps.
#include <memory>
#include <string>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"

namespace essai {

// Frees an interfaced object created by Creer<T> at the end of a scope.
struct LibererObjetInterfacable {
  void operator()(TObjetInterfacable* AObjet) const { AObjet->Free(); }
};
template <class T>
using Possede = std::unique_ptr<T, LibererObjetInterfacable>;

// A formatter of class F over its own memory stream.
template <class F>
struct Formateur {
  Possede<F> f{Creer<F>(TEncoding::UTF8(), nullptr, false)};
  F* operator->() const { return f.get(); }
  F* get() const { return f.get(); }
  TMemoryStream& Flux() const { return static_cast<TMemoryStream&>(*f->TCustomFormateur::GetFlux()); }
  TBytes Octets() const { return Flux().Bytes(); }
  // A reader of class F over the given bytes.
  static Formateur Lecteur(const TBytes& AOctets) {
    Formateur r;
    r.Flux().Write(AOctets.data(), static_cast<Int64>(AOctets.size()));
    r.Flux().SetPosition(0);
    return r;
  }
};

inline std::string Hex(const TBytes& AOctets) {
  static const char* chiffres = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < AOctets.size(); ++i) {
    if (i) s += ' ';
    s += chiffres[AOctets[i] >> 4];
    s += chiffres[AOctets[i] & 15];
  }
  return s;
}

}  // namespace essai
