#pragma once
// The special folders: every folder the program keeps files in, computed from the application
// information. Bases: 0 common application data ("<racine>/var/lib"), 1 per-user application data
// ("<racine>" + $XDG_DATA_HOME, else $HOME/.local/share), 2 the temporary folder ("<racine>" +
// $TMPDIR, else /tmp). "<racine>" is the environment variable SOLVARA_RACINE (empty: "/"). The
// machine registry's "SOFTWARE\Kelvane\SurchargeRepertoiresWindows" may override the first two
// (values "CSIDL_COMMON_APPDATA" and "CSIDL_APPDATA"). Below the base: "Kelvane", the product, the
// application's short code, then "TOUTES VERSIONS" or "VERSION 12-0 (2014)"; paths use "/" and
// end with one. The folders it creates below the base are data folders (DroitsDonnees.h: 0700, or
// 02770 below a folder that hands its group down). Counted object published as IDossierSpecial; main thread.
#include "application/information/InformationApplication.h"
#include "foundation/parametres/NiveauDossierSpecial.h"

// Bases of a folder.
constexpr Byte BaseDonneesCommunes = 0;
constexpr Byte BaseDonneesUtilisateur = 1;
constexpr Byte BaseTemporaire = 2;
// Options of a folder: create it (and its parents) when missing; append the upper-cased language code.
constexpr Byte OptionDossierCreer = 1;
constexpr Byte OptionDossierLangue = 2;

// The execution context of a server process (kind 0 server, 1 planning, 2 installation, 3 none).
struct IContexteExecution : IInterface {
  DECLARE_IID(IContexteExecution, "{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}")
  virtual String GetNom() = 0;
  virtual Byte GetGenre() = 0;
};
DECLARE_OBTENIR(IContexteExecution)

struct IDossierSpecial : IInterface {
  DECLARE_IID(IDossierSpecial, "{97D44588-E77B-4674-AF7C-41BC63C241CF}")
  // The folder of this application (its short code) at that level.
  virtual String Dossier(Byte ABase, TypeNiveauDossierSpecial ANiveau, Byte AOptions, const String& ASousDossier) = 0;
  virtual String DossierApplication(const String& ANomApplication, Byte ABase, TypeNiveauDossierSpecial ANiveau,
                                    Byte AOptions, const String& ASousDossier) = 0;
  // The versioned folder (created, with the language), then "Serveurs", "Plannings" or
  // "Installations" and the context's name; kind 3 the versioned folder without language. A name
  // that is empty, "." or ".." or holds "/" is refused (Exception).
  virtual String DossierContexte(Ref<IContexteExecution> AContexte) = 0;
  virtual String GetDossierDonnees() = 0;
  // Creates the folder and its parents; false when that failed.
  virtual bool SetDossierDonnees(const String& ADossier) = 0;
};
DECLARE_OBTENIR(IDossierSpecial)

class TDossierSpecial : public TObjetInterfacable, public IDossierSpecial {
  DECLARE_CLASS(TDossierSpecial, TObjetInterfacable)
  INTERFACES(TDossierSpecial, TObjetInterfacable, IDossierSpecial)

 public:
  // Reads the overrides and computes the data folder (created). ARepliUtilisateur (a user run,
  // without execution context): when the common application folder cannot be created or written
  // by this account, the per-user root stands for the common one (DossierCommunRemplace).
  // ACreerDonnees false: the data folder is only named, nothing is created (the folders of
  // another version of the program, looked at).
  TDossierSpecial(Ref<IInformationApplication> AInformationApplication, Ref<IContexteExecution> AContexteExecution,
                  bool ARepliUtilisateur = false, bool ACreerDonnees = true);

  String Dossier(Byte ABase, TypeNiveauDossierSpecial ANiveau, Byte AOptions, const String& ASousDossier) override;
  String DossierApplication(const String& ANomApplication, Byte ABase, TypeNiveauDossierSpecial ANiveau, Byte AOptions,
                            const String& ASousDossier) override;
  String DossierContexte(Ref<IContexteExecution> AContexte) override;
  String GetDossierDonnees() override { return FDossierDonnees; }
  bool SetDossierDonnees(const String& ADossier) override;

  const String& RacineDonneesCommunes() const { return FRacineCommune; }
  const String& RacineDonneesUtilisateur() const { return FRacineUtilisateur; }
  // The common application folder that could not be written, when the per-user root stands for
  // the common one; empty otherwise.
  const String& DossierCommunRemplace() const { return FDossierCommunRemplace; }

 protected:
  ~TDossierSpecial() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Ref<IInformationApplication> FInformationApplication;
  String FDossierDonnees;
  String FRacineCommune;
  String FRacineUtilisateur;
  String FDossierCommunRemplace;
};

// The root below which the system folders are taken: SOLVARA_RACINE without its final "/".
String RacineDossiersSysteme();
// A text value of a key of the machine's registry; empty when absent or not a text.
String LireValeurRegistreMachine(const char16_t* ACle, const char16_t* ANom);
// The machine's common data tree, "<common base>/Kelvane" without its final "/", computed as the
// constructor does but creating nothing.
String DossierDonneesCommunesSociete();
