/*
 * Writes, reads and copies named parameters, and links each parameter class with its data type in
 * the meta-information registry. The common part is handled here, then the value through the
 * derived class's EcrireValeur, LireValeur or CopierValeur. LierTypeDonnee hangs one extension on
 * each side of the link, and the two lookups at namespace level read those extensions back. The
 * class side counts its reference to the data type while the type side keeps a bare pointer, so
 * the link forms no counted cycle. Linking and lookups each take a TVerrouMetaInfo first.
 */
#include "store/modele/Parametre.h"

#include "foundation/support/String.h"

ENREGISTRER_CLASSE_SERIALISABLE(TParametreBooleen)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreByteArray)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreCardinal)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreDateTime)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreInt64)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreInteger)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreIntegerArray)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreReal)
ENREGISTRER_CLASSE_SERIALISABLE(TParametreString)

namespace {

// On a parameter class's meta-information: its data type.
class TAvecMetaInfoTypeDonnee : public TObjetInterfacable, public IAvecMetaInfoTypeDonnee {
  DECLARE_CLASS(TAvecMetaInfoTypeDonnee, TObjetInterfacable)
  INTERFACES(TAvecMetaInfoTypeDonnee, TObjetInterfacable, IAvecMetaInfoTypeDonnee)

 public:
  TAvecMetaInfoTypeDonnee(IMetaInfoClasse* AMetaInfoClasse, Ref<IMetaInfo> ATypeDonnee)
      : TObjetInterfacable(true), FMetaInfoClasse(AMetaInfoClasse), FTypeDonnee(std::move(ATypeDonnee)) {}
  // The data type no longer names a class that goes. The class's meta-information is being
  // destroyed: it is compared, never referenced.
  ~TAvecMetaInfoTypeDonnee() override {
    // The type's link is cleared only if it still points to this class. When a further class of
    // the same data type goes, the first one's link stays.
    if (Ref<IAvecClasseParametre> lien = Supports<IAvecClasseParametre>(FTypeDonnee)) lien->OublierClasseParametre(FMetaInfoClasse);
  }
  Ref<IMetaInfo> GetMetaInfoTypeDonnee() override { return FTypeDonnee; }
  void SetMetaInfoTypeDonnee(const Ref<IMetaInfo>& AMetaInfo) override { FTypeDonnee = AMetaInfo; }

 private:
  IMetaInfoClasse* FMetaInfoClasse;  // the container, not counted
  Ref<IMetaInfo> FTypeDonnee;
};

// On a data type's meta-information: its parameter class, not counted (the class's link above
// clears it when it goes).
class TAvecClasseParametre : public TObjetInterfacable, public IAvecClasseParametre {
  DECLARE_CLASS(TAvecClasseParametre, TObjetInterfacable)
  INTERFACES(TAvecClasseParametre, TObjetInterfacable, IAvecClasseParametre)

 public:
  explicit TAvecClasseParametre(IMetaInfoClasse* AMetaInfoClasse) : TObjetInterfacable(true), FMetaInfoClasse(AMetaInfoClasse) {}
  // A cleared link gives an empty reference, which LierTypeDonnee takes as a free place.
  Ref<IMetaInfoClasse> GetMetaInfoClasseParametre() override { return Ref<IMetaInfoClasse>(FMetaInfoClasse); }
  void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) override { FMetaInfoClasse = AMetaInfo; }
  void OublierClasseParametre(IMetaInfoClasse* AMetaInfo) override {
    if (FMetaInfoClasse == AMetaInfo) FMetaInfoClasse = nullptr;
  }
  // Nothing is recorded: a data type keeps one class. The further class still has its own link to
  // the type, added by LierTypeDonnee before this call.
  void ClasseParametreSupplementaire(TClass AClasse) override {}

 private:
  IMetaInfoClasse* FMetaInfoClasse;
};

}  // namespace

void TCustomParametre::Copier(ICustomParametre* ASource) {
  // A null source leaves the parameter as it was.
  if (ASource == nullptr) return;
  FNom = ASource->GetNom();
  // The flag is taken before the value because CopierValeur ends in SetValeur, which passes the
  // current flag to Vider when it drops the old value.
  FLibererValeur = ASource->GetLibererValeur();
  CopierValeur(ASource);
}

void TCustomParametre::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  // The field order is the stream format: Deserialiser must read the name, the flag and the value
  // in this same order.
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireBoolean(FLibererValeur);
  EcrireValeur(AFormateur, AFormat);
}

void TCustomParametre::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNom);
  // The flag must be known before LireValeur, which replaces the held value through SetValeur and
  // so uses it.
  AFormateur->LireBoolean(FLibererValeur);
  LireValeur(AFormateur, AFormat);
}

// Unlike Serialiser, this does not call the base class, so the trace holds just the three
// sections. The value goes through the same EcrireValeur as in the full form.
void TCustomParametre::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->DebutEcritureSection(u"Nom");
  AFormateur->EcrireString(FNom);
  AFormateur->FinEcritureSection();
  AFormateur->DebutEcritureSection(u"LibererValeur");
  AFormateur->EcrireBoolean(FLibererValeur);
  AFormateur->FinEcritureSection();
  AFormateur->DebutEcritureSection(u"Valeur");
  EcrireValeur(AFormateur, AFormat);
  AFormateur->FinEcritureSection();
}

void TCustomParametre::LierTypeDonnee(TClass AClasse, IMetaInfoClasse* AMetaInfoClasse, const Ref<IMetaInfo>& ATypeDonnee) {
  TVerrouMetaInfo verrou;
  // A class that already has its extension is left alone, so repeated requests do not link it
  // twice. A missing class or data type links nothing.
  if (AMetaInfoClasse == nullptr || !ATypeDonnee || Supports<IAvecMetaInfoTypeDonnee>(AMetaInfoClasse)) return;
  Ref<IAvecConteneur> typeDonnee(Creer<TAvecMetaInfoTypeDonnee>(AMetaInfoClasse, ATypeDonnee));
  AMetaInfoClasse->AjouterExtension(IAvecMetaInfoTypeDonnee::iid, typeDonnee.get());
  // Three cases for the type's side: an extension with a class keeps that class and is told of the
  // further one; an extension emptied by OublierClasseParametre takes this class; a type with no
  // extension gets a new one.
  if (Ref<IAvecClasseParametre> lien = Supports<IAvecClasseParametre>(ATypeDonnee)) {
    if (lien->GetMetaInfoClasseParametre())
      lien->ClasseParametreSupplementaire(AClasse);
    else
      lien->SetMetaInfoClasseParametre(AMetaInfoClasse);
  } else {
    Ref<IAvecConteneur> classe(Creer<TAvecClasseParametre>(AMetaInfoClasse));
    ATypeDonnee->AjouterExtension(IAvecClasseParametre::iid, classe.get());
  }
}

TClass ClasseParametreDeTypeDonnee(const String& ANomType) {
  TVerrouMetaInfo verrou;
  Ref<IAvecClasseParametre> lien = Supports<IAvecClasseParametre>(TSingletonMetaInfo::GetMetaInfoParNom(ANomType));
  // No class is found in two ways: the name leads to no link, or the link is there but its class
  // has been forgotten. Both give nullptr.
  if (!lien) return nullptr;
  Ref<IMetaInfoClasse> classe = lien->GetMetaInfoClasseParametre();
  return classe ? classe->GetClasse() : nullptr;
}

Ref<IMetaInfo> MetaInfoTypeDonneeDeClasse(TClass AClasse) {
  TVerrouMetaInfo verrou;
  // Several classes may lead to the same data type here, whereas ClasseParametreDeTypeDonnee
  // returns the single class the type has kept.
  Ref<IAvecMetaInfoTypeDonnee> lien = Supports<IAvecMetaInfoTypeDonnee>(TSingletonMetaInfo::GetMetaInfoClasse(AClasse));
  return lien ? lien->GetMetaInfoTypeDonnee() : nullptr;
}

Ref<IMetaInfo> TCustomMethodes::DeclarerTypeDonnee(const TGUID& AGuid, const String& ANom, const std::vector<String>& AAutresNoms) {
  return TSingletonMetaInfo::GetMetaInfo(AGuid, ANom, AAutresNoms);
}

// The names pass through __VA_ARGS__ because braces do not protect commas in a macro argument:
// {u"LONGWORD", u"LONGCARD", u"UINT32"} arrives as three arguments and is put together again in
// the call. The constexpr GUID is parsed during compilation.
#define SOLVARA_DECLARER_TYPE_(T, Guid, ...)                                           \
  Ref<IMetaInfo> T::DeclarerMetaInfo() {                                               \
    static constexpr TGUID guid = TGUID::Parse(Guid);                                  \
    return DeclarerTypeDonnee(guid, __VA_ARGS__);                                      \
  }
SOLVARA_DECLARER_TYPE_(TMethodesBooleen, "{D5381AE6-CC50-4DE4-A078-91796D74706F}", u"BOOLEAN", {})
SOLVARA_DECLARER_TYPE_(TMethodesByteArray, "{CF6E2D22-3BF4-4CC6-8AF9-BBE5E0682370}", u"TBYTEDYNARRAY", {u"TBYTES"})
SOLVARA_DECLARER_TYPE_(TMethodesCardinal, "{D4B4E294-DF27-413D-9616-D75D69765B60}", u"CARDINAL",
                       {u"LONGWORD", u"LONGCARD", u"UINT32"})
SOLVARA_DECLARER_TYPE_(TMethodesDateTime, "{C975B4F3-007D-4FC7-BC86-0EF14028FD5D}", u"TDateTime", {})
SOLVARA_DECLARER_TYPE_(TMethodesInt64, "{D15B85B0-D6DE-4430-BC7C-300B6B69116C}", u"INT64", {})
SOLVARA_DECLARER_TYPE_(TMethodesInteger, "{E1964C5D-A1DE-4C43-B074-B4E5071FCDA2}", u"INTEGER", {u"LONGINT"})
SOLVARA_DECLARER_TYPE_(TMethodesIntegerArray, "{E60715E5-D9CB-49C8-804A-4D3EEBEE38BE}", u"TINTEGERDYNARRAY", {})
SOLVARA_DECLARER_TYPE_(TMethodesReal, "{D7216D02-09B3-4B38-9C83-F7435A77B025}", u"REAL", {u"DOUBLE"})
SOLVARA_DECLARER_TYPE_(TMethodesString, "{D1A6AC12-502B-45F7-ACB9-66CBE41680B7}", u"STRING", {})
#undef SOLVARA_DECLARER_TYPE_

Integer TMethodesString::Comparer(const String& AValeur1, const String& AValeur2, const void* AParam, Integer AMode) {
  const Integer r = AnsiCompareText(AValeur1, AValeur2);
  // Only the sign of the comparison counts, so it is reduced to -1, 0 or 1 before any inversion.
  // For example r = -5 gives -1, and 1 when AMode is 1; equal strings give 0 in both modes.
  const Integer signe = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return AMode == 1 ? -signe : signe;
}

// The registered classes must be creatable from incoming data.
static_assert(!std::is_abstract_v<TParametreBooleen> && !std::is_abstract_v<TParametreByteArray> &&
              !std::is_abstract_v<TParametreCardinal> && !std::is_abstract_v<TParametreDateTime> &&
              !std::is_abstract_v<TParametreInt64> && !std::is_abstract_v<TParametreInteger> &&
              !std::is_abstract_v<TParametreIntegerArray> && !std::is_abstract_v<TParametreReal> &&
              !std::is_abstract_v<TParametreString>);
