/*
 * Gathers what describes the controller as a Windows service: identifier, title, description,
 * executable, group and dependencies. The base class stores the values it is given, and the
 * derived one works out the identifier and title from the application's version. The factory at
 * the end supplies the controller's fixed names.
 */
#include "application/servicent/ParametresServiceNT.h"

#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(InstanciateursCommunsApplicationsControleurSV_RS_ServiceDescription,
               u"Contrôleur SOLVARA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");

namespace {

// A version may hold fewer numbers than asked for; a missing one counts as 0 instead of reading
// past the end.
Integer Numero(const TypeVersion& AVersion, std::size_t AIndex) {
  return AIndex < AVersion.Numeros.size() ? AVersion.Numeros[AIndex] : 0;
}

}  // namespace

TParametresServiceNT::TParametresServiceNT(const String& AIdentifiant, const String& ADescription,
                                           const String& AExecutable, const String& ALigneDeCommande,
                                           const String& AGroupe, std::vector<String> ADependances)
    : TObjetInterfacable(true),
      FIdentifiant(AIdentifiant),
      FDescription(ADescription),
      FExecutable(AExecutable),
      FLigneDeCommande(ALigneDeCommande),
      FGroupe(AGroupe),
      FDependances(std::move(ADependances)) {}

// The base receives an empty identifier, filled in by the body once the version has been read.
// AInformationApplication is used without a test and must not be null.
TParametresServicesNTMonoServeur::TParametresServicesNTMonoServeur(Ref<IInformationApplication> AInformationApplication,
                                                                   std::vector<String> ADependances,
                                                                   const String& AExecutable, const String& AGroupe,
                                                                   const String& ADescription, const String& ABaseTitre,
                                                                   const String& ABaseNom)
    : TParametresServiceNT(String(), ADescription, AExecutable, String(), AGroupe, std::move(ADependances)) {
  const TypeVersion version = AInformationApplication->GetVersion();
  // The first two version numbers are joined without a separator: base name "CTRLSV" and version
  // 5.2 give "CTRLSV52Service", and the title becomes "Ctrl SV 52". A change of either number
  // therefore gives another service identifier.
  FIdentifiant = Format(u"%s%d%dService", {ABaseNom, Numero(version, 0), Numero(version, 1)});
  FTitre = Format(u"%s %d%d", {ABaseTitre, Numero(version, 0), Numero(version, 1)});
}

// The service runs the current program's own executable and declares no dependencies.
Ref<IParametresServicesNT> CreerParametresServicesNT(Ref<IInformationApplication> AInformationApplication) {
  return Ref<IParametresServicesNT>(::Creer<TParametresServicesNTMonoServeur>(
      std::move(AInformationApplication), std::vector<String>(), CheminExecutable(), String(u"SOLVARA"),
      InstanciateursCommunsApplicationsControleurSV_RS_ServiceDescription.Texte(), String(u"Ctrl SV"),
      String(u"CTRLSV")));
}
