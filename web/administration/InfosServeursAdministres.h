#pragma once
// The machine-wide list of administered servers, "ListeServeursAdministrables.xml": every hosted
// server process records there its administration pipe, names, service and executable, so the
// local administration tool knows whom it can reach. Several processes (and versions, and
// accounts of the service group) write the file, so every access runs under one lock file beside
// it: mode 0660 with the pipes' group (AccesTubesConfigure), every wait bounded by
// TVerrouFichier::DelaiMaximum() (EVerrouFichier past it). Entries whose executable no longer
// exists are pruned whenever the list is read. Paths keep their case. Errors of the XML layer
// (malformed file, unreadable folder) reach the caller; the lock is released on every path.
// Main thread of each process.
#include <memory>
#include <vector>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/serialisation/Version.h"

struct TypeInfosServeurAdministre {
  String NomTubeNomme;
  String Nom;
  String Descriptif;
  String IdentifiantServiceWindows;  // the key of an entry, compared ignoring case
  String CheminCompletExe;
  TypeVersion Version;
  String GUID;  // the name of the server's execution context
};

// An exclusive flock on a lock file shared by the accounts of a group: created 0660, given the
// group when one is configured; the wait is bounded.
class TVerrouPartage {
 public:
  explicit TVerrouPartage(std::string AChemin);
  ~TVerrouPartage();
  TVerrouPartage(const TVerrouPartage&) = delete;
  TVerrouPartage& operator=(const TVerrouPartage&) = delete;
  // Raises EVerrouFichier when the lock is not had within TVerrouFichier::DelaiMaximum() ms or the
  // file cannot be used.
  void Acquerir();
  void Liberer() noexcept;
  const std::string& Chemin() const { return FChemin; }

 private:
  std::string FChemin;
  int FDescripteur = -1;
};

class TPersistanceInfosServeursAdministres {
 public:
  static constexpr const char16_t* kNomFichier = u"ListeServeursAdministrables.xml";

  // The file is in the versioned folder of the component under the common data folder (created);
  // the lock is named after "Global\<product><component><major><minor><country>".
  TPersistanceInfosServeursAdministres(Ref<IInformationApplication> AInformationApplication,
                                       Ref<IDossierSpecial> ADossierSpecial, const String& AIDComposant);
  ~TPersistanceInfosServeursAdministres();

  const String& NomFichier() const { return FNomFichier; }
  const String& NomMutex() const { return FNomMutex; }
  const std::string& CheminVerrou() const { return FVerrou->Chemin(); }

  // Adds the entry or replaces the one of the same service identifier (ignoring case); the new
  // entry goes last. False when an identical entry is there (the file is left untouched).
  // AAncienneVersion: the replaced entry's version when it differed, else empty.
  bool AjouterInfosServeur(const TypeInfosServeurAdministre& AInfos, TypeVersion& AAncienneVersion);
  // Sets the version of every entry of that executable: matched exactly, else ignoring case.
  void MettreAJourVersionInstallation(const String& ACheminCompletExe, const TypeVersion& ANouvelleVersion);
  // The entries of the file (pruned of deleted executables, saved when some went).
  std::vector<TypeInfosServeurAdministre> LireInfosServeurs();

 private:
  String FNomFichier;
  String FNomMutex;
  TypeVersion FVersionApplication;
  std::unique_ptr<TVerrouPartage> FVerrou;
};
