// The serialiser chosen for a described type, and the sizes of its values in the 32-bit layout
// that service descriptions follow whatever this program's own layout is.
#include <algorithm>

#include "foundation/invocation/SerialisateursParametres.h"

namespace {

// Goes by the storage kind rather than by AType->Taille, which is the size this program uses and
// may differ from the described layout.
Integer TailleOrdinale(const TTypeInfo* AType) {
  switch (AType->OrdType) {
    case otSByte:
    case otUByte:
      return 1;
    case otSWord:
    case otUWord:
      return 2;
    case otSLong:
    case otULong:
      return 4;
    default:
      return 8;
  }
}

// An extended takes 10 bytes but is aligned on 8: after one at offset 0, a 4-byte integer lands at
// 12 and a double at 16.
Integer TailleReel(const TTypeInfo* AType) {
  switch (AType->FloatType) {
    case ftSingle:
      return 4;
    case ftExtended:
      return 10;
    default:
      return 8;
  }
}

bool EstGuid(const TTypeInfo* AType) { return AType == TypeInfo<TGUID>(); }

// Rounds up by integer division: with an alignment of 4, 5 gives (5 + 3) / 4 * 4 = 8, and 8 stays
// 8. Alignments of 0 and 1 return early, which also avoids a division by zero.
Integer Arrondir(Integer AValeur, Integer AAlignement) {
  return AAlignement <= 1 ? AValeur : (AValeur + AAlignement - 1) / AAlignement * AAlignement;
}

// Record fields laid out one after the other, each at the next multiple of its alignment.
template <class F>
Integer ParcourirChamps(const TTypeInfo* AType, F AVisiteur) {
  // A 1-byte field, a 4-byte integer and a 2-byte word are visited at 0, 4 and 8; the end, 10, is
  // rounded up to 12 because the record is aligned on 4.
  Integer offset = 0;
  for (const TChampDecl& champ : AType->Champs) {
    const TTypeInfo* type = champ.Type();
    offset = Arrondir(offset, AlignementMemoireType(type));
    AVisiteur(champ, type, offset);
    offset += TailleMemoireType(type);
  }
  // The padding at the end lets records follow one another in an array, whose size is simply the
  // count times the element size.
  return Arrondir(offset, AlignementMemoireType(AType));
}

}  // namespace

Integer TailleMemoireType(const TTypeInfo* AType) {
  if (AType == nullptr) return 4;
  switch (AType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
      return TailleOrdinale(AType);
    case tkFloat:
      return TailleReel(AType);
    case tkInt64:
      return 8;
    case tkSet: {
      const Integer n = AType->NbOctetsEnsemble();
      // Rounding three bytes up to four also gives such a set an alignment of 4, since the
      // alignment is derived from this size.
      return n == 3 ? 4 : n;
    }
    case tkRecord:
      // A GUID is one block of 16 bytes here; its fields are not walked.
      if (EstGuid(AType)) return 16;
      return ParcourirChamps(AType, [](const TChampDecl&, const TTypeInfo*, Integer) {});
    case tkArray:
      return AType->NbElements * TailleMemoireType(AType->TypeElement);
    default:
      return 4;  // strings, objects, interfaces, dynamic arrays, references: one pointer
  }
}

Integer AlignementMemoireType(const TTypeInfo* AType) {
  if (AType == nullptr) return 4;
  switch (AType->Kind) {
    case tkFloat:
      return AType->FloatType == ftSingle ? 4 : 8;
    case tkInt64:
      return 8;
    case tkSet: {
      const Integer n = TailleMemoireType(AType);
      // A set larger than four bytes is a plain byte string and may start at any offset.
      return n == 1 || n == 2 || n == 4 ? n : 1;
    }
    case tkRecord: {
      if (EstGuid(AType)) return 4;
      Integer alignement = 1;
      // Nested records and arrays are followed recursively, so one double deep inside aligns the
      // whole record on 8.
      for (const TChampDecl& champ : AType->Champs) alignement = std::max(alignement, AlignementMemoireType(champ.Type()));
      return alignement;
    }
    case tkArray:
      return AlignementMemoireType(AType->TypeElement);
    default:
      // Capped at 4: a 2-byte word is aligned on 2, while an ordinal of 8 bytes is still aligned
      // on 4, unlike tkInt64.
      return std::min<Integer>(TailleMemoireType(AType), 4);
  }
}

bool ResultatDansRegistre(const TTypeInfo* AType) {
  if (AType == nullptr) return false;
  switch (AType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkClass:
      return true;
    case tkSet:
      return TailleMemoireType(AType) <= 4;
    case tkRecord:
      // A record with managed fields is refused whatever its size; a plain one of 4 bytes
      // qualifies, one of 5 does not.
      return !AType->Gere && TailleMemoireType(AType) <= 4;
    default:
      return false;
  }
}

namespace {
// The serialiser of an element; raw of the element's size when the element type has none.
Ref<ISerialisateurParametre> SerialisateurElement(const TTypeInfo* AElement) {
  Ref<ISerialisateurParametre> s = CreerSerialisateurParametre(AElement);
  // Raw bytes are acceptable only for an unmanaged element: copying the bytes of a string or a
  // reference would bypass its ownership. A managed element without a serialiser therefore yields
  // null.
  if (!s && AElement != nullptr && !AElement->Gere)
    s = Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreRaw>(AElement->Taille));
  return s;
}
}  // namespace

Ref<ISerialisateurParametre> CreerSerialisateurParametre(const TTypeInfo* AType) {
  if (AType == nullptr) return nullptr;
  switch (AType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkFloat:
    case tkInt64:
    case tkSet: {
      // The first size is what travels, the second what this program holds; the raw serialiser
      // converts between them.
      auto* raw = Creer<TSerialisateurParametreRaw>(TailleMemoireType(AType), AType->Taille);
      Ref<ISerialisateurParametre> resultat(raw);
      raw->SetBooleen(AType == ::TypeInfo<bool>());
      return resultat;
    }
    case tkClass:
      return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreObject>(AType->Classe));
    case tkWString:
      return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreWideString>());
    case tkUString:
      return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreString>());
    case tkInterface:
      return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreInterface>(AType->Guid));
    case tkArray:
      return Ref<ISerialisateurParametre>(
          Creer<TSerialisateurParametreTableauTailleFixe>(SerialisateurElement(AType->TypeElement), AType->NbElements, AType));
    case tkDynArray:
      return Ref<ISerialisateurParametre>(
          Creer<TSerialisateurParametreTableauDynamique>(SerialisateurElement(AType->TypeElement), AType));
    case tkRecord: {
      if (EstGuid(AType)) return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreRaw>(16));
      auto* record = Creer<TSerialisateurParametreRecord>(TailleMemoireType(AType), AType);
      Ref<ISerialisateurParametre> resultat(record);
      ParcourirChamps(AType, [&](const TChampDecl& champ, const TTypeInfo* type, Integer offset) {
        TInfoParametreServiceInvocable* info = record->GetIemeInfoChamp(record->AjouterChamps(1));
        info->FNom = champ.Nom;
        // FOffset is the place in the 32-bit layout, FOffsetLocal the place in this program's own
        // record. Memory is reached through the second only.
        info->FOffset = offset;
        info->FOffsetLocal = champ.Offset;
        info->FSerialisateur = CreerSerialisateurParametre(type);
      });
      return resultat;
    }
    default:
      return nullptr;
  }
}
