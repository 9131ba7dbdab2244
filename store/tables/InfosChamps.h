#pragma once
// The field catalogue of a record type, from its declaration table: one descriptor per field
// (nested record fields and static-array elements included, with dotted and bracketed names and
// absolute offsets), with the comparer, serialiser and text representation of its type.
#include <map>
#include <memory>
#include <vector>

#include "foundation/types/TypeInfo.h"

// Which fields a textual dump shows.
enum TypeModeFiltreChamps : Byte { mfRaw = 0, mfStd = 1 };

// Items of a dump for inspection tools: an int32 little-endian byte count, then UTF-8 text.
class TDebugStream {
 public:
  void AjouterChaine(std::u16string_view AChaine);
  const TBytes& Octets() const { return FOctets; }
  // The items of a buffer of ATaille bytes; a negative count, or one running past the buffer,
  // ends the reading.
  static std::vector<String> Decoder(const Byte* AOctets, Integer ATaille);

 private:
  TBytes FOctets;
};

class TInfoChamp {
 public:
  TInfoChamp(String ANomChamp, TInfoChamp* AParent, PTypeInfo ATypeInfo, Integer AOffset);

  const String& NomChamp() const { return FNomChamp; }
  TInfoChamp* Parent() const { return FParent; }
  Integer Offset() const { return FOffset; }
  Integer Size() const { return FSize; }
  PTypeInfo TypeInfo() const { return FTypeInfo; }
  TTypeKind TypeKind() const { return FTypeKind; }
  TComparateur_ Comparateur() const { return FComparateur; }
  TSerialiseur_ Serialiseur() const { return FSerialiseur; }
  TClassStringReprDecl StringRepr() const { return FStringRepr; }
  const std::vector<String>& ValeursEnum() const { return FValeursEnum; }

  // "Nom @12 : tkString"
  String ToString() const;
  // The text of the field's value in the record at AData; never raises.
  String StrContenuChamp(const void* AData) const;
  // Some ancestor has its own text representation.
  bool Parent_Has_Repr() const;

 private:
  friend class TInfosChamps;
  String FNomChamp;
  TInfoChamp* FParent;
  Integer FOffset;
  Integer FSize;
  PTypeInfo FTypeInfo;
  TTypeKind FTypeKind;
  TComparateur_ FComparateur = nullptr;
  TSerialiseur_ FSerialiseur = nullptr;
  TClassStringReprDecl FStringRepr = nullptr;
  std::vector<String> FValeursEnum;
};

class TInfosChamps {
 public:
  // The catalogue of a record type (empty for any other type).
  explicit TInfosChamps(PTypeInfo AType);
  TInfosChamps(const TInfosChamps&) = delete;
  TInfosChamps& operator=(const TInfosChamps&) = delete;

  // The field of that full name, ignoring case; none when absent.
  TInfoChamp* GetInfoChamp(std::u16string_view ANomChamp) const;
  // "Droits[*]" gives one entry per element of the array Droits (none where a name is absent);
  // a name without "[*]" gives one entry.
  std::vector<TInfoChamp*> GetChamps(std::u16string_view ANomChamp) const;
  const std::vector<std::unique_ptr<TInfoChamp>>& Champs() const { return FChamps; }
  Integer Count() const { return static_cast<Integer>(FChamps.size()); }
  String ToString() const;

  void AjouterNomsChamps(TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const;
  void AjouterStrContenu(const void* AData, TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const;
  void AjouterContenuInexistant(TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const;
  // Whether a dump with that filter shows the field.
  static bool Retenu(const TInfoChamp& AChamp, TypeModeFiltreChamps AFiltre);

 private:
  void Ajouter(PTypeInfo AType, TInfoChamp* AParent, Integer ABase, const String& APrefixe);
  TInfoChamp* Nouveau(String ANom, TInfoChamp* AParent, PTypeInfo AType, Integer AOffset);

  std::map<String, TInfoChamp*> FChampsParNom;
  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
};

// A new catalogue of the record type.
inline std::unique_ptr<TInfosChamps> CreerInfosChamps(PTypeInfo AType) { return std::make_unique<TInfosChamps>(AType); }
