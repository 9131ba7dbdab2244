#pragma once
// The services that declare and change the data servers and their secondary servers. Each is
// created by the base's list of local proxies and declares itself there. Every operation raises on
// failure; every change is followed by the change notifier of its table. The run state of the
// servers is left to the state services (ServicesEtatServeursUTI.h). A call from another process
// is first checked against the caller's rights (an administrator of the base or a logged-in server
// process).
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/ServiceBaseUTI.h"

class TServiceServeurDonnees : public TServiceBaseUtilisateurs, public IServiceServeurDonnees {
  DECLARE_CLASS(TServiceServeurDonnees, TServiceBaseUtilisateurs)
  INTERFACES(TServiceServeurDonnees, TServiceBaseUtilisateurs, IServiceServeurDonnees)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  // A new GUID, the system name and the listen port "49500"; an empty name is accepted.
  void Creer(const String& ANomSysteme, Cardinal& ANumeroCree) override;
  // In a transaction of its own: the publication parameters (not the base file nor the state), a
  // new GUID, the names "%0:s - Copie", then "%0:s - Copie (%1:d)" from 2 up, and, asked so, a copy
  // of every assignment through the assignment service.
  void Dupliquer(Cardinal ANumeroServeurDonnees, bool ARecupererUtilisateurs, Cardinal& ANumeroCree) override;
  void ModifierNomSysteme(Cardinal ANumeroServeurDonnees, const String& ANomSysteme) override;
  void ModifierNomPublie(Cardinal ANumeroServeurDonnees, const String& ANomPublie) override;
  void ModifierNomBaseAssociee(Cardinal ANumeroServeurDonnees, const String& ANomBase) override;
  void ModifierAdresseIpEcoute(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) override;
  void ModifierPortTcpEcoute(Cardinal ANumeroServeurDonnees, const String& APort) override;
  void ModifierAdresseIpEcouteAdmin(Cardinal ANumeroServeurDonnees, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteAdmin(Cardinal ANumeroServeurDonnees, const String& APort) override;
  void ModifierAdressesIpLocales(Cardinal ANumeroServeurDonnees, const std::vector<String>& AAdressesIp) override;
  void ModifierNomMachineLocale(Cardinal ANumeroServeurDonnees, const String& ANomMachine) override;
  void ModifierAdressePublique(Cardinal ANumeroServeurDonnees, const String& AAdresse) override;
  void ModifierPortTcpPublic(Cardinal ANumeroServeurDonnees, const String& APort) override;
  // Only for a stopped data server: "Impoosible de supprimer l'association au poste hôte si le
  // Serveur n'est pas arrêté" otherwise.
  void SupprimerAssociationPosteHote(Cardinal ANumeroServeurDonnees) override;
  // In a transaction of its own: the assignments, then the secondary servers, each through its
  // service, then the data server; a failure midway leaves everything in place.
  void Supprimer(Cardinal ANumeroServeurDonnees) override;

 protected:
  void DefinirProxies() override;

 private:
  template <class F>
  void Modifier(Cardinal N, F&& AModifier);
  String NouveauGUID();
};

class TServiceServeurSecondaire : public TServiceBaseUtilisateurs, public IServiceServeurSecondaire {
  DECLARE_CLASS(TServiceServeurSecondaire, TServiceBaseUtilisateurs)
  INTERFACES(TServiceServeurSecondaire, TServiceBaseUtilisateurs, IServiceServeurSecondaire)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  // A new GUID, Chiffre false, the listen port "80"; the table refuses an unknown data server and
  // a published name that another secondary server of the same kind has on the same data server.
  void Creer(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie, const String& ARacine,
             Cardinal& ANumeroCree) override;
  void ModifierNomPublie(Cardinal ANumeroServeurSecondaire, const String& ANomPublie) override;
  void ModifierAdresseIpEcouteDonnees(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) override;
  void ModifierAdresseIpEcouteAdminDonnees(Cardinal ANumeroServeurSecondaire, const String& AAdresseIp) override;
  void ModifierPortTcpEcouteAdminDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) override;
  void ModifierChiffre(Cardinal ANumeroServeurSecondaire, bool AChiffre) override;
  void ModifierRacine(Cardinal ANumeroServeurSecondaire, const String& ARacine) override;
  void ModifierAdressesIpLocalesDonnees(Cardinal ANumeroServeurSecondaire, const std::vector<String>& AAdressesIp) override;
  void ModifierNomMachineLocaleDonnees(Cardinal ANumeroServeurSecondaire, const String& ANomMachine) override;
  // Through DefinirAdressePublique: host in lower case, final "/", empty for the default URL; a
  // text that is not an http or https URL raises and changes nothing.
  void ModifierUrlPubliqueDonnees(Cardinal ANumeroServeurSecondaire, const String& AUrl) override;
  void ModifierPortTcpPublicDonnees(Cardinal ANumeroServeurSecondaire, const String& APort) override;
  // Whatever the state.
  void SupprimerAssociationPosteHote(Cardinal ANumeroServeurSecondaire) override;
  void Supprimer(Cardinal ANumeroServeurSecondaire) override;

 protected:
  void DefinirProxies() override;

 private:
  template <class F>
  void Modifier(Cardinal N, F&& AModifier);
};
