#include "foundation/serialisation/BinaryFormatter.h"

#include <bit>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "foundation/support/Encodage.h"
#include "foundation/support/Extended.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"

RESOURCESTRING(BinaryFormatter_RS_TypeElementsInconnu_S,
               u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à l'exécution");

namespace {

void Cumuler(Integer& ATotal, Integer ACompte) {
  if (ATotal < 0) return;
  ATotal = ACompte < 0 ? -1 : ATotal + ACompte;
}

// The ordinal value of an enumeration variable of 1, 2 or 4 bytes, unsigned.
Cardinal LireOrdinal(const void* AValeur, std::size_t ATaille) {
  switch (ATaille) {
    case 1: return *static_cast<const std::uint8_t*>(AValeur);
    case 2: return *static_cast<const std::uint16_t*>(AValeur);
    default: return *static_cast<const std::uint32_t*>(AValeur);
  }
}

void EcrireOrdinal(void* AValeur, std::size_t ATaille, Cardinal AOrdinal) {
  switch (ATaille) {
    case 1: *static_cast<std::uint8_t*>(AValeur) = static_cast<std::uint8_t>(AOrdinal); break;
    case 2: *static_cast<std::uint16_t*>(AValeur) = static_cast<std::uint16_t>(AOrdinal); break;
    default: *static_cast<std::uint32_t*>(AValeur) = AOrdinal; break;
  }
}

bool OrdinalDansBornes(Cardinal AOrdinal, const TTypeInfo* AType) {
  return AOrdinal >= static_cast<Cardinal>(AType->Min) && AOrdinal <= static_cast<Cardinal>(AType->Max);
}

// No bit below the lowest element in the first byte, nor above the highest in the last one.
bool EnsembleDansBornes(const Byte* AOctets, const TTypeInfo* AType) {
  const Integer n = AType->NbOctetsEnsemble();
  const int bas = static_cast<int>(AType->Min % 8), haut = static_cast<int>(AType->Max % 8);
  const Byte masqueBas = static_cast<Byte>((1u << bas) - 1);
  const Byte masqueHaut = static_cast<Byte>(0xFFu << (haut + 1));
  return (AOctets[0] & masqueBas) == 0 && (AOctets[n - 1] & masqueHaut) == 0;
}

// Currency and comp values are written as nothing.
bool SansFormeCodee(const TTypeInfo* AType) {
  return AType->Kind == TTypeKind::tkFloat && (AType->FloatType == TFloatType::ftComp || AType->FloatType == TFloatType::ftCurr);
}
constexpr Int64 kElementsSansFormeMax = 1 << 20;

}  // namespace

template <class T>
Integer TBinaryFormatter::EcrireEntier(T AValeur) {
  using U = std::make_unsigned_t<T>;
  const U u = static_cast<U>(AValeur);
  Byte octets[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) octets[i] = static_cast<Byte>(u >> (8 * i));
  return EcrireDonnees(octets, sizeof(T));
}

template <class T>
Integer TBinaryFormatter::LireEntier(T& AValeur) {
  using U = std::make_unsigned_t<T>;
  Byte octets[sizeof(T)] = {};
  const Integer n = LireDonnees(octets, sizeof(T));
  if (n < 0) return n;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | static_cast<U>(static_cast<U>(octets[i]) << (8 * i)));
  AValeur = static_cast<T>(u);
  return n;
}

template <class TBits, class T>
Integer TBinaryFormatter::LireParBits(T& AValeur) {
  TBits bits = 0;
  const Integer n = LireEntier(bits);
  if (n >= 0) AValeur = std::bit_cast<T>(bits);
  return n;
}

namespace {

// Whether the stream is of exactly the class T, by the address of its type identity: a derived
// stream (one that compares what it is given with a file, for one) is told apart without
// comparing the names of the types, as the equality of type identities does for every write;
// were one class given two identities, its streams would only lose the shortcuts below.
template <class T>
bool EstExactement(TStream* AFlux) {
  return &typeid(*AFlux) == &typeid(T);
}

// The stream when it is a plain file stream, whose buffer may be filled in place (a derived
// stream may write otherwise: only the exact class).
TFileStream* FichierSimple(TStream* AFlux) {
  return EstExactement<TFileStream>(AFlux) ? static_cast<TFileStream*>(AFlux) : nullptr;
}

// A plain memory stream with room, or a plain file stream with room in its buffer, takes the
// bytes without its virtual call (only the exact classes, as above).
bool AjouterSansAppelVirtuel(TStream* AFlux, const void* AOctets, Integer ACount) {
  if (EstExactement<TMemoryStream>(AFlux))
    return static_cast<TMemoryStream*>(AFlux)->AjouterSansCroissance(AOctets, static_cast<std::size_t>(ACount));
  if (TFileStream* fichier = FichierSimple(AFlux))
    return fichier->AjouterSansVidage(AOctets, static_cast<std::size_t>(ACount));
  return false;
}

// The 4 bytes of a value, little-endian.
void PlacerEntier(Byte* ACible, std::uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) ACible[i] = static_cast<Byte>(AValeur >> (8 * i));
}

// A text as UTF-8 writes it when it is ASCII: its length, then its characters narrowed. Answers
// the bytes placed, and the OR of the characters (ASCII when below 0x80: otherwise the bytes
// placed are not the text's).
std::size_t PlacerTexteEtroit(Byte* ACible, const String& ATexte, char16_t& AOu) {
  PlacerEntier(ACible, static_cast<std::uint32_t>(ATexte.size()));
  Byte* p = ACible + 4;
  for (const char16_t car : ATexte) {
    AOu |= car;
    *p++ = static_cast<Byte>(car);
  }
  return 4 + ATexte.size();
}

}  // namespace

Integer TBinaryFormatter::EcrireTampon(const void* ATampon, Integer ATaille) {
  if (ATaille <= 0) return 0;
  TStream* flux = GetFlux();
  if (AjouterSansAppelVirtuel(flux, ATampon, ATaille)) return ATaille;
  if (flux->Write(ATampon, ATaille) != ATaille) return EchecEcriture();
  return ATaille;
}

bool TBinaryFormatter::EcrireEnregistrementDirect(Cardinal AMarqueur, const void* ARecord,
                                                  const std::vector<TChampDirect>& AChamps) {
  TFileStream* fichier = FichierSimple(GetFlux());
  if (GetEncodage() != TEncoding::UTF8() || fichier == nullptr) return false;
  const auto* record = static_cast<const Byte*>(ARecord);
  std::size_t total = 4;
  for (const TChampDirect& c : AChamps)
    total += c.Taille >= 0 ? std::size_t(c.Taille) : 4 + reinterpret_cast<const String*>(record + c.Offset)->size();
  auto* place = reinterpret_cast<Byte*>(fichier->PlaceSansVidage(total));
  if (place == nullptr) return false;
  PlacerEntier(place, AMarqueur);
  Byte* p = place + 4;
  char16_t ou = 0;
  for (const TChampDirect& c : AChamps) {
    if (c.Taille >= 0) {
      std::memcpy(p, record + c.Offset, std::size_t(c.Taille));
      p += c.Taille;
    } else {
      p += PlacerTexteEtroit(p, *reinterpret_cast<const String*>(record + c.Offset), ou);
    }
  }
  if (ou >= 0x80) return false;
  fichier->GarderPlace(total);
  return true;
}

Integer TBinaryFormatter::LireTampon(void* ATampon, Integer ATaille) {
  if (ATaille <= 0) return 0;
  if (GetFlux()->Read(ATampon, ATaille) != ATaille) return EchecLecture();
  return ATaille;
}

void TBinaryFormatter::AbandonnerFlux() { GetFlux()->Seek(0, TSeekOrigin::soEnd); }

Integer TBinaryFormatter::EcrireEntierBrut(Integer AValeur) {
  const auto u = static_cast<std::uint32_t>(AValeur);
  const Byte octets[4] = {static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16), static_cast<Byte>(u >> 24)};
  return EcrireTampon(octets, 4);
}

Integer TBinaryFormatter::LireEntierBrut(Integer& AValeur) {
  Byte o[4] = {};
  const Integer n = LireTampon(o, 4);
  if (n < 0) return n;
  AValeur = static_cast<Integer>(std::uint32_t(o[0]) | std::uint32_t(o[1]) << 8 | std::uint32_t(o[2]) << 16 | std::uint32_t(o[3]) << 24);
  return n;
}

Integer TBinaryFormatter::EcrireDonnees(const void* ADonnees, Integer ATaille) { return EcrireTampon(ADonnees, ATaille); }
Integer TBinaryFormatter::LireDonnees(void* ADonnees, Integer ATaille) { return LireTampon(ADonnees, ATaille); }

Integer TBinaryFormatter::EcrireBoolean(bool AValeur) { return EcrireEntier<Byte>(AValeur ? 1 : 0); }
Integer TBinaryFormatter::LireBoolean(bool& AValeur) {
  Byte b = 0;
  const Integer n = LireEntier(b);
  if (n >= 0) AValeur = b != 0;
  return n;
}
Integer TBinaryFormatter::EcrireChar(char16_t AValeur) { return EcrireEntier<Word>(AValeur); }
Integer TBinaryFormatter::LireChar(char16_t& AValeur) {
  Word w = 0;
  const Integer n = LireEntier(w);
  if (n >= 0) AValeur = static_cast<char16_t>(w);
  return n;
}
Integer TBinaryFormatter::EcrireShortInt(ShortInt AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireShortInt(ShortInt& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireSmallInt(SmallInt AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireSmallInt(SmallInt& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireInteger(Integer AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireInteger(Integer& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireInt64(Int64 AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireInt64(Int64& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireByte(Byte AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireByte(Byte& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireWord(Word AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireWord(Word& AValeur) { return LireEntier(AValeur); }
Integer TBinaryFormatter::EcrireCardinal(Cardinal AValeur) { return EcrireEntier(AValeur); }
Integer TBinaryFormatter::LireCardinal(Cardinal& AValeur) { return LireEntier(AValeur); }

// IEEE values travel as the integer of the same bits.
Integer TBinaryFormatter::EcrireSingle(float AValeur) { return EcrireEntier(std::bit_cast<std::uint32_t>(AValeur)); }
Integer TBinaryFormatter::LireSingle(float& AValeur) { return LireParBits<std::uint32_t>(AValeur); }
Integer TBinaryFormatter::EcrireDouble(double AValeur) { return EcrireEntier(std::bit_cast<std::uint64_t>(AValeur)); }
Integer TBinaryFormatter::LireDouble(double& AValeur) { return LireParBits<std::uint64_t>(AValeur); }
Integer TBinaryFormatter::EcrireDateTime(TDateTime AValeur) { return EcrireDouble(AValeur); }
Integer TBinaryFormatter::LireDateTime(TDateTime& AValeur) { return LireDouble(AValeur); }

Integer TBinaryFormatter::EcrireExtended(long double AValeur) {
  const TOctetsExtended octets = ExtendedVersOctets(AValeur);
  return EcrireDonnees(octets.data(), static_cast<Integer>(octets.size()));
}
Integer TBinaryFormatter::LireExtended(long double& AValeur) {
  TOctetsExtended octets{};
  const Integer n = LireDonnees(octets.data(), static_cast<Integer>(octets.size()));
  if (n >= 0) AValeur = OctetsVersExtended(octets);
  return n;
}

Integer TBinaryFormatter::EcrireGUID(const TGUID& AValeur) {
  const auto octets = AValeur.ToBytes();
  return EcrireDonnees(octets.data(), 16);
}
Integer TBinaryFormatter::LireGUID(TGUID& AValeur) {
  std::uint8_t octets[16] = {};
  const Integer n = LireDonnees(octets, 16);
  if (n >= 0) AValeur = TGUID::FromBytes(octets);
  return n;
}

namespace {

// Streams may transfer less than asked: these go on until every byte is through or the stream
// gives up, and say how many went.
Int64 EcrireTout(TStream* AFlux, const char* AOctets, Int64 ACount) {
  Int64 fait = 0;
  while (fait < ACount) {
    const Int64 n = AFlux->Write(AOctets + fait, ACount - fait);
    if (n <= 0) break;
    fait += n;
  }
  return fait;
}

Int64 LireTout(TStream* AFlux, char* AOctets, Int64 ACount) {
  Int64 fait = 0;
  while (fait < ACount) {
    const Int64 n = AFlux->Read(AOctets + fait, ACount - fait);
    if (n <= 0) break;
    fait += n;
  }
  return fait;
}

}  // namespace

// A string is its byte count and its encoded bytes, written straight to the stream and read
// straight from it.
Integer TBinaryFormatter::EcrireString(const String& AValeur) {
  // A short ASCII text in UTF-8 is its own characters narrowed: count and bytes go out in one
  // transfer, without an intermediate string.
  constexpr std::size_t kCourt = 252;
  if (AValeur.size() <= kCourt && GetEncodage() == TEncoding::UTF8()) {
    const auto total = static_cast<Integer>(4 + AValeur.size());
    TStream* flux = GetFlux();
    // A plain file stream with room takes the bytes straight into its buffer.
    TFileStream* fichier = FichierSimple(flux);
    char* place = fichier != nullptr ? fichier->PlaceSansVidage(std::size_t(total)) : nullptr;
    Byte tampon[4 + kCourt];
    char16_t ou = 0;
    PlacerTexteEtroit(place != nullptr ? reinterpret_cast<Byte*>(place) : tampon, AValeur, ou);
    if (ou < 0x80) {
      if (place != nullptr) {
        fichier->GarderPlace(std::size_t(total));
        return total;
      }
      if (!AjouterSansAppelVirtuel(flux, tampon, total) && EcrireTout(flux, reinterpret_cast<const char*>(tampon), total) != total)
        return EchecEcriture();
      return total;
    }
  }
  const std::string octets = GetEncodage()->GetBytes(AValeur);
  if (octets.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) return EchecEcriture();
  const Integer n = static_cast<Integer>(octets.size());
  const Integer entete = EcrireEntierBrut(n);
  if (entete < 0 || n == 0) return entete < 0 ? entete : 4;
  if (EcrireTout(GetFlux(), octets.data(), n) != n) return EchecEcriture();
  return 4 + n;
}

Integer TBinaryFormatter::LireString(String& AValeur) {
  Integer n = 0;
  if (LireEntierBrut(n) < 0) return -1;
  if (n <= 0) {
    AValeur = GetEncodage()->GetString(std::string_view());
    return 4;
  }
  // A count beyond what remains is a broken or hostile stream: nothing is reserved.
  if (n > GetFlux()->Restant()) {
    AbandonnerFlux();
    return EchecLecture();
  }
  std::string octets(static_cast<std::size_t>(n), '\0');
  if (LireTout(GetFlux(), octets.data(), n) != n) return EchecLecture();
  AValeur = GetEncodage()->GetString(octets);
  return 4 + n;
}

Integer TBinaryFormatter::EcrireFlux(TStream* ASource) {
  const Int64 taille = ASource->Size();
  if (taille > std::numeric_limits<Integer>::max()) return EchecEcriture();
  const Integer n = static_cast<Integer>(taille);
  const Integer entete = EcrireEntierBrut(n);
  if (entete < 0 || n <= 0) return entete < 0 ? entete : 4;
  ASource->SetPosition(0);
  if (GetFlux()->CopierDepuis(ASource, n) != n) return EchecEcriture();
  return 4 + n;
}

Integer TBinaryFormatter::LireFlux(TStream* ACible) {
  Integer n = 0;
  if (LireEntierBrut(n) < 0) return -1;
  if (n <= 0) return 4;
  // A count beyond what remains is a broken or hostile stream: nothing is copied.
  if (n > GetFlux()->Restant()) {
    AbandonnerFlux();
    return EchecLecture();
  }
  if (ACible->CopierDepuis(GetFlux(), n) != n) return EchecLecture();
  return 4 + n;
}

Integer TBinaryFormatter::EcrireValeur(const void* AValeur, const TTypeInfo* AType) {
  switch (AType->Kind) {
    case TTypeKind::tkEnumeration: {
      const Cardinal ordinal = LireOrdinal(AValeur, static_cast<std::size_t>(AType->Taille));
      if (GetModeStrict() && !OrdinalDansBornes(ordinal, AType)) throw ERangeError(TexteErreurEcriture());
      return EcrireLongWord(ordinal);
    }
    case TTypeKind::tkSet: {
      const auto* octets = static_cast<const Byte*>(AValeur);
      if (GetModeStrict() && !EnsembleDansBornes(octets, AType)) throw ERangeError(TexteErreurEcriture());
      return EcrireDonnees(octets, AType->NbOctetsEnsemble());
    }
    case TTypeKind::tkDynArray: {
      if (AType->TypeElement == nullptr) throw Exception(BinaryFormatter_RS_TypeElementsInconnu_S, {AType->Nom});
      const TTypeInfo* typeElement = AType->TypeElement;
      void* tableau = const_cast<void*>(AValeur);
      const Integer longueur = AType->LongueurTableau(tableau);
      Integer total = EcrireInteger(longueur);
      for (Integer i = 0; i < longueur && total >= 0; ++i) Cumuler(total, EcrireValeur(AType->ElementTableau(tableau, i), typeElement));
      return total;
    }
    default: return TCustomFormateur::EcrireValeur(AValeur, AType);
  }
}

Integer TBinaryFormatter::LireValeur(void* AValeur, const TTypeInfo* AType) {
  switch (AType->Kind) {
    case TTypeKind::tkEnumeration: {
      Cardinal ordinal = 0;
      const Integer n = LireLongWord(ordinal);
      if (n > 0) {
        if (!OrdinalDansBornes(ordinal, AType)) throw ERangeError(TexteErreurLecture());
        EcrireOrdinal(AValeur, static_cast<std::size_t>(AType->Taille), ordinal);
      }
      return n;
    }
    case TTypeKind::tkSet: {
      const Integer taille = AType->NbOctetsEnsemble();
      TBytes octets(static_cast<std::size_t>(taille));
      const Integer n = LireDonnees(octets.data(), taille);
      if (n > 0) {
        if (!EnsembleDansBornes(octets.data(), AType)) throw ERangeError(TexteErreurLecture());
        std::memcpy(AValeur, octets.data(), octets.size());
      }
      return n;
    }
    case TTypeKind::tkDynArray: {
      if (AType->TypeElement == nullptr) throw Exception(BinaryFormatter_RS_TypeElementsInconnu_S, {AType->Nom});
      const TTypeInfo* typeElement = AType->TypeElement;
      Integer longueur = 0;
      Integer total = LireInteger(longueur);
      if (total < 0) return total;
      // Every element takes at least one byte, except those with no encoded form (currency,
      // comp): a count beyond what remains is refused before anything is allocated.
      const Int64 maximum = SansFormeCodee(typeElement) ? kElementsSansFormeMax : GetFlux()->Restant();
      if (longueur < 0 || longueur > maximum) {
        AbandonnerFlux();
        return EchecLecture();
      }
      AType->RedimensionnerTableau(AValeur, 0);
      LireParLots(
          longueur, [&](Integer APlace) { AType->RedimensionnerTableau(AValeur, APlace); },
          [&](Integer i) {
            Cumuler(total, LireValeur(AType->ElementTableau(AValeur, i), typeElement));
            return total >= 0;
          });
      return total;
    }
    default: return TCustomFormateur::LireValeur(AValeur, AType);
  }
}
