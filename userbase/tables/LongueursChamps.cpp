#include "userbase/tables/LongueursChamps.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

RESOURCESTRING(LongueursChamps_RS_TexteTropLong_SD, u"Texte trop long : le champ %0:s est limité à %1:d caractères");
RESOURCESTRING(LongueursChamps_RS_ListeTropLongue_SD, u"Liste trop longue : le champ %0:s est limité à %1:d éléments");
RESOURCESTRING(LongueursChamps_RS_OctetsTropNombreux_SD, u"Valeur trop longue : le champ %0:s est limité à %1:d octets");

namespace LongueursChamps {

namespace {

struct TBorneChamp {
  const char16_t* Record;
  const char16_t* Champ;
  Integer Borne;
};

// The bounds, by the record type that holds the field. The sizes the screens give are kept where
// they are the only way the field is typed (a planning's name, a profile's name, a port); the
// fields that an import fills from a directory or a file, or that a server reports of its own
// machine, take a bound that no real value reaches.
constexpr TBorneChamp KBornes[] = {
    {u"TypeUtilisateur", u"Civilite", KNom},
    {u"TypeUtilisateur", u"Nom", KNom},
    {u"TypeUtilisateur", u"Prenom", KNom},
    {u"TypeUtilisateur", u"LoginUtilisateur", KNom},
    {u"TypeUtilisateur", u"MotDePasse", KNom},
    {u"TypeUtilisateur", u"Email", KNom},
    {u"TypeUtilisateur", u"NumTelephoneFixe", KTelephone},
    {u"TypeUtilisateur", u"NumTelephonePortable", KTelephone},
    {u"TypeUtilisateur", u"IdentifiantLDAP", KIdentifiant},
    {u"TypeUtilisateur", u"IdentifiantCAS", KIdentifiant},
    {u"TypeGroupeUtilisateurs", u"Nom", KNomGroupe},
    {u"TypeGroupeUtilisateurs", u"Droits", KOctetsDroits},
    {u"TypeServeurDonnees", u"GUID", KGUID},
    {u"TypeServeurDonnees", u"NomSysteme", KNom},
    {u"TypeServeurDonnees", u"NomPublie", KNom},
    {u"TypeServeurDonnees", u"FichierBase", KChemin},
    {u"TypeServeurSecondaire", u"GUID", KGUID},
    {u"TypeServeurSecondaire", u"NomPublie", KNom},
    {u"TypeParametresPublication", u"AdresseIPEcoute", KNom},
    {u"TypeParametresPublication", u"PortTcpEcoute", KPort},
    {u"TypeParametresPublication", u"AdresseIPEcouteAdmin", KNom},
    {u"TypeParametresPublication", u"PortTcpAdmin", KPort},
    {u"TypeParametresPublication", u"Racine", KUrl},
    {u"TypeParametresPublication", u"AdressesIPLocale", KNom},
    {u"TypeParametresPublication", u"NomMachineLocal", KNom},
    {u"TypeParametresPublication", u"AdressePublique", KUrl},
    {u"TypeParametresPublication", u"PortTcpPublic", KPort},
    {u"TypeBrisquel", u"Email", KNom},
    {u"TypeBrisquel", u"MotDePasse", KNom},
    {u"TypeBrisquel", u"Guid", KNom},
    {u"TypeBrisquel", u"Details", KDetails},
};

// Lists of texts: the number of elements.
constexpr TBorneChamp KBornesListes[] = {
    {u"TypeParametresPublication", u"AdressesIPLocale", KAdresses},
};

Integer Chercher(std::span<const TBorneChamp> ABornes, std::u16string_view ARecord, std::u16string_view AChamp, Integer ADefaut) {
  for (const TBorneChamp& b : ABornes)
    if (ARecord == b.Record && AChamp == b.Champ) return b.Borne;
  return ADefaut;
}

enum TypeControle : Byte { TC_Texte, TC_Chiffre, TC_Textes, TC_Octets };

// One bounded field at its offset in the outermost record.
struct TControle {
  TypeControle Genre;
  Integer Offset;
  Integer Borne;
  Integer BorneElements;  // TC_Textes
  String Nom;             // dotted from the outermost record's fields
  std::span<const Byte> (*Octets)(const void*) = nullptr;  // TC_Chiffre, TC_Octets
  bool (*Egaux)(const void*, const void*) = nullptr;       // TC_Chiffre, TC_Octets
};

template <class T>
std::span<const Byte> OctetsChiffres(const void* A) {
  return static_cast<const T*>(A)->FValeurChiffree;
}
template <class T>
bool ChiffresEgaux(const void* A, const void* B) {
  return *static_cast<const T*>(A) == *static_cast<const T*>(B);
}
std::span<const Byte> OctetsTableau(const void* A) { return *static_cast<const TByteDynArray*>(A); }
bool TableauxEgaux(const void* A, const void* B) {
  return *static_cast<const TByteDynArray*>(A) == *static_cast<const TByteDynArray*>(B);
}

void Planifier(PTypeInfo ARecord, Integer AOffset, const String& APrefixe, std::vector<TControle>& APlan);

// The controls of one value of type AType at AOffset, bounded as the field AChamp of ARecord.
void PlanifierValeur(PTypeInfo ARecord, const TChampDecl& AChamp, PTypeInfo AType, Integer AOffset, const String& ANom,
                     std::vector<TControle>& APlan) {
  const Integer borne = Chercher(KBornes, ARecord->Nom, AChamp.Nom, KParDefaut);
  if (AType == TypeInfo<String>()) {
    APlan.push_back({TC_Texte, AOffset, borne, 0, ANom});
  } else if (AType == TypeInfo<TypeLoginChiffre>()) {
    APlan.push_back({TC_Chiffre, AOffset, borne, 0, ANom, &OctetsChiffres<TypeLoginChiffre>, &ChiffresEgaux<TypeLoginChiffre>});
  } else if (AType == TypeInfo<TypeMotDePasseChiffre>()) {
    APlan.push_back(
        {TC_Chiffre, AOffset, borne, 0, ANom, &OctetsChiffres<TypeMotDePasseChiffre>, &ChiffresEgaux<TypeMotDePasseChiffre>});
  } else if (AType == TypeInfo<std::vector<String>>()) {
    APlan.push_back({TC_Textes, AOffset, borne, Chercher(KBornesListes, ARecord->Nom, AChamp.Nom, KAdresses), ANom});
  } else if (AType == TypeInfo<TByteDynArray>()) {
    APlan.push_back({TC_Octets, AOffset, Chercher(KBornes, ARecord->Nom, AChamp.Nom, KOctetsDroits), 0, ANom, &OctetsTableau,
                     &TableauxEgaux});
  } else if (AType->Kind == tkRecord) {
    Planifier(AType, AOffset, ANom + u".", APlan);
  } else if (AType->Kind == tkArray) {
    // A static array: each element under the field's bound ("Droits[1]").
    for (Integer i = 0; i < AType->NbElements; ++i)
      PlanifierValeur(ARecord, AChamp, AType->TypeElement, AOffset + i * AType->TypeElement->Taille,
                      ANom + u"[" + IntToStr(i) + u"]", APlan);
  }
}

void Planifier(PTypeInfo ARecord, Integer AOffset, const String& APrefixe, std::vector<TControle>& APlan) {
  for (const TChampDecl& champ : ARecord->Champs)
    PlanifierValeur(ARecord, champ, champ.Type(), AOffset + champ.Offset, APrefixe + champ.Nom, APlan);
}

// The plan of each record type, made once.
const std::vector<TControle>& Plan(PTypeInfo AType) {
  static std::mutex verrou;
  static std::map<PTypeInfo, std::unique_ptr<const std::vector<TControle>>> plans;
  std::lock_guard<std::mutex> garde(verrou);
  auto& plan = plans[AType];
  if (!plan) {
    auto nouveau = std::make_unique<std::vector<TControle>>();
    Planifier(AType, 0, String(), *nouveau);
    plan = std::move(nouveau);
  }
  return *plan;
}

// The most bytes a scrambled text of AUnites UTF-16 units takes: a 4-byte seed, then at most 3
// bytes of UTF-8 a unit, padded to the next multiple of 16.
std::size_t OctetsChiffresAuPlus(Integer AUnites) { return 4 + 16 * (3 * static_cast<std::size_t>(AUnites) / 16 + 1); }

// Whether the scrambled value's clear text is over ABorne units. Its bytes of UTF-8 are at most
// the scrambled size less the seed and one byte of padding, and its units no more than its bytes:
// the clear text is read only between that and the most a text within the bound takes. A value
// that does not unscramble is left to the checks that read it.
bool ChiffreTropLong(std::span<const Byte> AOctets, Integer ABorne) {
  if (AOctets.size() > OctetsChiffresAuPlus(ABorne)) return true;
  if (AOctets.size() <= static_cast<std::size_t>(ABorne) + 5) return false;
  try {
    return ValeurChiffree::Valeur(AOctets).size() > static_cast<std::size_t>(ABorne);
  } catch (const Exception&) {
    return false;
  }
}

[[noreturn]] void Refuser(const TResourceString& AMessage, const TControle& AControle, Integer ABorne) {
  throw EExceptionValeurTropLongue(Format(AMessage.Texte(), {AControle.Nom, ABorne}));
}

const void* A(const void* ARecord, Integer AOffset) { return static_cast<const Byte*>(ARecord) + AOffset; }

}  // namespace

void Verifier(PTypeInfo AType, const void* ANouveau, const void* AAncien) {
  for (const TControle& c : Plan(AType)) {
    const void* nouveau = A(ANouveau, c.Offset);
    const void* ancien = AAncien ? A(AAncien, c.Offset) : nullptr;
    switch (c.Genre) {
      case TC_Texte: {
        const auto& texte = *static_cast<const String*>(nouveau);
        if (texte.size() > static_cast<std::size_t>(c.Borne) && !(ancien && texte == *static_cast<const String*>(ancien)))
          Refuser(LongueursChamps_RS_TexteTropLong_SD, c, c.Borne);
        break;
      }
      case TC_Chiffre:
        if (ChiffreTropLong(c.Octets(nouveau), c.Borne) && !(ancien && c.Egaux(nouveau, ancien)))
          Refuser(LongueursChamps_RS_TexteTropLong_SD, c, c.Borne);
        break;
      case TC_Octets:
        if (c.Octets(nouveau).size() > static_cast<std::size_t>(c.Borne) && !(ancien && c.Egaux(nouveau, ancien)))
          Refuser(LongueursChamps_RS_OctetsTropNombreux_SD, c, c.Borne);
        break;
      case TC_Textes: {
        const auto& textes = *static_cast<const std::vector<String>*>(nouveau);
        const bool trop = textes.size() > static_cast<std::size_t>(c.BorneElements);
        const bool tropLong = !trop && std::any_of(textes.begin(), textes.end(), [&](const String& t) {
          return t.size() > static_cast<std::size_t>(c.Borne);
        });
        if (!(trop || tropLong) || (ancien && textes == *static_cast<const std::vector<String>*>(ancien))) break;
        if (trop) Refuser(LongueursChamps_RS_ListeTropLongue_SD, c, c.BorneElements);
        Refuser(LongueursChamps_RS_TexteTropLong_SD, c, c.Borne);
      }
    }
  }
}

}  // namespace LongueursChamps
