/*
 * Keeps the XML list of administered servers in the application's common data folder and lets
 * several processes update it in turn. Each public operation takes an exclusive file lock, loads
 * the whole document, works on it in memory and writes it back only when something changed.
 * Reading and adding also drop the entries whose executable is no longer on disk, so even a read
 * may rewrite the file. An entry is identified by its Windows service identifier when added, and
 * by its executable path when only the version is updated.
 */
#include "web/administration/InfosServeursAdministres.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "foundation/parametres/FichierAtomique.h"
#include "foundation/parametres/VerrouFichier.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/xml/ErreurXml.h"
#include "foundation/xml/RoutinesXml.h"
#include "foundation/xml/VersionXml.h"
#include "platform/pipes/Tubes.h"

namespace {

constexpr const char16_t* kServeurs = u"SERVEURS";
constexpr const char16_t* kServeur = u"SERVEUR";
constexpr const char16_t* kCheminExe = u"CHEMINCOMPLETEXE";
constexpr const char16_t* kIdentifiant = u"IDENTIFIANTSERVICEWINDOWS";

String TexteEnfant(const DomNode& AEntree, const char16_t* ANom) { return LireTexteNoeud(AEntree, ANom, String()); }

TypeInfosServeurAdministre LireEntree(const DomNode& AEntree) {
  TypeInfosServeurAdministre infos;
  infos.NomTubeNomme = TexteEnfant(AEntree, u"NOMTUBENOMME");
  infos.Nom = TexteEnfant(AEntree, u"NOM");
  infos.Descriptif = TexteEnfant(AEntree, u"DESCRIPTIF");
  infos.IdentifiantServiceWindows = TexteEnfant(AEntree, kIdentifiant);
  infos.CheminCompletExe = TexteEnfant(AEntree, kCheminExe);
  infos.Version = DeserialiserVersionDepuisXml(AEntree);
  infos.GUID = TexteEnfant(AEntree, u"GUID");
  return infos;
}

// An empty path, a directory or a file system error all give false; the error_code overload keeps
// the test from raising.
bool FichierExiste(const String& AChemin) {
  if (AChemin.empty()) return false;
  std::error_code e;
  return std::filesystem::is_regular_file(std::filesystem::path(Utf8Encode(AChemin)), e);
}

// The document of the list: the file, or a new one ("ROOT" with the application's version).
DomDocument OuvrirDocument(const String& ANomFichier, const TypeVersion& AVersion) {
  DomDocument document = DomDocument::Create();
  std::error_code e;
  if (std::filesystem::exists(std::filesystem::path(Utf8Encode(ANomFichier)), e)) {
    // An existing file that doesn't parse raises here instead of being replaced by an empty list.
    if (!document.load(ANomFichier)) LeverErreurXml(document.parseError());
    return document;
  }
  // The new document exists in memory only, until a caller saves it.
  document.node().appendChild(document.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  DomNode racine = document.createElement(u"ROOT");
  racine.setAttribute(u"VERSION", AVersion.EnChaine());
  document.setDocumentElement(racine);
  return document;
}

void Sauvegarder(const DomDocument& ADocument, const String& ANomFichier) {
  EcrireFichierAtomique(ANomFichier, ADocument.saveToBytes());
}

// The entries, read; the SERVEUR elements of deleted executables are removed (and the file saved).
std::vector<std::pair<DomNode, TypeInfosServeurAdministre>> LireEtElaguer(const DomDocument& ADocument,
                                                                          const String& ANomFichier) {
  // Each entry is returned with its node so that a caller can remove or replace it in the same
  // document. Callers must hold the lock, because the pruning may write the file.
  std::vector<std::pair<DomNode, TypeInfosServeurAdministre>> entrees;
  bool retire = false;
  const DomNode racine = ADocument.documentElement();
  if (racine.isNull()) return entrees;
  for (const DomNode& entree : SelectionnerNoeuds(racine, Format(u"%s/%s", {kServeurs, kServeur}))) {
    // An entry without an executable path counts as deleted too, and is removed.
    if (!FichierExiste(TexteEnfant(entree, kCheminExe))) {
      entree.parentNode().removeChild(entree);
      retire = true;
      continue;
    }
    entrees.emplace_back(entree, LireEntree(entree));
  }
  // Saved once after the loop, and only if an entry went, so an ordinary read writes nothing.
  if (retire) Sauvegarder(ADocument, ANomFichier);
  return entrees;
}

}  // namespace

// --- TVerrouPartage ---

TVerrouPartage::TVerrouPartage(std::string AChemin) : FChemin(std::move(AChemin)) {}

TVerrouPartage::~TVerrouPartage() { Liberer(); }

// Takes the lock by polling until the maximum delay of TVerrouFichier, and raises EVerrouFichier
// on failure. A second call while the lock is held returns at once without counting, so a single
// Liberer releases it.
void TVerrouPartage::Acquerir() {
  if (FDescripteur >= 0) return;
  // O_NOFOLLOW makes the open fail if the last component of the path is a symbolic link; O_CLOEXEC
  // keeps the descriptor, and so the lock, out of executed programs.
  const int fd = ::open(FChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
  if (fd < 0)
    throw EVerrouFichier(Format(u"Le verrou %s ne peut être ouvert : %s",
                                {Utf8Decode(FChemin), Utf8Decode(std::strerror(errno))}));
  struct stat info {};
  // Only the owner of a file may change its mode, so other users of the lock skip this step.
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
    // Its creator gives it to the group; the mode stays 0660 whatever the umask.
    const gid_t groupe = AccesTubesConfigure().Groupe;
    // A group of -1 means that none is configured. The -1 passed as user leaves the owner
    // unchanged.
    if (groupe != static_cast<gid_t>(-1) && info.st_gid != groupe) (void)::fchown(fd, static_cast<uid_t>(-1), groupe);
    (void)::fchmod(fd, 0660);
  }
  // The steady clock keeps the delay right if the system time is changed meanwhile.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(TVerrouFichier::DelaiMaximum());
  // A blocking flock could wait without limit, hence the non-blocking attempt repeated every 5 ms.
  // An error other than a held lock or an interrupted call ends the wait immediately.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= limite) {
      ::close(fd);
      throw EVerrouFichier(Format(u"Le verrou %s n'a pu être obtenu dans le délai de %d ms",
                                  {Utf8Decode(FChemin), TVerrouFichier::DelaiMaximum()}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stored only once the lock is obtained, so a non-negative descriptor means that the lock is
  // held.
  FDescripteur = fd;
}

void TVerrouPartage::Liberer() noexcept {
  if (FDescripteur < 0) return;
  ::flock(FDescripteur, LOCK_UN);
  ::close(FDescripteur);
  // The file stays on disk: deleting it could let two processes lock different files under the
  // same name.
  FDescripteur = -1;
}

namespace {
// Holds the lock for a scope, including when an exception leaves it. Scopes on the same lock must
// not be nested, since the inner one would release it for the outer one.
class TAccesVerrouille {
 public:
  explicit TAccesVerrouille(TVerrouPartage& AVerrou) : FVerrou(AVerrou) { FVerrou.Acquerir(); }
  ~TAccesVerrouille() { FVerrou.Liberer(); }

 private:
  TVerrouPartage& FVerrou;
};

// The name of the mutex as a file name: "\" and "/" become "_".
std::string NomFichierVerrou(const String& ANomMutex) {
  String nom = ANomMutex;
  for (char16_t& c : nom)
    if (c == u'\\' || c == u'/') c = u'_';
  return Utf8Encode(nom) + ".verrou";
}
}  // namespace

// --- TPersistanceInfosServeursAdministres ---

TPersistanceInfosServeursAdministres::TPersistanceInfosServeursAdministres(Ref<IInformationApplication> AInformationApplication,
                                                                           Ref<IDossierSpecial> ADossierSpecial,
                                                                           const String& AIDComposant) {
  // The file names are appended directly to this folder, so it must end with a separator.
  const String dossier = ADossierSpecial->DossierApplication(AIDComposant, BaseDonneesCommunes, NDS_AppliVersionnee,
                                                             OptionDossierCreer, String());
  FNomFichier = dossier + kNomFichier;
  FVersionApplication = AInformationApplication->GetVersion();
  // Only the first two version numbers enter the name: 3.2 contributes "32", so builds differing
  // only in later numbers share the lock name.
  const TypeVersion v = TypeVersion::Create(FVersionApplication, 2);
  FNomMutex = Format(u"Global\\%s%s%d%d%s", {AInformationApplication->GetNomProduit(), AIDComposant,
                                             static_cast<Integer>(v.Numeros[0]), static_cast<Integer>(v.Numeros[1]),
                                             AInformationApplication->GetLangue()});
  FVerrou = std::make_unique<TVerrouPartage>(Utf8Encode(dossier) + NomFichierVerrou(FNomMutex));
}

TPersistanceInfosServeursAdministres::~TPersistanceInfosServeursAdministres() = default;

std::vector<TypeInfosServeurAdministre> TPersistanceInfosServeursAdministres::LireInfosServeurs() {
  TAccesVerrouille acces(*FVerrou);
  const DomDocument document = OuvrirDocument(FNomFichier, FVersionApplication);
  std::vector<TypeInfosServeurAdministre> resultat;
  for (auto& [noeud, infos] : LireEtElaguer(document, FNomFichier)) resultat.push_back(std::move(infos));
  return resultat;
}

bool TPersistanceInfosServeursAdministres::AjouterInfosServeur(const TypeInfosServeurAdministre& AInfos,
                                                               TypeVersion& AAncienneVersion) {
  AAncienneVersion = TypeVersion();
  TAccesVerrouille acces(*FVerrou);
  const DomDocument document = OuvrirDocument(FNomFichier, FVersionApplication);
  for (const auto& [noeud, infos] : LireEtElaguer(document, FNomFichier)) {
    if (!SameText(infos.IdentifiantServiceWindows, AInfos.IdentifiantServiceWindows)) continue;
    // The GUID is not compared, so a new GUID alone doesn't replace the entry.
    if (infos.Nom == AInfos.Nom && infos.Descriptif == AInfos.Descriptif && infos.NomTubeNomme == AInfos.NomTubeNomme &&
        infos.CheminCompletExe == AInfos.CheminCompletExe && infos.Version == AInfos.Version)
      return false;
    if (!(infos.Version == AInfos.Version)) AAncienneVersion = infos.Version;
    // A changed entry is not edited in place: it is removed, then rebuilt below at the end of the
    // list.
    noeud.parentNode().removeChild(noeud);
  }
  const DomNode racine = document.documentElement();
  DomNode serveurs = SelectionnerNoeud(racine, kServeurs);
  if (serveurs.isNull()) serveurs = AjouterElementTexte(racine, kServeurs);
  const DomNode entree = AjouterElementTexte(serveurs, kServeur);
  AjouterElementTexte(entree, u"NOMTUBENOMME", AInfos.NomTubeNomme);
  AjouterElementTexte(entree, u"NOM", AInfos.Nom);
  AjouterElementTexte(entree, u"DESCRIPTIF", AInfos.Descriptif);
  AjouterElementTexte(entree, kIdentifiant, AInfos.IdentifiantServiceWindows);
  AjouterElementTexte(entree, kCheminExe, AInfos.CheminCompletExe);
  SerialiserVersionDansXml(AInfos.Version, entree);
  AjouterElementTexte(entree, u"GUID", AInfos.GUID);
  // Removal and addition reach the disk in one write, so an exception before this point doesn't
  // lose the old entry.
  Sauvegarder(document, FNomFichier);
  return true;
}

// Changes the version of the entries already recorded for this executable. It neither adds nor
// prunes entries, and an unknown path leaves the file untouched.
void TPersistanceInfosServeursAdministres::MettreAJourVersionInstallation(const String& ACheminCompletExe,
                                                                          const TypeVersion& ANouvelleVersion) {
  TAccesVerrouille acces(*FVerrou);
  const DomDocument document = OuvrirDocument(FNomFichier, FVersionApplication);
  const DomNode racine = document.documentElement();
  if (racine.isNull()) return;
  const DomNodeList entrees = SelectionnerNoeuds(racine, Format(u"%s/%s", {kServeurs, kServeur}));
  std::vector<DomNode> choisies;
  // The path as given first, then ignoring case (compared here, never pasted into an expression).
  for (const DomNode& e : entrees)
    if (TexteEnfant(e, kCheminExe) == ACheminCompletExe) choisies.push_back(e);
  // The comparison ignoring case serves only if no exact match exists, so paths differing by case
  // alone stay distinct when one matches exactly.
  if (choisies.empty())
    for (const DomNode& e : entrees)
      if (SameText(TexteEnfant(e, kCheminExe), ACheminCompletExe)) choisies.push_back(e);
  if (choisies.empty()) return;
  // Several services may share one executable, so each chosen entry receives the version.
  for (const DomNode& e : choisies) SerialiserVersionDansXml(ANouvelleVersion, e);
  Sauvegarder(document, FNomFichier);
}
