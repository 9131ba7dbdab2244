#pragma once
// Format with the Pascal syntax: %[index:][-][width][.precision]type, types d u x e f g n m p s,
// '*' for a width or precision taken from the arguments, "%%" for a percent sign.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "foundation/support/Types.h"

// One argument of Format (the counterpart of an element of an array of const).
class TVarRec {
 public:
  enum class Genre { Entier, Entier64, Cardinal64, Reel, Chaine, Caractere, Pointeur, Booleen };

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t> &&
             !std::is_same_v<T, char>)
  TVarRec(T AValue) {
    if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= 4) {
        FGenre = Genre::Entier;
      } else {
        FGenre = Genre::Entier64;
      }
      FEntier = AValue;
    } else {
      if constexpr (sizeof(T) <= 4) {
        // An unsigned 32-bit value prints as the Pascal runtime prints a Cardinal: by its value.
        FGenre = Genre::Entier64;
        FEntier = static_cast<Int64>(AValue);
      } else {
        FGenre = Genre::Cardinal64;
        FEntier = static_cast<Int64>(AValue);
      }
    }
  }
  TVarRec(bool AValue) : FGenre(Genre::Booleen), FEntier(AValue ? 1 : 0) {}
  TVarRec(char16_t AValue) : FGenre(Genre::Caractere), FEntier(AValue) {}
  TVarRec(double AValue) : FGenre(Genre::Reel), FReel(AValue) {}
  TVarRec(const String& AValue) : FGenre(Genre::Chaine), FChaine(&AValue) {}
  TVarRec(const char16_t* AValue) : FGenre(Genre::Chaine), FLitteral(AValue ? AValue : u"") {}
  TVarRec(std::u16string_view AValue) : FGenre(Genre::Chaine), FVue(AValue), FEstVue(true) {}
  TVarRec(const void* AValue) : FGenre(Genre::Pointeur), FPointeur(AValue) {}

  Genre GetGenre() const { return FGenre; }
  Int64 Entier() const { return FEntier; }
  double Reel() const { return FReel; }
  std::u16string_view Chaine() const {
    if (FChaine) return *FChaine;
    if (FEstVue) return FVue;
    return FLitteral ? std::u16string_view(FLitteral) : std::u16string_view();
  }
  const void* Pointeur() const { return FPointeur; }

 private:
  Genre FGenre;
  Int64 FEntier = 0;
  double FReel = 0;
  const String* FChaine = nullptr;
  const char16_t* FLitteral = nullptr;
  std::u16string_view FVue;
  bool FEstVue = false;
  const void* FPointeur = nullptr;
};

using TArgs = std::initializer_list<TVarRec>;

// Raises EConvertError for a malformed format, an argument of the wrong kind or a missing
// argument; never reads past the arguments given.
String Format(std::u16string_view AFormat, TArgs AArgs);
String Format(std::u16string_view AFormat, const TVarRec* AArgs, std::size_t ACount);

// Decimal separator used by the floating-point conversions ('.' unless changed).
void DefinirSeparateurDecimal(char16_t ASeparateur);
char16_t SeparateurDecimal();
// The general form of "%g" (15 significant digits, exponent form when shorter) with the decimal
// separator given, whatever the process-wide one is.
String FloatToStrGeneral(double AValeur, char16_t ASeparateurDecimal);
