#pragma once
// The user importer run as the import windows run it: a source's columns mapped to the fields of
// TImportUtilisateurs by name, then LancerImport with the handler that keeps the refused lines; and a real user base registered
// in the service locator (tests/userbase_acces/GestionEssai.h), the supervisor connected.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/support/Stream.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImportTxt.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

// (source column, field name) pairs; the other columns are ignored.
using TAssociations = std::vector<std::pair<String, String>>;

struct TResultatImport {
  Integer Acceptees = 0;
  String Rapport;
};

// APreparer: what the caller sets on the importer before the run (its batches, say).
inline TResultatImport ImporterSource(TSourceImport& ASource, const TAssociations& AAssociations,
                                      const std::function<void(TImportUtilisateurs&)>& APreparer = {}) {
  auto import = CreerImport<TImportUtilisateurs>(nullptr);
  if (APreparer) APreparer(*import);
  std::unique_ptr<TCorrespondanceImport> correspondance;
  ASource.InitialiserCorrespondance(correspondance);
  for (const auto& [colonne, champ] : AAssociations)
    correspondance->Associer(colonne, dynamic_cast<TChampImport*>(import->ChercherChampParNom(champ)));
  TResultatImport r;
  r.Acceptees = import->LancerImport(ASource, *correspondance, import->GestionnaireLignesRejetees());
  r.Rapport = import->RecupererRapportFinal();
  return r;
}

// A delimited text (";", nothing skipped) written to AFichier and imported; its columns are "1", "2"...
inline TResultatImport ImporterTexte(const String& AFichier, const std::string& AContenu, const TAssociations& AAssociations,
                                     const std::function<void(TImportUtilisateurs&)>& APreparer = {}) {
  std::ofstream(Utf8Encode(AFichier), std::ios::binary) << AContenu;
  TFileStream flux(AFichier, fmOpenRead);
  TSourceImportTxt source(&flux, u';', 0, nullptr, nullptr);
  return ImporterSource(source, AAssociations, APreparer);
}

class BaseImportEssai : public GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Publier();
    Ouvrir();
  }
  TResultatImport Importer(const std::string& AContenu, const TAssociations& AAssociations,
                           const std::function<void(TImportUtilisateurs&)>& APreparer = {}) {
    return ImporterTexte(Chemin("import.txt"), AContenu, AAssociations, APreparer);
  }
  Cardinal ParLogin(const char16_t* ALogin) { return Utilisateurs().ChercherParLogin(std::u16string_view(ALogin)); }
};

}  // namespace essai
