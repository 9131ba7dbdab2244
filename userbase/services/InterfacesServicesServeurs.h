/*
 * Lists the methods of four service interfaces as macros, each handed to
 * DECLARE_INTERFACE_INVOCABLE with an interface name and identifier. An entry gives the return
 * type, the name, the typed parameters and the arguments of a call. The last two must keep the
 * same order, and a result is wrapped in SORTIE among the arguments: Dupliquer takes a number, a
 * flag and a Cardinal&, so its third argument is SORTIE(ANumeroCree). Creation thus returns void
 * and hands back the new number by reference. The run-state entries each carry a connection
 * identifier; only the two Lance entries add a host name.
 */
#pragma once
// The invocable interfaces of the services that change the data servers, the secondary servers and
// the run state of both. Article numbers are numbers of the table each parameter names; across
// processes they travel as Idents (see ServiceBaseUTI.h, LierParametreNumero).
#include <vector>

#include "comm/serveur/Serveur.h"
#include "foundation/invocation/InterfaceInvocable.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

// The state services take IdentConnexionControleur (comm/serveur/Serveur.h) for the controller.

#define ISERVICESERVEURDONNEES_METHODES(M)                                                                       \
  M(void, Creer, (const String& ANomSysteme, Cardinal& ANumeroCree), (ANomSysteme, SORTIE(ANumeroCree)))         \
  M(void, Dupliquer, (Cardinal ANumeroServeurDonnees, bool ARecupererUtilisateurs, Cardinal& ANumeroCree),       \
    (ANumeroServeurDonnees, ARecupererUtilisateurs, SORTIE(ANumeroCree)))                                        \
  M(void, ModifierNomSysteme, (Cardinal ANumeroServeurDonnees, const String& ANomSysteme),                       \
    (ANumeroServeurDonnees, ANomSysteme))                                                                        \
  M(void, ModifierNomPublie, (Cardinal ANumeroServeurDonnees, const String& ANomPublie),                         \
    (ANumeroServeurDonnees, ANomPublie))                                                                         \
  M(void, ModifierNomBaseAssociee, (Cardinal ANumeroServeurDonnees, const String& ANomBase),                     \
    (ANumeroServeurDonnees, ANomBase))                                                                           \
  M(void, ModifierAdresseIpEcoute, (Cardinal ANumeroServeurDonnees, const String& AAdresseIp),                   \
    (ANumeroServeurDonnees, AAdresseIp))                                                                         \
  M(void, ModifierPortTcpEcoute, (Cardinal ANumeroServeurDonnees, const String& APort), (ANumeroServeurDonnees, APort)) \
  M(void, ModifierAdresseIpEcouteAdmin, (Cardinal ANumeroServeurDonnees, const String& AAdresseIp),              \
    (ANumeroServeurDonnees, AAdresseIp))                                                                         \
  M(void, ModifierPortTcpEcouteAdmin, (Cardinal ANumeroServeurDonnees, const String& APort),                     \
    (ANumeroServeurDonnees, APort))                                                                              \
  M(void, ModifierAdressesIpLocales, (Cardinal ANumeroServeurDonnees, const std::vector<String>& AAdressesIp),   \
    (ANumeroServeurDonnees, AAdressesIp))                                                                        \
  M(void, ModifierNomMachineLocale, (Cardinal ANumeroServeurDonnees, const String& ANomMachine),                 \
    (ANumeroServeurDonnees, ANomMachine))                                                                        \
  M(void, ModifierAdressePublique, (Cardinal ANumeroServeurDonnees, const String& AAdresse),                     \
    (ANumeroServeurDonnees, AAdresse))                                                                           \
  M(void, ModifierPortTcpPublic, (Cardinal ANumeroServeurDonnees, const String& APort), (ANumeroServeurDonnees, APort)) \
  M(void, SupprimerAssociationPosteHote, (Cardinal ANumeroServeurDonnees), (ANumeroServeurDonnees))              \
  M(void, Supprimer, (Cardinal ANumeroServeurDonnees), (ANumeroServeurDonnees))
// The list is passed by name, so a new entry reaches this declaration without a change here. An
// entry appended after Supprimer needs a backslash at the end of Supprimer's line, or the macro
// stops there. A // comment between entries would swallow all that follow, because lines are
// joined before comments are removed. Parentheses hold the commas of the parameters together, but
// a return type with a bare comma would split into two macro arguments. Data server and secondary
// server numbers are both Cardinal, so the compiler does not notice one given for the other.
DECLARE_INTERFACE_INVOCABLE(IServiceServeurDonnees, "{BDA51CA6-C2B0-4474-AC85-D051EC15A47E}", ISERVICESERVEURDONNEES_METHODES)

#define ISERVICESERVEURSECONDAIRE_METHODES(M)                                                                     \
  M(void, Creer,                                                                                                  \
    (Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie,                \
     const String& ARacine, Cardinal& ANumeroCree),                                                               \
    (ANumeroServeurDonnees, AGenre, ANomPublie, ARacine, SORTIE(ANumeroCree)))                                    \
  M(void, ModifierNomPublie, (Cardinal ANumeroServeurSecondaire, const String& ANomPublie),                       \
    (ANumeroServeurSecondaire, ANomPublie))                                                                       \
  M(void, ModifierAdresseIpEcouteDonnees, (Cardinal ANumeroServeurSecondaire, const String& AAdresseIp),          \
    (ANumeroServeurSecondaire, AAdresseIp))                                                                       \
  M(void, ModifierPortTcpEcouteDonnees, (Cardinal ANumeroServeurSecondaire, const String& APort),                 \
    (ANumeroServeurSecondaire, APort))                                                                            \
  M(void, ModifierAdresseIpEcouteAdminDonnees, (Cardinal ANumeroServeurSecondaire, const String& AAdresseIp),     \
    (ANumeroServeurSecondaire, AAdresseIp))                                                                       \
  M(void, ModifierPortTcpEcouteAdminDonnees, (Cardinal ANumeroServeurSecondaire, const String& APort),            \
    (ANumeroServeurSecondaire, APort))                                                                            \
  M(void, ModifierChiffre, (Cardinal ANumeroServeurSecondaire, bool AChiffre), (ANumeroServeurSecondaire, AChiffre)) \
  M(void, ModifierRacine, (Cardinal ANumeroServeurSecondaire, const String& ARacine), (ANumeroServeurSecondaire, ARacine)) \
  M(void, ModifierAdressesIpLocalesDonnees, (Cardinal ANumeroServeurSecondaire, const std::vector<String>& AAdressesIp), \
    (ANumeroServeurSecondaire, AAdressesIp))                                                                      \
  M(void, ModifierNomMachineLocaleDonnees, (Cardinal ANumeroServeurSecondaire, const String& ANomMachine),        \
    (ANumeroServeurSecondaire, ANomMachine))                                                                      \
  M(void, ModifierUrlPubliqueDonnees, (Cardinal ANumeroServeurSecondaire, const String& AUrl),                    \
    (ANumeroServeurSecondaire, AUrl))                                                                             \
  M(void, ModifierPortTcpPublicDonnees, (Cardinal ANumeroServeurSecondaire, const String& APort),                 \
    (ANumeroServeurSecondaire, APort))                                                                            \
  M(void, SupprimerAssociationPosteHote, (Cardinal ANumeroServeurSecondaire), (ANumeroServeurSecondaire))         \
  M(void, Supprimer, (Cardinal ANumeroServeurSecondaire), (ANumeroServeurSecondaire))
DECLARE_INTERFACE_INVOCABLE(IServiceServeurSecondaire, "{F8ACB6FC-5761-41FD-ABA9-C9E725C5EE16}",
                            ISERVICESERVEURSECONDAIRE_METHODES)

#define ISERVICEETATSERVEURDONNEES_METHODES(M)                                                                    \
  M(void, ServeurDonneesArrete, (Cardinal ANumeroServeurDonnees, Integer AIdentConnexion),                        \
    (ANumeroServeurDonnees, AIdentConnexion))                                                                     \
  M(void, ServeurDonneesLance, (Cardinal ANumeroServeurDonnees, Integer AIdentConnexion, const String& ANomPosteHote), \
    (ANumeroServeurDonnees, AIdentConnexion, ANomPosteHote))                                                      \
  M(void, ServeurDonneesEnService, (Cardinal ANumeroServeurDonnees, Integer AIdentConnexion),                     \
    (ANumeroServeurDonnees, AIdentConnexion))
DECLARE_INTERFACE_INVOCABLE(IServiceEtatServeurDonnees, "{A3D81DBA-1D83-4D69-9125-967F96BBC9F6}",
                            ISERVICEETATSERVEURDONNEES_METHODES)

#define ISERVICEETATSERVEURSECONDAIRE_METHODES(M)                                                                 \
  M(void, ServeurSecondaireArrete, (Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion),                  \
    (ANumeroServeurSecondaire, AIdentConnexion))                                                                  \
  M(void, ServeurSecondaireLance,                                                                                 \
    (Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion, const String& ANomPosteHote),                    \
    (ANumeroServeurSecondaire, AIdentConnexion, ANomPosteHote))                                                   \
  M(void, ServeurSecondaireEnService, (Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion),               \
    (ANumeroServeurSecondaire, AIdentConnexion))
DECLARE_INTERFACE_INVOCABLE(IServiceEtatServeurSecondaire, "{FC3718F3-0C7E-4854-B3D4-CA89040759F8}",
                            ISERVICEETATSERVEURSECONDAIRE_METHODES)
