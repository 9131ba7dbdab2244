// The self-check run on a copy of a live base made in a temporary folder: every implemented check
// passes, and neither the live base, nor its file, nor the notification handlers see anything.
#include <set>

#include "application/autocontrole/LanceurTestServicesBU.h"
#include "application/autocontrole/TestServicesBaseUtilisateurs.h"
#include "application/diagnostic/MenuKelvane.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "foundation/support/String.h"
#include "tests/application_autocontrole/TestServicesBUEssai.h"
#include "tests/userbase_base/ArticlesEssai.h"

using namespace essai;

namespace {

// Adds to the live base a way to run the whole self-check and keep its traces: the textual report
// goes to Sortie, and the questions asked along the way go to Questions.
class LanceurTestServicesBU : public BaseVivanteEssai {
 protected:
  // Runs the checks; every failure is reported by its path and message.
  TBilanTests Lancer(TOptionsTestServicesBU AOptions = {}, bool AEchecsAttendus = false) {
    // Without a Confirmer from the caller, each question is recorded and answered no, so a check
    // that asks whether to go on waiting gives up instead of holding the run. A Confirmer already
    // set is kept as it is.
    if (!AOptions.Confirmer)
      AOptions.Confirmer = [this](const String& AMessage) {
        Questions.push_back(AMessage);
        return false;
      };
    TBilanTests bilan = TLanceurTestServicesBU::Executer(*Gestion, &Sortie, AOptions);
    // ADD_FAILURE is not fatal, so a single run names each failed check. A test that provokes
    // failures passes AEchecsAttendus and examines the results itself.
    for (const TResultatTest& r : bilan.Resultats)
      if (r.Issue == TypeIssueTest::Echec && !AEchecsAttendus) ADD_FAILURE() << Utf8Encode(r.Chemin) << " : " << Utf8Encode(r.Message);
    return bilan;
  }
  std::set<std::string> NonImplementes(const TBilanTests& ABilan) {
    std::set<std::string> r;
    for (const TResultatTest& t : ABilan.Resultats)
      if (t.Issue == TypeIssueTest::NonImplemente) r.insert(Utf8Encode(t.Nom));
    return r;
  }
  // Empty, so each check must be implemented; a check that is knowingly left out would have its
  // name added here.
  static std::set<std::string> NonImplementesAttendus() { return {}; }
  TMemStreamStorage Sortie;
  std::vector<String> Questions;
};

}  // namespace

TEST_F(LanceurTestServicesBU, EveryCheckPassesOnACopyAndTheLiveBaseStaysAsItWas) {
  // Both passes share one fixture: the fresh base has to come first, because the data added for
  // the second pass stays in it.
  for (const bool enUsage : {false, true}) {
    SCOPED_TRACE(enUsage ? "a base in use" : "a fresh base");
    if (enUsage) {
      // A data server with a secondary server, a user assigned to a group on it.
      TypeServeurDonnees s = Base().XiServeursDonnees()->NouvelArticle();
      s.GUID = u"{5E1F0D2A-0000-4000-8000-000000000001}";
      s.NomSysteme = u"Planning";
      // The number returned by CreerArticle links the records: the secondary server and the
      // assignment both refer to it, so the data server has to be created first.
      const Cardinal serveur = Base().XiServeursDonnees()->CreerArticle(s);
      TypeServeurSecondaire relais = Base().XiServeursSecondaires()->NouvelArticle();
      relais.GUID = u"{5E1F0D2A-0000-4000-8000-000000000002}";
      relais.NomPublie = u"relais";
      relais.Genre = GSS_Relais;
      relais.NumeroServeurDonnees = serveur;
      Base().XiServeursSecondaires()->CreerArticle(relais);
      const Cardinal alice = Utilisateur(Base(), "alice", "Alice");
      TypeAffectationUtilisateur a = Base().XiAffectations()->NouvelArticle();
      a.NumeroServeurDonnees = serveur;
      a.NumeroUtilisateur = alice;
      // The group is found by name and not created here, so the base must already contain it.
      a.NumeroGroupeUtilisateurs = Base().XiGroupes()->ChercherParNom(u"Consultation");
      Base().XiAffectations()->CreerArticle(a);
      // Saved before the file's bytes are read, so that any later difference in the file can only
      // come from the run.
      ASSERT_TRUE(Gestion->Enregistrer());
    }
    // The state before the run is recorded in three ways: the bytes of the file, the content of
    // the tables and the notifications. A write that reached only one of them would still show.
    const std::string fichier = Octets("SrvLicSV.profils");
    const std::vector<TBytes> contenu = Contenu(Base());
    TJournalNotificationsBU notifications;
    const TBilanTests bilan = Lancer();

    // The exact number of checks, which must change whenever one is added or removed; the report
    // searched in the menu test carries the same figure.
    EXPECT_EQ(bilan.Resultats.size(), 46u);
    EXPECT_EQ(bilan.Nombre(TypeIssueTest::Echec), 0);
    EXPECT_EQ(NonImplementes(bilan), NonImplementesAttendus());
    EXPECT_TRUE(Questions.empty());
    // Nothing reached the live base, its file or a handler of the hub.
    EXPECT_EQ(Octets("SrvLicSV.profils"), fichier);
    EXPECT_EQ(Contenu(Base()), contenu);
    EXPECT_TRUE(notifications.Appels.empty());
    // These searches by key return 0 when there is no such article.
    EXPECT_EQ(Base().XiUtilisateurs()->ChercherParLogin(u"12345678"), 0u);
    EXPECT_EQ(Base().XiGroupes()->ChercherParNom(u"GrTest"), 0u);
    EXPECT_FALSE(Gestion->NetBaseUTI()->EchecEnregistrement());
  }
}

TEST_F(LanceurTestServicesBU, FailuresAndChecksNotImplementedAreReportedApartAndTheOthersStillRun) {
  // The base already has the group the creation check makes: that check alone fails.
  Cardinal grTest = 0;
  Inst->GetBasePubliee();  // the live base is the published one
  ASSERT_EQ(Inst->GetBasePubliee(), Gestion->NetBaseUTI());
  // The list is handed out as an interface; going back to the object behind it and then to its
  // concrete class gives access to the services by type.
  auto* services = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Gestion->NetBaseUTI()->GetListeProxiesLocale().get()));
  // Created before the content is recorded, so the group belongs to the expected state of the live
  // base. The copy inherits it, and the creation check then meets a name already taken.
  services->GetServiceParType<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, u"GrTest", {}, {}, grTest);
  const std::vector<TBytes> contenu = Contenu(Base());
  // The copy lacks the state service of the secondary servers: its check is not implemented.
  TOptionsTestServicesBU options;
  // Called with the base and services of the copy before the checks start, so removing the proxy
  // there leaves the live services as they were.
  options.AvantTests = [](TBaseXiUTI&, TListeProxiesServicesInvocables& AServices) {
    AServices.SetProxy(IServiceEtatServeurSecondaire::iid, nullptr);
  };
  // The true argument keeps Lancer from reporting the failure that this test provokes on purpose.
  const TBilanTests bilan = Lancer(options, true);
  EXPECT_EQ(NonImplementes(bilan), std::set<std::string>{"TesterModificationEtatServeurSecondaire"});
  // Fatal, because the iterator found next is dereferenced and needs a failure to point at.
  ASSERT_EQ(bilan.Nombre(TypeIssueTest::Echec), 1);
  const auto echec = std::find_if(bilan.Resultats.begin(), bilan.Resultats.end(),
                                  [](const TResultatTest& r) { return r.Issue == TypeIssueTest::Echec; });
  EXPECT_EQ(Utf8Encode(echec->Chemin), "Test services base utilisateurs.TTestServicesBaseUtilisateurs.TesterCreationGroupeUtilisateurs");
  EXPECT_FALSE(echec->Message.empty());
  const TBytes& octets = Sortie.Memoire().Bytes();
  const std::string rapport(octets.begin(), octets.end());
  // The heading and the path are searched as one string, which proves that this path comes first
  // in its section and not merely somewhere in the report.
  EXPECT_NE(rapport.find("Échecs :\r\n  Test services base utilisateurs.TTestServicesBaseUtilisateurs.TesterCreationGroupeUtilisateurs : "),
            std::string::npos) << rapport;
  EXPECT_NE(rapport.find("Non implémentés :\r\n  Test services base utilisateurs.TTestServicesBaseUtilisateurs.TesterModificationEtatServeurSecondaire\r\n"),
            std::string::npos) << rapport;
  EXPECT_EQ(Contenu(Base()), contenu);
  // The live base is still the published one after the copy's read.
  EXPECT_EQ(Inst->GetBasePubliee(), Gestion->NetBaseUTI());
}

TEST_F(LanceurTestServicesBU, EachCheckDeletesWhatItCreated) {
  // Run here on the base itself, check by check: its content after each tear-down is what it was.
  auto* services = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Gestion->NetBaseUTI()->GetListeProxiesLocale().get()));
  TContexteTestServicesBU contexte;
  // The context points at the live base and its own services, bypassing the launcher and its copy,
  // so the clean-up done by each tear-down can be seen directly.
  contexte.Base = &Base();
  contexte.Services = services;
  contexte.IdentConnexion = IdentConnexionControleur;
  TTestServicesBaseUtilisateurs cas(contexte);
  const std::vector<TBytes> contenu = Contenu(Base());
  const std::vector<String> noms = cas.NomsTests();
  for (std::size_t i = 0; i < noms.size(); ++i) {
    // Executer takes the position of the check in NomsTests and returns after the tear-down, so
    // what follows sees the base already cleaned.
    const TResultatTest r = cas.Executer(i);
    EXPECT_NE(r.Issue, TypeIssueTest::Echec) << Utf8Encode(r.Nom) << " : " << Utf8Encode(r.Message);
    EXPECT_TRUE(cas.UtilisateursASupprimer().empty() && cas.GroupesASupprimer().empty() && cas.AffectationsASupprimer().empty());
    // Fatal, since what one check leaves behind would make the comparison fail for the checks
    // after it too.
    ASSERT_EQ(Contenu(Base()), contenu) << Utf8Encode(r.Nom);
  }
}

namespace {

// Stands in for the message display: it stores what it is asked to show and answers mrOk at once,
// so no test waits for a user.
class TMessagesRecus : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TMessagesRecus, TObjetInterfacable, IGestionMessageSimple)

 public:
  TMessagesRecus() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte AGenre, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    Recus.push_back({AMessage, ATitre, AGenre});
    return mrOk;
  }
  // Answers without recording, so a message sent through this method would not count in Recus.
  Integer AfficherMessageAvecDelai(const String&, const String&, Cardinal, Byte, TBoutonsMessage, bool, bool) override { return mrOk; }
  bool EstAffiche() override { return false; }
  struct TRecu {
    String Message, Titre;
    Byte Genre;
  };
  std::vector<TRecu> Recus;
};

}  // namespace

TEST_F(LanceurTestServicesBU, TheInternalMenuCommandRunsTheChecksOnThePublishedBaseAndShowsTheReport) {
  Ref<TMessagesRecus> messages(Creer<TMessagesRecus>());
  Ref<IPileGestionMessageSimple> pile(Creer<TPileGestionMessageSimple>(messages.get()));
  // The dictionary is shared by the whole process, so what is added here has to be removed before
  // the test ends.
  TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, pile.get());
  const std::vector<String> commandes = TMenuKelvane::Commandes();
  EXPECT_NE(std::find(commandes.begin(), commandes.end(), String(u"Test services base utilisateurs")), commandes.end());
  // No base published: an error, nothing run.
  EXPECT_TRUE(TMenuKelvane::Executer(u"Test services base utilisateurs"));
  ASSERT_EQ(messages->Recus.size(), 1u);
  EXPECT_EQ(messages->Recus[0].Message, u"Aucune base utilisateurs n'est chargée.");
  EXPECT_EQ(messages->Recus[0].Genre, kGenreErreur);

  // Read after the refused command and before the real one, so the comparison at the end covers
  // the run of the checks.
  const std::string fichier = Octets("SrvLicSV.profils");
  // Registering the manager is what makes its base visible to the command. The cast selects the
  // interface that matches the iid.
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionNetBaseUtilisateurs::iid,
                                                     static_cast<IGestionNetBaseUtilisateurs*>(Gestion.get()));
  EXPECT_TRUE(TMenuKelvane::Executer(u"Test services base utilisateurs"));
  // Both extensions are withdrawn before the next fatal assertion, which would otherwise leave the
  // test with them still registered.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::iid);
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid);
  ASSERT_EQ(messages->Recus.size(), 2u);
  EXPECT_EQ(messages->Recus[1].Titre, u"Test services base utilisateurs");
  const std::string rapport = Utf8Encode(messages->Recus[1].Message);
  // A search from the end limited to position 0 matches only at the start, so this tests how the
  // report begins.
  EXPECT_EQ(rapport.rfind("Test services base utilisateurs\r\n  TTestServicesBaseUtilisateurs\r\n", 0), 0u) << rapport;
  EXPECT_NE(rapport.find("46 tests : "), std::string::npos) << rapport;
  EXPECT_NE(rapport.find(" 0 échecs, "), std::string::npos) << rapport;
  EXPECT_EQ(Octets("SrvLicSV.profils"), fichier);
  // False tells an unknown command from a known one that ends in an error: the first call, with no
  // base published, returned true.
  EXPECT_FALSE(TMenuKelvane::Executer(u"Commande inconnue"));
}

namespace {

// A state service that accepts a launch or a stop and changes nothing, as a far server that has
// not reported yet.
class TEtatSansEffet : public TObjetInterfacable, public IServiceEtatServeurDonnees {
  INTERFACES(TEtatSansEffet, TObjetInterfacable, IServiceEtatServeurDonnees)

 public:
  TEtatSansEffet() : TObjetInterfacable(true) {}
  void ServeurDonneesArrete(Cardinal, Integer) override {}
  void ServeurDonneesLance(Cardinal, Integer, const String&) override {}
  // Refused, as from the stopped state the server stays in.
  void ServeurDonneesEnService(Cardinal, Integer) override { throw Exception(u"Impossible de mettre en service un Serveur arrêté"); }
};

}  // namespace

TEST_F(LanceurTestServicesBU, CancellingAStateWaitEndsTheCheckWithTestAnnuleAndStillDeletesWhatItMade) {
  // Through a connected process's connection the launch is accepted, but the state never comes.
  TListeProxiesServicesInvocables& services =
      *dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Gestion->NetBaseUTI()->GetListeProxiesLocale().get()));
  Ref<IProxyServiceInvocable> proxy = services.GetProxy(IServiceEtatServeurDonnees::iid);
  // Kept so that the real service can be put back once the check has run.
  const Ref<IInterface> reel = proxy->GetImplementation();
  proxy->SetImplementation(Ref<IInterface>(static_cast<IServiceEtatServeurDonnees*>(Creer<TEtatSansEffet>())));
  std::vector<String> questions;
  int reponses = 0;
  TContexteTestServicesBU contexte;
  contexte.Base = &Base();
  contexte.Services = &services;
  contexte.IdentConnexion = 7;
  // Captures questions and reponses by reference; both are declared before the case and therefore
  // outlive it.
  contexte.Confirmer = [&](const String& AMessage) {
    questions.push_back(AMessage);
    // The counter gives 1 and 2, both below 3, then 3, which refuses: three questions in all, as
    // checked below.
    return ++reponses < 3;  // waits twice, then gives up
  };
  TTestServicesBaseUtilisateurs cas(contexte);
  const std::vector<String> noms = cas.NomsTests();
  // A missing name gives noms.size(), which the assertion below catches before it is used as an
  // index.
  const std::size_t etat = std::find(noms.begin(), noms.end(), u"TesterModificationEtatServeurDonnees") - noms.begin();
  ASSERT_LT(etat, noms.size());
  const std::vector<TBytes> contenu = Contenu(Base());
  const TResultatTest r = cas.Executer(etat);
  // Put back before the assertions, so the real service is in place again whatever they find.
  proxy->SetImplementation(reel);
  EXPECT_EQ(r.Issue, TypeIssueTest::Echec);
  // The exact text also shows that the tear-down succeeded, since a clean-up failure would have
  // been added on a second line.
  EXPECT_EQ(r.Message, u"Test annulé");
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_NE(questions[0].find(u"\"Arrêté\" au lieu de \"Lancé\""), String::npos) << Utf8Encode(questions[0]);
  // The data server it made is gone with the tear-down.
  EXPECT_EQ(Contenu(Base()), contenu);
  EXPECT_TRUE(cas.ServeursDonneesASupprimer().empty());
}

namespace {

// The assignment service whose deletions fail.
class TAffectationsIndelebiles : public TObjetInterfacable, public IServiceAffectationUtilisateur {
  INTERFACES(TAffectationsIndelebiles, TObjetInterfacable, IServiceAffectationUtilisateur)

 public:
  // Wraps the real service: creations and group changes pass through, so a check can do its work
  // normally and only its clean-up meets an error.
  explicit TAffectationsIndelebiles(Ref<IServiceAffectationUtilisateur> AReel) : TObjetInterfacable(true), FReel(std::move(AReel)) {}
  void Creer(Cardinal AServeur, Cardinal AUtilisateur, Cardinal AGroupe, Cardinal& ANumero) override {
    FReel->Creer(AServeur, AUtilisateur, AGroupe, ANumero);
  }
  void ModifierGroupe(Cardinal AAffectation, Cardinal AGroupe) override { FReel->ModifierGroupe(AAffectation, AGroupe); }
  void Supprimer(Cardinal) override { throw Exception(u"Suppression refusée"); }

 private:
  // Keeps the real service alive while the wrapper takes its place behind the proxy.
  Ref<IServiceAffectationUtilisateur> FReel;
};

}  // namespace

TEST_F(LanceurTestServicesBU, ATearDownThatCannotDeleteFailsTheCheck) {
  TListeProxiesServicesInvocables& services =
      *dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Gestion->NetBaseUTI()->GetListeProxiesLocale().get()));
  Ref<IProxyServiceInvocable> proxy = services.GetProxy(IServiceAffectationUtilisateur::iid);
  const Ref<IInterface> reel = proxy->GetImplementation();
  // The argument is evaluated before the swap, so the wrapper receives the service while the real
  // implementation is still in place.
  proxy->SetImplementation(Ref<IInterface>(static_cast<IServiceAffectationUtilisateur*>(
      Creer<TAffectationsIndelebiles>(services.GetServiceParType<IServiceAffectationUtilisateur>()))));
  TContexteTestServicesBU contexte;
  contexte.Base = &Base();
  contexte.Services = &services;
  contexte.IdentConnexion = IdentConnexionControleur;
  TTestServicesBaseUtilisateurs cas(contexte);
  const std::vector<String> noms = cas.NomsTests();
  const std::size_t creation = std::find(noms.begin(), noms.end(), u"TesterCreationAffectationUtilisateur") - noms.begin();
  ASSERT_LT(creation, noms.size());
  const TResultatTest r = cas.Executer(creation);
  proxy->SetImplementation(reel);
  EXPECT_EQ(r.Issue, TypeIssueTest::Echec);
  // This message stands alone, so the body of the check passed and only the clean-up failed.
  EXPECT_EQ(r.Message, u"Problème nettoyage au TearDown");
  // The lists are emptied all the same; what the failure left is still there.
  EXPECT_TRUE(cas.AffectationsASupprimer().empty());
  // Exactly one is left: the base was fresh, and the deletion of the check's own assignment was
  // refused.
  EXPECT_EQ(Base().XiAffectations()->GetNombreArticles(), 1u);
}
