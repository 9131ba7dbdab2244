/*
 * Declares the remote interfaces, writing the operations of each one only once, as a list macro
 * that takes another macro M. Each M entry has four parts: return type, name, typed parameters in
 * parentheses, then the bare argument names in parentheses. DECLARE_INTERFACE_INVOCABLE receives
 * the interface name, its GUID and the list. To add or change an operation, edit its entry and
 * keep the two parenthesised parts in the same order, then update the implementing class, as
 * TSWInfosServeurs does for ISWInfosServeurs by overriding each operation with the same signature.
 */
#pragma once
// The SOAP administration services of the controller, served by the HTTP console under the
// namespace "urn:SVSvcAdminControleur" (each port: that namespace + its suffix). Every operation
// looks up what it needs in the service locator, does one thing and, for actions, writes an event
// in the administration journal.
#include "foundation/invocation/InterfaceInvocable.h"
#include "web/servicesadmin/TypesServicesAdmin.h"

// The supervisor's password and the user-base file.
#define ISWGESTIONUTILISATEURS_METHODES(M)                                        \
  M(void, SetMotDePasseSPR, (const String& AMotDePasse), (AMotDePasse))           \
  M(void, RemplacerFichierProfils, (const String& AFichierProfil), (AFichierProfil))
// The list is passed by name, without arguments, so that the declaring macro can supply its own M.
// The inner parentheses keep commas from splitting an entry: NotifierMessage has two parameters,
// yet (const String& AMessage, const TXSDateTime& ADateFinValidite) is one macro argument and
// (AMessage, ADateFinValidite) another, which still makes four. An operation without parameters
// keeps both places as () and (), as MettreEnService does. Each line of a list but the last must
// end with a backslash, with nothing after it, or the list stops there.
DECLARE_INTERFACE_INVOCABLE(ISWGestionUtilisateurs, "{259E85EA-B504-9198-DCFA-BDAC85B9236B}",
                            ISWGESTIONUTILISATEURS_METHODES)

// The hosting information.
#define ISWINFOSHEBERGEMENT_METHODES(M)                                                                         \
  M(void, SetNumeroHeberge, (const String& ANumeroHeberge), (ANumeroHeberge))                                   \
  M(void, SetDateEcheanceHebergement, (const TXSDateTime& ADateEcheance), (ADateEcheance))                      \
  M(void, SetDateEcheanceCertificat, (const TXSDateTime& ADateEcheance), (ADateEcheance))                       \
  M(void, NotifierMessage, (const String& AMessage, const TXSDateTime& ADateFinValidite), (AMessage, ADateFinValidite))
DECLARE_INTERFACE_INVOCABLE(ISWInfosHebergement, "{E725DB9E-0AE0-2ACB-CD76-23EA3D8C8E0E}", ISWINFOSHEBERGEMENT_METHODES)

// The data servers of the user base and their secondary servers, designated by GUID.
#define ISWINFOSSERVEURS_METHODES(M)                                                                                  \
  M(TArrayOfGUID, GetListeServeurDonnees, (), ())                                                                     \
  M(TInfosServeurDonnees, GetInfosServeurDonnees, (const String& AGUID), (AGUID))                                     \
  M(TParametresPublication, GetParametresPublicationServeurDonnees, (const String& AGUID), (AGUID))                   \
  M(TArrayOfGUID, GetListeServeursSecondaires, (const String& AGUIDServeurDonnees, TypeSWGenreServeurSecondaire AGenre), \
    (AGUIDServeurDonnees, AGenre))                                                                                    \
  M(TInfosServeurSecondaire, GetInfosServeurSecondaire, (const String& AGUID), (AGUID))                               \
  M(TParametresPublication, GetParametresPublicationServeurSecondaire, (const String& AGUID), (AGUID))                \
  M(String, GetPrefixeURLServeurSecondaire, (const String& AGUID), (AGUID))                                           \
  M(String, GetURLPubliqueParDefautServeurSecondaire, (const String& AGUID), (AGUID))                                 \
  M(void, SetNomSystemeServeurDonnees, (const String& AGUID, const String& ANomSysteme), (AGUID, ANomSysteme))        \
  M(void, SetNomPublieServeurDonnees, (const String& AGUID, const String& ANomPublie), (AGUID, ANomPublie))           \
  M(void, SetFichierBaseServeurDonnees, (const String& AGUID, const String& AFichierBase), (AGUID, AFichierBase))     \
  M(void, SetAdresseIPEcouteServeurDonnees, (const String& AGUID, const String& AAdresseIPEcoute),                    \
    (AGUID, AAdresseIPEcoute))                                                                                        \
  M(void, SetPortTcpEcouteServeurDonnees, (const String& AGUID, const String& APortTcpEcoute), (AGUID, APortTcpEcoute)) \
  M(void, SetAdresseIPEcouteAdminServeurDonnees, (const String& AGUID, const String& AdresseIPEcouteAdmin),           \
    (AGUID, AdresseIPEcouteAdmin))                                                                                    \
  M(void, SetPortTcpAdminServeurDonnees, (const String& AGUID, const String& APortTcpAdmin), (AGUID, APortTcpAdmin))  \
  M(void, SetAdressesIPLocaleServeurDonnees, (const String& AGUID, const TListeAdressesIP& AAdressesIPLocale),        \
    (AGUID, AAdressesIPLocale))                                                                                       \
  M(void, SetNomMachineLocalServeurDonnees, (const String& AGUID, const String& ANomMachineLocal),                    \
    (AGUID, ANomMachineLocal))                                                                                        \
  M(void, SetAdressePubliqueServeurDonnees, (const String& AGUID, const String& AAdressePublique),                    \
    (AGUID, AAdressePublique))                                                                                        \
  M(void, SetPortTcpPublicServeurDonnees, (const String& AGUID, const String& APortTcpPublic), (AGUID, APortTcpPublic)) \
  M(void, SetNomPublieServeurSecondaire, (const String& AGUID, const String& ANomPublie), (AGUID, ANomPublie))        \
  M(void, SetAdresseIPEcouteServeurSecondaire, (const String& AGUID, const String& AAdresseIPEcoute),                 \
    (AGUID, AAdresseIPEcoute))                                                                                        \
  M(void, SetPortTcpEcouteServeurSecondaire, (const String& AGUID, const String& APortTcpEcoute),                     \
    (AGUID, APortTcpEcoute))                                                                                          \
  M(void, SetAdresseIPEcouteAdminServeurSecondaire, (const String& AGUID, const String& AdresseIPEcouteAdmin),        \
    (AGUID, AdresseIPEcouteAdmin))                                                                                    \
  M(void, SetPortTcpAdminServeurSecondaire, (const String& AGUID, const String& APortTcpAdmin), (AGUID, APortTcpAdmin)) \
  M(void, SetChiffreServeurSecondaire, (const String& AGUID, bool AChiffre), (AGUID, AChiffre))                       \
  M(void, SetRacineServeurSecondaire, (const String& AGUID, const String& ARacine), (AGUID, ARacine))                 \
  M(void, SetAdressesIPLocaleServeurSecondaire, (const String& AGUID, const TListeAdressesIP& AAdressesIPLocale),     \
    (AGUID, AAdressesIPLocale))                                                                                       \
  M(void, SetNomMachineLocalServeurSecondaire, (const String& AGUID, const String& ANomMachineLocal),                 \
    (AGUID, ANomMachineLocal))                                                                                        \
  M(void, SetAdressePubliqueServeurSecondaire, (const String& AGUID, const String& AAdressePublique),                 \
    (AGUID, AAdressePublique))                                                                                        \
  M(void, SetPortTcpPublicServeurSecondaire, (const String& AGUID, const String& APortTcpPublic), (AGUID, APortTcpPublic))
DECLARE_INTERFACE_INVOCABLE(ISWInfosServeurs, "{7669DD18-6971-3177-1509-A40A54658446}", ISWINFOSSERVEURS_METHODES)

// The options of the automatic update.
#define ISWPARAMETRESMISEAJOURAUTOMATIQUE_METHODES(M) \
  M(void, SetParametresMiseAJourAutomatique, (const TInfosMiseAJourAutomatique& AParametres), (AParametres))
DECLARE_INTERFACE_INVOCABLE(ISWParametresMiseAJourAutomatique, "{466F19F1-55C6-52A6-3122-B56FEDB685FE}",
                            ISWPARAMETRESMISEAJOURAUTOMATIQUE_METHODES)

// The client/server security parameters.
#define ISWPARAMETRESSECURITE_METHODES(M)                                         \
  M(String, GetParametres, (), ())                                                \
  M(String, GetInfosSurveillance, (), ())                                         \
  M(void, Initialiser, (const String& ADonnees), (ADonnees))                      \
  M(void, EffacerBlackList, (), ())                                               \
  M(bool, GetModePasDeBlacklistage, (), ())                                       \
  M(void, SetModePasDeBlacklistage, (bool AValeur), (AValeur))                    \
  M(bool, GetModeBlacklistageMachine, (), ())                                     \
  M(void, SetModeBlacklistageMachine, (bool AValeur), (AValeur))
DECLARE_INTERFACE_INVOCABLE(ISWParametresSecurite, "{76FFEAC5-FC42-3F49-F141-445939E453C2}", ISWPARAMETRESSECURITE_METHODES)

// The controller's network service: start, stop and publication parameters.
#define ISWPUBLICATIONCONTROLEUR_METHODES(M)                                                          \
  M(void, ArreterMiseEnService, (const TContexteArretMiseEnService& AContexte), (AContexte))          \
  M(void, MettreEnService, (), ())                                                                    \
  M(void, InitialiserParametres, (), ())                                                              \
  M(TInfosPublication, GetParametresPublication, (), ())                                              \
  M(void, SetParametresPublication, (const TInfosPublication& AParam), (AParam))
DECLARE_INTERFACE_INVOCABLE(ISWPublicationControleur, "{6D0B1180-A30D-D011-0139-3FC5038404B2}",
                            ISWPUBLICATIONCONTROLEUR_METHODES)
