/*
 * Runs two ends against each other through connection, keyed calls, closings and broadcasts, and
 * checks what each side sees. The first exchange uses the fixed key, so the ends can connect
 * before they share a session key; ordinary calls need the session key. That exchange takes call
 * number 1, which is why a test's own first call appears as number 2 in the client's journal.
 * Events on the far side may come later than the caller's exception, so they are awaited by
 * pumping the loop.
 */
#include "InterlocuteursEssai.h"

namespace {

using namespace essai;

TEST_F(Interlocuteurs, BothEndsLearnEachOtherThroughTheirSimultaneousFirstCalls) {
  Connecter();
  // Each side sent its RecupererProxies as call number 1 at the same moment, and each waiter got
  // its own reply.
  EXPECT_EQ(JournalClient->Compte("debut 1"), 1);
  EXPECT_EQ(JournalServeur->Compte("debut 1"), 1);
  EXPECT_EQ(JournalClient->Compte("connexion"), 1);
  EXPECT_EQ(JournalServeur->Compte("connexion"), 1);
  EXPECT_EQ(Client->GetInterlocuteursDistants().size(), 1u);
  EXPECT_EQ(Serveur->GetInterlocuteursDistants().size(), 1u);
  ASSERT_TRUE(ServiceDistant());
  EXPECT_FALSE(JournalServeur->Connectes[0]->GetListeProxies().Contient(IEssaiCanal::iid)) << "the client offers nothing";
}

TEST_F(Interlocuteurs, SessionKeysAreDrawnOnceAndCallsNeedOne) {
  Connecter();
  // The key is drawn when first asked for and kept until OublierCle; the next request then gives a
  // different one.
  const TGUID cle = Serveur->GetCle();
  EXPECT_EQ(Serveur->GetCle(), cle);
  Serveur->OublierCle();
  EXPECT_NE(Serveur->GetCle(), cle);

  Ref<IEssaiCanal> service = ServiceDistant();
  // The connection is up, but the client was never given a session key, so the call fails on its
  // own side.
  EXPECT_EQ(LeveAvecClasse([&] { service->Doubler(4); }), "Exception: Clé de chiffrement non définie.");
  EXPECT_EQ(JournalClient->Compte("debut 2"), 0) << "nothing was sent";
  MemeCle();
  EXPECT_EQ(service->Doubler(21), 42);
  // A wrong key on one side: the far side cannot read the request and cuts the channel.
  Client->SetCle(TGUID::Parse("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
  const std::string leve = LeveAvecClasse([&] { service->Doubler(1); });
  // Only the exception class is checked, as the text may depend on how the cut is noticed.
  EXPECT_EQ(leve.rfind("Exception: ", 0), 0u) << leve;
  // The client drops its far end once the closed channel has been processed, which takes some
  // turns of the loop.
  EXPECT_TRUE(Pomper([&] { return Client->GetInterlocuteursDistants().empty(); }));
}

TEST_F(Interlocuteurs, APeerClosingTheChannelDuringAWaitEndsIt) {
  Connecter();
  MemeCle();
  // The hook runs inside the server's method, so the channel disappears before any reply can be
  // sent.
  Implementation->SurCouper = [&] {
    // The server cuts the channel without a word while the client waits.
    static_cast<TInterlocuteurLocalServiceCommunication*>(Serveur.get())
        ->DonneesPartagees()
        .GetServiceCommunication()
        .FermerCanal(CanalServeur(), String());
  };
  Ref<IEssaiCanal> service = ServiceDistant();
  EXPECT_EQ(LeveAvecClasse([&] { service->Couper(0); }), "Exception: Le canal de communication a été fermé.");
  // A wait cut short must still announce its end; the watchdogs rely on that to drop their entry.
  EXPECT_EQ(JournalClient->Compte("fin 2"), 1) << "the end of the wait is announced";
  EXPECT_EQ(JournalClient->Compte("deconnexion"), 1);
  EXPECT_TRUE(Client->GetInterlocuteursDistants().empty());
  // The proxy still exists after the closing, but a new call must fail at once instead of waiting
  // for a reply that cannot come.
  EXPECT_EQ(LeveAvecClasse([&] { service->Doubler(1); }), "Exception: Le canal de communication a été fermé.")
      << "no wait on a closed channel";
}

TEST_F(Interlocuteurs, ANegotiatedCloseEndsTheCallAndTheChannelOnBothSides) {
  Connecter();
  MemeCle();
  Ref<IEssaiCanal> service = ServiceDistant();
  // The option is set on this proxy's invoker, so it applies to the calls made through it.
  Supports<IProxyServiceInvocable>(service)->GetInvocateur()->SetOptions(APPEL_FERMETURE_NEGOCIEE);
  int executes = 0;
  // Counting the runs shows that the closing neither skips the call nor repeats it; its result, 5,
  // is replaced by the exception.
  Implementation->SurPatienter = [&](Integer) { ++executes; };
  EXPECT_EQ(LeveAvecClasse([&] { service->Patienter(5); }), "Exception: Fermeture négociée du canal de communication.");
  ASSERT_TRUE(Pomper([&] { return JournalServeur->Compte("deconnexion") == 1; }));
  EXPECT_EQ(executes, 1) << "the far side ran the call before closing";
  EXPECT_TRUE(Client->GetInterlocuteursDistants().empty());
  EXPECT_TRUE(Pomper([&] { return Serveur->GetInterlocuteursDistants().empty(); }));
}

TEST_F(Interlocuteurs, AFarSideFailingRecupererProxiesIsClosedAndNeverAnnounced) {
  CreerServeur();
  // The client speaks another fixed key: neither side can read the other's first call.
  DefinirCleFixeServiceCommunication(TGUID::Parse("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
  CreerClient();
  ASSERT_TRUE(Pomper([&] { return !Client->GetActif(); })) << "the client's only channel is gone";
  // One more round delivers what is still queued, so the zero counts below are not merely early.
  Application->ProcessMessages();
  EXPECT_EQ(JournalClient->Compte("connexion"), 0);
  EXPECT_EQ(JournalServeur->Compte("connexion"), 0);
  // The server has dropped the unreadable client too, though it never announced it as connected.
  EXPECT_TRUE(Serveur->GetInterlocuteursDistants().empty());
  EXPECT_TRUE(Serveur->GetActif()) << "the server stays up for the others";
}

TEST_F(Interlocuteurs, ABroadcastReachesEveryConnectedEndAndASynchronousOneSendsNothing) {
  CreerServeur();
  Ref<TJournalService> espion(Creer<TJournalService>());
  CreerClient(false);
  // Subscribed before the local end: it sees every message before the remote end takes it.
  Client->AjouterAbonneService(espion.get());
  Client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return JournalServeur->Connectes.size() == 1; }));
  // The connection has already produced messages, so later ones are counted from here.
  const std::size_t avant = espion->Recus.size();
  MemeCle();
  // The reply starts non-empty so that its clearing can be seen.
  TBytes requete{1, 2, 3}, annexes{4}, reponse{9};
  Serveur->GetInterlocuteur()->InvoquerDistant(GUID_LISTE_PROXIES_NOTIFICATIONS, IEssaiCanal::iid, 3, requete, annexes, 0,
                                               false, reponse);
  EXPECT_TRUE(requete.empty() && annexes.empty() && reponse.empty());
  // The synchronous call emptied the request, so it is filled again; the annexes stay empty this
  // time.
  requete = {1, 2, 3};
  Serveur->GetInterlocuteur()->InvoquerDistant(GUID_LISTE_PROXIES_NOTIFICATIONS, IEssaiCanal::iid, 3, requete, annexes, 0,
                                               true, reponse);
  // Exactly one message more than before: the broadcast made without the asynchronous flag added
  // none.
  ASSERT_TRUE(Pomper([&] { return espion->Recus.size() == avant + 1; }));
  const TEnveloppeAppel recue = DecoderEnveloppe(espion->Recus.back());
  // The broadcast travels as number 0, while the calls that wait for a reply start at 1.
  EXPECT_EQ(recue.NumeroAppel, 0);
  EXPECT_EQ(recue.TypeCanal, GUID_TYPE_CANAL_SERVICE_COMMUNICATION);
  // The body is decrypted with the client's session key, which works because MemeCle was called
  // before sending.
  EXPECT_EQ(DecoderRequete(static_cast<TInterlocuteurLocalServiceCommunication*>(Client.get())
                               ->DonneesPartagees()
                               .Dechiffrer(recue.Corps, 0))
                .Parametres,
            (TBytes{1, 2, 3}));
  // The spy is local to this test, while the client lives on until TearDown, so it is unsubscribed
  // first.
  Client->RetirerAbonneService(espion.get());
}

}  // namespace
