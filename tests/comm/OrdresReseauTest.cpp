// Network orders in their request and reply forms, the accepted lists, the interlocutors and
// their registry, without sockets.
#include <gtest/gtest.h>

#include <algorithm>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/proxies/FormateurOctets.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "tests/comm/OrdresEssai.h"

using namespace essai;

namespace {

// A communicating object that records what it is asked to send.
class TCommuniquantEssai : public TObjetInterfacable, public ICommuniquantReseau {
  DECLARE_CLASS(TCommuniquantEssai, TObjetInterfacable)
  INTERFACES(TCommuniquantEssai, TObjetInterfacable, ICommuniquantReseau)

 public:
  TCommuniquantEssai() : TObjetInterfacable(true) {}
  // One recorded call. The order's name is taken during the call, so a record stays readable after
  // the order is gone.
  struct Envoi {
    bool Synchrone;
    Byte Protocole;
    TypeInfosEchange Infos;
    String Nom;
    Integer Autorisations;
  };
  std::vector<Envoi> Envois;
  // What UdpActif and TcpActif answer. Both start closed, and a test opens them one at a time to
  // see which one a decision depends on.
  bool Udp = false, Tcp = false;
  // The two send methods differ only in the Synchrone flag they record. Both return null, which
  // the sending side passes on as a result without error.
  Ref<IResultat> EnvoyerOrdreSynchrone(Byte AProtocole, const TypeInfosEchange& AInfos, TOrdreReseau* AOrdre,
                                       Integer AAutorisations) override {
    Envois.push_back({true, AProtocole, AInfos, AOrdre->NomOrdre(), AAutorisations});
    return nullptr;
  }
  Ref<IResultat> EnvoyerOrdreAsynchrone(Byte AProtocole, const TypeInfosEchange& AInfos, TOrdreReseau* AOrdre,
                                        Integer AAutorisations) override {
    Envois.push_back({false, AProtocole, AInfos, AOrdre->NomOrdre(), AAutorisations});
    return nullptr;
  }
  TGestionnaireInvocateursMultiples& GestionnaireEvenements() override { return FGestionnaire; }
  bool UdpActif() override { return Udp; }
  bool TcpActif() override { return Tcp; }

 protected:
  // Protected, so an instance cannot live on the stack: the test makes it with Creer and holds it
  // through a Ref.
  ~TCommuniquantEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TGestionnaireInvocateursMultiples FGestionnaire;
};

// Fills the accepted list before each test of the fixture, so the tests do not depend on the order
// they run in. The same classes are therefore accepted again and again in one process.
struct OrdresReseau : ::testing::Test {
  void SetUp() override { AccepterOrdresEssai(); }
};

}  // namespace

TEST_F(OrdresReseau, RequestsReadBackOnlyForAcceptedClasses) {
  TOrdreReseauPossede ordre(Creer<TOrdreEssai>(Ref<IInterlocuteur>()));
  static_cast<TOrdreEssai&>(*ordre).Valeur = 7;
  EXPECT_TRUE(ordre->ReponseAttendue());
  const TBytes octets = SerialiserRequeteOrdre(*ordre, nullptr, true);
  // Starts at the opposite of the expected value, so the check below proves that reading wrote the
  // flag.
  bool attendue = false;
  TOrdreReseauPossede lu = LireRequeteOrdre(octets, nullptr, attendue);
  ASSERT_TRUE(lu);
  EXPECT_TRUE(attendue);
  EXPECT_EQ(lu->ClassType(), TOrdreEssai::StaticClass());
  EXPECT_EQ(static_cast<TOrdreEssai&>(*lu).Valeur, 7);

  // A command awaits no reply. Its flag is written as false and must come back as false, hence the
  // true set beforehand.
  TOrdreReseauPossede commande(Creer<TCommandeEssai>(Ref<IInterlocuteur>()));
  EXPECT_FALSE(commande->ReponseAttendue());
  attendue = true;
  EXPECT_TRUE(LireRequeteOrdre(SerialiserRequeteOrdre(*commande, nullptr, false), nullptr, attendue));
  EXPECT_FALSE(attendue);

  // Registered classes that are not accepted requests are never created.
  TOrdreReseauPossede refuse(Creer<TOrdreNonAccepte>());
  EXPECT_THROW(LireRequeteOrdre(SerialiserRequeteOrdre(*refuse, nullptr, true), nullptr, attendue), Exception);
  TOrdreReseauPossede exception(Creer<TOrdreDeclencherException>(Exception(u"x"), Ref<IInterlocuteur>()));
  EXPECT_THROW(LireRequeteOrdre(SerialiserRequeteOrdre(*exception, nullptr, true), nullptr, attendue), Exception);
  // The refusal comes from reading alone; the order's own code has not run.
  EXPECT_EQ(TOrdreNonAccepte::Executions, 0);
  // Cut anywhere, a request raises and creates nothing.
  for (std::size_t n = 0; n < octets.size(); ++n) {
    attendue = true;
    EXPECT_THROW(LireRequeteOrdre(TBytes(octets.begin(), octets.begin() + n), nullptr, attendue), Exception) << n;
  }
}

// A request read for the name it was announced under must be of that class (letter case aside).
TEST_F(OrdresReseau, ARequestReadsOnlyAsTheClassItWasAnnouncedUnder) {
  TOrdreReseauPossede ordre(Creer<TOrdreEssai>(Ref<IInterlocuteur>()));
  const TBytes octets = SerialiserRequeteOrdre(*ordre, nullptr, true);
  EXPECT_TRUE(SameText(NomClasseRequete(octets), u"TOrdreEssai"));
  // With no bytes, or with the reply flag alone, there is no name to read: the answer is an empty
  // name and not an exception.
  EXPECT_EQ(NomClasseRequete(TBytes{}), u"");
  EXPECT_EQ(NomClasseRequete(TBytes{1}), u"");
  // The last case shows that an empty announced name is still compared, and so refused; leaving
  // the check out takes a null pointer, as the calls without this argument do.
  const struct {
    const char16_t* Annonce;
    bool Lu;
  } cas[] = {{u"TOrdreEssai", true}, {u"TORDREESSAI", true}, {u"TCommandeEssai", false}, {u"", false}};
  for (const auto& c : cas) {
    const String annonce = c.Annonce;
    bool attendue = false;
    if (c.Lu)
      EXPECT_TRUE(LireRequeteOrdre(octets, nullptr, attendue, &annonce)) << Utf8Encode(annonce);
    else
      EXPECT_THROW(LireRequeteOrdre(octets, nullptr, attendue, &annonce), Exception) << Utf8Encode(annonce);
  }
}

// A request is read in place, out of the bytes of the message that carries it (a view of them
// after its head), and must end where its bytes end: padding behind the order, such as the zeros
// that make a service call of a few bytes inflate to a whole base's size, is refused.
TEST_F(OrdresReseau, ARequestIsReadInPlaceAndEndsWithItsBytes) {
  TOrdreReseauPossede ordre(Creer<TOrdreEssai>(Ref<IInterlocuteur>()));
  static_cast<TOrdreEssai&>(*ordre).Valeur = 11;
  const TBytes octets = SerialiserRequeteOrdre(*ordre, nullptr, true);
  TOrdreReseauPossede appel(Creer<TOrdreInvocationService>(Ref<IInterlocuteur>()));
  // A service call whose Requete is empty, the smallest one there is, to be followed by a large
  // padding below.
  const TBytes vide = SerialiserRequeteOrdre(*appel, nullptr, true);
  const struct {
    TBytes Requete;
    const char16_t* Classe;
    std::size_t Suite;  // bytes behind the request
    const char16_t* Erreur;
  } cas[] = {{octets, u"TOrdreEssai", 0, nullptr},
             {octets, u"TOrdreEssai", 1, u"Ordre réseau \"TORDREESSAI\" suivi de 1 octets en trop"},
             {vide, u"TOrdreInvocationService", 0, nullptr},
             {vide, u"TOrdreInvocationService", 1 << 20,
              u"Ordre réseau \"TORDREINVOCATIONSERVICE\" suivi de 1048576 octets en trop"}};
  for (const auto& c : cas) {
    // The message: a head of 277 bytes, the request, what follows it.
    TBytes message(277 + c.Requete.size() + c.Suite, 0);
    // The head is filled with a non-zero byte, so a read that started at the message instead of
    // the view would not pass for zeros. 277 is the size of what ChargeOrdre writes before the
    // order: 2 + 4 + 1 + 258 + 4 + 4 + 4.
    std::fill_n(message.begin(), 277, Byte(0xEE));
    std::copy(c.Requete.begin(), c.Requete.end(), message.begin() + 277);
    // The view owns nothing and covers the request plus its padding; it is valid only while
    // message lives, that is for this turn of the loop.
    const std::span<const Byte> vue(message.data() + 277, message.size() - 277);
    EXPECT_TRUE(SameText(NomClasseRequete(vue), c.Classe)) << Utf8Encode(NomClasseRequete(vue));
    bool attendue = false;
    if (!c.Erreur) {
      TOrdreReseauPossede lu = LireRequeteOrdre(vue, nullptr, attendue);
      ASSERT_TRUE(lu);
      EXPECT_TRUE(attendue);
      // Only the first case holds a TOrdreEssai; the cast would be invalid on the service call.
      if (c.Requete == octets) {
        EXPECT_EQ(static_cast<TOrdreEssai&>(*lu).Valeur, 11);
      }
      continue;
    }
    try {
      LireRequeteOrdre(vue, nullptr, attendue);
      ADD_FAILURE() << c.Suite << " bytes behind the request were read";
    } catch (const Exception& e) {
      // The count in the message is the exact surplus: 1 << 20 zeros are reported as 1048576.
      EXPECT_EQ(e.Message(), c.Erreur);
      // The flag is already set when the refusal is thrown, so a caller that catches it still
      // knows whether a reply is awaited.
      EXPECT_TRUE(attendue);
    }
  }
}

TEST_F(OrdresReseau, AServiceCallWithoutBytesWritesTheCountAlone) {
  EXPECT_TRUE(TListeOrdresAcceptes::RequeteAcceptee(TOrdreInvocationService::StaticClass()));
  TOrdreReseauPossede ordre(Creer<TOrdreInvocationService>());
  const TBytes vide = SerialiserRequeteOrdre(*ordre, nullptr, true);
  // Stops the test here if the buffer is too short, since the next line steps back four bytes from
  // its end.
  ASSERT_GE(vide.size(), 4u);
  EXPECT_EQ(TBytes(vide.end() - 4, vide.end()), TBytes(4, 0));
  static_cast<TOrdreInvocationService&>(*ordre).Requete = {1, 2, 3};
  const TBytes plein = SerialiserRequeteOrdre(*ordre, nullptr, true);
  // The count takes four bytes whatever its value, so three bytes of request add exactly three.
  EXPECT_EQ(plein.size(), vide.size() + 3);
  // The last seven bytes are the count, low byte first, then the request itself.
  EXPECT_EQ(TBytes(plein.end() - 7, plein.end()), (TBytes{3, 0, 0, 0, 1, 2, 3}));
}

TEST_F(OrdresReseau, RepliesAreTheOrderSentOrAnException) {
  TOrdreReseauPossede envoye(Creer<TOrdreEssai>());
  static_cast<TOrdreEssai&>(*envoye).Valeur = 3;
  // Its own class is read into the order sent, with its result.
  TOrdreReseauPossede distant(Creer<TOrdreEssai>());
  // Differs from the 3 of the order sent, so finding 40 there proves the reply was read into it.
  // Writing a reply does not run the order, or the value would be 80.
  static_cast<TOrdreEssai&>(*distant).Valeur = 40;
  String classe;
  const TBytes reponse = SerialiserReponseOrdre(*distant, nullptr, classe);
  EXPECT_EQ(classe, u"TOrdreEssai");
  // Null means the reply was of the order's own class and its result is now in that order; a
  // non-null return is a separate order to execute, as with the exception below.
  EXPECT_FALSE(LireReponseOrdre(reponse, nullptr, *envoye));
  EXPECT_EQ(static_cast<TOrdreEssai&>(*envoye).Valeur, 40);
  // An exception comes back as itself (a plain one as a serialisable one with its message).
  TOrdreReseauPossede erreur(Creer<TOrdreDeclencherException>(std::runtime_error("panne"), Ref<IInterlocuteur>()));
  const TBytes octetsErreur = SerialiserReponseOrdre(*erreur, nullptr, classe);
  EXPECT_EQ(classe, u"TOrdreDeclencherException");
  TOrdreReseauPossede lue = LireReponseOrdre(octetsErreur, nullptr, *envoye);
  ASSERT_TRUE(lue);
  try {
    // Executing the order read back throws the exception it carries, which is how a remote failure
    // reaches the caller.
    lue->Executer();
    FAIL();
  } catch (const EExceptionSerialisable& e) {
    EXPECT_EQ(e.Message(), u"panne");
  }
  // Any other class is refused.
  TOrdreReseauPossede autre(Creer<TCommandeEssai>());
  try {
    LireReponseOrdre(SerialiserReponseOrdre(*autre, nullptr, classe), nullptr, *envoye);
    FAIL();
  } catch (const Exception& e) {
    // The message names the class received first, then the class of the order sent, both in
    // capitals.
    EXPECT_EQ(e.Message(), u"Réponse inattendue du serveur \"TCOMMANDEESSAI\" au lieu de \"TORDREESSAI\"");
  }
  // A reply that cannot be written is replaced by the exception it raised.
  TOrdreReseauPossede impossible(Creer<TOrdreReponseImpossible>());
  // TOrdreReponseImpossible throws while its reply is being written. The call still returns a full
  // reply, and classe names the substitute, so name and bytes agree.
  const TBytes remplacee = SerialiserReponseOrdre(*impossible, nullptr, classe);
  EXPECT_EQ(classe, u"TOrdreDeclencherException");
  EXPECT_EQ(MessageException(remplacee), u"écriture impossible");
}

TEST_F(OrdresReseau, BroadcastFlagsChooseTheDestinationKind) {
  Ref<IInterlocuteur> diffusion = CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr, nullptr);
  // Borrowed from diffusion, which must stay alive while d is used.
  auto* d = static_cast<TInterlocuteurDiffusionTCP*>(ObjetDeInterface(diffusion.get()));
  // Pairs of flags show which one wins: 0x20 over 0x40, 0x40 over 0x200, and 0x200 over 0x80. No
  // flag at all gives the same kind as 0x20.
  const struct {
    Integer Drapeaux;
    TypeGenreEchange Genre;
  } cas[] = {{0, GE_TousConnectes},          {0x20, GE_TousConnectes},
             {0x40, GE_TousLogues},           {0x20 | 0x40, GE_TousConnectes},
             {0x80, GE_TousLoguesAvecBasePublieeDemandee}, {0x200, GE_TousPointNetLoguesEnService},
             {0x80 | 0x200, GE_TousPointNetLoguesEnService}, {0x40 | 0x200, GE_TousLogues}};
  for (const auto& c : cas) {
    const TypeInfosEchange i = d->InfosEchange(c.Drapeaux);
    // A broadcast names no connection, so its identifier stays 0.
    EXPECT_EQ(Integer{i.IdentConnexion}, 0);
    EXPECT_EQ(i.Genre, c.Genre) << c.Drapeaux;
  }
  Ref<IInterlocuteur> unique = CreerInterlocuteurClientUnique(16, 12, ProtocoleTcp, nullptr);
  // The same two flags that choose a broadcast kind above change nothing here: the destination
  // remains connection 12, the second argument, and not the 16 given first.
  const TypeInfosEchange i = static_cast<TInterlocuteurClientUnique*>(ObjetDeInterface(unique.get()))->InfosEchange(0x20 | 0x40);
  EXPECT_EQ(Integer{i.IdentConnexion}, 12);
  EXPECT_EQ(i.Genre, GE_Unique);
}

TEST_F(OrdresReseau, SendingNeedsAnActiveTcpCommunicationWhateverTheProtocol) {
  Ref<TCommuniquantEssai> communiquant(Creer<TCommuniquantEssai>());
  Ref<IInterlocuteur> udp = CreerInterlocuteurClientUnique(16, 3, ProtocoleUdp, Ref<ICommuniquantReseau>(communiquant.get()));
  Ref<IInterlocuteurReseau> reseau = Supports<IInterlocuteurReseau>(udp.get());
  ASSERT_TRUE(reseau);
  EXPECT_FALSE(reseau->EstConnecte());
  communiquant->Udp = true;
  EXPECT_TRUE(reseau->EstConnecte());  // protocol 0 reflects UDP
  TOrdreReseauPossede ordre(Creer<TCommandeEssai>(udp));
  // UDP is open and the interlocutor says it is connected, yet sending is refused because TCP is
  // closed. The refusal comes back as an error result, not as an exception, and nothing reaches
  // the communicating object.
  Ref<IResultat> r = ordre->Envoyer(0x40);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EstErreur());
  EXPECT_EQ(r->GetMessage(), u"Tentative d'envoi sur connexion close");
  EXPECT_TRUE(communiquant->Envois.empty());
  communiquant->Tcp = true;
  // Opening TCP is enough for the same order to leave, and a null result means no error.
  EXPECT_FALSE(ordre->Envoyer(0x40));
  ASSERT_EQ(communiquant->Envois.size(), 1u);
  // A command awaits no reply, so it takes the asynchronous path. It keeps the UDP protocol of its
  // interlocutor even though TCP was the condition for sending.
  EXPECT_FALSE(communiquant->Envois[0].Synchrone);
  EXPECT_EQ(communiquant->Envois[0].Protocole, ProtocoleUdp);
  EXPECT_EQ(Integer{communiquant->Envois[0].Infos.IdentConnexion}, 3);
  EXPECT_EQ(communiquant->Envois[0].Autorisations, 0x40);
  // A remote call travels as a service invocation, its flags as the authorisations.
  Ref<IInterlocuteurDistant> distant = Supports<IInterlocuteurDistant>(udp.get());
  TBytes requete{9, 9}, reponse;
  distant->EnvoyerRequete(requete, 0x120, reponse, false);
  ASSERT_EQ(communiquant->Envois.size(), 2u);
  EXPECT_TRUE(communiquant->Envois[1].Synchrone);
  EXPECT_EQ(communiquant->Envois[1].Nom, u"TOrdreInvocationService");
  EXPECT_EQ(communiquant->Envois[1].Autorisations, 0x120);
  // The call empties the caller's buffer; code that needs the request afterwards must keep its own
  // copy.
  EXPECT_TRUE(requete.empty());
  // Both UDP and TCP are open by now, so the false answer comes from protocol 2 itself.
  Ref<IInterlocuteur> sans = CreerInterlocuteurClientUnique(16, 3, 2, Ref<ICommuniquantReseau>(communiquant.get()));
  EXPECT_FALSE(Supports<IInterlocuteurReseau>(sans.get())->EstConnecte());
}

TEST_F(OrdresReseau, TheRegistryKeepsTheFirstInterlocutorOfAnIdentifier) {
  Ref<TGestionnaireInterlocuteurs> registre(Creer<TGestionnaireInterlocuteurs>());
  Ref<IInterlocuteur> premier = CreerInterlocuteurDiffusionTCP(8, nullptr, Ref<TListeProxiesServicesInvocables>(
                                                                                Creer<TListeProxiesServicesApplicatifServeur>()),
                                                               nullptr);
  Ref<IInterlocuteur> second = CreerInterlocuteurClientUnique(8, 1, ProtocoleTcp, nullptr);
  registre->Ajouter({8}, premier);
  // 3 is free but 8 is taken, and the whole call fails; the lookup of 3 below checks that the free
  // one was not added on the way.
  EXPECT_THROW(registre->Ajouter({3, 8}, second), EListError);
  Ref<IInterlocuteur> trouve;
  EXPECT_TRUE(registre->Trouver(8, trouve));
  EXPECT_EQ(trouve.get(), premier.get());
  EXPECT_FALSE(registre->Trouver(3, trouve));  // nothing of a refused call stays
  // trouve still held the first interlocutor from the search before; a failed search resets it to
  // null.
  EXPECT_EQ(trouve, nullptr);
  // The server's list offers the proxy-management service; emptied with the registry.
  EXPECT_TRUE(premier->GetListeProxies().Contient(IServiceGestionProxies::iid));
  EXPECT_EQ(ListeProxiesInterlocuteur(8), nullptr);  // not published
  // ListeProxiesInterlocuteur finds the registry through this process-wide dictionary, so it
  // answers null until the registry is published there.
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                     static_cast<IGestionnaireInterlocuteurs*>(registre.get()));
  // Compares addresses: the caller gets the interlocutor's own list and not a copy.
  EXPECT_EQ(ListeProxiesInterlocuteur(8), &premier->GetListeProxies());
  registre->Vider();
  EXPECT_EQ(ListeProxiesInterlocuteur(8), nullptr);
  // The interlocutor is still alive through premier, so its list was emptied by Vider and not by
  // its destruction.
  EXPECT_FALSE(premier->GetListeProxies().Contient(IServiceGestionProxies::iid));
  // The dictionary outlives this test, so the entry is removed to keep later tests from finding
  // this registry.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
}
