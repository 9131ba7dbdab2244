#pragma once
// TTestServicesBaseUtilisateurs: the self-check of the user-base services. Each check creates what
// it needs through the services of the base under check (data servers, secondary servers, user
// groups, users, assignments), changes properties, reads the records back from the tables,
// expects the duplicate and forbidden cases to be refused, and its tear-down deletes what it
// created: assignments, secondary servers, data servers, users, then groups ("Problème
// nettoyage au TearDown" when that fails). A check whose services the base lacks ends not
// implemented, and so does the state check of the secondary servers through the connection of
// another process. It changes the base it is given: the launcher
// (LanceurTestServicesBU.h) hands it a working copy, never the live base. Main thread.
#include <functional>
#include <vector>

#include "application/autocontrole/CasTest.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

class TBaseXiUTI;
class TListeProxiesServicesInvocables;

struct TContexteTestServicesBU {
  TBaseXiUTI* Base = nullptr;                         // not owned
  TListeProxiesServicesInvocables* Services = nullptr;  // the base's local services; not owned
  // Asked while a data server has not reached an awaited state: true waits again, false
  // abandons the check ("Test annulé").
  std::function<bool(const String& AMessage)> Confirmer;
  // The connection identifier the state services are called with: the controller's own
  // (IdentConnexionControleur), under which launching a data server is refused and stopping it
  // accepted, or that of a connected process, under which every change is accepted.
  Integer IdentConnexion = 0;
};

class TTestServicesBaseUtilisateurs : public TCasTest {
 public:
  explicit TTestServicesBaseUtilisateurs(TContexteTestServicesBU AContexte);

  // What the current check recorded for deletion at tear-down.
  const std::vector<Cardinal>& AffectationsASupprimer() const { return FListeAffectationUtilisateurASupprimer; }
  const std::vector<Cardinal>& ServeursSecondairesASupprimer() const { return FListeServeurSecondaireASupprimer; }
  const std::vector<Cardinal>& ServeursDonneesASupprimer() const { return FListeServeurDonneesASupprimer; }
  const std::vector<Cardinal>& UtilisateursASupprimer() const { return FListeUtilisateurASupprimer; }
  const std::vector<Cardinal>& GroupesASupprimer() const { return FListeGroupeUtilisateursASupprimer; }

 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- shared steps
  // A service of the base under check; the check ends not implemented when the base lacks it.
  template <class I>
  Ref<I> Service() const;
  // The service operation must raise; AMessage fails the check when it does not.
  static void VerifierRefus(const std::function<void()>& AOperation, const String& AMessage);
  bool MonoServeur() const;
  String NomSystemeServeurDonneesUnique() const;
  String NomPublieServeurDonneesUnique() const;
  String NomServeurSecondaireUnique(Cardinal AServeurDonnees, TypeGenreServeurSecondaire AGenre) const;
  enum class TypeAttente { DoitExister, NeDoitPasExister, SansControle };
  // A data server named ANom ("ALEATOIRE": a random unique system name); 0 when refused.
  Cardinal CreerServeurDonnees(const String& ANom = u"ALEATOIRE", TypeAttente AAttente = TypeAttente::DoitExister,
                               const String& AMessage = String(), bool AASupprimer = true);
  // A random existing data server, or a new one.
  Cardinal ChoisirServeurDonnees();
  Cardinal CreerServeurSecondaire(Cardinal AServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANom,
                                  TypeAttente AAttente, const String& AMessage);
  // A group of authorisation GA_Modif, allowed on the first client application, ten rights 0
  // for each (a random unique name when ANom is empty).
  Cardinal CreerGroupe(const String& ANom = String());
  // A standard user with random unique name, first name and login.
  Cardinal CreerUtilisateur();
  // An assignment; a new data server, user or group for each number left at 0.
  Cardinal CreerAffectation(Cardinal AServeurDonnees = 0, Cardinal AUtilisateur = 0, Cardinal AGroupe = 0);
  // Reads the data server until its state is AEtat, asking between reads; "Test annulé" when
  // the answer is no.
  void AttendreEtatServeurDonnees(Cardinal AServeurDonnees, TypeEtatServeur AEtat);

 private:
  void RecenserTests();
  void TesterCreationServeurDonnees();
  void TesterModificationEtatServeurDonnees();
  void TesterModificationNomSystemeServeurDonnees();
  void TesterModificationNomPublieServeurDonnees();
  void TesterModificationAdresseIpEcouteServeurDonnees();
  void TesterModificationPortTcpServeurDonnees();
  void TesterModificationAdresseIpEcouteAdminServeurDonnees();
  void TesterModificationPortTcpAdminServeurDonnees();
  void TesterModificationAdressesIpLocalesServeurDonnees();
  void TesterModificationNomMachineLocaleServeurDonnees();
  void TesterModificationAdresseIpPubliqueServeurDonnees();
  void TesterModificationPortTcpPublicServeurDonnees();
  void TesterSuppressionAssociationPosteHoteServeurDonnees();
  void TesterSuppressionServeurDonnees();
  void TesterCreationServeurSecondaire();
  void TesterModificationEtatServeurSecondaire();
  void TesterModificationNomPublieServeurSecondaire();
  void TesterModificationAdresseIpEcouteServeurSecondaire();
  void TesterModificationPortTcpServeurSecondaire();
  void TesterModificationAdresseIpEcouteAdminServeurSecondaire();
  void TesterModificationPortTcpAdminServeurSecondaire();
  void TesterModificationAdressesIpLocalesServeurSecondaire();
  void TesterModificationNomMachineLocaleServeurSecondaire();
  void TesterModificationAdresseIpPubliqueServeurSecondaire();
  void TesterModificationPortTcpPublicServeurSecondaire();
  void TesterSuppressionAssociationPosteHoteServeurSecondaire();
  void TesterSuppressionServeurSecondaire();
  void TesterCreationGroupeUtilisateurs();
  void TesterModificationAutorisationGroupeUtilisateurs();
  void TesterModificationDroitsGroupeUtilisateurs();
  void TesterModificationConnexionAutoriseeGroupeUtilisateurs();
  void TesterModificationNomGroupeUtilisateurs();
  void TesterModificationOptionsDeconnexionAutomatiqueGroupeUtilisateurs();
  void TesterSuppressionGroupeUtilisateurs();
  void TesterCreationUtilisateur();
  void TesterModificationLoginUtilisateur();
  void TesterModificationMotDePasseUtilisateur();
  void TesterModificationAdminPotentielUtilisateur();
  void TesterModificationMDPModifiableUtilisateur();
  void TesterModificationEmailUtilisateur();
  void TesterModificationIdentifiantLDAPUtilisateur();
  void TesterModificationNomUtilisateur();
  void TesterSuppressionUtilisateur();
  void TesterCreationAffectationUtilisateur();
  void TesterModificationGroupeAffectationUtilisateur();
  void TesterSuppressionAffectationUtilisateur();

  // One property of a new data server set through AModifier and read back through ALire.
  void TesterProprieteServeurDonnees(const std::function<void(Cardinal)>& AModifier,
                                     const std::function<bool(const TypeServeurDonnees&)>& AVerifier, const String& AMessage);
  // One property of a new user.
  void TesterProprieteUtilisateur(const std::function<void(Cardinal)>& AModifier,
                                  const std::function<bool(const TypeUtilisateur&)>& AVerifier, const String& AMessage);
  // One publication property of a new HTTP secondary server.
  void TesterProprieteServeurSecondaire(const std::function<void(Cardinal)>& AModifier,
                                        const std::function<bool(const TypeParametresPublication&)>& AVerifier,
                                        const String& AMessage);
  Cardinal CreerServeurSecondaireHttp(Cardinal AServeurDonnees);
  TypeServeurDonnees LireServeurDonnees(Cardinal N) const;
  TypeServeurSecondaire LireServeurSecondaire(Cardinal N) const;
  TypeGroupeUtilisateurs LireGroupe(Cardinal N) const;
  TypeUtilisateur LireUtilisateur(Cardinal N) const;

  TContexteTestServicesBU FContexte;
  std::vector<Cardinal> FListeAffectationUtilisateurASupprimer;
  std::vector<Cardinal> FListeServeurSecondaireASupprimer;
  std::vector<Cardinal> FListeServeurDonneesASupprimer;
  std::vector<Cardinal> FListeUtilisateurASupprimer;
  std::vector<Cardinal> FListeGroupeUtilisateursASupprimer;
};
