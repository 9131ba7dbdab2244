#pragma once
// TGestionnaireSMS: the client of the SMS gateway. Every exchange is one XML document (root
// "ISMS") posted scrambled (CryptageSMS.h) to a path of the gateway; the scrambled answer is
// loaded into the same document. Protocol 3.0 or 4.0 (TGestionnaireSMSV30, TGestionnaireSMSV40),
// chosen by the option VersionGestionnaireSMS; the gateway's address is the option
// AdresseServeur (its scheme and host; plain http is its default), the test gateway's host and
// port the options NomServeurTest / PortServeurTest.
#include <memory>
#include <vector>

#include "foundation/support/DateTime.h"
#include "foundation/support/Types.h"
#include "platform/xml/DomDocument.h"

struct TypeEnteteSMS {
  String NoClient;
  String NoEtablissement;
  String Produit;
  Cardinal Version = 0;
  Cardinal SousVersion = 0;
  Cardinal Release = 0;
  Cardinal SousRelease = 0;
  Cardinal IdentUtilConnecte = 0;
  String NomUtilConnecte;
  String NomCategorieSMSType;
  String LibelleSMSType;
  String IpLocale;
};

struct TypeInfosSMS {
  String ID;
  String Telephone;
  String MessageSMS;
  Integer GenreRessourceInt = 0;
  String GenreRessourceStr;
  String NomRessource;
  String ClasseCible;
  String NomCible;
  Integer CodeStatut = 0;
  String Erreur;
  double Cout = 0;
  String NomCategorieSMSType;
  String LibelleSMSType;
};
using TypeTableauSMS = std::vector<TypeInfosSMS>;

enum CodeRetourServeurSMS { CRSS_OK, CRSS_ClientNonReference, CRSS_Erreur };

class TGestionnaireSMS {
 public:
  explicit TGestionnaireSMS(bool aModeTest);
  virtual ~TGestionnaireSMS() = default;

  virtual void EcrireEntete(const TypeEnteteSMS& aEnteteSMS);
  virtual bool EcrireListeSMS(const TypeEnteteSMS& aEnteteSMS, Integer aDebut, TypeTableauSMS& aTabSMS, Integer aNombre);
  virtual void EcrireListeMaj(Integer aDebut, Integer aNombre, const TypeTableauSMS& aTabSMS);
  virtual void EcrireMajGlobale(TDateTime aDateDebut, TDateTime aDateFin);
  virtual bool LireListeSMS(TypeTableauSMS& aTabSMS);
  virtual bool LaReponseEstOK(CodeRetourServeurSMS& aCodeErreur, String& aTexteErreur);

  // Saves the diagnostic copies asked by the options (mode 0600, under Debug/SMS of the data
  // folder) and, unless the option Envoyer is off, exchanges the document with the gateway.
  void ExecuterRequete(const String& APath, const String& ANomFichierRequete, const String& ANomFichierReponse);

  // The whole exchanges: the header and the SMS in packets (NbSMSEnvoyesParPaquet for sending,
  // NbSMSIDEnvoyesParPaquet for the states), each answer evaluated and its list read back into
  // aTabSMS (by ID); the worst outcome of the packets is the result. False unless every packet
  // succeeded.
  bool EnvoyerTableauSMS(const TypeEnteteSMS& aEntete, TypeTableauSMS& aTabSMS, CodeRetourServeurSMS& aCode,
                         String& aTexte, String& aTitre);
  bool RecupererListeDeSMS(const TypeEnteteSMS& aEntete, TypeTableauSMS& aTabSMS, CodeRetourServeurSMS& aCode,
                           String& aTexte, String& aTitre);
  // Every SMS of the period, as the gateway lists them (aTabSMS replaced).
  bool RecupererTousLesSMS(const TypeEnteteSMS& aEntete, TDateTime aDateDebut, TDateTime aDateFin,
                           TypeTableauSMS& aTabSMS, CodeRetourServeurSMS& aCode, String& aTexte, String& aTitre);

  // The scheme, host and port the client talks to.
  String AdresseServeur() const;
  const DomDocument& Document() const { return FXMLDoc; }
  const String& VersionISMS() const { return FVersionISMS; }

 protected:
  virtual void Initialiser() = 0;
  // The state of an SMS written (3.0: -2, 4.0: 1) and refused (3.0: -4, 4.0: 5).
  virtual Integer StatutEcrit() const = 0;
  virtual Integer StatutRefuse() const = 0;
  void EnvoyerRequeteHttpViaClientHttp(const String& APath);
  void DefinirVersion(const String& AVersion);

  bool FModeTest;
  DomDocument FXMLDoc;
  bool FActif = false;  // the document holds something (a request written or an answer loaded)
  String FVersionISMS;
  String FRequeteEnvoiSMS;
  String FRequeteMajSMS;
  String FRequeteMajGlobaleSMS;
};

class TGestionnaireSMSV30 : public TGestionnaireSMS {
 public:
  explicit TGestionnaireSMSV30(bool aModeTest) : TGestionnaireSMS(aModeTest) { Initialiser(); }

 protected:
  void Initialiser() override;
  Integer StatutEcrit() const override { return -2; }
  Integer StatutRefuse() const override { return -4; }
};

class TGestionnaireSMSV40 : public TGestionnaireSMS {
 public:
  explicit TGestionnaireSMSV40(bool aModeTest) : TGestionnaireSMS(aModeTest) { Initialiser(); }
  bool LaReponseEstOK(CodeRetourServeurSMS& aCodeErreur, String& aTexteErreur) override;

 protected:
  void Initialiser() override;
  Integer StatutEcrit() const override { return 1; }
  Integer StatutRefuse() const override { return 5; }
};

// VersionGestionnaireSMS 0 or 40: 4.0; 30: 3.0; any other raises "Version %d du serveur de SMS
// inexistante". The test mode is the option's.
std::unique_ptr<TGestionnaireSMS> CreerGestionnaireSMS();

// The test of the gateway of the internet settings screen: true when the exchange ran (the answer
// unscrambled and loaded), whatever it says; raises otherwise.
void TesterServeurSMS();

// Journals once per process that the gateway's identifiers go over plain http; true when it did now.
bool AvertirIdentifiantsEnClair(const String& AAdresse);
