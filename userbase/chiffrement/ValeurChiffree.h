#pragma once
// The common part of the scrambled login and password: the scrambled bytes (empty when never set)
// and the comparison mode, flags of the locale comparison (NORM_IGNORECASE 1, NORM_IGNORENONSPACE 2).
// Values compare by their clear texts under the OR of both modes; the clear text never leaves
// through a message or an exception. Values are plain copyable records of the tables; the bytes are
// kept inside the record up to a size that holds the usual values (a table of a million users then
// holds no heap block for them), stored and sent as any array of bytes.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"
#include "foundation/types/OctetsCourts.h"

// Comparison modes in use.
constexpr Cardinal ModeComparaisonExact = 0;
constexpr Cardinal ModeComparaisonSansCasse = 1;
constexpr Cardinal ModeComparaisonSansCasseNiAccents = 3;

// The operations on the two fields, shared by both records.
namespace ValeurChiffree {
// Trims blanks and control characters at both ends, then scrambles with a fresh seed.
TBytes Chiffrer(std::u16string_view ATexte);
// Raises "Erreur de déchiffrement." when malformed.
String Valeur(std::span<const Byte> AValeur);
String ValeurNormalisee(std::span<const Byte> AValeur, Cardinal AMode);
// The bytes in upper-case hexadecimal, then the 4 bytes of the mode, lowest first.
String EnHexa(std::span<const Byte> AValeur, Cardinal AMode);
// The reverse; raises EConvertError "Valeur héxadécimale incorrecte" and changes nothing when the
// text is malformed.
void DepuisHexa(std::u16string_view ATexte, TBytes& AValeur, Cardinal& AMode);
// -1, 0 or 1: equal bytes compare equal without descrambling; otherwise the clear texts under
// the locale comparison with the flags.
Integer Comparer(std::span<const Byte> A, std::span<const Byte> B, Cardinal AFlags);
// The same order, never raising, for indexes: a malformed value sorts before every well-formed
// one, malformed values among themselves by their bytes.
Integer ComparerPourIndex(std::span<const Byte> A, std::span<const Byte> B, Cardinal AFlags);
// The key of that order: two values compare under ComparerPourIndex as their keys under memcmp
// (for the locale generation it was made in).
void CleIndex(std::span<const Byte> AValeur, Cardinal AFlags, std::string& ACle);
// The keys of many values at once (the values unscrambled side by side): ACles[i] that of
// AValeurs[i].
void ClesIndex(std::span<const std::span<const Byte>> AValeurs, Cardinal AFlags, std::string* ACles);
// The clear text against a trimmed clear text, under the mode.
bool EgalTexte(std::span<const Byte> AValeur, Cardinal AMode, std::u16string_view AEnClair);
// The clear text of an older fixed form, scrambled anew.
TBytes DepuisAncienFormat(const void* ABuffer, std::size_t ATaille);
}  // namespace ValeurChiffree

// The record shape and operations; T is the record itself, AModeTexte the mode SetValeur gives,
// ACapacite the bytes kept inside the record (a value of up to ACapacite - 4 bytes of text once
// scrambled: a 4-byte seed, then the text padded to 16 bytes).
template <class T, Cardinal AModeTexte, std::size_t ACapacite>
struct TValeurChiffree {
  TOctetsCourts<ACapacite> FValeurChiffree;
  Cardinal FModeComparaison = 0;

  static constexpr Cardinal ModeTexte = AModeTexte;

  // A value set from the text.
  static T DepuisTexte(std::u16string_view ATexte) {
    T r;
    r.SetValeur(ATexte);
    return r;
  }
  void SetValeur(std::u16string_view ATexte) {
    FValeurChiffree = ValeurChiffree::Chiffrer(ATexte);
    FModeComparaison = AModeTexte;
  }
  String GetValeur() const { return ValeurChiffree::Valeur(FValeurChiffree); }
  String GetValeurNormalisee() const { return ValeurChiffree::ValeurNormalisee(FValeurChiffree, FModeComparaison); }
  String EnHexa() const { return ValeurChiffree::EnHexa(FValeurChiffree, FModeComparaison); }
  void DepuisHexa(std::u16string_view ATexte) {
    TBytes valeur;
    Cardinal mode = 0;
    ValeurChiffree::DepuisHexa(ATexte, valeur, mode);  // raises before anything changes
    FValeurChiffree = valeur;
    FModeComparaison = mode;
  }
  // Never set.
  bool EstVide() const { return FValeurChiffree.empty(); }

  static Integer Comparer(const T& AGauche, const T& ADroite) {
    return ValeurChiffree::Comparer(AGauche.FValeurChiffree, ADroite.FValeurChiffree,
                                    AGauche.FModeComparaison | ADroite.FModeComparaison);
  }
  // Never raises (see ValeurChiffree::ComparerPourIndex).
  static Integer ComparerPourIndex(const T& AGauche, const T& ADroite, Cardinal AModeComparaison) {
    return ValeurChiffree::ComparerPourIndex(AGauche.FValeurChiffree, ADroite.FValeurChiffree, AModeComparaison);
  }
  bool MemeValeurQue(const T& AAutre) const { return Comparer(static_cast<const T&>(*this), AAutre) == 0; }
  bool MemeValeurQue(std::u16string_view AEnClair) const {
    return ValeurChiffree::EgalTexte(FValeurChiffree, FModeComparaison, AEnClair);
  }
  // The same bytes and mode (no descrambling).
  friend bool operator==(const TValeurChiffree& A, const TValeurChiffree& B) {
    return A.FModeComparaison == B.FModeComparaison && A.FValeurChiffree == B.FValeurChiffree;
  }

  // The type's default comparer and text form (the hexadecimal one, never the clear text).
  static Integer ComparerAdresses(const void* A, const void* B) {
    return Comparer(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }
  static String VersTexte(const void* AContenu) { return static_cast<const T*>(AContenu)->EnHexa(); }
  static bool DepuisTexteRepr(void* AContenu, std::u16string_view ARepr);
};

template <class T, Cardinal AModeTexte, std::size_t ACapacite>
bool TValeurChiffree<T, AModeTexte, ACapacite>::DepuisTexteRepr(void* AContenu, std::u16string_view ARepr) {
  try {
    static_cast<T*>(AContenu)->DepuisHexa(ARepr);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}
