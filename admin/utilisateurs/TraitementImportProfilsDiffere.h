#pragma once
// TTraitementImportProfilsDiffere: the recovery of the users, profiles and plannings of a previous
// version, queued by the users tab and run by the deferred-treatment queue. It proposes the user
// base file of that version (versions 9 and 10 under the folder of the old versions, a setting;
// 11 and 12 in their versioned application folder), lets the administrator pick a file, asks for
// confirmation, and then: deactivates the controller when it is active, locks the administration
// (no connected administrator any more), replaces the user base by the file, and activates the
// server again when it was active. Only the supervisor may do it: the connected user is checked
// when it runs, since the whole user base is replaced. Main thread only.
#include <functional>

#include "application/differes/TraitementDiffere.h"
#include "foundation/support/Types.h"

struct IUtilisateurConnecte;

// The version numbers offered, in the order of the combo box.
inline constexpr Integer VersionsRecuperables[] = {12, 11, 10, 9};

// The name of a version ("2014" for 12: the number plus 2002).
String NomVersionRecuperable(Integer AVersion);

// The folder under which the versions 9 and 10 were installed ("<that folder>/SOLVARA <name>/
// Réseau"); by default the root of the system folders. A setting of the process.
String& DossierAnciennesVersions();

class TTraitementImportProfilsDiffere : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementImportProfilsDiffere, TTraitementDiffere)

 public:
  // ANomVersion: one of the names of VersionsRecuperables (any other: nothing is proposed).
  TTraitementImportProfilsDiffere(const String& ANomVersion, Ref<IUtilisateurConnecte> AUtilisateurConnecte);
  // Always true (a refusal or a cancel is an outcome, not a failure of the queue).
  bool Executer() override;

  Integer Version() const { return FVersion; }
  // The file proposed for the version (empty for no known version).
  String FichierPropose() const;

  // The file dialog (the real one by default): AFichier in, the chosen path out; true when chosen.
  std::function<bool(String& AFichier, const String& ADossier)> ChoisirFichier;

 protected:
  ~TTraitementImportProfilsDiffere() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Integer FVersion = 0;
  String FNomVersion;
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
};
