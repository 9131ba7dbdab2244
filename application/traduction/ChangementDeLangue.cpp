/*
 * Chooses the language module from the .lng file, loads it, and keeps the process's dictionary in
 * step with it. Loading is a two-step exchange: every listener must accept the new module before
 * it becomes current, and only then are they told to switch. GetDictionnaire ties this together on
 * the main thread: it loads a module if none is current, builds the dictionary, installs it,
 * registers it as a listener and publishes it through an atomic pointer for the other threads.
 * When a module or translation is lacking, the built-in texts are served.
 */
#include "application/traduction/ChangementDeLangue.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "application/traduction/CarteRessources.h"
#include "foundation/fichiers/Path.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/ThreadPrincipal.h"
#include "platform/winhttp/WinHttp.h"

RESOURCESTRING(ChangementDeLangue_RS_FichierLngIncorrect, u"Fichier .lng incorrect");
RESOURCESTRING(ChangementDeLangue_RS_InstallationIncorrecte,
               u"Installation incorrecte : impossible de charger le module de ressources.");

TChangementDeLangue::TChangementDeLangue(String ADossierApplication, String ANomFichierLng)
    : FDossierApplication(std::move(ADossierApplication)), FNomFichierLng(std::move(ANomFichierLng)) {}

TChangementDeLangue::~TChangementDeLangue() = default;

TChangementDeLangue& TChangementDeLangue::Instance() {
  // Never deleted, so the modules it owns outlive the static objects destroyed at exit.
  static TChangementDeLangue* instance =
      new TChangementDeLangue(TPath::GetRepertoireApplication(), NomExecutableSansExtension() + u".lng");
  return *instance;
}

const String& TChangementDeLangue::ConfigLng() {
  if (!FConfigLngLu) {
    // Set before the file is opened, so a missing or unreadable file is not tried again at each
    // call. EnleverNotifiable resets it, and empties the text this reference points to, when the
    // last listener leaves.
    FConfigLngLu = true;
    std::ifstream f(Utf8Encode(FDossierApplication + FNomFichierLng), std::ios::binary);
    if (f) {
      std::ostringstream o;
      o << f.rdbuf();
      if (f.good() || f.eof()) FCacheConfigLng = AnsiDecode(o.str());
    }
  }
  return FCacheConfigLng;
}

String TChangementDeLangue::EmplacementMiseAJour() {
  // The leading CR LF ties the key to the start of a line, which is why the first line of the file
  // cannot hold it.
  static constexpr std::u16string_view kCle = u"\r\nCheminMiseAJour=";
  const String& texte = ConfigLng();
  const std::size_t p = texte.find(kCle);
  if (p == String::npos) return String();
  const std::size_t debut = p + kCle.size();
  std::size_t fin = texte.find(u"\r\n", debut);
  if (fin == String::npos) fin = texte.size();
  const String emplacement = texte.substr(debut, fin - debut);
  TComposantsUrl url;
  std::string erreur;
  // Modules are fetched over HTTPS only.
  if (!WinHttpCrackUrl(Utf8Encode(emplacement), url, erreur) || !url.Securise) return String();
  return emplacement;
}

String TChangementDeLangue::NomModulePourLaLocale(const String& ALocale, bool AVerifierPresence) {
  const String texte = ConfigLng();
  if (texte.empty()) return String();
  // "fr-FR" gives "fr"; a locale without a hyphen is taken whole, since substr then receives npos.
  const String langue = ALocale.substr(0, ALocale.find(u'-'));
  const bool peutTelecharger = !EmplacementMiseAJour().empty();
  std::size_t ligne = 0;
  while (ligne < texte.size()) {
    std::size_t fin = texte.find(u"\r\n", ligne);
    if (fin == String::npos) fin = texte.size();
    const std::u16string_view l = std::u16string_view(texte).substr(ligne, fin - ligne);
    ligne = fin + 2;
    const std::size_t egal = l.find(u'=');
    if (egal == std::u16string_view::npos) continue;
    const std::u16string_view cle = l.substr(0, egal);
    // The order of the lines decides, not how closely they match: a usable "Defaut" line placed
    // above "fr-FR" wins. Keys are compared with their letter case.
    if (cle != ALocale && cle != langue && cle != u"Defaut") continue;
    const String candidat = FDossierApplication + String(l.substr(egal + 1));
    std::error_code ec;
    // With an update location a missing file is accepted, because ChargerModuleDeRessources tries
    // to fetch it before loading. The error code keeps a failed file check from throwing; it
    // counts as absent.
    if (!AVerifierPresence || std::filesystem::is_regular_file(Utf8Encode(candidat), ec) || peutTelecharger)
      return candidat;
  }
  throw Exception(ChangementDeLangue_RS_FichierLngIncorrect);
}

bool TChangementDeLangue::ChargerModuleDeRessources(const String& AChemin, const TTraceur& ATraceur) {
  const String emplacement = EmplacementMiseAJour();
  // The update comes before the load, so that the load finds the newer file.
  if (!emplacement.empty()) MettreAJourModule(emplacement, AChemin, {FFichierAutorites, ATraceur});
  auto module = std::make_unique<TModuleDeRessources>(AChemin, ATraceur);
  if (!module->Charger()) return false;
  // A copy, so that a listener that adds or removes one during a call does not invalidate the
  // loops.
  const std::vector<INotifiableChangementDeLangue*> notifiables = FListeNotifiables;
  // A refusal stops here: the new module is freed and the current one stays. Listeners asked
  // earlier may already have prepared, so preparing must not change what they serve.
  for (INotifiableChangementDeLangue* n : notifiables)
    if (!n->AvantChangementDeModule(*module)) return false;
  FModuleCourant = module.get();
  // Moving the owner does not move the module, so FModuleCourant stays valid. Earlier modules are
  // kept as well, and their handles with them.
  FModules.push_back(std::move(module));
  for (INotifiableChangementDeLangue* n : notifiables) n->ApresChangementDeModule(*FModuleCourant);
  return true;
}

bool TChangementDeLangue::ChargerModuleDeRessourcesPourLaLocale(const String& ALocale, const TTraceur& ATraceur) {
  const String chemin = NomModulePourLaLocale(ALocale, true);
  return !chemin.empty() && ChargerModuleDeRessources(chemin, ATraceur);
}

void TChangementDeLangue::AjouterNotifiable(INotifiableChangementDeLangue* ANotifiable) {
  // Each listener is held once and so told once per change. The list does not own it: it must be
  // removed before it is destroyed.
  if (std::find(FListeNotifiables.begin(), FListeNotifiables.end(), ANotifiable) == FListeNotifiables.end())
    FListeNotifiables.push_back(ANotifiable);
}

void TChangementDeLangue::EnleverNotifiable(INotifiableChangementDeLangue* ANotifiable) {
  std::erase(FListeNotifiables, ANotifiable);
  if (FListeNotifiables.empty()) {
    // The language file is read again by the next user.
    FConfigLngLu = false;
    FCacheConfigLng.clear();
  }
}

namespace {

// Created and dropped on the main thread; read from any thread.
std::unique_ptr<TDictionnaireTraductions> GDictionnaire;
std::atomic<TDictionnaireTraductions*> GDictionnairePublie{nullptr};
// A plain bool is enough: GetDictionnaire tests the thread first, so only the main thread touches
// it. It makes a call that comes back during creation return null instead of starting a second
// creation.
bool GEnCreation = false;

}  // namespace

TDictionnaireTraductions* GetDictionnaire() {
  // Pairs with the release store below: a thread that sees the pointer also sees the finished
  // dictionary.
  if (TDictionnaireTraductions* d = GDictionnairePublie.load(std::memory_order_acquire)) return d;
  if (!EstThreadPrincipal() || GEnCreation) return nullptr;
  GEnCreation = true;
  TChangementDeLangue& langue = TChangementDeLangue::Instance();
  try {
    // The module of the program's language, when none is in force yet; without one the program
    // serves its own texts.
    if (langue.ModuleCourant() == nullptr) langue.ChargerModuleDeRessourcesPourLaLocale(String());
  } catch (const std::exception&) {
  }
  // Separate from the block above, so a module that fails to load still leaves a dictionary built
  // from the program's maps. If this block fails, nothing is published and the next call on the
  // main thread tries again.
  try {
    auto d = std::make_unique<TDictionnaireTraductions>(langue.ModuleCourant(), TDictionnaireTraductions::CartesDuProgramme());
    d->Installer();
    langue.AjouterNotifiable(d.get());
    GDictionnaire = std::move(d);
    // Published last, once the table is installed and the listener registered.
    GDictionnairePublie.store(GDictionnaire.get(), std::memory_order_release);
  } catch (const std::exception&) {
  }
  GEnCreation = false;
  return GDictionnaire.get();
}

void FinaliserDictionnaire() {
  if (!GDictionnaire) return;
  // Withdrawn first, so no new lookup gets the pointer. Threads that took it earlier must be done
  // with it before this call, as the object is destroyed below.
  GDictionnairePublie.store(nullptr, std::memory_order_release);
  TChangementDeLangue::Instance().EnleverNotifiable(GDictionnaire.get());
  GDictionnaire.reset();
  EffacerTraductions();
}

void VerifierModuleDeRessources() {
  TDictionnaireTraductions* d = GetDictionnaire();
  // Null also comes back on another thread before the dictionary exists, so the check belongs on
  // the main thread.
  if (d == nullptr || !d->ModuleDeRessourcesValide()) throw Exception(ChangementDeLangue_RS_InstallationIncorrecte);
}

String ChaineDeRessource(Integer AId) {
  if (TDictionnaireTraductions* d = GetDictionnaire()) {
    // The program's handle is right even for a text from the language module: the program's maps
    // file their identifiers under it.
    String v = d->TraductionDeRessource(AId, HandleProgramme);
    if (!v.empty()) return v;
  }
  const TResourceString* rs = ChercherChaineRessource(NomDeRessource(AId));
  return rs != nullptr ? rs->Texte() : String();
}
