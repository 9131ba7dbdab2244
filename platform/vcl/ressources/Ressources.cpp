/*
 * Finds named resources by kind in up to two modules, the language one before the main one, and
 * returns their bytes or a decoded image. A module is a folder or a registered .rcc file, indexed
 * once when opened into a map from key to path; later lookups go through that map, so files added
 * afterwards aren't seen. TRessources owns both modules and picks one for each resource, so a
 * language module need only hold what differs. An absent resource is nullopt or EResourceNotFound
 * depending on the method, while one that is indexed but can't be opened raises EResourceInvalide.
 */
#include "platform/vcl/ressources/Ressources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

std::string Utf8(const std::u16string& ATexte) { return VersQString(ATexte).toStdString(); }

// The key of a resource: kind and name in upper case.
std::string Cle(const std::string& AGenre, const std::u16string& ANom) {
  // Upper case makes lookups ignore case: kind "bitmap" and name "Logo" give "BITMAP/LOGO". Valid
  // names hold no slash, so the name is what follows the last one.
  return QString::fromStdString(AGenre).toUpper().toStdString() + "/" + VersQString(ANom).toUpper().toStdString();
}

}  // namespace

// Applied both when indexing and when looking up, so the two sides agree on which names exist. Two
// dots in a row are refused anywhere, so "a..b" fails while "a.b" passes.
bool NomDeRessourceValide(const std::u16string& ANom) {
  if (ANom.empty() || ANom.size() > 255 || ANom[0] == u'.') return false;
  for (char16_t c : ANom)
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == 0x7F) return false;
  return ANom.find(u"..") == std::u16string::npos;
}

std::string MessageRessourceNonTrouvee(const std::u16string& ANom) { return "Ressource " + Utf8(ANom) + " non trouvée"; }

// FichierRcc stays empty for a folder module, which is how the destructor knows there is nothing
// to unregister.
struct TModuleRessources::TImpl {
  std::map<std::string, QString> Chemins;  // key -> file
  QString RacineRcc;                       // when the module is a registered .rcc
  QString FichierRcc;
  ~TImpl() {
    if (!FichierRcc.isEmpty()) QResource::unregisterResource(FichierRcc, RacineRcc);
  }
  // Expects two levels: each folder under the root is a kind and each file in it a resource. The
  // file name counts with its extension, so bitmap/logo.png is found as "logo.png", not "logo".
  void Indexer(const QString& ARacine) {
    const QDir racine(ARacine);
    QDirIterator genres(ARacine, QDir::Dirs | QDir::NoDotAndDotDot);
    while (genres.hasNext()) {
      const QString genre = QFileInfo(genres.next()).fileName();
      QDirIterator fichiers(racine.filePath(genre), QDir::Files);
      while (fichiers.hasNext()) {
        const QString chemin = fichiers.next();
        const QString nom = QFileInfo(chemin).fileName();
        if (!NomDeRessourceValide(DeQString(nom))) continue;
        // emplace keeps the first entry, so of two names differing only in case just one is
        // reachable, depending on the order of the directory listing.
        Chemins.emplace(Cle(genre.toStdString(), DeQString(nom)), chemin);
      }
    }
  }
};

TModuleRessources::TModuleRessources() : FImpl(std::make_unique<TImpl>()) {}
// Defined here, where TImpl is complete, because unique_ptr needs the full type to delete it.
TModuleRessources::~TModuleRessources() = default;

std::unique_ptr<TModuleRessources> TModuleRessources::OuvrirDossier(const std::string& ADossier) {
  const QString dossier = QString::fromStdString(ADossier);
  if (!QFileInfo(dossier).isDir()) throw EResourceInvalide("Module de ressources illisible : " + ADossier);
  std::unique_ptr<TModuleRessources> module(new TModuleRessources());
  module->FNom = ADossier;
  module->FImpl->Indexer(dossier);
  return module;
}

std::unique_ptr<TModuleRessources> TModuleRessources::OuvrirRcc(const std::string& AFichier) {
  static std::atomic<int> compteur{0};
  std::unique_ptr<TModuleRessources> module(new TModuleRessources());
  module->FNom = AFichier;
  // Each opening gets its own root, such as /solvara-module-1 and then /solvara-module-2, so two
  // modules holding the same paths don't mix in Qt's single resource tree.
  const QString racine = QStringLiteral("/solvara-module-%1").arg(++compteur);
  const QString fichier = QString::fromStdString(AFichier);
  if (!QFileInfo(fichier).isFile() || !QResource::registerResource(fichier, racine))
    throw EResourceInvalide("Module de ressources illisible : " + AFichier);
  // Stored only once registration has succeeded: when it fails, the exception destroys a module
  // with no file recorded, and nothing is unregistered.
  module->FImpl->RacineRcc = racine;
  module->FImpl->FichierRcc = fichier;
  module->FImpl->Indexer(QStringLiteral(":") + racine);
  return module;
}

// Gives nullopt for an invalid or unknown name; an empty file gives an empty array instead. The
// path opened comes from the index and is never built from ANom.
std::optional<TOctets> TModuleRessources::Lire(const std::string& AGenre, const std::u16string& ANom) const {
  if (!NomDeRessourceValide(ANom)) return std::nullopt;
  const auto trouve = FImpl->Chemins.find(Cle(AGenre, ANom));
  if (trouve == FImpl->Chemins.end()) return std::nullopt;
  QFile fichier(trouve->second);
  if (!fichier.open(QIODevice::ReadOnly))
    throw EResourceInvalide("Ressource " + AGenre + " " + Utf8(ANom) + " illisible dans " + FNom);
  const QByteArray octets = fichier.readAll();
  return TOctets(octets.begin(), octets.end());
}

// For /opt/app/prog the folder is /opt/app/prog.images. Its absence gives null rather than an
// exception, since a program may come without one.
std::unique_ptr<TModuleRessources> TModuleRessources::OuvrirModuleProgramme(const std::string& AExecutable) {
  const std::string dossier = AExecutable + ".images";
  if (AExecutable.empty() || !QFileInfo(QString::fromStdString(dossier)).isDir()) return nullptr;
  return OuvrirDossier(dossier);
}

bool TModuleRessources::Contient(const std::string& AGenre, const std::u16string& ANom) const {
  return NomDeRessourceValide(ANom) && FImpl->Chemins.count(Cle(AGenre, ANom)) != 0;
}

TRessources& TRessources::Instance() {
  static TRessources ressources;
  // As a program's own resources come with it, its module is there from the first look.
  static const bool moduleOuvert = [] {
    std::error_code erreur;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", erreur);
    try {
      if (!erreur) ressources.FPrincipal = TModuleRessources::OuvrirModuleProgramme(executable.string());
    } catch (const EResourceInvalide& e) {
      std::fprintf(stderr, "%s\n", e.what());  // the pictures fall back to their placeholders
    }
    return true;
  }();
  (void)moduleOuvert;
  return ressources;
}

// The module replaced is destroyed at once, so a pointer obtained from ModuleDe must not be kept
// across this call, SetModuleLangue or Vider. Null simply removes the module.
void TRessources::SetModulePrincipal(std::unique_ptr<TModuleRessources> AModule) { FPrincipal = std::move(AModule); }
void TRessources::SetModuleLangue(std::unique_ptr<TModuleRessources> AModule) { FLangue = std::move(AModule); }

void TRessources::Vider() {
  FLangue.reset();
  FPrincipal.reset();
}

const TModuleRessources* TRessources::ModuleDe(const std::string& AGenre, const std::u16string& ANom) const {
  // The order of this list is the priority: the main module is asked only when the language one is
  // unset or lacks the resource.
  for (const TModuleRessources* module : {FLangue.get(), FPrincipal.get()})
    if (module != nullptr && module->Contient(AGenre, ANom)) return module;
  return nullptr;
}

std::optional<TOctets> TRessources::Chercher(const std::string& AGenre, const std::u16string& ANom) const {
  const TModuleRessources* module = ModuleDe(AGenre, ANom);
  if (module == nullptr) return std::nullopt;
  return module->Lire(AGenre, ANom);
}

// For callers that can't do without the resource; Chercher is the variant that reports absence
// without raising.
TOctets TRessources::Lire(const std::string& AGenre, const std::u16string& ANom) const {
  std::optional<TOctets> octets = Chercher(AGenre, ANom);
  if (!octets) throw EResourceNotFound(MessageRessourceNonTrouvee(ANom));
  return std::move(*octets);
}

TBitmap TRessources::LireImage(const std::string& AGenre, const std::u16string& ANom) const {
  const TModuleRessources* module = ModuleDe(AGenre, ANom);
  if (module == nullptr) throw EResourceNotFound(MessageRessourceNonTrouvee(ANom));
  // Names the kind, the resource and the module it came from, so a decoding error tells which of
  // the two modules holds the bad picture.
  const std::string nom = AGenre + " " + Utf8(ANom) + " (" + module->Nom() + ")";
  TBitmap image;
  try {
    // The optional can be dereferenced because ModuleDe has just found this key in the module's
    // index, which doesn't change after opening.
    image.LoadFromBytes(*module->Lire(AGenre, ANom), nom);
  } catch (const EInvalidGraphic& e) {
    throw EResourceInvalide(std::string("Image invalide : ") + e.what());
  }
  return image;
}
