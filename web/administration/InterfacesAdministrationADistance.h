#pragma once
// The interfaces of the remote administration of a hosted server: the service the local
// administration tool calls, the notifications relayed to it, the tool's declaration service, and
// what the manager needs of its neighbours (the update-service client; the error-report settings
// are the application's). Main thread only.
#include "application/rapports/ParametresRapportErreur.h"
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/objets/DictionnaireExtensions.h"

// The operations the administration tool calls on a hosted server.
#define ISERVICEADMINISTRATIONAPPLICATIFSERVEUR_METHODES(M)                                        \
  M(void, StopperApplication, (), ())                                                              \
  M(void, GetLibelles, (String & ANom, String & ADescriptif), (SORTIE(ANom), SORTIE(ADescriptif))) \
  M(void, AffecterLibelles, (const String& ANom, const String& ADescriptif), (ANom, ADescriptif))  \
  M(String, GetJournal, (const std::vector<String>& ACategories, Integer AIndiceJournal),          \
    (ACategories, AIndiceJournal))                                                                 \
  M(void, ReinitParamWinhttp, (), ())                                                              \
  M(bool, GetConfigRapportErreur, (), ())                                                          \
  M(void, SetConfigRapportErreur, (bool ActiveAuto), (ActiveAuto))                                 \
  M(void, GenererException, (), ())
DECLARE_INTERFACE_INVOCABLE(IServiceAdministrationApplicatifServeur, "{FC1D84A2-E778-405E-9634-58BD2834E883}",
                            ISERVICEADMINISTRATIONAPPLICATIFSERVEUR_METHODES)

// The stop of the server for an update, relayed to every tool.
#define INOTIFIEURCSMISEAJOUR_METHODES(M) M(void, SurArretPourMiseAJour, (), ())
DECLARE_INTERFACE_INVOCABLE(INotifieurCSMiseAJour, "{CC45B503-9B47-4A66-A91B-C60F3A3BB02F}", INOTIFIEURCSMISEAJOUR_METHODES)

// The progress of a long treatment, relayed to every tool; each call names its wait window.
#define INOTIFICATIONSPROGRESSION_METHODES(M)                                                                  \
  M(void, Instancier, (const TGUID& AIdentifiant, const String& ACaption, Integer AOptions),                  \
    (AIdentifiant, ACaption, AOptions))                                                                        \
  M(void, Liberer, (const TGUID& AIdentifiant), (AIdentifiant))                                                \
  M(void, Afficher, (const TGUID& AIdentifiant), (AIdentifiant))                                               \
  M(void, Masquer, (const TGUID& AIdentifiant), (AIdentifiant))                                                \
  M(void, SetChangeTitre, (const TGUID& AIdentifiant, const String& ATitre), (AIdentifiant, ATitre))           \
  M(void, SetTexteInfo, (const TGUID& AIdentifiant, const String& ATexte), (AIdentifiant, ATexte))             \
  M(void, SetValeur, (const TGUID& AIdentifiant, Integer AValeur), (AIdentifiant, AValeur))                    \
  M(void, SetValeurMin, (const TGUID& AIdentifiant, Integer AValeur), (AIdentifiant, AValeur))                 \
  M(void, SetValeurMax, (const TGUID& AIdentifiant, Integer AValeur), (AIdentifiant, AValeur))                 \
  M(void, Progresser, (const TGUID& AIdentifiant, Integer APas), (AIdentifiant, APas))                         \
  M(void, SetOptions, (const TGUID& AIdentifiant, Integer AOptions), (AIdentifiant, AOptions))
DECLARE_INTERFACE_INVOCABLE(INotificationsProgression, "{894EF628-A664-48B0-9B11-8D16CFE8ECC8}",
                            INOTIFICATIONSPROGRESSION_METHODES)

// A message of the server for whoever listens in this process.
#define INOTIFICATIONMESSAGESSERVEUR_METHODES(M) \
  M(void, SurAjoutMessage, (const String& AMessage, const String& ATitre), (AMessage, ATitre))
DECLARE_INTERFACE_INVOCABLE(INotificationMessagesServeur, "{2F7C61D0-95B4-4E0B-A8C3-6D1E74F25A93}",
                            INOTIFICATIONMESSAGESSERVEUR_METHODES)

// The administration tool's declaration service: a hosted server announces its start.
#define ISERVICESIGNALERSERVEURADMINISTRABLE_METHODES(M) M(void, SignalerDemarrageServeur, (), ())
DECLARE_INTERFACE_INVOCABLE(IServiceSignalerServeurAdministrable, "{9A611487-5134-4B32-A455-E130266D5DEA}",
                            ISERVICESIGNALERSERVEURADMINISTRABLE_METHODES)

// The session key of the administration pipe, asked under the fixed key by a tool the pipe let
// in: the pipe's access rule admits a tool, the key only enciphers the calls that follow. The
// key as the braced text of a GUID (this program's own service: no other program speaks it).
#define ISERVICECLESESSIONADMINISTRATION_METHODES(M) M(String, GetCleSession, (), ())
DECLARE_INTERFACE_INVOCABLE(IServiceCleSessionAdministration, "{31575A51-0CD9-4284-BFEC-D95374D69F1B}",
                            ISERVICECLESESSIONADMINISTRATION_METHODES)

// What a subscriber of the update-service client hears: the server must stop for an update.
struct IAbonneClientBasNiveauSvcMaj : IInterface {
  DECLARE_IID(IAbonneClientBasNiveauSvcMaj, "{B3E0A6F4-1C72-4D98-9E25-7A0C4F1D2B86}")
  virtual void SurArretPourMaj() = 0;
};

// The low-level client of the update service, as far as the manager uses it.
struct IClientBasNiveauSvcMaj : IInterface {
  DECLARE_IID(IClientBasNiveauSvcMaj, "{5D1A9C37-E2B8-4F06-93A4-C8E07B6D1F52}")
  virtual void AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) = 0;
  virtual void RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) = 0;
};

