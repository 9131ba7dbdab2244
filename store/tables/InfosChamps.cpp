/*
 * Flattens a record type's declaration table into a list of field descriptors and uses that list
 * to look fields up by name and to dump records as text. The constructor starts a recursive
 * descent that registers each field before its children, so a parent precedes its descendants in
 * the list. The list owns the descriptors, while the name map and the parent links hold plain
 * pointers into it. The dump methods walk the same list with the same filter, so for a given
 * filter the names, the contents and the placeholders match item by item.
 */
#include "store/tables/InfosChamps.h"

#include <cstring>

#include "foundation/types/BaseComparer.h"
#include "foundation/types/InfosGlobales.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(InfosChamps_RS_ContenuInvalide, u"<Invalide, exception dans TInfoChamp.StrContenuChamp>");

namespace {

// Only A-Z are lowered in the keys.
String Cle(std::u16string_view ANom) {
  String s(ANom);
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return s;
}

}  // namespace

void TDebugStream::AjouterChaine(std::u16string_view AChaine) {
  const std::string utf8 = Utf8Encode(AChaine);
  const auto n = static_cast<std::uint32_t>(utf8.size());
  // The size goes out low byte first, whatever the machine's byte order: 300 bytes give 2C 01 00
  // 00.
  for (int i = 0; i < 4; ++i) FOctets.push_back(static_cast<Byte>(n >> (8 * i)));
  FOctets.insert(FOctets.end(), utf8.begin(), utf8.end());
}

std::vector<String> TDebugStream::Decoder(const Byte* AOctets, Integer ATaille) {
  std::vector<String> items;
  Integer pos = 0;
  // A tail shorter than the four bytes of a size is ignored.
  while (pos < ATaille - 1 && ATaille - pos >= 4) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= std::uint32_t(AOctets[pos + i]) << (8 * i);
    const auto compte = static_cast<Integer>(n);
    pos += 4;
    // Comparing with the bytes left, rather than adding to pos, cannot overflow on a huge count.
    // The items already read are still returned.
    if (compte < 0 || compte > ATaille - pos) break;
    items.push_back(Utf8Decode(std::string_view(reinterpret_cast<const char*>(AOctets + pos), std::size_t(compte))));
    pos += compte;
  }
  return items;
}

TInfoChamp::TInfoChamp(String ANomChamp, TInfoChamp* AParent, PTypeInfo ATypeInfo, Integer AOffset)
    : FNomChamp(std::move(ANomChamp)),
      FParent(AParent),
      FOffset(AOffset),
      FSize(ATypeInfo ? ATypeInfo->Taille : -1),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Kind : tkUnknown) {
  // Without type information the field keeps size -1, kind tkUnknown and null handlers, so callers
  // must test these.
  if (ATypeInfo != nullptr) {
    FComparateur = TInfosGlobalesComparateurs::GetComparateurParDefaut(ATypeInfo, FSize);
    FSerialiseur = TInfosGlobalesSerialiseurs::GetSerialiseurParDefaut(ATypeInfo, FSize);
    FStringRepr = TInfosGlobalesStringRepr::GetStringReprParDefaut(ATypeInfo, FSize);
  }
}

String TInfoChamp::ToString() const {
  return FNomChamp + u" @" + IntToStr(FOffset) + u" : " + NomTypeKind(FTypeKind);
}

String TInfoChamp::StrContenuChamp(const void* AData) const {
  try {
    const void* valeur = static_cast<const Byte*>(AData) + FOffset;
    // The type's own representation wins over the generic conversion.
    if (FStringRepr != nullptr && FStringRepr->VersTexte != nullptr) return FStringRepr->VersTexte(valeur);
    return ValeurVersTexte(FTypeInfo, valeur);
  } catch (...) {
    return InfosChamps_RS_ContenuInvalide;
  }
}

bool TInfoChamp::Parent_Has_Repr() const {
  // Starts at the parent: the field's own representation does not count.
  for (const TInfoChamp* p = FParent; p != nullptr; p = p->FParent)
    if (p->FStringRepr != nullptr) return true;
  return false;
}

TInfosChamps::TInfosChamps(PTypeInfo AType) {
  if (AType != nullptr && AType->Kind == tkRecord) Ajouter(AType, nullptr, 0, String());
}

TInfoChamp* TInfosChamps::Nouveau(String ANom, TInfoChamp* AParent, PTypeInfo AType, Integer AOffset) {
  auto champ = std::make_unique<TInfoChamp>(std::move(ANom), AParent, AType, AOffset);
  TInfoChamp* p = champ.get();
  // When two names differ only by A-Z case, the map keeps the later field, while both stay in the
  // list. The pointer survives growth of the vector, since only the unique_ptr moves.
  FChampsParNom[Cle(p->NomChamp())] = p;
  FChamps.push_back(std::move(champ));
  return p;
}

void TInfosChamps::Ajouter(PTypeInfo AType, TInfoChamp* AParent, Integer ABase, const String& APrefixe) {
  for (const TChampDecl& decl : AType->Champs) {
    PTypeInfo type = decl.Type ? decl.Type() : nullptr;
    // ABase makes the offset absolute: a field at 4 inside a record at 16 is registered at 20.
    TInfoChamp* champ = Nouveau(APrefixe + decl.Nom, AParent, type, ABase + decl.Offset);
    // An untyped field stays in the catalogue but has nothing to descend into.
    if (type == nullptr) continue;
    if (type->Kind == tkRecord) {
      Ajouter(type, champ, champ->FOffset, champ->FNomChamp + u".");
    } else if (type->Kind == tkArray && type->TypeIndice != nullptr) {
      PTypeInfo indice = type->TypeIndice;
      if (indice->Kind == tkEnumeration) {
        for (Int64 v = indice->Min; v <= indice->Max; ++v) champ->FValeursEnum.push_back(indice->NomValeur(v));
      } else if (indice->EstOrdinal()) {
        // Labels of other ordinal indexes count from 0, not from the lower bound: 5..7 gives [0],
        // [1], [2].
        for (Int64 v = 0; v <= indice->Max - indice->Min; ++v) champ->FValeursEnum.push_back(IntToStr(v));
      }
      PTypeInfo element = type->TypeElement;
      for (std::size_t i = 0; i < champ->FValeursEnum.size(); ++i) {
        // Elements are contiguous: with an array at 8 and elements of 4 bytes, the third is at 8 +
        // 2 * 4 = 16.
        const Integer offset = champ->FOffset + static_cast<Integer>(i) * element->Taille;
        TInfoChamp* e = Nouveau(champ->FNomChamp + u"[" + champ->FValeursEnum[i] + u"]", champ, element, offset);
        // Only record elements are descended into; an element that is itself an array stays a
        // single descriptor.
        if (element->Kind == tkRecord) Ajouter(element, e, offset, e->FNomChamp + u".");
      }
    } else if (type->Kind == tkDynArray && champ->FComparateur == nullptr) {
      PTypeInfo element = type->TypeElement;
      // A dynamic array of one-byte integers is compared as a blob, but only when its type gave no
      // comparer.
      if (element != nullptr && element->Kind == tkInteger && element->Taille == 1)
        champ->FComparateur = &TBaseComparer::ComparerBlob;
    }
  }
}

TInfoChamp* TInfosChamps::GetInfoChamp(std::u16string_view ANomChamp) const {
  auto it = FChampsParNom.find(Cle(LowerCase(ANomChamp)));
  return it == FChampsParNom.end() ? nullptr : it->second;
}

std::vector<TInfoChamp*> TInfosChamps::GetChamps(std::u16string_view ANomChamp) const {
  const auto etoile = ANomChamp.find(u"[*]");
  if (etoile == std::u16string_view::npos) return {GetInfoChamp(ANomChamp)};
  std::vector<TInfoChamp*> resultat;
  const TInfoChamp* tableau = GetInfoChamp(ANomChamp.substr(0, etoile));
  // An unknown array gives an empty list, whereas a suffix unknown in the elements gives one null
  // entry per element.
  if (tableau == nullptr || tableau->FValeursEnum.empty()) return resultat;
  // Only the first "[*]" is expanded; what follows it is appended to each element's name as it
  // stands.
  const std::u16string_view avant = ANomChamp.substr(0, etoile), apres = ANomChamp.substr(etoile + 3);
  for (const String& nom : tableau->FValeursEnum) {
    String complet(avant);
    complet += u"[" + nom + u"]";
    complet += apres;
    resultat.push_back(GetInfoChamp(complet));
  }
  return resultat;
}

String TInfosChamps::ToString() const {
  String s;
  for (const auto& c : FChamps) s += c->ToString() + u"; ";
  return s;
}

bool TInfosChamps::Retenu(const TInfoChamp& AChamp, TypeModeFiltreChamps AFiltre) {
  if (AFiltre == mfRaw) return true;
  // A field under an ancestor with its own representation is hidden, because the ancestor's text
  // stands for it. Conversely, a record without one is hidden and its fields appear instead.
  if (AChamp.Parent_Has_Repr()) return false;
  return !(AChamp.TypeKind() == tkRecord && AChamp.StringRepr() == nullptr);
}

void TInfosChamps::AjouterNomsChamps(TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const {
  for (const auto& c : FChamps)
    if (Retenu(*c, AFiltre)) AListe.AjouterChaine(c->ToString());
}

void TInfosChamps::AjouterStrContenu(const void* AData, TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const {
  for (const auto& c : FChamps)
    if (Retenu(*c, AFiltre)) AListe.AjouterChaine(c->StrContenuChamp(AData));
}

void TInfosChamps::AjouterContenuInexistant(TDebugStream& AListe, TypeModeFiltreChamps AFiltre) const {
  for (const auto& c : FChamps)
    if (Retenu(*c, AFiltre)) AListe.AjouterChaine(u"<>");
}
