/*
 * Runs two joined ends, A and B, in one process: B offers a service and a notification, A fetches
 * their proxies through the bootstrap service and then calls or subscribes as if they were local.
 * The envelopes recorded by A show which authorisation each call carried. The other tests take a
 * proxy alone, through its serialised form, its trace and its refusal of an undeclared interface,
 * and look at the manager factory.
 */
#include <gtest/gtest.h>

#include "BoutsDistantsEssai.h"
#include "comm/proxies/FormateurOctets.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/String.h"

namespace {

// Each entry gives the return type, the name, the typed parameters and the bare arguments. The
// inner brackets keep a parameter list with commas as one macro argument.
#define ICALCULESSAI_METHODES(M)                                   \
  M(Integer, Doubler, (Integer AValeur), (AValeur))                 \
  M(void, Renommer, (String & ANom), (ANom))
DECLARE_INTERFACE_INVOCABLE(ICalculEssai, "{6F2A8C14-0B3D-4E57-9A61-D8C7E5F43B29}", ICALCULESSAI_METHODES)

#define IAVISESSAI_METHODES(M) M(void, Aviser, (Integer ANumero), (ANumero))
DECLARE_INTERFACE_INVOCABLE(IAvisEssai, "{A17E3B52-C6D9-4F08-8B24-91E0D5A7C36F}", IAVISESSAI_METHODES)

constexpr Cardinal kClientsUtilisateurs = 0x10;

// A service declaring its own proxy, for the user-base clients.
class TCalculEssai : public TServiceInvocable, public ICalculEssai {
  DECLARE_CLASS(TCalculEssai, TServiceInvocable)
  INTERFACES(TCalculEssai, TServiceInvocable, ICalculEssai)
 public:
  using TServiceInvocable::TServiceInvocable;
  Integer Doubler(Integer AValeur) override { return 2 * AValeur; }
  // Changes its argument in place, so a caller on the other end sees the new name only if
  // reference parameters travel back with the reply.
  void Renommer(String& ANom) override { ANom = u"[" + ANom + u"]"; }

 protected:
  // Takes the description of the interface, marks one method, then wraps it in the proxy, so the
  // proxy is declared with the authorisation already in place.
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<ICalculEssai>();
    // Renommer alone is marked for the fixed key; Doubler keeps what the automatic description
    // gave it.
    info->GetInfoMethodeDIndice(ICalculEssai::Renommer_Indice)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(info, kClientsUtilisateurs, false)));
  }
};

// The subscriber on A's side; it keeps the numbers in order of arrival.
class TAvisEssai : public TObjetInterfacable, public IAvisEssai {
  DECLARE_CLASS(TAvisEssai, TObjetInterfacable)
  INTERFACES(TAvisEssai, TObjetInterfacable, IAvisEssai)
 public:
  TAvisEssai() : TObjetInterfacable(true) {}
  void Aviser(Integer ANumero) override { Recus.push_back(ANumero); }
  std::vector<Integer> Recus;
};

// Notifications of B that go out to A's notification list.
class TDeclAvisEssai : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;
  void DefinirProxies() override {
    // The last argument allows asynchronous calls, which the calculation service refuses with
    // false.
    DeclarerProxy(TProxyGeneriqueServiceInvocable::Pour<IAvisEssai>(kClientsUtilisateurs, true));
  }
};

// B offers a service and notifications; A learns them through the bootstrap service.
struct Amorce : ::testing::Test {
  TBoutsJoints bouts;
  Ref<TServiceGestionProxies> gestion;
  Ref<TCalculEssai> calcul;

  void SetUp() override {
    TListeProxiesServicesInvocables& listeB = bouts.B->GetListeProxies();
    // The bootstrap service is given B's own service list and notification manager, and these are
    // what it hands out to A.
    gestion = Ref<TServiceGestionProxies>(Creer<TServiceGestionProxies>(&listeB, &bouts.B->GetGestionnaireInvocateursMultiplesCS()));
    calcul = Ref<TCalculEssai>(Creer<TCalculEssai>(&listeB));
    // B's end serves as the channel towards A, and the id sends the calls to the notification list
    // instead of the service list.
    Ref<IInvocateurService> versA(Creer<TNetInvocateurService>(Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(bouts.B.get())),
                                                               GUID_LISTE_PROXIES_NOTIFICATIONS, 0));
    TDeclProxyNotification::Declarer<TDeclAvisEssai>(bouts.B->GetGestionnaireInvocateursMultiplesCS(), versA);
  }
  // The lists are emptied by hand while both ends and both services still exist. The members are
  // destroyed only afterwards, calcul and gestion before bouts.
  void TearDown() override {
    bouts.A->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
    bouts.B->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
    bouts.A->GetListeProxies().Vider();
    bouts.B->GetListeProxies().Vider();
  }
};

TEST_F(Amorce, TheFarServicesAndNotificationsBecomeUsable) {
  // The client kind given to the invoker matches the mask of B's proxies. Services go into A's
  // list and notifications into A's manager.
  RecupererProxiesDistants(bouts.A->GetListeProxies(), bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES, kClientsUtilisateurs),
                           &bouts.A->GetGestionnaireInvocateursMultiplesCS());
  // The bootstrap call itself travels under the fixed key.
  EXPECT_EQ(DecoderEnveloppe(bouts.A->Envoyes.front()).Flags, AUTORISATION_CLE_FIXE);

  Ref<ICalculEssai> service = bouts.A->GetListeProxies().GetServiceParType<ICalculEssai>();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Doubler(21), 42);
  String nom = u"x";
  service->Renommer(nom);
  EXPECT_EQ(nom, u"[x]");
  // Renommer was the last call, so the last envelope is its own. It shows that the mark set on B
  // came over with the description.
  EXPECT_EQ(DecoderEnveloppe(bouts.A->Envoyes.back()).Flags, AUTORISATION_CLE_FIXE)
      << "each method keeps the authorisation the offering side gave it";
  // B declared the proxy for 0x10, but the mask is not transmitted: A's copy accepts all client
  // kinds.
  EXPECT_EQ(bouts.A->GetListeProxies().GetProxy(ICalculEssai::iid)->GetTypesDeClient(), TYPES_TOUS_CLIENTS);

  Ref<TAvisEssai> abonne(Creer<TAvisEssai>());
  bouts.A->GetGestionnaireInvocateursMultiplesCS().GetInvocateur<IAvisEssai>()->AjouterAbonne(abonne.get());
  // B calls its invoker, and the number must reach the subscriber registered on A.
  bouts.B->GetGestionnaireInvocateursMultiplesCS().GetInvocateur<IAvisEssai>()->Instance()->Aviser(7);
  EXPECT_EQ(abonne->Recus, (std::vector<Integer>{7}));
}

TEST_F(Amorce, AClientKindMatchingNoMaskGetsTwoEmptyArrays) {
  Ref<IProxyServiceInvocable> amorce(
      Creer<TProxyGeneriqueServiceInvocable>(InfoServiceGestionProxies(), TYPE_CLIENT_AMORCE, false));
  amorce->SetInvocateur(bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES));
  // Both arrays start with one entry, so finding them empty proves that the call cleared them.
  TypeTableauProxies proxies{amorce}, notifications{amorce};
  Ref<IGestionDonneesAnnexes> annexes;
  // 0x01 and 0x10 have no bit in common, so the calculation service and the notification are both
  // filtered out.
  Supports<IServiceGestionProxies>(amorce)->RecupererProxies(0x01, proxies, annexes, notifications);
  EXPECT_TRUE(proxies.empty());
  EXPECT_TRUE(notifications.empty());
  EXPECT_FALSE(annexes);
  Supports<IServiceGestionProxies>(amorce)->RecupererProxies(TYPE_CLIENT_AMORCE, proxies, annexes, notifications);
  ASSERT_EQ(proxies.size(), 1u) << "only the bootstrap service";
  EXPECT_EQ(proxies[0]->GetGuidService(), IServiceGestionProxies::iid);
}

TEST(ProxySerialise, KeepsItsServiceFlagAndMethodsButNotItsMask) {
  Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<ICalculEssai>();
  info->GetInfoMethodeDIndice(ICalculEssai::Doubler_Indice)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
  Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(info, kClientsUtilisateurs, true));
  TFormateurOctets ecriture(nullptr);
  ecriture.Formateur()->EcrireObjetInterface(proxy.get(), TFSTout::Classe());
  // The reader is built from the bytes taken out of the writer; nothing else links the two
  // proxies.
  TFormateurOctets lecture(nullptr, ecriture.Prendre());
  Ref<IInterface> objet;
  lecture.Formateur()->LireObjetInterface(TFSTout::Classe(), objet);
  Ref<IProxyServiceInvocable> lu = Supports<IProxyServiceInvocable>(objet);
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetGuidService(), ICalculEssai::iid);
  EXPECT_TRUE(lu->GetAsynchronePossible());
  EXPECT_EQ(lu->GetTypesDeClient(), TYPES_TOUS_CLIENTS);
  // An implementation is not part of what is written, so the proxy read back has none.
  EXPECT_FALSE(lu->GetImplementation());
  Ref<IInfoServiceInvocable> infoLue = Supports<IAvecInfoServiceInvocable>(lu)->GetInfoServiceInvocable();
  // Must stop the test on a difference, because the loop indexes both descriptions with the count
  // of the first.
  ASSERT_EQ(infoLue->GetNombreMethodes(), info->GetNombreMethodes());
  for (int i = 0; i < info->GetNombreMethodes(); ++i) {
    EXPECT_EQ(infoLue->GetInfoMethodeDIndice(i)->FNom, info->GetInfoMethodeDIndice(i)->FNom);
    EXPECT_EQ(infoLue->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales, info->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales);
  }
  EXPECT_TRUE(Supports<ICalculEssai>(lu)) << "it serves the interface once read";
}

TEST(ProxySerialise, TraceNamesClassServiceAndAsynchrony) {
  Ref<IProxyServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Pour<IAvisEssai>(kClientsUtilisateurs, true);
  TFormateurOctets ecriture(nullptr);
  Supports<IFSPourTrace>(proxy)->SerialiserPourTrace(ecriture.Formateur(), TFSTout::Classe());
  TFormateurOctets lecture(nullptr, ecriture.Prendre());
  String classe, service;
  bool asynchrone = false;
  // The reads follow the order of writing: class, service id, then the asynchronous flag. Another
  // order would misread the bytes.
  lecture.Formateur()->LireString(classe);
  lecture.Formateur()->LireString(service);
  lecture.Formateur()->LireBoolean(asynchrone);
  EXPECT_EQ(classe, u"TProxyGeneriqueServiceInvocable");
  EXPECT_EQ(service, IAvisEssai::iid.ToString());
  EXPECT_TRUE(asynchrone);
  EXPECT_GT(lecture.Restant(), 0) << "the description's trace follows";
}

// The description is filled by hand with an id that no interface here declares, so building the
// proxy must throw, and the message uses the name given to the description.
TEST(ProxySerialise, AServiceUndeclaredHereIsRefused) {
  Ref<TInfoServiceInvocable> info(Creer<TInfoServiceInvocable>());
  info->SetGuidService(TGUID::Parse("{0BADC0DE-0000-4000-8000-000000000001}"));
  info->SetNomService(u"IInconnue");
  try {
    Creer<TProxyGeneriqueServiceInvocable>(Ref<IInfoServiceInvocable>(info.get()), TYPES_TOUS_CLIENTS, false);
    // Reached only if the creation succeeded. FAIL records the failure and returns, so the handler
    // below does not hide it.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"L'interface IInconnue n'a pas de RTTI.");
  }
}

TEST(FabriqueGestionnaires, TheStoreGetsManagersOfThisLayer) {
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = CreerGestionnaireInvocateursMultiplesCS();
  ASSERT_TRUE(gestionnaire);
  // The list is dereferenced on the next line, hence an assertion that stops the test.
  ASSERT_TRUE(gestionnaire->GetListeProxies());
  EXPECT_FALSE(gestionnaire->GetListeProxies()->GetIdentifiantReseau().IsEmpty());
}

}  // namespace
