#pragma once
// Routines that change a data server or a secondary server of the published user base through one
// operation of its service and answer false instead of raising (an unknown number, a refusal of a
// check or of the table, a service that is not registered); nothing tells why. Without a
// published user base they raise "Extension non recensée %s". Main thread only.
#include <vector>

#include "foundation/support/Types.h"

// ANumeroCree is set only on success.
bool CreerServeurDonnees(const String& ANomSysteme, Cardinal& ANumeroCree);
bool ModifierNomSystemeServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomSysteme);
bool ModifierNomPublieServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomPublie);
bool ModifierNomBaseAssocieeServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomBase);
bool ModifierAdresseIpEcouteServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresseIp);
bool ModifierPortTcpEcouteServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort);
bool ModifierAdresseIpEcouteAdminServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresseIp);
bool ModifierPortTcpEcouteAdminServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort);
bool ModifierAdressesIpLocalesServeurDonnees(Cardinal ANumeroServeurDonnees, const std::vector<String>& AAdressesIp);
bool ModifierNomMachineLocaleServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomMachine);
bool ModifierAdressePubliqueServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresse);
bool ModifierPortTcpPublicServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort);
bool SupprimerServeurDonnees(Cardinal ANumeroServeurDonnees);

bool ModifierNomPublieServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ANomPublie);
bool ModifierAdresseIpEcouteDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp);
bool ModifierPortTcpEcouteDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort);
bool ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp);
bool ModifierPortTcpEcouteAdminDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort);
bool ModifierChiffreServeurSecondaire(Cardinal ANumeroServeurSecondaire, bool AChiffre);
bool ModifierRacineServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ARacine);
bool ModifierAdressesIpLocalesDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const std::vector<String>& AAdressesIp);
bool ModifierNomMachineLocaleDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ANomMachine);
bool ModifierUrlPubliqueDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AUrl);
bool ModifierPortTcpPublicDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort);
