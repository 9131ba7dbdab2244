/*
 * Keeps one XML settings document in memory and exchanges it with its file under a lock shared
 * between processes. The creation functions only work out the path; the document is loaded once
 * construction is over, and callers then edit the section nodes they are given in place. Both ways
 * of saving go through SauvegarderDocument and differ in how they report a failure. Charger and
 * Reinitialiser replace the whole document, so nodes obtained earlier no longer belong to what the
 * next save writes and must be fetched again.
 */
#include "foundation/parametres/PersistanceParametresApplicatif.h"

#include <filesystem>
#include <system_error>

#include "foundation/parametres/FichierAtomique.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/VerrouFichier.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/MiseEnFormeXml.h"
#include "foundation/xml/XmlUtilitaire.h"

RESOURCESTRING(Persistance_RS_ErreurLecture, u"Erreur Lecture Fichier XML");
RESOURCESTRING(Persistance_RS_RootInvalide, u"root invalide");
RESOURCESTRING(Persistance_RS_MisDeCote_SSS, u"Fichier de paramètres \"%s\" illisible (%s) : mis de côté sous \"%s\", les valeurs par défaut s'appliquent");
RESOURCESTRING(Persistance_RS_PasMisDeCote_SS,
               u"Fichier de paramètres \"%s\" illisible (%s) : il n'a pas pu être mis de côté et ne sera pas remplacé, les "
               u"valeurs par défaut s'appliquent");
RESOURCESTRING(Persistance_RS_EchecSauvegarde_SS, u"Échec de la sauvegarde du fichier de paramètres \"%s\" : %s");

namespace {

const char16_t* const NomRacine = u"ROOT";
const char16_t* const AttributVersion = u"VERSION";

// Shared by all settings files of the process, and empty until DefinirSourceVersion is called.
// Being a function-local static, it exists whenever it is first needed.
TPersistanceParametresApplicatif::TSourceVersion& SourceVersion() {
  static TPersistanceParametresApplicatif::TSourceVersion source;
  return source;
}

// Makes the name absolute so that a later change of working directory cannot redirect a save. The
// clean-up is on the text only, without following links: "/opt/app/../conf/a.xcfg" becomes
// "/opt/conf/a.xcfg". If the absolute path cannot be worked out, the name is kept as given.
String CheminComplet(const String& AChemin) {
  std::error_code erreur;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(Utf8Encode(AChemin)), erreur);
  if (erreur) return AChemin;
  return Utf8Decode(p.lexically_normal().string());
}

// Only a dot inside the last path component counts as an extension. "/opt/serveur.exe" gives
// "/opt/serveur.xcfg", "/opt/app.v2/serveur" gives "/opt/app.v2/serveur.xcfg", and the leading dot
// of "/opt/.serveur" is kept, giving "/opt/.serveur.xcfg".
String AvecExtensionXcfg(const String& ANom) {
  std::size_t sep = ANom.rfind(u'/');
  std::size_t point = ANom.rfind(u'.');
  if (point != String::npos && (sep == String::npos || point > sep + 1)) return ANom.substr(0, point) + u".xcfg";
  return ANom + u".xcfg";
}

// The library's own exceptions already carry a String message; for others, what() is decoded as
// UTF-8.
String MessageDe(const std::exception& AErreur) {
  if (auto e = dynamic_cast<const Exception*>(&AErreur)) return e->Message();
  return Utf8Decode(AErreur.what());
}

}  // namespace

void TPersistanceParametresApplicatif::DefinirSourceVersion(TSourceVersion ASource) { SourceVersion() = std::move(ASource); }

Ref<IPersistanceParametresApplicatif> TPersistanceParametresApplicatif::Creer(const String& AChemin,
                                                                             Ref<IRecuperateurConfiguration> ASource) {
  String nom;
  if (AChemin.empty()) {
    nom = AvecExtensionXcfg(CheminExecutable());
  } else if (AChemin.back() == u'/') {
    String exe = CheminExecutable();
    std::size_t sep = exe.rfind(u'/');
    // With the folder "/etc/app/" and the executable "/opt/serveur.exe" this gives
    // "/etc/app/serveur.xcfg".
    nom = AvecExtensionXcfg(AChemin + (sep == String::npos ? exe : exe.substr(sep + 1)));
  } else {
    // Taken as it is, with no extension added; a folder given without its final slash is therefore
    // treated as a file name.
    nom = AChemin;
  }
  return Ref<IPersistanceParametresApplicatif>(::Creer<TPersistanceParametresApplicatif>(nom, NDS_Societe, ASource));
}

Ref<IPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreerDansDossier(
    const String& ADossier, TypeNiveauDossierSpecial ANiveau, Ref<IRecuperateurConfiguration> ASource) {
  String dossier = ADossier;
  // An empty folder gets no slash: the name stays relative and is resolved against the working
  // directory, where "/config.xcfg" would point at the file system's root.
  if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
  return Ref<IPersistanceParametresApplicatif>(
      ::Creer<TPersistanceParametresApplicatif>(dossier + u"config.xcfg", ANiveau, ASource));
}

Ref<IPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreerPourExecutable(
    const String& ADossierApplication, Ref<IRecuperateurConfiguration> ASource) {
  String dossier = ADossierApplication;
  if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
  return Ref<IPersistanceParametresApplicatif>(::Creer<TPersistanceParametresApplicatif>(
      dossier + NomExecutableSansExtension() + u".xcfg", NDS_Application, ASource));
}

// FVerrou is built from FNomFichier, so the header must keep declaring FNomFichier first: members
// are initialised in declaration order, not in the order written here.
TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(const String& ANomFichier,
                                                                   TypeNiveauDossierSpecial ANiveau,
                                                                   Ref<IRecuperateurConfiguration> ASource)
    : TObjetInterfacable(true),
      FNiveau(ANiveau),
      FRecuperateur(std::move(ASource)),
      FNomFichier(CheminComplet(ANomFichier)),
      FVerrou(std::make_unique<TVerrouFichier>(FNomFichier)) {}

// Defined here because the header only forward-declares TVerrouFichier, and unique_ptr needs the
// complete type to delete it. Unsaved changes are not written.
TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() = default;

// Charger is virtual, so calling it from here instead of the constructor lets a derived class's
// version run. A lock that cannot be taken makes the creation itself fail.
void TPersistanceParametresApplicatif::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  Charger();
}

DomDocument TPersistanceParametresApplicatif::DocumentVide() {
  DomDocument doc = DomDocument::Create();
  doc.node().appendChild(doc.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  doc.setDocumentElement(doc.createElement(NomRacine));
  return doc;
}

// Works on a local document and assigns FDocument last, so an exception from the lock leaves the
// document in memory untouched.
void TPersistanceParametresApplicatif::Charger() {
  DomDocument doc = DomDocument::Create();
  // Held to the end of the method, so that the existence check, the reading and the renaming aside
  // form one step for other processes using the lock.
  TVerrouillage verrouillage(*FVerrou);
  const std::string chemin = Utf8Encode(FNomFichier);
  std::error_code erreur;
  if (std::filesystem::exists(chemin, erreur)) {
    try {
      if (!doc.load(FNomFichier)) throw Exception(Persistance_RS_ErreurLecture);
      DomNode racine = doc.documentElement();
      if (!racine || UpperCase(racine.nodeName()) != NomRacine) throw Exception(Persistance_RS_RootInvalide);
    } catch (const std::exception& e) {
      // Kept for whoever wants to look at it; the program goes on with an empty document. Only a
      // file is moved: a folder or a device of that name stays where it is.
      const bool fichier = std::filesystem::is_regular_file(chemin, erreur);
      String cible = fichier ? MettreFichierDeCote(FNomFichier) : String();
      // Empty both when the name is not a regular file and when the renaming failed.
      if (cible.empty()) {
        JournaliserErreurParametres(Format(Persistance_RS_PasMisDeCote_SS.Texte(), {FNomFichier, MessageDe(e)}));
      } else {
        JournaliserErreurParametres(Format(Persistance_RS_MisDeCote_SSS.Texte(), {FNomFichier, MessageDe(e), cible}));
      }
      doc = DocumentVide();
    }
  } else {
    doc = DocumentVide();
  }
  FDocument = doc;
}

bool TPersistanceParametresApplicatif::Sauvegarder() { return SauvegarderDocument().empty(); }

// The reason is obtained before reloading, since Charger replaces the document; a second failure
// there must not hide the first one.
void TPersistanceParametresApplicatif::Enregistrer() {
  const String erreur = SauvegarderDocument();
  if (erreur.empty()) return;
  try {
    Charger();
  } catch (const std::exception&) {
    // The lock could not be taken to read: the document stays as it is, the caller is told.
  }
  throw EWriteError(erreur);
}

// Returns the reason instead of raising it, which lets Sauvegarder reduce it to a bool and
// Enregistrer turn it into an exception. The version is stamped in memory before the lock is
// taken, so it stays there even if the write fails.
String TPersistanceParametresApplicatif::SauvegarderDocument() {
  if (SourceVersion()) {
    if (std::optional<TypeVersion> version = SourceVersion()(); version && GetRacine())
      GetRacine().setAttribute(AttributVersion, version->EnChaine());
  }
  try {
    // The outer try deals with a lock that was not obtained, the inner one with a failed write.
    // That separation keeps the lock held until the model has been handed over.
    TVerrouillage verrouillage(*FVerrou);
    String erreur;
    try {
      std::filesystem::path p(Utf8Encode(FNomFichier));
      // The test avoids asking for an empty folder when the name has no parent, which can occur if
      // CheminComplet had to return a relative name.
      if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
      EcrireFichierAtomique(FNomFichier, FDocument.saveToBytes());
    } catch (const std::exception& e) {
      erreur = Format(Persistance_RS_EchecSauvegarde_SS.Texte(), {FNomFichier, MessageDe(e)});
      JournaliserErreurParametres(erreur);
    }
    if (FRecuperateur) {
      try {
        FRecuperateur->EnregistrerModele(FDocument);
      } catch (...) {
        // The model is a convenience: the settings file is saved all the same.
      }
    }
    return erreur;
  } catch (const EVerrouFichier& e) {
    return Format(Persistance_RS_EchecSauvegarde_SS.Texte(), {FNomFichier, e.Message()});  // already journalled
  }
}

DomNode TPersistanceParametresApplicatif::GetRacine() {
  return FDocument ? FDocument.documentElement() : DomNode();
}

// Searches the file first, then the model. When neither has the section, ASection is cleared but
// AVersion keeps the caller's value.
bool TPersistanceParametresApplicatif::ChercherSection(const String& ANomSection, DomNode& ASection, bool& ADepuisModele,
                                                       Integer& AVersion) {
  auto chercher = [&](const DomNode& ARacine) {
    DomNode section;
    if (!ARacine || !TXmlUtilitaire::GetFirst(section, ARacine, ANomSection)) return false;
    ASection = section;
    String version = section.getAttribute(AttributVersion);
    Integer v = 1;
    // "3" gives 3, while an absent or non-numeric attribute gives 1.
    AVersion = TryStrToInt(version, v) ? v : 1;
    return true;
  };
  ADepuisModele = false;
  if (chercher(GetRacine())) return true;
  if (!FModeleDemande && FRecuperateur) {
    // Set before the call, so a model that fails to load is not requested again. Charger does not
    // reset it: the model is asked for at most once per object.
    FModeleDemande = true;
    try {
      FDocumentModele = FRecuperateur->ChargerModele();
    } catch (...) {
      FDocumentModele = DomDocument();
    }
  }
  if (FDocumentModele && chercher(FDocumentModele.documentElement())) {
    ADepuisModele = true;
    return true;
  }
  ASection = DomNode();
  return false;
}

DomNode TPersistanceParametresApplicatif::ObtenirSection(const String& ANomSection, Integer AVersion, bool AReinitialiser) {
  DomNode racine = GetRacine();
  DomNode section;
  // The search must stay on the left of the &&: it fills section even when no reset is wanted, and
  // the next test relies on that to avoid creating a duplicate.
  if (TXmlUtilitaire::GetFirst(section, racine, ANomSection) && AReinitialiser) {
    TXMLFormateur::SupprimerElement(section);
    section = DomNode();
  }
  if (!section) section = TXMLFormateur::AjouterElement(racine, ANomSection, -1);
  // Passing 0 leaves the stamp of an existing section as it was.
  if (AVersion != 0) section.setAttribute(AttributVersion, IntToStr(AVersion));
  return section;
}

TypeVersion TPersistanceParametresApplicatif::GetVersionFichier() {
  DomNode racine = GetRacine();
  if (!racine || !racine.hasAttribute(AttributVersion)) return TypeVersion();
  return TypeVersion::Parse(racine.getAttribute(AttributVersion));
}

// The old content is dropped without being read again. The result of the save is not passed on:
// after a failure, memory is empty while the file keeps its former content.
void TPersistanceParametresApplicatif::Reinitialiser() {
  FDocument = DocumentVide();
  Sauvegarder();
}
