/*
 * Adds lines to named trace files and keeps the traces themselves in one list. The tracing calls
 * compare the line's level with the activation level, then meet in EcrireLigne, which builds the
 * line and opens the file afresh for it. The file can therefore be deleted between two lines and
 * comes back with the next one. Destroying a trace goes through Desactiver, which may write a last
 * line.
 */
#include "foundation/support/TraceSimple.h"

#include <sys/file.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "foundation/support/ClasseFinalisable.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/String.h"

namespace {

// Never destroyed by static destruction: the class finaliser empties it.
std::vector<std::unique_ptr<TTraceSimple>>& Liste() {
  // The initialiser runs once, at the first use of the list, so LibererTout is registered once and
  // only when traces are used.
  static auto* liste = [] {
    TClasseFinalisable::EnregistrerPourFinalisation(&TTraceSimple::LibererTout);
    return new std::vector<std::unique_ptr<TTraceSimple>>;
  }();
  return *liste;
}

}  // namespace

TTraceSimple::TTraceSimple(const String& ANomTrace, bool ATracesControle, Integer ANbNiveaux, bool ATraceDatee,
                           const String& ANomFichier)
    : FNomTrace(ANomTrace),
      FNomFichierTrace(ANomFichier),
      FNbNiveaux(ANbNiveaux),
      FTraceDatee(ATraceDatee),
      FTracesControle(ATracesControle),
      FHorloge(&Now) {}

TTraceSimple* TTraceSimple::Create(const String& ANomTrace, bool ATracesControle, Integer ANbNiveaux, bool ATraceDatee,
                                   const String& ANomFichier) {
  // The constructor is private, which std::make_unique could not call.
  std::unique_ptr<TTraceSimple> trace(new TTraceSimple(ANomTrace, ATracesControle, ANbNiveaux, ATraceDatee, ANomFichier));
  trace->TracerSi(Format(u"Création de la trace %s.", {ANomTrace}), ATracesControle, 1);
  Liste().push_back(std::move(trace));
  return Liste().back().get();
}

TTraceSimple::~TTraceSimple() { Desactiver(); }

void TTraceSimple::Detruire(TTraceSimple* ATrace) {
  if (ATrace == nullptr) return;
  auto& liste = Liste();
  // Only addresses are compared, so a pointer to a trace already freed is not dereferenced and is
  // ignored.
  auto it = std::find_if(liste.begin(), liste.end(), [&](const auto& t) { return t.get() == ATrace; });
  if (it == liste.end()) return;
  // Ownership leaves the list first; the trace is destroyed on return, when the list no longer
  // holds an empty entry that ChercherTrace would dereference.
  std::unique_ptr<TTraceSimple> trace = std::move(*it);
  liste.erase(it);
}

void TTraceSimple::LibererTout() {
  auto& liste = Liste();
  while (!liste.empty()) {
    std::unique_ptr<TTraceSimple> trace = std::move(liste.back());
    liste.pop_back();
  }
}

TTraceSimple* TTraceSimple::ChercherTrace(const String& ANomTrace) {
  // Names are not required to be unique: among duplicates, the oldest trace answers.
  for (const auto& t : Liste())
    if (t->FNomTrace == ANomTrace) return t.get();
  return nullptr;
}

void TTraceSimple::FormatterEtTracer(const String& ANomTrace, std::u16string_view AFormatTrace, TArgs AArgs,
                                     Integer ANiveau) {
  if (TTraceSimple* t = ChercherTrace(ANomTrace)) t->FormatterEtTracer(AFormatTrace, AArgs, ANiveau);
}

void TTraceSimple::Effacer() {
  // With an error code, a file that does not exist or cannot be removed raises nothing.
  std::error_code erreur;
  std::filesystem::remove(std::filesystem::path(Utf8Encode(FNomFichierTrace)), erreur);
}

void TTraceSimple::Activer(Integer ANiveau) {
  if (ANiveau == FNiveauActivation) return;
  FNiveauActivation = ANiveau;
  if (!FTracesControle) return;
  // These lines skip the level test, which would refuse the one announcing level 0. Setting the
  // same level again writes nothing.
  if (ANiveau <= 0)
    EcrireLigne(u"Trace désactivée.");
  else
    EcrireLigne(Format(u"Trace activée (%d).", {ANiveau}));
}

void TTraceSimple::Desactiver() {
  if (FNiveauActivation == 0) return;
  // Must come before the level drops to 0, since TracerSi still tests it.
  TracerSi(u"Trace désactivée.", FTracesControle, 1);
  FNiveauActivation = 0;
}

void TTraceSimple::Indenter() { FNiveauIndentation += 2; }

void TTraceSimple::Desindenter() {
  if (FNiveauIndentation >= 2) FNiveauIndentation -= 2;
}

void TTraceSimple::Tracer(const String& ATrace, Integer ANiveau) {
  // At activation level 2, lines of levels 1 and 2 are written and those of level 3 are not.
  if (FNiveauActivation >= ANiveau) EcrireLigne(ATrace);
}

void TTraceSimple::FormatterEtTracer(std::u16string_view AFormatTrace, TArgs AArgs, Integer ANiveau) {
  // Tested before formatting, so a line that is not wanted costs no formatting.
  if (FNiveauActivation < ANiveau) return;
  try {
    EcrireLigne(Format(AFormatTrace, AArgs));
  } catch (...) {
    // A format that does not match its arguments loses the line.
  }
}

void TTraceSimple::TracerSi(const String& ATrace, bool ACondition, Integer ANiveau) {
  if (ACondition && FNiveauActivation >= ANiveau) EcrireLigne(ATrace);
}

void TTraceSimple::EcrireLigne(const String& ATexte) {
  try {
    String ligne;
    // The quotes make the separators literal text; "nn" is minutes, as "mm" is the month.
    if (FTraceDatee) ligne = FormatDateTime(u"dd'/'mm'/'yyyy hh':'nn':'ss':'zzz", FHorloge()) + u" : ";
    ligne.append(static_cast<std::size_t>(std::max(FNiveauIndentation, 0)), u' ');
    ligne += ATexte;
    ligne += u"\r\n";
    const std::filesystem::path chemin(Utf8Encode(FNomFichierTrace));
    std::error_code erreur;
    if (!std::filesystem::exists(chemin, erreur) && chemin.has_parent_path()) {
      std::filesystem::create_directories(chemin.parent_path(), erreur);
      if (erreur) return;
    }
    TFichierPosix fichier;
    // The file is opened and locked without waiting; when either fails, the line is dropped.
    if (!fichier.EssayerOuvrir(FNomFichierTrace, TFichierPosix::foAjout)) return;
    // Other writers wait their turn; a writer that holds the file too long costs this line only.
    if (::flock(fichier.Descripteur(), LOCK_EX | LOCK_NB) != 0) return;
    // The end is measured once the lock is held, because another writer may have lengthened the
    // file since it was opened.
    fichier.Positionner(fichier.Taille());
    fichier.Ecrire(Utf8Encode(ligne));
  } catch (...) {
    // A trace never disturbs the program.
  }
}
