#include "web/journaux/CustomJournal.h"

#include <algorithm>
#include <map>

#include "foundation/support/String.h"
#include "foundation/support/Stream.h"
#include "web/journaux/CacheFormateurFichierTexte.h"
#include "web/journaux/FichiersJournal.h"

namespace fj = fichiers_journal;

namespace {

// Name to journal; the journals are not counted by it.
std::map<String, TCustomJournal*>& Registre() {
  static auto* registre = new std::map<String, TCustomJournal*>;
  return *registre;
}

constexpr Int64 kOctetsParMio = 1048576;
constexpr Integer kTailleMaxMioPlafond = 4095;

}  // namespace

TCustomJournal::TCustomJournal(const String& ANom, const String& ATemplate, bool AActif, Integer ATailleMaxMio,
                               bool AAdministrable)
    : TObjetInterfacable(true),
      FNom(ANom),
      FTemplate(fj::NormaliserChemin(ATemplate)),
      FActif(AActif),
      FTailleMaxMio(ATailleMaxMio),
      FAdministrable(AAdministrable) {
  Registre()[FNom] = this;
}

TCustomJournal::~TCustomJournal() {
  auto& registre = Registre();
  auto it = registre.find(FNom);
  if (it != registre.end() && it->second == this) registre.erase(it);
}

Ref<TCustomJournal> TCustomJournal::Chercher(const String& ANom) {
  auto& registre = Registre();
  auto it = registre.find(ANom);
  return it == registre.end() ? Ref<TCustomJournal>() : Ref<TCustomJournal>(it->second);
}

void TCustomJournal::Ecrire(const String& ATexte) {
  if (FActif) EcrireLigne(ATexte);
}

void TCustomJournal::EcrireFormat(std::u16string_view AFormat, TArgs AArgs) {
  if (FActif) Ecrire(Format(AFormat, AArgs));
}

void TCustomJournal::EcrireDansFichier(const String& ATexte) {
  IFormatter* formateur = GetFormateur();
  formateur->EcrireString(ATexte);
  ViderFlux(formateur->GetFlux());
}

String TCustomJournal::GetIndentation() const { return String(static_cast<std::size_t>(FIndentation), u' '); }

IFormatter* TCustomJournal::GetFormateur() {
  if (FCache == nullptr) FCache = std::make_unique<TCacheFormateurFichierTexte>(GetEntete());
  const String fichier = GetNomFichierCourant();
  fj::ForcerDossier(fj::Dossier(fichier));
  if (!fj::FichierExiste(fichier)) {
    // A file removed under its writer is made again, with its header.
    if (FCache->NomFichier() == fichier) FCache->Fermer();
    Purger();
  }
  return FCache->GetFormateur(fichier);
}

bool TCustomJournal::Purger() {
  // A cap of 0 (or below) means no cap.
  if (FTailleMaxMio <= 0) return false;
  bool supprime = false;
  try {
    const Int64 limite = static_cast<Int64>(std::min(FTailleMaxMio, kTailleMaxMioPlafond)) * kOctetsParMio;
    const TArrayString fichiers = GetListeFichiers();
    const String dossier = fj::Dossier(FTemplate);
    std::vector<Int64> tailles;
    Int64 total = 0;
    for (const String& nom : fichiers) {
      const Int64 t = std::max<Int64>(fj::TailleFichier(dossier + nom), 0);
      tailles.push_back(t);
      total += t;
    }
    for (std::size_t i = 0; i < fichiers.size() && total > limite; ++i) {
      const String chemin = dossier + fichiers[i];
      // The file open now is never taken from under its writer.
      if (FCache != nullptr && FCache->NomFichier() == chemin) continue;
      if (fj::Supprimer(chemin)) {
        total -= tailles[i];
        supprime = true;
      }
    }
  } catch (...) {
    // Purging never disturbs the journal.
  }
  return supprime;
}

TArrayString TCustomJournal::GetListeFichiers() {
  const String extension = fj::Extension(FTemplate);
  TArrayString noms;
  for (String& nom : fj::NomsFichiers(fj::Dossier(FTemplate)))
    if (nom.size() >= extension.size() && nom.compare(nom.size() - extension.size(), extension.size(), extension) == 0)
      noms.push_back(std::move(nom));
  std::sort(noms.begin(), noms.end(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
  noms.erase(std::unique(noms.begin(), noms.end()), noms.end());
  return noms;
}

String TCustomJournal::GetCheminFichier(const String& APeriode) {
  return fj::Dossier(FTemplate) + APeriode + fj::Extension(FTemplate);
}

void TCustomJournal::SupprimerFichier(const String& APeriode) {
  try {
    const String chemin = GetCheminFichier(APeriode);
    if (FCache != nullptr && SameText(FCache->NomFichier(), chemin)) FCache.reset();
    fj::Supprimer(chemin);
  } catch (...) {
    // Deleting a journal file never raises.
  }
}
