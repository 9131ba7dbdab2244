/*
 * Looks the trace up by name before building it, so creation reads the folder and registry only
 * while none exists.
 */
#include "comm/ip/TraceReseau.h"

#include "application/dossiers/DossierSpecial.h"
#include "foundation/fichiers/Registre.h"
#include "foundation/support/TraceSimple.h"

namespace {
constexpr const char16_t* NomTrace = u"Reseau";
}

Integer NiveauTraceReseau() {
  TRegistre registre;
  registre.Racine = u"Software\\Kelvane\\Traces";
  return registre.LireEntierUtilisateur(NomTrace, 0);
}

TTraceSimple* CreerTraceReseau() {
  if (TTraceSimple* trace = TTraceSimple::ChercherTrace(NomTrace)) return trace;
  Ref<IDossierSpecial> dossiers;
  if (!EssayerObtenirIDossierSpecial(dossiers)) return nullptr;
  String dossier;
  try {
    dossier = dossiers->Dossier(BaseDonneesCommunes, NDS_Application, 0, u"Debug");
  } catch (const std::exception&) {
    // A folder lookup that throws ends like an unpublished service: the caller gets null.
    return nullptr;
  }
  // Adds the separator only when missing; an empty folder leaves the bare name ".Reseau.traces".
  if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
  TTraceSimple* trace = TTraceSimple::Create(NomTrace, true, 1, true, dossier + u".Reseau.traces");
  trace->Activer(NiveauTraceReseau());
  return trace;
}
