#pragma once
// The directory source of the user import: the entries of an LDAP directory below a root, read
// through platform/ldap. It binds anonymously or with a login (a distinguished name) and password;
// a bind with credentials goes over TLS only (ldaps, or StartTLS with the server's certificate
// checked) unless FAutoriserLiaisonEnClair allows a clear one. It lists the object classes found,
// learns the attributes of the chosen classes from the server's schema (with their superclasses'),
// searches the subtree with the filter and a size limit (asking for the chosen attributes only),
// and gives each entry as one tuple whose columns are the chosen attributes, each rendered by its
// syntax (first value only). Main thread.
#include <memory>
#include <vector>

#include "import/ldap/SourceImportAvecSelection.h"
#include "import/noyau/ExceptionsImport.h"

class TConnexionLdap;
class TResultatLdap;
class TSchemaLdap;

// A bind or search failure of the directory source.
DECLARE_EXCEPTION(EErreurRechercheLDAP, EExceptionImportExport)

// "LDAP://host[:port]/" (any letter case; "LDAPS://", or port 636, for LDAP over TLS) as the URL
// libldap takes ("ldap://host:port"); false when the text is not of that form.
bool UrlLdapDepuisChemin(const String& AURL, std::string& AUrlLdap);

class TSourceImportLDAP : public TSourceImportAvecSelection {
 public:
  TSourceImportLDAP(String ALogin, String APassword, String AURL, String ARacine, String AFiltreRequete);
  ~TSourceImportLDAP() override;

  String FURL;
  String FRacine;
  String FLogin;
  String FPassword;
  bool FConnexionAnonyme = false;
  String FObjetRequete;  // FURL followed by FRacine
  String FFiltreRequete;
  Integer FNombreLignes = 0;  // 0 or less: no limit
  // The authorities (PEM) trusted for the server's certificate; empty: the system's.
  String FFichierAutorites;
  // A bind with credentials may go in clear when the server offers no TLS.
  bool FAutoriserLiaisonEnClair = false;
  Integer FDelaiSecondes = 30;

  void SetFiltre(const String& AFiltreRequete) { FFiltreRequete = AFiltreRequete; }
  // Adds to AListe the object classes of the entries under the root that it does not hold
  // (ignoring case). EErreurRechercheLDAP when the bind or the search is refused.
  void ListerObjectClasses(std::vector<String>& AListe);
  // Learns the attributes of the classes from the schema (mandatory then optional, superclasses'
  // included); every one becomes a chosen column. Raises for a bind refused or an unknown class.
  void InitialiserListeChamps(const std::vector<String>& AObjectClass);

  void InitialiserSource() override;
  bool ProchainTupleImport() override;
  void ImporterTuple(TCorrespondanceImport& ACorrespondance) override;
  std::vector<String> GetEntreeCourante() override;
  Integer GetNumeroEntreeCourante() override { return FNoLigne + 1; }

 private:
  // A connection bound as the settings say.
  std::unique_ptr<TConnexionLdap> Connecter();
  String Rendu(const String& AAttribut) const;

  std::unique_ptr<TOptionsFormatImportExport> FOptionsPropres;
  std::unique_ptr<TConnexionLdap> FConnexion;
  std::unique_ptr<TResultatLdap> FResultat;
  std::unique_ptr<TSchemaLdap> FSchema;
  bool FDonneesEnCours = false;
  bool FEntreeCourante = false;
  Integer FNoLigne = 0;
};
