#pragma once
// The implementing classes of the SOAP administration services (one instance a call, no state):
// each call looks up the component it needs in the service locator, does one thing and, for
// actions, writes an event in the administration journal ("HIST", status 0 or 2). Main thread.
#include "foundation/objets/ObjetInterfacable.h"
#include "web/journaux/JournalisationAdministration.h"
#include "web/servicesadmin/InterfacesServicesAdmin.h"

// The shortest password the supervisor may be given.
inline constexpr Integer kLongueurMinMotDePasseSPR = 8;
// The fixed hour of the automatic update counts minutes after midnight.
inline constexpr Cardinal kMinutesParJour = 1440;
// Where RemplacerFichierProfils takes its files: this folder of the application data folder.
inline constexpr char16_t kSousDossierImport[] = u"Import";

class TSWGestionUtilisateurs : public TObjetInterfacable, public ISWGestionUtilisateurs {
  DECLARE_CLASS(TSWGestionUtilisateurs, TObjetInterfacable)
  INTERFACES(TSWGestionUtilisateurs, TObjetInterfacable, ISWGestionUtilisateurs)

 public:
  TSWGestionUtilisateurs() : TObjetInterfacable(true) {}
  // Fewer than 8 characters: REMotDePasseNonValide, nothing changed. A change that fails is
  // journaled "HIST" 2 and reaches the caller as a server fault; the password stays.
  void SetMotDePasseSPR(const String& AMotDePasse) override;
  // Only a regular file inside the import folder of the application data folder (the path
  // resolved, links followed); anything else raises, the base untouched.
  void RemplacerFichierProfils(const String& AFichierProfil) override;
};

class TSWInfosHebergement : public TObjetInterfacable, public ISWInfosHebergement {
  DECLARE_CLASS(TSWInfosHebergement, TObjetInterfacable)
  INTERFACES(TSWInfosHebergement, TObjetInterfacable, ISWInfosHebergement)

 public:
  TSWInfosHebergement() : TObjetInterfacable(true) {}
  void SetNumeroHeberge(const String& ANumeroHeberge) override;
  void SetDateEcheanceHebergement(const TXSDateTime& ADateEcheance) override;
  void SetDateEcheanceCertificat(const TXSDateTime& ADateEcheance) override;
  void NotifierMessage(const String& AMessage, const TXSDateTime& ADateFinValidite) override;
};

class TSWParametresMiseAJourAutomatique : public TObjetInterfacable, public ISWParametresMiseAJourAutomatique {
  DECLARE_CLASS(TSWParametresMiseAJourAutomatique, TObjetInterfacable)
  INTERFACES(TSWParametresMiseAJourAutomatique, TObjetInterfacable, ISWParametresMiseAJourAutomatique)

 public:
  TSWParametresMiseAJourAutomatique() : TObjetInterfacable(true) {}
  // A fixed hour of 1440 minutes or more is refused, the options unchanged.
  void SetParametresMiseAJourAutomatique(const TInfosMiseAJourAutomatique& AParametres) override;
};

class TSWParametresSecurite : public TObjetInterfacable, public ISWParametresSecurite {
  DECLARE_CLASS(TSWParametresSecurite, TObjetInterfacable)
  INTERFACES(TSWParametresSecurite, TObjetInterfacable, ISWParametresSecurite)

 public:
  TSWParametresSecurite() : TObjetInterfacable(true) {}
  String GetParametres() override;
  String GetInfosSurveillance() override;
  // Keeps digits, letters, ".", ";", ":" and "_" (the kind names of the text hold underscores),
  // and the leading "version 1.0" entry as it stands; the security parameters check the whole
  // text before changing anything.
  void Initialiser(const String& ADonnees) override;
  void EffacerBlackList() override;
  bool GetModePasDeBlacklistage() override;
  void SetModePasDeBlacklistage(bool AValeur) override;
  bool GetModeBlacklistageMachine() override;
  void SetModeBlacklistageMachine(bool AValeur) override;
};

// Through the publication facade of the controller.
class TSWPublicationControleur : public TObjetInterfacable, public ISWPublicationControleur {
  DECLARE_CLASS(TSWPublicationControleur, TObjetInterfacable)
  INTERFACES(TSWPublicationControleur, TObjetInterfacable, ISWPublicationControleur)

 public:
  TSWPublicationControleur() : TObjetInterfacable(true) {}
  // Not forced: clients still connected give REDesactivationImpossibleClientsConnectes, the
  // server stays active. A deactivation that leaves the server active is a failure.
  void ArreterMiseEnService(const TContexteArretMiseEnService& AContexte) override;
  // An activation that leaves the server inactive is a failure.
  void MettreEnService() override;
  void InitialiserParametres() override;
  TInfosPublication GetParametresPublication() override;
  // Refused while the controller is active; only the values that differ are set (and saved).
  void SetParametresPublication(const TInfosPublication& AParam) override;
};

