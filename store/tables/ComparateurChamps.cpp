/*
 * Builds ordered lists of sort keys from field names or descriptors and compares two records key
 * by key until one differs. It can also hand out a function that turns the first key into a short
 * byte prefix, so that many comparisons can be settled by memcmp. That function is picked by
 * matching the key's comparer, since both must give the same order.
 */
#include "store/tables/ComparateurChamps.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/types/BaseComparer.h"

RESOURCESTRING(ComparateurChamps_RS_ChampInexistant_S,
               u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ");
RESOURCESTRING(ComparateurChamps_RS_PasDeComparateur_S,
               u"Erreur lors de la création de l'index : par de comparateur pour le champ \"%s\"");

namespace {

// A null descriptor yields a key with null field and comparer: ToString can show it, but comparing
// with it would call a null function pointer.
TypeComparateur CleDuChamp(TInfoChamp* AChamp, bool AInverse) {
  TypeComparateur cle;
  cle.FInverse = AInverse;
  if (AChamp != nullptr) {
    cle.FField = AChamp;
    cle.FOffset = AChamp->Offset();
    cle.FComparateur = AChamp->Comparateur();
  }
  return cle;
}

// Prefixes: unsigned big-endian values (signed ones with their sign bit flipped), sort keys of
// texts. The comparers they stand for give their order only where the prefixes are equal.
template <class T>
void PrefixeEntier(const void* AChamp, Byte* ADest) {
  // Copied bytewise because a field inside a record need not be aligned for T.
  T v;
  std::memcpy(&v, AChamp, sizeof v);
  using U = std::make_unsigned_t<T>;
  U u = U(v);
  // With 8 bits, -1 (0xFF) becomes 0x7F and 1 (0x01) becomes 0x81, so the negative value sorts
  // first under an unsigned comparison.
  if constexpr (std::is_signed_v<T>) u ^= U(U(1) << (sizeof(T) * 8 - 1));
  // The most significant byte goes first because memcmp decides on the first differing byte: 256
  // gives 01 00 and sorts after 255, 00 FF.
  for (std::size_t i = 0; i < sizeof(T); ++i) ADest[i] = Byte(u >> (8 * (sizeof(T) - 1 - i)));
  // A zero tail makes equal values give equal prefixes over the full length. T must not be wider
  // than KTaillePrefixeCle, or the subtraction would wrap.
  std::memset(ADest + sizeof(T), 0, KTaillePrefixeCle - sizeof(T));
}

void PrefixeShortTexte(const void* AChamp, Byte* ADest) {
  const Byte* c = static_cast<const Byte*>(AChamp);
  // The first byte of the field is the text's length and the characters follow it, so no
  // terminator is needed.
  PrefixeCleTriAnsi(std::string_view(reinterpret_cast<const char*>(c + 1), c[0]), ADest, KTaillePrefixeCle);
}

void PrefixeTexte(const void* AChamp, Byte* ADest) {
  PrefixeCleTri(true, *static_cast<const String*>(AChamp), ADest, KTaillePrefixeCle);
}

// The prefix maker of a comparer, the bytes of the prefix that can differ, and whether the prefix
// is the whole value.
TPrefixeur_ PrefixeurDe(TComparateur_ AComparateur, std::size_t& AOctets, bool& AEntiere) {
  // These defaults suit the texts: any prefix byte may differ, and equal prefixes do not prove
  // equal texts, so the comparer must still decide.
  AOctets = KTaillePrefixeCle;
  AEntiere = false;
  if (AComparateur == &TBaseComparer::ComparerShortTexte) return &PrefixeShortTexte;
  if (AComparateur == &TBaseComparer::ComparerTexte) return &PrefixeTexte;
  // The pointer argument only carries the type T and is never read, hence the null pointers passed
  // below.
  const auto entier = [&]<class T>(T*) -> TPrefixeur_ {
    AOctets = sizeof(T);
    AEntiere = true;
    return &PrefixeEntier<T>;
  };
  if (AComparateur == &TBaseComparer::ComparerByte) return entier(static_cast<std::uint8_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerShortInt) return entier(static_cast<std::int8_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerWord) return entier(static_cast<std::uint16_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerSmallInt) return entier(static_cast<std::int16_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerCardinal) return entier(static_cast<std::uint32_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerInteger) return entier(static_cast<std::int32_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerUInt64) return entier(static_cast<std::uint64_t*>(nullptr));
  if (AComparateur == &TBaseComparer::ComparerInt64) return entier(static_cast<std::int64_t*>(nullptr));
  // Reached for a comparer without a matching prefix; the default count set at the top is
  // withdrawn.
  AOctets = 0;
  return nullptr;
}

}  // namespace

TPrefixeur_ TComparateurChamps::PrefixeurPremiereCle(Integer& AOffset, std::size_t& AOctets, bool& AEntiere) const {
  AOctets = 0;
  AEntiere = false;
  // A descending key is refused because its prefixes would sort in the opposite order to the key.
  // AOffset is left unset here, so callers must test the returned pointer first.
  if (FComparateurs.empty() || FComparateurs[0].FInverse) return nullptr;
  AOffset = FComparateurs[0].FOffset;
  return PrefixeurDe(FComparateurs[0].FComparateur, AOctets, AEntiere);
}

String TypeComparateur::ToString() const {
  if (FField == nullptr) return u"(nil)";
  return (FInverse ? String(u"!") : String()) + FField->NomChamp();
}

TComparateurChamps TComparateurChamps::CreerDepuisChamps(const std::vector<String>& AChamps,
                                                         const TInfosChamps& AInfosChamps) {
  TComparateurChamps c;
  for (const String& nomDonne : AChamps) {
    String nom = nomDonne;
    const bool inverse = !nom.empty() && nom[0] == u'!';
    // Only one mark is removed, and the lookup and error messages use the bare name.
    if (inverse) nom.erase(0, 1);
    TInfoChamp* champ = AInfosChamps.GetInfoChamp(nom);
    if (champ == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_ChampInexistant_S, {nom});
    // Checked now because AppliquerComparateur calls the comparer without testing it.
    if (champ->Comparateur() == nullptr) throw EExceptionErreurCreationIndex(ComparateurChamps_RS_PasDeComparateur_S, {nom});
    c.FComparateurs.push_back(CleDuChamp(champ, inverse));
  }
  // Must equal the number of keys, as ComparerArticles uses it to bound its indexing.
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

TComparateurChamps TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps) {
  TComparateurChamps c;
  for (TInfoChamp* champ : ATableauChamps) c.FComparateurs.push_back(CleDuChamp(champ, false));
  c.FNbChamps = static_cast<Integer>(c.FComparateurs.size());
  return c;
}

Integer TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, Integer ALevel) const {
  // A level beyond the key count also means all keys: with 3 keys, level 2 compares two, while 0
  // and 5 compare three. Without keys, any two records compare equal.
  const Integer n = ALevel <= 0 || ALevel > FNbChamps ? FNbChamps : ALevel;
  for (Integer i = 0; i < n; ++i) {
    const Integer r = FComparateurs[std::size_t(i)].AppliquerComparateur(ARecord1, ARecord2);
    if (r != 0) return r;
  }
  return 0;
}

std::vector<TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp*> champs;
  for (const TypeComparateur& c : FComparateurs) champs.push_back(c.FField);
  return champs;
}

String TComparateurChamps::ToString() const {
  String s = u"[";
  for (std::size_t i = 0; i < FComparateurs.size(); ++i) {
    if (i > 0) s += u", ";
    s += FComparateurs[i].ToString();
  }
  return s + u"]";
}
