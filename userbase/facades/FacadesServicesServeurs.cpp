/*
 * Forwards each change of a data server or secondary server to one operation of the matching
 * service, and turns the outcome into a bool. Every routine wraps its service call in a lambda and
 * hands it to Appeler, which finds the published base, obtains the service for it and runs the
 * lambda before returning, so capturing the arguments by reference is sound. No state is kept
 * between calls: the base and the service are looked up again each time. Arguments are passed on
 * unchecked, so refusing a bad number or value is left to the service.
 */
#include "userbase/facades/FacadesServicesServeurs.h"

#include <type_traits>

#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/ObtenirServicesServeurs.h"

namespace {

// Runs AOperation on the service I of the published base; the lookup of the base is outside the
// guard, everything after it answers false when it raises.
template <class I, class F>
bool Appeler(F&& AOperation) {
  // Since a failure here goes to the caller as an exception, a false result means that the base
  // manager was obtained and that something after it failed.
  Ref<IGestionBaseUtilisateurs> gestion = ObtenirIGestionBaseUtilisateurs();
  try {
    Ref<I> service;
    if constexpr (std::is_same_v<I, IServiceServeurDonnees>)
      ObtenirIServiceServeurDonnees(gestion->BaseXiUTI(), service);
    else
      ObtenirIServiceServeurSecondaire(gestion->BaseXiUTI(), service);
    // A lookup that leaves the reference empty without raising gives the same false as one that
    // raises, and the dereference below is not reached.
    if (!service) return false;
    // Success means only that the operation returned without raising; a value returned by the
    // service would be dropped by the lambdas.
    AOperation(*service);
    return true;
  } catch (...) {
    // Catches every exception type, not just Exception. Nothing is undone or logged at this point.
    return false;
  }
}

}  // namespace

bool CreerServeurDonnees(const String& ANomSysteme, Cardinal& ANumeroCree) {
  // The service writes into this local, not into the caller's variable. If ANumeroCree holds 7 and
  // Creer sets 12 before raising, the caller gets false and still reads 7.
  Cardinal numero = 0;
  if (!Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.Creer(ANomSysteme, numero); })) return false;
  ANumeroCree = numero;
  return true;
}

bool ModifierNomSystemeServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomSysteme) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierNomSysteme(ANumeroServeurDonnees, ANomSysteme); });
}

bool ModifierNomPublieServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomPublie) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierNomPublie(ANumeroServeurDonnees, ANomPublie); });
}

bool ModifierNomBaseAssocieeServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomBase) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierNomBaseAssociee(ANumeroServeurDonnees, ANomBase); });
}

bool ModifierAdresseIpEcouteServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierAdresseIpEcoute(ANumeroServeurDonnees, AAdresseIp); });
}

// The port stays text all the way: it is neither parsed nor range-checked before the service
// receives it.
bool ModifierPortTcpEcouteServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierPortTcpEcoute(ANumeroServeurDonnees, APort); });
}

bool ModifierAdresseIpEcouteAdminServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierAdresseIpEcouteAdmin(ANumeroServeurDonnees, AAdresseIp); });
}

bool ModifierPortTcpEcouteAdminServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierPortTcpEcouteAdmin(ANumeroServeurDonnees, APort); });
}

// The whole list goes in a single call, and an empty one is passed on like any other.
bool ModifierAdressesIpLocalesServeurDonnees(Cardinal ANumeroServeurDonnees, const std::vector<String>& AAdressesIp) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierAdressesIpLocales(ANumeroServeurDonnees, AAdressesIp); });
}

bool ModifierNomMachineLocaleServeurDonnees(Cardinal ANumeroServeurDonnees, const String& ANomMachine) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierNomMachineLocale(ANumeroServeurDonnees, ANomMachine); });
}

bool ModifierAdressePubliqueServeurDonnees(Cardinal ANumeroServeurDonnees, const String& AAdresse) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierAdressePublique(ANumeroServeurDonnees, AAdresse); });
}

bool ModifierPortTcpPublicServeurDonnees(Cardinal ANumeroServeurDonnees, const String& APort) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.ModifierPortTcpPublic(ANumeroServeurDonnees, APort); });
}

// False alone doesn't show whether the server still exists, as an unknown number and a refused
// deletion give the same answer.
bool SupprimerServeurDonnees(Cardinal ANumeroServeurDonnees) {
  return Appeler<IServiceServeurDonnees>([&](IServiceServeurDonnees& s) { s.Supprimer(ANumeroServeurDonnees); });
}

// From here on the number designates an article of the secondary servers' table: 3 here and 3 in
// the routines above are different servers.
bool ModifierNomPublieServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ANomPublie) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierNomPublie(ANumeroServeurSecondaire, ANomPublie); });
}

// Despite Donnees in the name, the number expected is that of the secondary server, not of the
// data server it is attached to.
bool ModifierAdresseIpEcouteDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierAdresseIpEcouteDonnees(ANumeroServeurSecondaire, AAdresseIp); });
}

bool ModifierPortTcpEcouteDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierPortTcpEcouteDonnees(ANumeroServeurSecondaire, APort); });
}

bool ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierAdresseIpEcouteAdminDonnees(ANumeroServeurSecondaire, AAdresseIp); });
}

bool ModifierPortTcpEcouteAdminDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierPortTcpEcouteAdminDonnees(ANumeroServeurSecondaire, APort); });
}

// The result reports whether the call succeeded, not the resulting setting: switching off with
// AChiffre false still returns true.
bool ModifierChiffreServeurSecondaire(Cardinal ANumeroServeurSecondaire, bool AChiffre) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierChiffre(ANumeroServeurSecondaire, AChiffre); });
}

bool ModifierRacineServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ARacine) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierRacine(ANumeroServeurSecondaire, ARacine); });
}

bool ModifierAdressesIpLocalesDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const std::vector<String>& AAdressesIp) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierAdressesIpLocalesDonnees(ANumeroServeurSecondaire, AAdressesIp); });
}

bool ModifierNomMachineLocaleDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& ANomMachine) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierNomMachineLocaleDonnees(ANumeroServeurSecondaire, ANomMachine); });
}

bool ModifierUrlPubliqueDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& AUrl) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierUrlPubliqueDonnees(ANumeroServeurSecondaire, AUrl); });
}

// The URL and this port are set by separate calls. If the URL was changed first and this call
// answers false, nothing here restores the earlier URL.
bool ModifierPortTcpPublicDonneesServeurSecondaire(Cardinal ANumeroServeurSecondaire, const String& APort) {
  return Appeler<IServiceServeurSecondaire>([&](IServiceServeurSecondaire& s) { s.ModifierPortTcpPublicDonnees(ANumeroServeurSecondaire, APort); });
}
