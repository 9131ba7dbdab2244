/*
 * Carries what formatters share whatever their encoding: the dispatch of a typed value to the
 * matching read or write, and the transfer of an object as a class name followed by its content.
 * The object methods funnel into EcrireObjetInterface and LireObjetCommun, which handle the name
 * through the meta-info registry and leave the content to an AFormat that is handed this
 * formatter, so nested objects can recurse. Results are counts, with -1 for a failure that strict
 * mode may turn into an exception. Reader and writer must agree on FSansSectionsObjet, which
 * decides whether sections surround objects and names.
 */
#include "foundation/serialisation/CustomFormateur.h"

#include <algorithm>

#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"

RESOURCESTRING(MetaInfo_RS_MetaInfoIncomplete_S, u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.");
RESOURCESTRING(CustomFormateur_RS_PasUneClasse_S, u"Le type %s n'est pas une classe");
RESOURCESTRING(CustomFormateur_RS_PasAvecMetaInfoClasse, u"L'interface ne supporte pas IAvecMetaInfoClasse");
RESOURCESTRING(CustomFormateur_RS_PasIInterface_S, u"La classe %s n'implémente pas IInterface");
RESOURCESTRING(CustomFormateur_RS_PasDInstanciateur_S, u"Pas d'instanciateur pour les méta-informations de nom %s");
RESOURCESTRING(CustomFormateur_RS_PasInterfacable, u"On ne sait desérialiser que des objets interfaçables");
RESOURCESTRING(CustomFormateur_RS_ClasseInattendue_SS,
               u"Les méta-informations de nom \"%0:s\" ne désignent pas une classe dérivée de %1:s");
RESOURCESTRING(CustomFormateur_RS_ImbricationTropProfonde_D, u"Imbrication d'objets trop profonde (plus de %d niveaux)");
RESOURCESTRING(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS, u"%s.Write () ne sait pas écrire une donnée de type %s");
RESOURCESTRING(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, u"%s.Read () ne sait pas lire une donnée de type %s");

namespace {

// Written in place of a class name for a null object or class; meta-info registered under this
// very name would read back as null.
constexpr const char16_t* kNil = u"NIL";
constexpr const char16_t* kSectionObjet = u"Objet";
constexpr const char16_t* kSectionNomMetaInfo = u"NomMetaInfo";

// Adds the count of one step to a total; -1 sticks.
void Cumuler(Integer& ATotal, Integer ACompte) {
  // Steps of 4, -1 and 8 give -1: the later success does not hide the failure.
  if (ATotal < 0) return;
  ATotal = ACompte < 0 ? -1 : ATotal + ACompte;
}

// Counts one level of object nesting for the life of a scope, so the count comes back down on a
// normal return and on an exception alike. It bounds the recursion of LireObjetCommun: data nested
// too deep ends in EReadError rather than in an exhausted stack.
class TGardeProfondeur {
 public:
  explicit TGardeProfondeur(Integer& AProfondeur) : FProfondeur(AProfondeur) {
    if (++FProfondeur > TCustomFormateur::kProfondeurObjetsMax) {
      // The destructor does not run when the constructor throws, so the increment is undone by
      // hand.
      --FProfondeur;
      throw EReadError(CustomFormateur_RS_ImbricationTropProfonde_D, {TCustomFormateur::kProfondeurObjetsMax});
    }
  }
  ~TGardeProfondeur() { --FProfondeur; }
  TGardeProfondeur(const TGardeProfondeur&) = delete;
  TGardeProfondeur& operator=(const TGardeProfondeur&) = delete;

 private:
  Integer& FProfondeur;
};

}  // namespace

// Without a stream the formatter creates a memory stream and owns it, whatever AProprietaireFlux
// says. A stream passed in is deleted at destruction only if ownership was given; otherwise it
// must outlive the formatter's use of it.
TCustomFormateur::TCustomFormateur(const TEncoding* AEncodage, TStream* AFlux, bool AProprietaireFlux)
    : TObjetInterfacable(false),
      FProprietaireFlux(AFlux == nullptr || AProprietaireFlux),
      FFlux(AFlux != nullptr ? AFlux : new TMemoryStream),
      FEncodage(AEncodage != nullptr ? AEncodage : TEncoding::UTF8()) {}

TCustomFormateur::~TCustomFormateur() {
  if (FProprietaireFlux) delete FFlux;
  FFlux = nullptr;
}

EReadError TCustomFormateur::CreerErreurLecture() { return EReadError(TexteErreurLecture()); }
EWriteError TCustomFormateur::CreerErreurEcriture() { return EWriteError(TexteErreurEcriture()); }

// Lets a failing read end in one expression: an exception in strict mode, -1 in lenient mode.
Integer TCustomFormateur::EchecLecture() {
  if (FModeStrict) throw CreerErreurLecture();
  return -1;
}

Integer TCustomFormateur::EchecEcriture() {
  if (FModeStrict) throw CreerErreurEcriture();
  return -1;
}

// The result is the count of the string alone; what the section calls return is not added.
Integer TCustomFormateur::EcrireMetaInfo(IMetaInfo* AMetaInfo) {
  const String nom = AMetaInfo != nullptr ? AMetaInfo->GetNom() : String(kNil);
  if (!FSansSectionsObjet) DebutEcritureSection(kSectionNomMetaInfo);
  const Integer n = EcrireString(nom);
  if (!FSansSectionsObjet) FinEcritureSection();
  return n;
}

Integer TCustomFormateur::LireMetaInfo(Ref<IMetaInfo>& AMetaInfo) {
  AMetaInfo = nullptr;
  String nom;
  if (!FSansSectionsObjet && DebutLectureSection(kSectionNomMetaInfo) < 0) return -1;
  const Integer n = LireString(nom);
  // The section is closed before the result is examined, so the nesting stays balanced even when
  // the string could not be read.
  if (!FSansSectionsObjet) FinLectureSection();
  if (n < 0) return n;
  // The null marker leaves AMetaInfo empty with a count that is not negative, which tells it apart
  // from a failed read. A name the registry does not know raises an exception, in lenient mode
  // too.
  if (nom != kNil) {
    AMetaInfo = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    if (!AMetaInfo) throw Exception(MetaInfo_RS_MetaInfoIncomplete_S, {nom});
  }
  return n;
}

Integer TCustomFormateur::EcrireClasse(TClass AClasse) {
  // Declared before the reference, so it is destroyed after it: the meta-info is looked up, used
  // and released within the lock's scope.
  TVerrouMetaInfo verrou;
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  return EcrireMetaInfo(mic.get());
}

Integer TCustomFormateur::LireClasse(TClass& AClasse) {
  AClasse = nullptr;
  TVerrouMetaInfo verrou;
  Ref<IMetaInfo> mi;
  const Integer n = LireMetaInfo(mi);
  // Empty both for a null class and for a failed read; only the sign of n separates the two.
  if (!mi) return n;
  Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(mi);
  if (!mic) throw Exception(CustomFormateur_RS_PasUneClasse_S, {mi->GetNom()});
  AClasse = mic->GetClasse();
  return n;
}

// AValeur must point to storage of exactly the type AType describes, since the casts check
// nothing. The kind is chosen first, then the width and sign: an otUWord integer goes through
// EcrireWord. Cases that break out of the switches reach the exception at the end. LireValeur
// mirrors this choice, and a change to one needs the same change in the other to keep data
// readable.
Integer TCustomFormateur::EcrireValeur(const void* AValeur, const TTypeInfo* AType) {
  switch (AType->Kind) {
    case TTypeKind::tkInteger:
      switch (AType->OrdType) {
        case TOrdType::otSByte: return EcrireShortInt(*static_cast<const ShortInt*>(AValeur));
        case TOrdType::otUByte: return EcrireByte(*static_cast<const Byte*>(AValeur));
        case TOrdType::otSWord: return EcrireSmallInt(*static_cast<const SmallInt*>(AValeur));
        case TOrdType::otUWord: return EcrireWord(*static_cast<const Word*>(AValeur));
        case TOrdType::otSLong: return EcrireInteger(*static_cast<const Integer*>(AValeur));
        case TOrdType::otULong: return EcrireCardinal(*static_cast<const Cardinal*>(AValeur));
        // 64-bit values are handled under tkInt64, not as an ordinal of tkInteger.
        case TOrdType::otSQWord:
        case TOrdType::otUQWord: break;
      }
      break;
    case TTypeKind::tkFloat:
      switch (AType->FloatType) {
        case TFloatType::ftSingle: return EcrireSingle(*static_cast<const float*>(AValeur));
        case TFloatType::ftDouble: return EcrireDouble(*static_cast<const double*>(AValeur));
        case TFloatType::ftExtended: return EcrireExtended(*static_cast<const long double*>(AValeur));
        case TFloatType::ftComp:
        case TFloatType::ftCurr: return 0;
      }
      break;
    case TTypeKind::tkClassRef: return EcrireClasse(*static_cast<const TClass*>(AValeur));
    case TTypeKind::tkInt64: return EcrireInt64(*static_cast<const Int64*>(AValeur));
    case TTypeKind::tkUString: return EcrireString(*static_cast<const String*>(AValeur));
    default: break;
  }
  throw Exception(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS, {ClassName(), NomTypeKind(AType->Kind)});
}

Integer TCustomFormateur::LireValeur(void* AValeur, const TTypeInfo* AType) {
  switch (AType->Kind) {
    case TTypeKind::tkInteger:
      switch (AType->OrdType) {
        case TOrdType::otSByte: return LireShortInt(*static_cast<ShortInt*>(AValeur));
        case TOrdType::otUByte: return LireByte(*static_cast<Byte*>(AValeur));
        case TOrdType::otSWord: return LireSmallInt(*static_cast<SmallInt*>(AValeur));
        case TOrdType::otUWord: return LireWord(*static_cast<Word*>(AValeur));
        case TOrdType::otSLong: return LireInteger(*static_cast<Integer*>(AValeur));
        case TOrdType::otULong: return LireCardinal(*static_cast<Cardinal*>(AValeur));
        case TOrdType::otSQWord:
        case TOrdType::otUQWord: break;
      }
      break;
    case TTypeKind::tkFloat:
      switch (AType->FloatType) {
        case TFloatType::ftSingle: return LireSingle(*static_cast<float*>(AValeur));
        case TFloatType::ftDouble: return LireDouble(*static_cast<double*>(AValeur));
        case TFloatType::ftExtended: return LireExtended(*static_cast<long double*>(AValeur));
        case TFloatType::ftComp:
        case TFloatType::ftCurr: return 0;
      }
      break;
    case TTypeKind::tkClassRef: return LireClasse(*static_cast<TClass*>(AValeur));
    case TTypeKind::tkInt64: return LireInt64(*static_cast<Int64*>(AValeur));
    case TTypeKind::tkUString: {
      String& s = *static_cast<String*>(AValeur);
      // Cleared first so that the former text does not survive a failed read.
      s.clear();
      return LireString(s);
    }
    default: break;
  }
  throw Exception(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, {ClassName(), NomTypeKind(AType->Kind)});
}

// Fallback that moves raw bytes one at a time through EcrireByte, for encodings without a block
// transfer; TBinaryFormatter overrides it. The loop goes on after a failure, but the total stays
// at -1. A size of zero or less writes nothing and gives 0.
Integer TCustomFormateur::EcrireDonnees(const void* ADonnees, Integer ATaille) {
  Integer total = 0;
  const auto* p = static_cast<const Byte*>(ADonnees);
  for (Integer i = 0; i < ATaille; ++i) Cumuler(total, EcrireByte(p[i]));
  return total;
}

Integer TCustomFormateur::LireDonnees(void* ADonnees, Integer ATaille) {
  Integer total = 0;
  auto* p = static_cast<Byte*>(ADonnees);
  for (Integer i = 0; i < ATaille; ++i) Cumuler(total, LireByte(p[i]));
  return total;
}

// Writes the class name, then lets AFormat write the content through this same formatter. A null
// object is the null marker alone, with no content after it, and that is how LireObjetCommun knows
// not to call Deserialiser.
Integer TCustomFormateur::EcrireObjetInterface(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) {
  Integer total = 0;
  if (!FSansSectionsObjet) Cumuler(total, DebutEcritureSection(kSectionObjet));
  if (AObjet != nullptr) {
    Ref<IAvecMetaInfoClasse> avecMeta = Supports<IAvecMetaInfoClasse>(AObjet);
    if (!avecMeta) throw Exception(CustomFormateur_RS_PasAvecMetaInfoClasse);
    {
      // The lock's scope ends before Serialiser runs, so the writing of the content, nested
      // objects included, is not done under it.
      TVerrouMetaInfo verrou;
      Ref<IMetaInfoClasse> mic = avecMeta->GetMetaInfoClasse();
      Cumuler(total, EcrireMetaInfo(mic.get()));
    }
    AFormat->Serialiser(AObjet, this);
  } else {
    Cumuler(total, EcrireMetaInfo(nullptr));
  }
  if (!FSansSectionsObjet) Cumuler(total, FinEcritureSection());
  return total;
}

Integer TCustomFormateur::EcrireObjet(TObject* AObjet, TypeClasseFormatSerialisation AFormat) {
  if (AObjet == nullptr) return EcrireObjetInterface(nullptr, AFormat);
  IInterface* i = InterfaceDeObjet(AObjet);
  // Rejected here, before a section is opened or a byte written.
  if (i == nullptr) throw Exception(CustomFormateur_RS_PasIInterface_S, {AObjet->ClassName()});
  return EcrireObjetInterface(i, AFormat);
}

// Reads the name, creates the object, then has AFormat fill it. The outputs are set only once
// Deserialiser has returned, so a caller that catches an exception finds them null, not pointing
// at a half-read object. They are also null, without an exception, for the null marker and for a
// failed lenient read; the result is negative in the second case.
Integer TCustomFormateur::LireObjetCommun(TypeClasseFormatSerialisation AFormat, TClass AClasseAttendue, TObject*& AObjet,
                                          Ref<IInterface>& AInterface) {
  AObjet = nullptr;
  AInterface = nullptr;
  // No expected class means TObject as the base, so the family checks below need no special case.
  if (AClasseAttendue == nullptr) AClasseAttendue = TObject::StaticClass();
  // Held until this method returns, so an object read from within Deserialiser counts as one level
  // deeper.
  TGardeProfondeur garde(FProfondeurObjets);
  Integer total = 0;
  if (!FSansSectionsObjet) {
    total = DebutLectureSection(kSectionObjet);
    if (total < 0) return -1;
  }
  TObject* objet = nullptr;
  {
    TVerrouMetaInfo verrou;
    Ref<IMetaInfo> mi;
    Cumuler(total, LireMetaInfo(mi));
    if (mi) {
      // Only a registered class of the expected family may be created from incoming data.
      Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(mi);
      // Checked before creation, so that the constructor of a class outside the expected family
      // does not run. Meta-info that offers no IMetaInfoClasse passes here and is caught by the
      // check on the created object.
      if (mic && !mic->GetClasse()->InheritsFrom(AClasseAttendue))
        throw EReadError(CustomFormateur_RS_ClasseInattendue_SS, {mi->GetNom(), AClasseAttendue->ClassName()});
      Ref<IInstanciateur> instanciateur = Supports<IInstanciateur>(mi);
      if (!instanciateur) throw Exception(CustomFormateur_RS_PasDInstanciateur_S, {mi->GetNom()});
      objet = instanciateur->CreerObjet();
      // The instantiator decides what it really creates, so the object itself is checked as well
      // as its declared class.
      if (objet != nullptr && !objet->InheritsFrom(AClasseAttendue)) {
        const String nomClasse = objet->ClassName();
        // No reference has been taken on the object yet, hence the empty one handed to
        // LibererObjet.
        Ref<IInterface> rien;
        LibererObjet(objet, rien);
        throw EReadError(CustomFormateur_RS_ClasseInattendue_SS, {nomClasse, AClasseAttendue->ClassName()});
      }
    }
  }
  if (objet != nullptr) {
    IInterface* i = InterfaceDeObjet(objet);
    // Holds a reference throughout Deserialiser: without it, a temporary reference taken and
    // dropped on a counted object during the read could bring its count to zero and destroy it.
    Ref<IInterface> tenue(i);
    if (i == nullptr) {
      LibererObjet(objet, tenue);
      throw Exception(CustomFormateur_RS_PasInterfacable);
    }
    try {
      AFormat->Deserialiser(i, this);
    } catch (...) {
      // Frees the partly filled object before the exception goes on, since the caller has received
      // no pointer through which to free it.
      LibererObjet(objet, tenue);
      throw;
    }
    AObjet = objet;
    AInterface = std::move(tenue);
  }
  if (!FSansSectionsObjet) Cumuler(total, FinLectureSection());
  return total;
}

Integer TCustomFormateur::LireObjetInterface(TypeClasseFormatSerialisation AFormat, Ref<IInterface>& AObjet, TClass AClasseAttendue) {
  TObject* objet = nullptr;
  // The plain pointer is dropped here; the caller keeps the object through the counted reference
  // alone.
  return LireObjetCommun(AFormat, AClasseAttendue, objet, AObjet);
}

TObject* TCustomFormateur::LireObjet(TypeClasseFormatSerialisation AFormat, TClass AClasseAttendue) {
  TObject* objet = nullptr;
  Ref<IInterface> i;
  LireObjetCommun(AFormat, AClasseAttendue, objet, i);
  // An object that dies at zero keeps the reader's reference for the caller; any other is handed
  // over without one.
  auto* oi = dynamic_cast<TObjetInterfacable*>(objet);
  // Clearing the reference of such an object could take its count from 1 to 0 and destroy it
  // before the return. Detach leaves the count raised, and the caller then has that reference to
  // release.
  if (oi != nullptr && oi->DetruitAZero())
    i.Detach();
  else
    i = nullptr;
  return objet;
}

// Checks a count read from the stream against the bytes left, before a caller reserves memory for
// it. With 100 bytes left, 1000 elements of 4 bytes need 4000 and raise EReadError, whatever the
// strict mode. AOctetsParElement must be the least an element can occupy, or valid data would be
// refused. A missing stream counts as having nothing left.
void VerifierNombreElements(IFormatter* AFormateur, Int64 ANombre, Int64 AOctetsParElement) {
  TStream* flux = AFormateur->GetFlux();
  const Int64 restant = flux == nullptr ? 0 : flux->Restant();
  if (ANombre < 0 || ANombre * AOctetsParElement > restant) throw EReadError(TexteErreurLecture());
}

// Gives the size to grow a container to once ALus elements are read: double that number, at least
// 16, at most ANombre. For 50 elements the steps are 16, 32, 50; for 10 it is 10 at once. Memory
// thus follows what has really been read, not the announced count. The doubling is done in Int64
// because it could overflow an Integer.
Integer PlaceLectureSuivante(Integer ALus, Integer ANombre) {
  constexpr Int64 kPremierLot = 16;
  return static_cast<Integer>(std::min<Int64>(ANombre, std::max<Int64>(kPremierLot, Int64(ALus) * 2)));
}
