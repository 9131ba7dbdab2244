// The supervisor-password service over a real base and a real administration journal.
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "foundation/xml/RoutinesXml.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/superviseur/ServiceASGestionUtilisateursImpl.h"

using namespace essai;

namespace {

// Drives the password service through the proxy list it registers in, then checks two outcomes:
// the supervisor's password as read back from the user base, and the events written to a real
// journal. SetUp leaves the base unopened, so a case that needs a live one calls Ouvrir first, and
// the failure case relies on not doing so.
class ServiceASGestionUtilisateurs : public GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Journal = Ref<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(Chemin("journaux/")));
    // The journal is registered under its interface id before the service is created, so it is
    // already there for anything that looks it up from then on.
    TSingletonDictionnaireExtensions::AjouterExtension(IAdminJournalEvenement::iid, static_cast<IAdminJournalEvenement*>(Journal.get()));
    Liste = Ref<TListeProxiesServicesInvocables>(Creer<TListeProxiesServicesInvocables>());
    // The returned pointer is dropped: the service attaches itself to the list, which the next
    // line asks for it by interface type.
    Creer<TServiceASGestionUtilisateurs>(Liste.get());
    Service = Liste->GetServiceParType<IServiceASGestionUtilisateurs>();
    Publier();
  }
  void TearDown() override {
    // Unregistered while Journal still holds the object, since the fixture's fields go only after
    // TearDown; the next case registers its own journal.
    TSingletonDictionnaireExtensions::SupprimerExtension(IAdminJournalEvenement::iid);
    GestionEssai::TearDown();
  }
  // The administration events after the start of the journal, as "status:message".
  std::vector<String> Evenements() {
    std::vector<String> r;
    DomNode page = Journal->GetPage({u"HIST"}, 0);
    for (const DomNode& e : SelectionnerNoeuds(page, u"//EVENTS/EVENT")) {
      const String message = LireTexteNoeud(e, u"MESSAGE", String());
      // Restart entries come from starting the journal, not from the service; leaving them in
      // would make the "nothing journaled" check fail.
      if (message == u"Redémarrage du serveur") continue;
      r.push_back(LireTexteNoeud(e, u"STATUT", String()) + u":" + message);
    }
    return r;
  }
  // The service takes the encrypted password as hexadecimal text, so a clear password must be
  // converted this way before each call.
  static String Hexa(const String& AClair) { return TypeMotDePasseChiffre::DepuisTexte(AClair).EnHexa(); }
  TypeMotDePasseChiffre MotDePasseSPR() { return Lire(Utilisateurs().NumeroSuperviseur()).MotDePasse; }

  Ref<TAdminServeurJournalEvenement> Journal;
  Ref<TListeProxiesServicesInvocables> Liste;
  Ref<IServiceASGestionUtilisateurs> Service;
};

}  // namespace

TEST_F(ServiceASGestionUtilisateurs, IsOfferedToTheAdministrationToolOnlyAndSynchronously) {
  ASSERT_NE(Service, nullptr);
  Ref<IProxyServiceInvocable> proxy = Liste->GetProxy(IServiceASGestionUtilisateurs::iid);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetTypesDeClient(), 0x80u);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
}

TEST_F(ServiceASGestionUtilisateurs, ShortOrMalformedPasswordRaisesAndChangesAndJournalsNothing) {
  Ouvrir();
  const TypeMotDePasseChiffre avant = MotDePasseSPR();
  try {
    // Seven characters against the eight accepted in the next case fix the limit, counted on the
    // clear text and not on its hexadecimal form.
    Service->AffecterMotDePasseSPR(Hexa(u"1234567"));
    ADD_FAILURE() << "7 characters accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le mot de passe doit comprendre au moins 8 caractères");
  }
  EXPECT_THROW(Service->AffecterMotDePasseSPR(u"pas de l'hexadécimal"), std::exception);
  EXPECT_THROW(Service->AffecterMotDePasseSPR(u""), std::exception);
  EXPECT_TRUE(MotDePasseSPR() == avant);
  EXPECT_TRUE(Evenements().empty());
}

TEST_F(ServiceASGestionUtilisateurs, EightCharactersSetThePasswordAndJournalTheSuccess) {
  Ouvrir();
  Service->AffecterMotDePasseSPR(Hexa(u"12345678"));
  EXPECT_TRUE(MotDePasseSPR().MemeValeurQue(u"12345678"));
  EXPECT_FALSE(MotDePasseSPR().MemeValeurQue(u"12345679"));
  // Comparing the whole list also proves that one change writes exactly one event; status 0 goes
  // with success, 2 with failure.
  EXPECT_EQ(Evenements(), std::vector<String>{u"0:Attribution du mot de passe SPR"});
  // Written to the file as any change outside a transaction: the base loaded again has it.
  Gestion->Liberer();
  Gestion->Instancier();
  ASSERT_EQ(Gestion->Charger(false), RCB_Charge);
  EXPECT_TRUE(MotDePasseSPR().MemeValeurQue(u"12345678"));
}

TEST_F(ServiceASGestionUtilisateurs, TheChangeRunsAsTheSupervisorWhoeverIsConnected) {
  Ouvrir();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  // CreerUtilisateur gives a user number, while the connection context takes an identifier, hence
  // the conversion.
  const Cardinal ident = Utilisateurs().IdentParNumero(alice);
  // A context of no user (as between calls), then one of a plain user on a connection.
  for (Cardinal connexion : {0u, 7u}) {
    SCOPED_TRACE(connexion);
    if (connexion == 0)
      Connecte->Reinitialiser();
    else
      Connecte->DefinirContexte(connexion, 0, 0, AutoriseConsult, 0, ident, 0);
    // Each pass sets a different password, "mot-de-passe-0" then "mot-de-passe-7", so the second
    // check cannot pass on what the first one stored.
    const String clair = u"mot-de-passe-" + IntToStr(static_cast<Integer>(connexion));
    Service->AffecterMotDePasseSPR(Hexa(clair));
    EXPECT_TRUE(MotDePasseSPR().MemeValeurQue(clair));
    // The context is given back.
    EXPECT_EQ(Connecte->GetIdentConnexion(), connexion);
    EXPECT_EQ(Connecte->GetIdentUtilisateur(), connexion == 0 ? 0u : ident);
  }
}

TEST_F(ServiceASGestionUtilisateurs, AFailedChangeJournalsTheFailureAndRaises) {
  // Registered but no live base: the facade answers false.
  try {
    // Fifteen characters, long enough to pass the length check, so the error comes from the change
    // itself. Unlike a refused password, this failure is journaled as well as raised.
    Service->AffecterMotDePasseSPR(Hexa(u"un-mot-de-passe"));
    ADD_FAILURE() << "success reported without a base";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Echec lors de l'attribution du mot de passe SPR");
  }
  EXPECT_EQ(Evenements(), std::vector<String>{u"2:Echec lors de l'attribution du mot de passe SPR"});
}
