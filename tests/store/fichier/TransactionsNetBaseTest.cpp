// Transactions of the network database: commands climbing to the outermost transaction, the
// commit into the file and to the broadcaster, transactions left open, simulations on a client,
// the developer warnings, and the single retry of a failed append.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "foundation/support/String.h"
#include "store/modele/Parametre.h"
#include "store/modele/PublisherBaseXi.h"
#include "foundation/support/OptionsLibrairies.h"
#include "store/netbase/AvertissementDeveloppeur.h"
#include "store/netbase/NetException.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/fichier/BaseTransTest.h"

namespace {

// Drives nested transactions on a base stored in a real file and compares three views after each
// outcome: the articles in memory, the bytes of the file, and the sends recorded by the
// broadcaster double. Commands of an inner transaction pass to the outer one when it commits, and
// the outermost commit appends them to the file and then broadcasts them. The file is checked as a
// raw image and by replaying it into a fresh base. Failures come from a counter of writes to
// refuse or from breaking the open file, which exercises the reconnection and the single retry.
// Clients, whose transactions become simulations, and random runs complete the picture.
class TransactionsNetBase : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    B.Creer(Chemin("base.profils"));
  }
  std::string Fichier() { return Octets("base.profils"); }
  // Joins the payloads in order with nothing between them, so the image before a commit plus this
  // string is exactly what the file must hold afterwards.
  static std::string Concatener(const std::vector<TypeCommandeSerialisee>& ACommandes) {
    std::string octets;
    for (const TypeCommandeSerialisee& c : ACommandes) octets.append(c.Flux.begin(), c.Flux.end());
    return octets;
  }
  // The codes a fresh base reads back from the file.
  std::vector<Integer> CodesRelus() {
    TBaseEtModele relue;
    // Read-only, so checking the file cannot change the image that the tests compare, even while B
    // still has it open.
    relue.Base->LireBaseDepuisFichiers(Chemin("base.profils"), {GOF_LectureSeule});
    return relue.Codes();
  }

  TBaseEtModele B;
};

}  // namespace

TEST_F(TransactionsNetBase, CommandsClimbToTheOutermostCommitInRecordingOrder) {
  const std::string image = Fichier();
  Ref<ITransactionBase> externe = B.Modele->CreerTransaction(false);
  ASSERT_TRUE(externe);
  B.Creer(1);
  Ref<ITransactionBase> interne = externe->CreerTransaction();
  // Levels count inwards: the first transaction nested in the outermost one has level 1.
  EXPECT_EQ(interne->GetNiveau(), 1);
  B.Creer(2);
  interne->Valider();
  EXPECT_EQ(Fichier(), image) << "an inner commit writes nothing";
  EXPECT_TRUE(B.Diffuseur->Envois.empty());
  // Ending the inner transaction makes its parent current again, so later changes are recorded
  // there.
  EXPECT_EQ(B.Base->GetTransactionCourante().get(), externe.get());

  externe->Valider();
  EXPECT_FALSE(B.Base->GetTransactionCourante());
  ASSERT_EQ(B.Diffuseur->Envois.size(), 1u);
  const std::vector<TypeCommandeSerialisee>& envoi = B.Diffuseur->Envois[0];
  // One command for each creation, both in a single send.
  ASSERT_EQ(envoi.size(), 2u);
  // Both appended after the image, the first recorded first, in the bytes broadcast.
  EXPECT_EQ(Fichier(), image + Concatener(envoi));
  EXPECT_EQ(CodesRelus(), (std::vector<Integer>{1, 2}));
  B.Base->FermerBase();
  TBaseEtModele relue;
  relue.Base->LireBaseDepuisFichiers(Chemin("base.profils"), {GOF_LectureSeule});
  TypeGroupeTest premier{};
  // Ident 1 belongs to the first creation, so finding code 1 under it ties the replayed content to
  // the recording order.
  relue.Groupes().Lire(relue.Groupes().NumeroParIdent(1), &premier);
  EXPECT_EQ(premier.Code, 1);
}

TEST_F(TransactionsNetBase, ARolledBackTransactionWritesAndBroadcastsNothing) {
  const std::string image = Fichier();
  Ref<ITransactionBase> externe = B.Modele->CreerTransaction(false);
  B.Creer(1);
  Ref<ITransactionBase> interne = externe->CreerTransaction();
  B.Creer(2);
  // This commit is provisional: it hands code 2 to the outer transaction, whose rollback then
  // undoes both creations in memory as well.
  interne->Valider();
  externe->Annuler();
  EXPECT_TRUE(B.Codes().empty());
  EXPECT_EQ(Fichier(), image);
  EXPECT_TRUE(B.Diffuseur->Envois.empty());
}

TEST_F(TransactionsNetBase, WithoutTheLoadedStateChangesAreMadeButNotRecorded) {
  const std::string image = Fichier();
  // Ends the loaded phase, which changes must be in to be recorded; the transaction itself still
  // opens and commits normally.
  B.Base->FinirPhase(kPhaseChargee);
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  B.Creer(1);
  t->Valider();
  EXPECT_EQ(B.Codes(), std::vector<Integer>{1});
  EXPECT_EQ(Fichier(), image);
  EXPECT_TRUE(B.Diffuseur->Envois.empty());

  // Recording off, or the base inactive: likewise.
  B.Base->DebuterPhase(kPhaseChargee);
  // Each condition is switched back before the next is tried, so every one of them is shown to
  // stop recording by itself.
  B.Base->SetEnregistrementCommandes(false);
  B.Creer(2);
  B.Base->SetEnregistrementCommandes(true);
  B.Base->SetBaseActive(false);
  B.Creer(3);
  EXPECT_EQ(Fichier(), image);
  B.Base->SetBaseActive(true);
  B.Creer(4);
  EXPECT_NE(Fichier(), image) << "a change outside any transaction is committed at once";
  // Memory holds codes 1 to 4 at this point, but the file holds 4 alone: the three unrecorded
  // changes are not caught up later.
  EXPECT_EQ(CodesRelus(), std::vector<Integer>{4});
}

TEST_F(TransactionsNetBase, CommittingTheOuterWhileAnInnerIsOpenRollsBackBothAndRaises) {
  const std::string image = Fichier();
  Ref<ITransactionBase> externe = B.Modele->CreerTransaction(false);
  B.Creer(1);
  Ref<ITransactionBase> interne = externe->CreerTransaction();
  B.Creer(2);
  try {
    // The inner transaction is still open here, which is taken as a forgotten end: nothing is
    // committed, and both levels are undone before the exception leaves.
    externe->Valider();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"GestionOubliFinTransaction");
  }
  EXPECT_TRUE(B.Codes().empty());
  EXPECT_FALSE(B.Base->GetTransactionCourante());
  EXPECT_EQ(Fichier(), image);
  EXPECT_TRUE(B.Diffuseur->Envois.empty());
  // Both have ended: ending one again is refused, and the base still works.
  EXPECT_THROW(interne->Valider(), EInvalidOperation);
  EXPECT_THROW(externe->Annuler(), EInvalidOperation);
  // Created outside any transaction, so it is committed at once; that it reaches the file shows no
  // leftover state from the failed commit.
  B.Creer(5);
  EXPECT_EQ(CodesRelus(), std::vector<Integer>{5});
}

TEST_F(TransactionsNetBase, AFailedAppendIsJournaledAndWrittenOnceAfterReconnecting) {
  // Published before the failure is provoked, so that the event written during the commit lands in
  // this journal.
  TJournalPublie publie;
  const std::string image = Fichier();
  // The number of coming writes to refuse. With 1, the first append fails and the retry passes.
  B.Base->EchecsEcriture = 1;
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  B.Creer(1);
  EXPECT_NO_THROW(t->Valider());
  // The refused append and the successful retry. The caller of Valider sees no exception, so the
  // journal is where the failure shows.
  EXPECT_EQ(B.Base->Ecritures, 2);
  ASSERT_EQ(publie.Journal->Evenements.size(), 1u);
  const auto& evenement = publie.Journal->Evenements[0];
  EXPECT_EQ(evenement.Categorie, u"Base");
  EXPECT_EQ(evenement.Priorite, u"Anomalie");
  EXPECT_EQ(evenement.Infos, u"Erreur écriture article mode client/serveur");
  EXPECT_EQ(evenement.Detail, u"disque débranché");
  EXPECT_EQ(evenement.Niveau, 1u);
  ASSERT_EQ(B.Diffuseur->Envois.size(), 1u);
  EXPECT_EQ(Fichier(), image + Concatener(B.Diffuseur->Envois[0])) << "the commands are in the file once";
  EXPECT_EQ(CodesRelus(), std::vector<Integer>{1});
}

TEST_F(TransactionsNetBase, CurrentArticlesAreSavedAndRestoredOnlyWhereATableHasACursor) {
  const Cardinal un = B.Creer(1);
  const Cardinal deux = B.Creer(2);
  // GestionCourantExistante looks without creating, whereas GestionCourant below makes the cursor
  // on demand; the test needs both to see that saving creates nothing.
  EXPECT_EQ(B.Groupes().GestionCourantExistante(), nullptr);
  B.Base->SauverCourants();  // no cursor: nothing is made
  EXPECT_EQ(B.Groupes().GestionCourantExistante(), nullptr);
  TGestionCourant_* courant = B.Groupes().GestionCourant();
  ASSERT_TRUE(courant->Acceder(un));
  // Saves the position on the first article. The move to the second comes after it, so the restore
  // has something to undo.
  B.Base->SauverCourants();
  ASSERT_TRUE(courant->Acceder(deux));
  B.Base->RestaurerCourants();
  EXPECT_EQ(courant->NumeroCourant(), un);
  // The flag for a restore in progress must be down again once RestaurerCourants returns.
  EXPECT_FALSE(RestaurationCourantsEnCours());
  // The stack is empty again: a second restore leaves the cursor where it is.
  B.Base->RestaurerCourants();
  EXPECT_EQ(courant->NumeroCourant(), un);
}

TEST_F(TransactionsNetBase, AFlushTheDiskRefusesIsJournaledClosesTheBaseAndStopsTheServer) {
  TJournalPublie publie;
  B.Creer(1);
  // The flush needs pending changes; the creation above provides them, and this assertion makes
  // sure of it before the descriptor is replaced.
  ASSERT_TRUE(B.Base->GetFichierNetBase()->GetModifieDepuisFlush());
  // The base's descriptor now names a device that cannot be synchronised.
  auto* flux = dynamic_cast<TFileStream*>(B.Base->GetFichierNetBase()->GetFichierReseau()->Flux());
  ASSERT_NE(flux, nullptr);
  const int plein = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(plein, 0);
  // dup2 keeps the descriptor number that the stream holds and changes what it refers to, closing
  // the real file in passing. The extra descriptor is then closed, as the duplicate remains in the
  // stream's hands.
  ASSERT_GE(::dup2(plein, flux->Handle()), 0);
  ::close(plein);
  try {
    B.Base->Flush();
    ADD_FAILURE() << "no exception";
  } catch (EExceptionArretServeurNecessaire& e) {
    // The exception carries the failed operation, while the journal detail below speaks of closing
    // the base; the two texts differ and are checked separately.
    EXPECT_EQ(e.GetResultat()->GetMessage(), u"Erreur écriture fichier : Flush");
  }
  ASSERT_EQ(publie.Journal->Evenements.size(), 1u);
  const auto& evenement = publie.Journal->Evenements[0];
  EXPECT_EQ(evenement.Categorie, u"Base");
  EXPECT_EQ(evenement.Priorite, u"Anomalie");
  EXPECT_EQ(evenement.Infos, u"Flush en erreur");
  EXPECT_EQ(evenement.Detail, u"Erreur écriture fichier : fermeture base");
  EXPECT_FALSE(B.Base->GetFichierNetBase()->EstFichierValide()) << "the base is closed";
}

TEST_F(TransactionsNetBase, AFileLostUnderTheBaseIsReopenedForTheSecondTry) {
  TJournalPublie publie;
  // The file is closed underneath: the first append fails for real, the reconnection reopens it.
  B.Base->GetFichierNetBase()->Fermer();
  // No transaction is open, so the append, its failure and the retry all happen inside this call,
  // which must not raise.
  B.Creer(1);
  // One event for the failed first append; the retry adds none.
  EXPECT_EQ(publie.Journal->Evenements.size(), 1u);
  EXPECT_EQ(CodesRelus(), std::vector<Integer>{1});
}

TEST_F(TransactionsNetBase, WhenTheSecondTryFailsTooTheServerMustStop) {
  TJournalPublie publie;
  // Refuses the retry as well as the first append, which exhausts the attempts.
  B.Base->EchecsEcriture = 2;
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  B.Creer(1);
  try {
    t->Valider();
    FAIL() << "no exception";
  } catch (const EExceptionArretServeurNecessaire& e) {
    EXPECT_EQ(e.Message(), u"TentativeReconnexion en échec");
    // The exception must also answer to the interface, so a handler can recognise the need to stop
    // without knowing the class. The const_cast is there because the interface pointer is not
    // const.
    EXPECT_TRUE(Supports<IArretServeurNecessaire>(static_cast<IArretServeurNecessaire*>(const_cast<EExceptionArretServeurNecessaire*>(&e))));
  }
  EXPECT_FALSE(B.Base->GetTransactionCourante()) << "a commit that raises leaves the transaction ended";
  // One event per failed attempt.
  EXPECT_EQ(publie.Journal->Evenements.size(), 2u);
  // The file is written before anything is sent, so a change that could not be stored is not
  // announced to others.
  EXPECT_TRUE(B.Diffuseur->Envois.empty());
}

TEST_F(TransactionsNetBase, OnAClientATransactionIsASimulationRunOnTheLocalServices) {
  Ref<essai::TListeProxiesTest> locale(Creer<essai::TListeProxiesTest>());
  Ref<essai::TListeProxiesTest> distante(Creer<essai::TListeProxiesTest>());
  B.Base->SetListeProxies(Ref<IListeProxiesServicesInvocables>(locale.get()));
  B.Base->SetListeProxiesAlternative(Ref<IListeProxiesServicesInvocables>(distante.get()));
  // What makes this base a client: its model uses the alternative, remote list instead of the
  // local one.
  ASSERT_EQ(B.Modele->GetListeProxies().get(), distante.get());
  const std::string image = Fichier();

  // A real transaction is asked for with false, yet a client receives a simulation; its nested
  // transactions are simulations too.
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  EXPECT_TRUE(t->EstSimulation());
  EXPECT_TRUE(B.Modele->EstEnSimulation());
  // During the simulation the model is switched to the local list, so services run here and not on
  // the server.
  EXPECT_EQ(B.Modele->GetListeProxies().get(), locale.get());
  Ref<ITransactionBase> interne = t->CreerTransaction();
  EXPECT_TRUE(interne->EstSimulation());
  B.Creer(1);
  // Even a committed inner transaction leaves no trace, as the outer simulation is cancelled.
  interne->Valider();
  t->Annuler();
  EXPECT_EQ(B.Modele->GetListeProxies().get(), distante.get());
  // Entries into local mode and exits from it must balance, however the nested transactions ended;
  // a leftover level would keep the model on the local list.
  EXPECT_EQ(B.Base->ProfondeurModeLocal(), 0);
  EXPECT_EQ(Fichier(), image);
  EXPECT_TRUE(B.Diffuseur->Envois.empty());

  // A server (its model uses the local list) opens real transactions.
  B.Base->SetListeProxiesAlternative(nullptr);
  Ref<ITransactionBase> reelle = B.Modele->CreerTransaction(false);
  EXPECT_FALSE(reelle->EstSimulation());
  reelle->Annuler();
}

namespace {

// The developer warnings told, the switch of the library options on and a teller published for
// the test's life.
class TAvertissementsEssai : public TObjetInterfacable, public IAvertissementDeveloppeur {
  DECLARE_CLASS(TAvertissementsEssai, TObjetInterfacable)
  INTERFACES(TAvertissementsEssai, TObjetInterfacable, IAvertissementDeveloppeur)

 public:
  TAvertissementsEssai() : TObjetInterfacable(true) {}
  void Avertir(const String& AMessage) override { Messages.push_back(AMessage); }
  std::vector<String> Messages;
};

// Ties two global settings to a scope, so they are undone even when an assertion leaves the test
// early. The destructor body runs before Recus is released, so the published pointer is withdrawn
// while its object still exists.
struct TAvertissementsActifs {
  Ref<TAvertissementsEssai> Recus{Creer<TAvertissementsEssai>()};
  TAvertissementsActifs() {
    OptionsLibrairies().NetBase.BoiteCheckTransactionClient = true;
    TSingletonDictionnaireExtensions::AjouterExtension(IAvertissementDeveloppeur::iid,
                                                       static_cast<IAvertissementDeveloppeur*>(Recus.get()));
  }
  ~TAvertissementsActifs() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IAvertissementDeveloppeur::iid);
    OptionsLibrairies().NetBase.BoiteCheckTransactionClient = false;
  }
};

}  // namespace

// With the switch on, a client asking a transaction outside simulation is told so (and still
// gets a simulation), and every command replayed while a transaction of its base is open is told;
// a client asking a simulation, a server's transaction and a replay outside transactions tell
// nothing, nor anything with the switch off.
TEST_F(TransactionsNetBase, DeveloperWarningsTellAClientTransactionOutsideSimulationAndACommandAppliedInATransaction) {
  B.Creer(1);
  B.Creer(2);  // two commands appended to the file
  Ref<essai::TListeProxiesTest> locale(Creer<essai::TListeProxiesTest>());
  Ref<essai::TListeProxiesTest> distante(Creer<essai::TListeProxiesTest>());
  B.Base->SetListeProxies(Ref<IListeProxiesServicesInvocables>(locale.get()));
  // Turns the same base into a client or back into a server: the remote list as alternative makes
  // a client, null a server.
  const auto client = [&](bool AClient) {
    B.Base->SetListeProxiesAlternative(AClient ? Ref<IListeProxiesServicesInvocables>(distante.get()) : nullptr);
  };
  // Reads the nature of the transaction before cancelling it, so each case ends with no
  // transaction open.
  const auto transaction = [&](bool ASimulation) {
    Ref<ITransactionBase> t = B.Modele->CreerTransaction(ASimulation);
    const bool simulation = t->EstSimulation();
    t->Annuler();
    return simulation;
  };
  {
    TAvertissementsActifs avertissements;
    // Each row differs from the first in one of the three conditions, and each such difference
    // alone is enough to silence the warning.
    const struct {
      const char* Cas;
      bool Actif, Client, Simulation;
      std::vector<String> Attendus;
    } cas[] = {
        {"a client outside simulation", true, true, false, {KAvertissementTransactionClient}},
        {"the switch off", false, true, false, {}},
        {"a client in simulation", true, true, true, {}},
        {"a server", true, false, false, {}},
    };
    for (const auto& c : cas) {
      SCOPED_TRACE(c.Cas);
      avertissements.Recus->Messages.clear();
      OptionsLibrairies().NetBase.BoiteCheckTransactionClient = c.Actif;
      client(c.Client);
      // The switch has no part in this expectation: it governs what is told, not whether a client
      // gets a simulation.
      EXPECT_EQ(transaction(c.Simulation), c.Client || c.Simulation);
      EXPECT_EQ(avertissements.Recus->Messages, c.Attendus);
    }

    // Set again explicitly, so the replay checks do not depend on which case came last in the
    // table.
    OptionsLibrairies().NetBase.BoiteCheckTransactionClient = true;
    avertissements.Recus->Messages.clear();
    EXPECT_EQ(CodesRelus(), (std::vector<Integer>{1, 2}));
    EXPECT_TRUE(avertissements.Recus->Messages.empty()) << "a replay outside transactions";
    TBaseEtModele relue;
    // Opened on the new base before it reads the file, so the replay below runs with a transaction
    // current.
    Ref<ITransactionBase> ouverte = relue.Modele->CreerTransaction(false);
    relue.Base->LireBaseDepuisFichiers(Chemin("base.profils"), {GOF_LectureSeule});
    // The warning does not prevent the replay: both commands are applied all the same.
    EXPECT_EQ(relue.Codes(), (std::vector<Integer>{1, 2}));
    ouverte->Annuler();
    // One message per replayed command, two for the two creations at the top of the test.
    EXPECT_EQ(avertissements.Recus->Messages,
              (std::vector<String>{KAvertissementCommandeSousTransaction, KAvertissementCommandeSousTransaction}));
  }
  EXPECT_FALSE(OptionsLibrairies().NetBase.BoiteCheckTransactionClient) << "off in normal use";
}

TEST_F(TransactionsNetBase, TransactionEventsAndSupplementaryInfos) {
  struct TInfo : TInfosTransactionSupplementaire {
    // The journal lives outside the info object, which merely points to it, so the test can read
    // it after the transactions have ended.
    explicit TInfo(std::vector<String>* AJournal) : TInfosTransactionSupplementaire(u"info"), Journal(AJournal) {}
    void Valider() override { Journal->push_back(u"valider"); }
    void Annuler(bool ASimulation) override { Journal->push_back(ASimulation ? u"annuler simulation" : u"annuler"); }
    std::vector<String>* Journal;
  };
  std::vector<String> journal;
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  t->AjouterInfosSupplementaires({new TInfo(&journal)});
  EXPECT_NE(t->GetInfoSupplementaire(u"info"), nullptr);
  EXPECT_EQ(t->GetInfoSupplementaire(u"autre"), nullptr);
  t->Valider();
  Ref<ITransactionBase> s = B.Modele->CreerTransaction(true);
  s->AjouterInfosSupplementaires({new TInfo(&journal)});
  // The transaction was asked for as a simulation, so Annuler passes true and the second journal
  // entry says so.
  s->Annuler();
  // Two entries for two transactions: each info is told once, by the one outcome of its own
  // transaction.
  EXPECT_EQ(journal, (std::vector<String>{u"valider", u"annuler simulation"}));
}

namespace {
// Records the segments it receives below its subscription, joined by "/".
struct TAbonneChangements {
  std::vector<String> Chemins;
  void Recevoir(TPublisher*, const TypeCheminEvenement& ASegments, void*) {
    String texte;
    // The slash follows each segment, the last one included, so a change to article 1 reads
    // "ApresCreation/1/".
    for (const String& s : ASegments) texte += s + u"/";
    Chemins.push_back(texte);
  }
};
}  // namespace

TEST_F(TransactionsNetBase, TableChangesArePublishedBeforeAndAfter) {
  TAbonneChangements abonne;
  // Kept in a variable because the same callback must be given again to unsubscribe, and that has
  // to happen before abonne, whose address it holds, goes away.
  const TypeCallbackNotification rappel = TypeCallbackNotification::De<&TAbonneChangements::Recevoir>(&abonne);
  B.Modele->Publisher().AbonnerTable(&B.Groupes(), rappel);
  const Cardinal n = B.Creer(1);
  TypeGroupeTest g{};
  B.Groupes().Lire(n, &g);
  g.Code = 2;
  B.Groupes().ModifierArticle(n, &g);
  B.Groupes().SupprimerArticle(n);
  const String m = UIntToStr(n) + u"/";
  // The event before a creation and the one after a deletion carry no number, as there is no
  // article at those moments; the four others name it.
  EXPECT_EQ(abonne.Chemins, (std::vector<String>{u"AvantCreation/", u"ApresCreation/" + m, u"AvantModification/" + m,
                                                 u"ApresModification/" + m, u"AvantSuppression/" + m, u"ApresSuppression/"}));
  B.Modele->Publisher().DesabonnerTable(&B.Groupes(), rappel);
}

TEST_F(TransactionsNetBase, AFlushRollsBackTheOpenTransactionsFirst) {
  const std::string image = Fichier();
  Ref<ITransactionBase> externe = B.Modele->CreerTransaction(false);
  B.Creer(1);
  Ref<ITransactionBase> interne = externe->CreerTransaction();
  B.Creer(2);
  // Two levels are open here. Flush undoes both rather than writing work that was not committed.
  B.Base->Flush();
  EXPECT_FALSE(B.Base->GetTransactionCourante());
  EXPECT_TRUE(B.Codes().empty());
  EXPECT_EQ(Fichier(), image);
  // The reference is still held, but its transaction has ended, so using it raises instead of
  // committing nothing silently.
  EXPECT_THROW(externe->Valider(), EInvalidOperation);
}

TEST_F(TransactionsNetBase, ABaseParameterChangeIsRecordedAsAnMP) {
  Ref<ICustomParametre> titre;
  {
    auto* p = Creer<TParametreString>(true);
    // The parameter is held through its interface reference from here on; the plain pointer stays
    // confined to this block.
    titre = Ref<ICustomParametre>(p->AsICustomParametre());
    p->SetNom(u"Titre");
    p->SetValeur(u"Rentrée");
  }
  const std::string image = Fichier();
  // Inactive base: nothing, unless forced.
  B.Base->SetBaseActive(false);
  // The last flag is the forcing one. It is false here, so the inactive base records nothing.
  B.Base->EnregistrerModificationParametres(u"Calendrier", 3, false, {titre.get()});
  EXPECT_EQ(Fichier(), image);
  B.Base->SetBaseActive(true);
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  B.Base->EnregistrerModificationParametres(u"Calendrier", 3, false, {titre.get()});
  // Inside a transaction a parameter change waits for the commit just like an article change.
  EXPECT_EQ(Fichier(), image);
  t->Valider();
  ASSERT_EQ(B.Diffuseur->Envois.size(), 1u);
  ASSERT_EQ(B.Diffuseur->Envois[0].size(), 1u);
  const TBytes& flux = B.Diffuseur->Envois[0][0].Flux;
  EXPECT_NE(std::string(flux.begin(), flux.end()).find("PARAMBASE"), std::string::npos);
  EXPECT_EQ(Fichier(), image + Concatener(B.Diffuseur->Envois[0])) << "\"MP\" is written to the file and broadcast";

  // Forced on an inactive base: written (after a failed first append too), not broadcast.
  const std::string avant = Fichier();
  B.Base->SetBaseActive(false);
  B.Base->EchecsEcriture = 1;
  B.Base->EnregistrerModificationParametres(u"Calendrier", 4, true, {titre.get()});
  // Back to zero, which proves that the provoked failure was met and that the growth of the file
  // comes from the retry.
  EXPECT_EQ(B.Base->EchecsEcriture, 0);
  EXPECT_GT(Fichier().size(), avant.size());
  // The old content must be intact at the front: the forced record is appended and no earlier byte
  // is rewritten.
  EXPECT_EQ(Fichier().substr(0, avant.size()), avant);
  EXPECT_EQ(B.Diffuseur->Envois.size(), 1u);
}

// Random runs of nested transactions, changes, commits, rollbacks and failed first appends: each
// time no transaction is open, a base read back from the file holds exactly what memory holds.
TEST_F(TransactionsNetBase, RandomNestedRunsLeaveTheFileEqualToMemory) {
  TJournalPublie publie;
  // A fixed seed makes a failing run repeatable. The generator's sequence is set by the C++
  // standard, and taking remainders avoids the library distributions, whose results may vary.
  std::mt19937 aleas(20261212);
  std::vector<Ref<ITransactionBase>> pile;
  Integer code = 0;
  Integer verifications = 0;
  // Picks a live article at random, or gives 0 when the table is empty; the callers use that 0 as
  // a false condition and do nothing for the step.
  auto existant = [&]() -> Cardinal {
    const std::vector<Cardinal> numeros = B.Groupes().ListeNumeros();
    return numeros.empty() ? 0 : numeros[aleas() % numeros.size()];
  };
  for (int pas = 0; pas < 400; ++pas) {
    // Values 5 to 7 create an article, as do 0 to 2 when the stack does not allow them, so
    // creations outweigh deletions and the base tends to grow.
    const unsigned action = aleas() % 8;
    if (action == 0 && pile.size() < 4) {
      // The first transaction comes from the model and the next ones from the innermost open one,
      // so the stack mirrors the real nesting.
      pile.push_back(pile.empty() ? B.Modele->CreerTransaction(false) : pile.back()->CreerTransaction());
    } else if (action == 1 && !pile.empty()) {
      // Matters when the commit is the outermost, the one that writes; the single failure must
      // then be absorbed by the retry.
      if (aleas() % 5 == 0) B.Base->EchecsEcriture = 1;
      pile.back()->Valider();
      pile.pop_back();
    } else if (action == 2 && !pile.empty()) {
      pile.back()->Annuler();
      pile.pop_back();
    } else if (action == 3) {
      if (Cardinal n = existant()) B.Groupes().SupprimerArticle(n);
    } else if (action == 4) {
      if (Cardinal n = existant()) {
        TypeGroupeTest g{};
        B.Groupes().Lire(n, &g);
        // Shares the counter with creations but starts above 1000. At most 400 steps raise it, so
        // a modified code cannot equal a created one.
        g.Code = 1000 + (++code);
        B.Groupes().ModifierArticle(n, &g);
      }
    } else {
      B.Creer(++code);
    }
    // An inner commit writes nothing and leaves the failure unused; clearing it keeps it from
    // striking a later step.
    B.Base->EchecsEcriture = 0;
    // Compared with no transaction open, since memory runs ahead of the file inside one, and on
    // about one such step in four.
    if (pile.empty() && aleas() % 4 == 0) {
      ASSERT_EQ(CodesRelus(), B.Codes()) << "step " << pas;
      ++verifications;
    }
  }
  // Commits from the innermost outwards; ending an outer transaction first would roll everything
  // back and raise.
  while (!pile.empty()) {
    pile.back()->Valider();
    pile.pop_back();
  }
  EXPECT_EQ(CodesRelus(), B.Codes());
  // Makes sure the comparison really took place during the run, and not just once at its end.
  EXPECT_GT(verifications, 10);
}
