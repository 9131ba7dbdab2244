/*
 * Reads and writes the binary base file: a header, a parameter section, data sections, then
 * commands appended at the end. A section is a text tag, a 4-byte size and a body; the size is
 * written as zero and patched once the body is known. Reading must follow the file:
 * LireEnteteEtParametres first, then EstSectionDATA before each LireNetDonnee, then EstSectionCMD
 * before each LireCommande, with a section counter checked against the header. The format list
 * picks a formatter class from the first two bytes, and the command serialiser reuses the command
 * section in memory.
 */
#include "store/netbase/NetFormatter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(NetFormatter_RS_SignatureInconnue, u"Erreur lecture Entete Signature inconnue");
RESOURCESTRING(NetFormatter_RS_VersionNonRaisonnable, u"Erreur lecture Entete version non raisonnable");
RESOURCESTRING(NetFormatter_RS_SignatureParametres, u"Signature parametres incorrecte");
RESOURCESTRING(NetFormatter_RS_TailleParametres, u"Problème taille lue et écrite");
RESOURCESTRING(NetFormatter_RS_NombreTables, u"Nombre de tables lues inférieur au nombre de tables écrites");
RESOURCESTRING(NetFormatter_RS_DonneeInconnue_S,
               u"La netdonnee %s est écrite dans le fichier mais n'est plus connue (peut-être normal)");
RESOURCESTRING(NetFormatter_RS_TailleDonnee_S, u"Différence de taille écrite et lue de la netdonnee %s");
RESOURCESTRING(NetFormatter_RS_TailleSectionInvalide_S, u"Taille de section invalide dans le fichier (%s)");
RESOURCESTRING(NetFormatter_RS_LireCommande_S, u"LireCommande %s : Erreur chargement");
RESOURCESTRING(NetFormatter_RS_EcritureEntete, u"Erreur écriture entête fichier");
RESOURCESTRING(NetFormatter_RS_EcritureTaille, u"Erreur écriture taille de section");
RESOURCESTRING(NetFormatter_RS_EcritureDonnee_S, u"Erreur écriture netdonnee %s");
RESOURCESTRING(NetFormatter_RS_EcritureCommande_S, u"Erreur écriture commande : %s");
RESOURCESTRING(NetFormatter_RS_LectureEntete_S, u"Erreur lecture Entete : %s");
RESOURCESTRING(NetFormatter_RS_PasUneCommande, u"L'objet lu n'est pas une commande de modification");

namespace {

// These tags are stored in the files and compared exactly, so changing one makes existing files
// unreadable.
constexpr const char16_t* kSectionParametres = u"PARAM";
constexpr const char16_t* kSectionDonnee = u"DATA";
constexpr const char16_t* kSectionCommande = u"CMD";
// One length byte followed by 255 bytes of text.
constexpr Integer kTailleBlocNomProduit = 256;
// Four bytes of count, one length byte, then the identifier text.
constexpr Integer kTailleBlocIdentifiantV1 = 44;

Ref<IResultat> Erreur(const String& ATexte) { return CreerResultat<TErreur>(ATexte); }

// Both helpers throw descendants of EExceptionNet, which the read methods let through unchanged
// instead of wrapping again.
[[noreturn]] void LeverLecture(const String& ATexte) { throw EExceptionLectureStream(Erreur(ATexte)); }
[[noreturn]] void LeverEcriture(const String& ATexte) { throw EExceptionEcritureFichier(Erreur(ATexte)); }

class TClasseNetDatabaseFormatter : public TClasseNetFormatter {
 public:
  const char16_t* Nom() const override { return u"TNetDatabaseFormatter"; }
  TypeProduitKelvane Produit() const override { return PKV_NONASSIGNE; }
  bool GereEnteteNetBase() const override { return true; }
  // Only the signature decides here; the extension and the formatter are ignored.
  bool AccepteSignature(Word ASignature, const String&, IFormatter*) const override { return ASignature == Signature(); }
  std::unique_ptr<TNetFormatter> CreerSurFlux(TStream* AFlux, IBaseFichierNet* ABase) const override {
    return std::make_unique<TNetDatabaseFormatter>(AFlux, ABase);
  }
};

}  // namespace

// --- headers

void TypeEnteteNetBase::VersOctets(Byte (&AOctets)[kTaille]) const {
  // Clearing first gives the bytes after a short identifier a fixed value in the file.
  std::memset(AOctets, 0, kTaille);
  const auto n = static_cast<std::uint32_t>(NombreNetDonnees);
  // Low byte first, whatever the machine: a count of 258 is stored as 2, 1, 0, 0. The flags follow
  // in bytes 4 to 7.
  for (int i = 0; i < 4; ++i) {
    AOctets[i] = static_cast<Byte>(n >> (8 * i));
    AOctets[4 + i] = static_cast<Byte>(Flags >> (8 * i));
  }
  // The length byte and the copy use the same capped length, so a long identifier is cut and
  // cannot overrun the block.
  const std::size_t longueur = std::min<std::size_t>(IdentifiantBase.size(), kLongueurIdentifiant);
  AOctets[8] = static_cast<Byte>(longueur);
  std::memcpy(AOctets + 9, IdentifiantBase.data(), longueur);
}

void TypeEnteteNetBase::DepuisOctets(const Byte (&AOctets)[kTaille]) {
  std::uint32_t n = 0, f = 0;
  for (int i = 0; i < 4; ++i) {
    n |= std::uint32_t(AOctets[i]) << (8 * i);
    f |= std::uint32_t(AOctets[4 + i]) << (8 * i);
  }
  NombreNetDonnees = static_cast<Integer>(n);
  Flags = f;
  // The length comes from the file; capping it keeps the read inside the identifier field.
  const std::size_t longueur = std::min<std::size_t>(AOctets[8], kLongueurIdentifiant);
  IdentifiantBase.assign(reinterpret_cast<const char*>(AOctets + 9), longueur);
}

TIdentiteEcrivainNetBase& IdentiteEcrivainNetBase() {
  // One shared, modifiable instance, created on first use. EcrireEnteteEtParametres reads it for
  // each header, so it must be filled in before a base is written.
  static TIdentiteEcrivainNetBase identite;
  return identite;
}

// Serves the headers of sub-versions 0 to 2, which store the product as a name rather than a
// number. An unlisted name gives PKV_NONASSIGNE, not an error.
Byte ProduitDuNom(std::u16string_view ANom) {
  if (SameText(ANom, u"QUILLO")) return PKV_QUILLO;
  if (SameText(ANom, u"TALMIRE")) return PKV_TALMIRE;
  if (SameText(ANom, u"SOLVARA")) return PKV_SV;
  if (SameText(ANom, u"ApplicationCSTest") || SameText(ANom, u"CLIENTSERVEURTEST")) return PKV_CSTEST;
  return PKV_NONASSIGNE;
}

std::unique_ptr<TNetFormatter> TClasseNetFormatter::CreerSurFormateur(IFormatter* AFormateur) const {
  // The new formatter works on the caller's stream, sharing its position, and is given no base;
  // the encoding has to be carried over by hand.
  std::unique_ptr<TNetFormatter> f = CreerSurFlux(AFormateur->GetFlux(), nullptr);
  f->SetEncodage(AFormateur->GetEncodage());
  return f;
}

// --- TNetFormatter

TNetFormatter::TNetFormatter(TStream* AFlux, IBaseFichierNet* ABase)
    : TBinaryFormatter(TEncoding::UTF8(), AFlux, false), FBase(ABase) {}

Integer TNetFormatter::EcrireMetaInfo(IMetaInfo* AMetaInfo) {
  // The alias is what goes into the stream when one exists; LireMetaInfo makes the reverse
  // replacement, so the two mappings must agree.
  Ref<IMetaInfo> alias = AliasDeMetaInfo(AMetaInfo);
  return TBinaryFormatter::EcrireMetaInfo(alias ? alias.get() : AMetaInfo);
}

Integer TNetFormatter::LireMetaInfo(Ref<IMetaInfo>& AMetaInfo) {
  const Integer n = TBinaryFormatter::LireMetaInfo(AMetaInfo);
  // Without a known alias, the type information read stays as it is.
  if (Ref<IMetaInfo> classe = MetaInfoDAlias(AMetaInfo.get())) AMetaInfo = classe;
  return n;
}

// --- TNetDatabaseFormatter

TNetFormatterClass TNetDatabaseFormatter::StaticClasse() {
  // The address of this single instance stands for the class and stays valid until the program
  // ends.
  static const TClasseNetDatabaseFormatter classe;
  return &classe;
}

Int64 TNetDatabaseFormatter::EcrirePlaceholder() {
  // The position returned is that of the size field itself; PatcherTaille needs it once the body
  // is written.
  const Int64 position = GetFlux()->Position();
  try {
    // A failed write may show as a negative result or as a stream exception; both become the same
    // write error.
    if (EcrireInteger(0) < 0) LeverEcriture(NetFormatter_RS_EcritureTaille);
  } catch (const EStreamError&) {
    LeverEcriture(NetFormatter_RS_EcritureTaille);
  }
  return position;
}

void TNetDatabaseFormatter::PatcherTaille(Int64 APosition) {
  TStream* flux = GetFlux();
  const Int64 fin = flux->Position();
  // The size leaves out its own 4 bytes: with the field at 100 and the end at 150, 46 is stored.
  const Int64 taille = fin - APosition - 4;
  try {
    if (taille < 0 || taille > std::numeric_limits<Integer>::max() || flux->Seek(APosition, TSeekOrigin::soBeginning) != APosition ||
        EcrireInteger(static_cast<Integer>(taille)) < 0)
      LeverEcriture(NetFormatter_RS_EcritureTaille);
  } catch (const EStreamError&) {
    flux->Seek(fin, TSeekOrigin::soBeginning);
    LeverEcriture(NetFormatter_RS_EcritureTaille);
  }
  // Back to the end of the body, or the next section would overwrite this one.
  flux->Seek(fin, TSeekOrigin::soBeginning);
}

void TNetDatabaseFormatter::EcrireEnteteEtParametres() {
  IBaseFichierNet* base = Base();
  // New files are written as version 1, sub-version 4. The fields below must keep the order in
  // which the default case of LireEntete reads them.
  FEnteteNetFichier = {Classe()->Signature(), 1, 4};
  const TIdentiteEcrivainNetBase& ecrivain = IdentiteEcrivainNetBase();
  FVersion = base->GetVersionApplication();
  try {
    EcrireWord(FEnteteNetFichier.Signature);
    EcrireByte(FEnteteNetFichier.VersionFichier);
    EcrireByte(FEnteteNetFichier.SousVersionFichier);
    EcrireCardinal(ecrivain.Produit);
    EcrireCardinal(ecrivain.TypeLogiciel);
    EcrireCardinal(ecrivain.Pays);
    FVersion.Serialiser(this);
    if (Classe()->GereEnteteNetBase()) {
      FEnteteNetBase.NombreNetDonnees = base->NombreNetDonnees();
      FEnteteNetBase.Flags = base->GetFlags();
      // This cuts characters; VersOctets caps the length again in bytes after encoding.
      String identifiant = base->GetIdentifiantBase().substr(0, 255).substr(0, TypeEnteteNetBase::kLongueurIdentifiant);
      FEnteteNetBase.IdentifiantBase = AnsiEncode(identifiant);
      Byte octets[TypeEnteteNetBase::kTaille];
      FEnteteNetBase.VersOctets(octets);
      EcrireDonnees(octets, TypeEnteteNetBase::kTaille);
    }
    EcrireString(kSectionParametres);
  } catch (const EStreamError&) {
    LeverEcriture(NetFormatter_RS_EcritureEntete);
  }
  const Int64 position = EcrirePlaceholder();
  try {
    base->EcrireParametres(this);
  } catch (...) {
    // The size is patched on failure too, so that it matches the bytes already written before the
    // exception goes on.
    PatcherTaille(position);
    throw;
  }
  PatcherTaille(position);
}

Ref<IErreur> TNetDatabaseFormatter::EcrireNetDonnee(TObjetSerialisable* ADonnee, const String& ANom) {
  try {
    EcrireString(kSectionDonnee);
    EcrireString(ANom);
    EcrireString(ADonnee->ClassName());
  } catch (const EStreamError&) {
    LeverEcriture(Format(NetFormatter_RS_EcritureDonnee_S.Texte(), {ANom}));
  }
  const Int64 position = EcrirePlaceholder();
  Ref<IErreur> resultat;
  try {
    // Only a data serialisation error is turned into the returned error, and the section stays in
    // the file with the size reached. Other exceptions leave the method after the patch. Null
    // means success.
    TFSTout::Classe()->Serialiser(ADonnee->AsIInterface(), this);
  } catch (EExceptionSerializationNetDonnee& e) {
    // The result carried by the exception is kept when it is an error; otherwise one is built from
    // the message.
    resultat = Supports<IErreur>(e.GetResultat());
    if (!resultat) resultat = Supports<IErreur>(Erreur(e.Message()));
  } catch (...) {
    PatcherTaille(position);
    throw;
  }
  PatcherTaille(position);
  return resultat;
}

void TNetDatabaseFormatter::EcrireCommande(TCommandeModification* ACommande) {
  TStream* flux = GetFlux();
  // Commands are appended at the end, wherever the stream stood before.
  flux->Seek(0, TSeekOrigin::soEnd);
  try {
    EcrireString(kSectionCommande);
  } catch (const EStreamError&) {
    LeverEcriture(Format(NetFormatter_RS_EcritureCommande_S.Texte(), {ACommande->ClassName()}));
  }
  try {
    const Int64 position = EcrirePlaceholder();
    try {
      // LireCommande uses the same serialisation format class; the two must change together.
      EcrireObjet(ACommande, TFSFichierCommandes::Classe());
    } catch (...) {
      PatcherTaille(position);
      throw;
    }
    PatcherTaille(position);
  } catch (const Exception& e) {
    // Failures in the size field or the object surface as EExceptionEcritureCommande, whereas a
    // failed tag above gives EExceptionEcritureFichier.
    throw EExceptionEcritureCommande(Erreur(Format(NetFormatter_RS_EcritureCommande_S.Texte(), {e.Message()})));
  }
}

bool TNetDatabaseFormatter::LireSignatureSection(const String& AAttendue) {
  TStream* flux = GetFlux();
  const Int64 position = flux->Position();
  // Strict mode is off for this single read and an exception counts as "no tag", because the end
  // of the file is a normal place to look for a next section.
  const bool strict = GetModeStrict();
  SetModeStrict(false);
  String signature;
  Integer n = -1;
  try {
    n = LireString(signature);
  } catch (const Exception&) {
    n = -1;
  }
  SetModeStrict(strict);
  const bool trouve = n >= 0 && signature == AAttendue;
  // A mismatch rewinds, so another tag can be tried at the same place; a match leaves the stream
  // just after the tag.
  if (!trouve) flux->Seek(position, TSeekOrigin::soBeginning);
  return trouve;
}

void TNetDatabaseFormatter::LireBlocNomProduit() {
  Byte bloc[kTailleBlocNomProduit];
  LireDonnees(bloc, kTailleBlocNomProduit);
  // The length byte is at most 255 and 255 bytes follow it, so the name stays inside the block.
  const std::string nom(reinterpret_cast<const char*>(bloc + 1), bloc[0]);
  FProduitEcrivain = ProduitDuNom(AnsiDecode(nom));
  FVersion.Numeros.clear();
  for (int i = 0; i < 4; ++i) {
    Cardinal numero = 0;
    LireCardinal(numero);
    FVersion.Numeros.push_back(static_cast<Byte>(numero));
  }
  // These older headers hold neither software type nor country, hence the defaults.
  FTypeLogicielEcrivain = kGenreApplicationIndefini;
  FPaysDistribution = kPaysDistributionFrance;
}

void TNetDatabaseFormatter::LireEntete() {
  // Reset first, since the older layouts do not fill every field.
  FEnteteNetBase = TypeEnteteNetBase();
  FVersion = TypeVersion();
  LireWord(FEnteteNetFichier.Signature);
  LireByte(FEnteteNetFichier.VersionFichier);
  LireByte(FEnteteNetFichier.SousVersionFichier);
  // Accepts 1.0 to 1.4; the switch relies on this, its default case standing for sub-versions 3
  // and 4.
  if (FEnteteNetFichier.VersionFichier != 1 || FEnteteNetFichier.SousVersionFichier > 4)
    LeverLecture(NetFormatter_RS_SignatureInconnue);
  Byte octets[TypeEnteteNetBase::kTaille] = {};
  switch (FEnteteNetFichier.SousVersionFichier) {
    case 0: {
      LireBlocNomProduit();
      LireInteger(FEnteteNetBase.NombreNetDonnees);
      break;
    }
    case 1: {
      LireBlocNomProduit();
      Byte bloc[kTailleBlocIdentifiantV1];
      LireDonnees(bloc, kTailleBlocIdentifiantV1);
      // Moves the old block into the current layout so that DepuisOctets can decode it: the count
      // stays at 0, the length goes from byte 4 to 8 and the text from 5 to 9. The flags have no
      // source here.
      std::memcpy(octets, bloc, 4);
      octets[8] = std::min<Byte>(bloc[4], TypeEnteteNetBase::kLongueurIdentifiant);
      std::memcpy(octets + 9, bloc + 5, TypeEnteteNetBase::kLongueurIdentifiant);
      FEnteteNetBase.DepuisOctets(octets);
      FEnteteNetBase.Flags = 0;
      break;
    }
    case 2: {
      LireBlocNomProduit();
      LireDonnees(octets, TypeEnteteNetBase::kTaille);
      FEnteteNetBase.DepuisOctets(octets);
      break;
    }
    default: {
      Cardinal valeur = 0;
      LireCardinal(valeur);
      FProduitEcrivain = static_cast<Byte>(valeur);
      // Sub-version 3 has only the product number before the version; 4 adds software type and
      // country.
      if (FEnteteNetFichier.SousVersionFichier == 4) {
        LireCardinal(valeur);
        FTypeLogicielEcrivain = static_cast<Byte>(valeur);
        LireCardinal(valeur);
        FPaysDistribution = static_cast<Byte>(valeur);
      } else {
        FTypeLogicielEcrivain = kGenreApplicationIndefini;
        FPaysDistribution = kPaysDistributionFrance;
      }
      FVersion.Deserialiser(this);
      LireDonnees(octets, TypeEnteteNetBase::kTaille);
      FEnteteNetBase.DepuisOctets(octets);
      break;
    }
  }
  const std::vector<Byte>& v = FVersion.Numeros;
  if (v.size() != 4 || v[0] >= 40 || v[1] >= 10 || v[2] >= 40) LeverLecture(NetFormatter_RS_VersionNonRaisonnable);
}

void TNetDatabaseFormatter::LireParametres() {
  String signature;
  LireString(signature);
  if (signature != kSectionParametres) LeverLecture(NetFormatter_RS_SignatureParametres);
  Integer taille = 0;
  LireInteger(taille);
  const Int64 debut = GetFlux()->Position();
  if (Base() != nullptr) Base()->LireParametres(this);
  // The base must consume exactly the announced size. Without a base nothing is read, so only a
  // size of zero passes.
  if (GetFlux()->Position() - debut != taille) LeverLecture(NetFormatter_RS_TailleParametres);
}

Ref<IErreur> TNetDatabaseFormatter::LireEnteteEtParametres(bool AEnteteSeule) {
  // The count restarts here, so this call must come before the data sections are read.
  FNombreSectionsLues = 0;
  try {
    LireEntete();
    if (AEnteteSeule) return nullptr;
    // The base learns the header before its parameters are read, and neither step happens when
    // only the header is wanted.
    if (Base() != nullptr)
      Base()->EnteteLue(FEnteteNetBase, FProduitEcrivain, FVersion);
    LireParametres();
  } catch (const EExceptionNet&) {
    // Already precise errors pass unchanged; only raw stream errors get the header message around
    // them.
    throw;
  } catch (const EStreamError& e) {
    LeverLecture(Format(NetFormatter_RS_LectureEntete_S.Texte(), {e.Message()}));
  }
  return nullptr;
}

bool TNetDatabaseFormatter::EstSectionDATA() {
  const bool trouve = LireSignatureSection(kSectionDonnee);
  // The absence of a further DATA tag ends the data sections, so the total is checked at that
  // moment: 12 announced and 11 read raises an error.
  if (!trouve && Classe()->GereEnteteNetBase() && FNombreSectionsLues != FEnteteNetBase.NombreNetDonnees)
    LeverLecture(NetFormatter_RS_NombreTables);
  return trouve;
}

bool TNetDatabaseFormatter::EstSectionCMD() { return LireSignatureSection(kSectionCommande); }

Ref<IErreur> TNetDatabaseFormatter::LireNetDonnee() {
  String nom, nomClasse;
  Integer taille = 0;
  TStream* flux = GetFlux();
  try {
    LireString(nom);
    LireString(nomClasse);
    LireInteger(taille);
  } catch (const EStreamError& e) {
    LeverLecture(Format(NetFormatter_RS_TailleSectionInvalide_S.Texte(), {e.Message()}));
  }
  // Checked before use, so the skip below cannot move backwards or past the end of the stream.
  if (taille < 0 || taille > flux->Restant()) LeverLecture(Format(NetFormatter_RS_TailleSectionInvalide_S.Texte(), {nom}));
  const Int64 debut = flux->Position();
  Ref<IErreur> resultat;
  TObjetSerialisable* donnee = Base() != nullptr ? Base()->GetNetDonneeParNom(nom) : nullptr;
  if (donnee != nullptr) {
    try {
      TFSTout::Classe()->Deserialiser(donnee->AsIInterface(), this);
    } catch (EExceptionDeserializationNetDonnee& e) {
      // The error is returned only if the section was consumed in full; a reading stopped halfway
      // fails the size test below and raises.
      resultat = Supports<IErreur>(e.GetResultat());
      if (!resultat) resultat = Supports<IErreur>(Erreur(e.Message()));
    }
  } else {
    // A name the base does not know is skipped by its size, so the following sections remain
    // readable; the caller gets an error describing it.
    flux->Seek(debut + taille, TSeekOrigin::soBeginning);
    resultat = Supports<IErreur>(Erreur(Format(NetFormatter_RS_DonneeInconnue_S.Texte(), {nom})));
  }
  // Skipped sections count as well, since the header's number covers them.
  ++FNombreSectionsLues;
  if (flux->Position() - debut != taille) LeverLecture(Format(NetFormatter_RS_TailleDonnee_S.Texte(), {nom}));
  return resultat;
}

std::unique_ptr<TCommandeModification> TNetDatabaseFormatter::LireCommande() {
  TStream* flux = GetFlux();
  const String nomFichier = Base() != nullptr ? Base()->GetNomFichier() : String();
  std::unique_ptr<TCommandeModification> commande;
  try {
    Integer taille = 0;
    // The CMD tag must already have been consumed by EstSectionCMD.
    LireInteger(taille);
    if (taille < 0 || taille > flux->Restant()) LeverLecture(Format(NetFormatter_RS_LireCommande_S.Texte(), {nomFichier}));
    const Int64 debut = flux->Position();
    commande.reset(LireObjetDe<TCommandeModification>(TFSFichierCommandes::Classe()));
    if (!commande) LeverLecture(NetFormatter_RS_PasUneCommande);
    // The object must fill its section exactly, or the next tag would be sought at the wrong
    // place.
    if (flux->Position() - debut != taille) LeverLecture(Format(NetFormatter_RS_LireCommande_S.Texte(), {nomFichier}));
  } catch (const EExceptionNet&) {
    throw;
  } catch (const Exception& e) {
    Ref<IResultat> erreur = Erreur(Format(NetFormatter_RS_LireCommande_S.Texte(), {nomFichier}));
    // The original message is kept as a sub-result under the general one.
    erreur->AjouterResultat(Erreur(e.Message()));
    throw EExceptionLectureStream(erreur);
  }
  return commande;
}

Integer TNetDatabaseFormatter::LireVersion(TypeVersion& AVersion, Byte& AProduit) {
  // The product comes from the formatter class, not from the header. AVersion is set only on
  // success, which returns 1; a failure returns -1.
  AProduit = Classe()->Produit();
  TStream* flux = GetFlux();
  const Int64 position = flux->Position();
  Integer resultat = -1;
  try {
    flux->Seek(0, TSeekOrigin::soBeginning);
    // Header only: the base is not notified and no parameters are read.
    LireEnteteEtParametres(true);
    AVersion = FVersion;
    resultat = 1;
  } catch (const Exception&) {
    resultat = -1;
  }
  // The caller's position is restored on success and on failure.
  flux->Seek(position, TSeekOrigin::soBeginning);
  return resultat;
}

// --- TListeNetFormatterClass

TNetFormatterClass TListeNetFormatterClass::ClassePourFormateur(IFormatter* AFormateur, const String& AExtension) const {
  TStream* flux = AFormateur->GetFlux();
  Word signature = 0;
  // A stream of fewer than two bytes keeps signature 0, and the classes are still asked, as one
  // may decide on the extension.
  if (flux->Size() > 1) {
    const Int64 position = flux->Position();
    Byte octets[2] = {};
    flux->Seek(0, TSeekOrigin::soBeginning);
    // Low byte first: bytes 34 12 in hexadecimal give 1234.
    if (flux->Read(octets, 2) == 2) signature = static_cast<Word>(octets[0] | (octets[1] << 8));
    flux->Seek(position, TSeekOrigin::soBeginning);
  }
  // The first class that accepts wins, so the order of the list matters.
  for (TNetFormatterClass classe : FClassesLecture)
    if (classe->AccepteSignature(signature, AExtension, AFormateur)) return classe;
  return nullptr;
}

Integer TListeNetFormatterClass::LireVersionFichier(IFormatter* AFormateur, const String& AExtension,
                                                    TNetFormatterClass& AClasse, TypeVersion& AVersion, Byte& AProduit) const {
  AClasse = ClassePourFormateur(AFormateur, AExtension);
  // -1 means that no class accepted the stream, but also that its header was unreadable; AClasse
  // is null only in the first case.
  if (AClasse == nullptr) return -1;
  return AClasse->CreerSurFormateur(AFormateur)->LireVersion(AVersion, AProduit);
}

Integer TListeNetFormatterClass::DetecterFormat(const String& ANomFichier, TNetFormatterClass& AClasse,
                                                TypeVersion& AVersion, Byte& AProduit) const {
  AClasse = nullptr;
  std::error_code code;
  // The error_code form does not throw on a file system failure; such a path gives -3, like a
  // missing file or a directory.
  if (!std::filesystem::is_regular_file(std::filesystem::path(Utf8Encode(ANomFichier)), code)) return -3;
  try {
    TFileStream flux(ANomFichier, fmOpenRead | fmShareDenyNone);
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    const std::size_t point = ANomFichier.rfind(u'.');
    const std::size_t barre = ANomFichier.rfind(u'/');
    // A dot counts only after the last slash: "/a.b/base" has no extension, "/a/base.dat" gives
    // ".dat".
    const String extension =
        point != String::npos && (barre == String::npos || point > barre) ? ANomFichier.substr(point) : String();
    return LireVersionFichier(&formateur, extension, AClasse, AVersion, AProduit);
  } catch (const Exception&) {
    // -2 covers a file that cannot be opened or read, as opposed to a format that is not
    // recognised.
    return -2;
  }
}

// --- TLectureEcritureCommandesModifications

TLectureEcritureCommandesModifications::TLectureEcritureCommandesModifications(TNetFormatterClass AClasse,
                                                                               Ref<IContexteSerialisation> AContexte)
    : FClasse(AClasse), FContexte(std::move(AContexte)) {}

TypeCommandeSerialisee TLectureEcritureCommandesModifications::SerialiserCommande(TCommandeModification* ACommande) {
  TMemoryStream travail;
  std::unique_ptr<TNetFormatter> formateur = FClasse->CreerSurFlux(&travail, nullptr);
  formateur->SetContexteSerialisation(FContexte);
  // The bytes are a complete command section, tag and size included, without file header;
  // DeserialiserCommande expects just that.
  formateur->EcrireCommande(ACommande);
  return TypeCommandeSerialisee{travail.Bytes(), ACommande->Actions()};
}

std::unique_ptr<TCommandeModification> TLectureEcritureCommandesModifications::DeserialiserCommande(const TBytes& AFlux) {
  TMemoryStream flux(AFlux);
  std::unique_ptr<TNetFormatter> formateur = FClasse->CreerSurFlux(&flux, nullptr);
  formateur->SetContexteSerialisation(FContexte);
  // Empty input ends here too, as no tag is found.
  if (!formateur->EstSectionCMD()) LeverLecture(Format(NetFormatter_RS_LireCommande_S.Texte(), {String()}));
  std::unique_ptr<TCommandeModification> commande = formateur->LireCommande();
  // The buffer must hold one command and nothing after it.
  if (flux.Restant() != 0) LeverLecture(Format(NetFormatter_RS_LireCommande_S.Texte(), {String()}));
  return commande;
}
