// The whole-base transfer over a real loopback connection to the controller's server object: the
// test client sends the commands as connection 1 to interlocutor 8 and reads their replies; the
// published-base service and the lookups of open network bases.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "store/fichier/ListeNetBases.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace essai;

namespace {

// Fixture that keeps both ends of the connection in one process: Kv is the server, Connexion the
// client socket. A test usually calls Loguer to give connection 1 its rights, then Envoyer, then
// looks at the order object it passed in, which the reply has filled in place.
class TransfertBase : public GestionEssai {
 protected:
  // Loguer puts this same key in the server's record and in the client, so both ends encrypt
  // alike.
  static constexpr const char16_t* kCle = u"cle-de-session";
  void SetUp() override {
    auto& d = *TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // The registry is entered first here and taken out last in TearDown, so that it is there
    // during the set-up and the tear-down of the base.
    d.AjouterExtension(IGestionnaireInterlocuteurs::iid, static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    d.AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    // Number 8 is the destination that EnvoyerEtLire writes in its messages, and the one the
    // published-base test looks up in Registre.
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(
                               8, nullptr, nullptr, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get()))));
    GestionEssai::SetUp();
    Publier();
    Ouvrir();
    d.AjouterExtension(IAccesBaseUtilisateurs::iid, static_cast<IAccesBaseUtilisateurs*>(Gestion.get()));
    AccepterCommandesBaseUtilisateurs();
    // A base with a user, a group, a data server and a secondary server.
    CreerUtilisateur(u"Alice", u"alice");
    Cardinal groupe = 0;
    Service<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, u"Professeurs", {}, {}, groupe);
    TypeServeurDonnees s = Base().XiServeursDonnees()->NouvelArticle();
    s.GUID = u"guid-s1";
    s.NomSysteme = s.NomPublie = u"S1";
    const Cardinal serveur = Base().XiServeursDonnees()->CreerArticle(s);
    TypeServeurSecondaire s2 = Base().XiServeursSecondaires()->NouvelArticle();
    s2.GUID = u"guid-r1";
    s2.NomPublie = u"R1";
    s2.NumeroServeurDonnees = serveur;
    Base().XiServeursSecondaires()->CreerArticle(s2);

    // Port 0 lets the system pick a free port, so the real number can be asked for only after
    // Activer, when the client connects.
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));
    Connexion = std::make_unique<Client>(Kv->CommunicationTcp()->PortNum());
    // The server speaks first on a new connection. Its message is consumed here, otherwise the
    // first EnvoyerEtLire would take it for the reply.
    ASSERT_TRUE(Connexion->Recevoir(App));
  }
  // The server is stopped and released while the base is still there, the base goes next, and the
  // registry is emptied last.
  void TearDown() override {
    // As the controller does before freeing its server: the replication orders still queued go
    // out (or are dropped) with the deactivation, and with them their references.
    TypeContexteDesactivation desactivation;
    Kv->Desactiver(desactivation);
    Connexion.reset();
    Kv.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IServeur::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
    GestionEssai::TearDown();
    Registre->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
  }
  // Plays no login exchange: it copies the server's record of connection 1, changes kind, rights,
  // user and encryption, and writes the copy back. It can be called again on the same connection
  // to change its kind, but nothing here logs a connection out. It reads the supervisor from the
  // base, so the base must be loaded.
  void Loguer(TypeGenreProcess AGenre) {
    TypeClientIP c;
    ASSERT_TRUE(Kv->TrouverClientConnecte(1, c));
    c.GenreClient = c.GenreClientIdentifie = AGenre;
    c.Statut = AutoriseModif;
    c.IdentUtilisateur = Utilisateurs().IdentParNumero(Utilisateurs().NumeroSuperviseur());
    for (auto& f : c.InfosFluxDonnees.Format) {
      f.Genre = GFD_Cryptees;
      f.Cle = TypeChaineCourte60(String(kCle));
    }
    // A key that is not empty makes EnvoyerEtLire switch from compressed to encrypted frames, so
    // it is set together with the server's record.
    Connexion->Cle = kCle;
    ASSERT_TRUE(Kv->ModifierClientConnecte(1, c, false));
  }
  // Sends the order as connection 1 to interlocutor 8 and reads its reply into it; the message of
  // the exception that comes back instead, empty when none does.
  String Envoyer(TOrdreReseau& AOrdre) {
    String exception;
    EnvoyerEtLire(AOrdre, exception);
    return exception;
  }
  // Returns void because the ASSERT macros need it, hence the exception text as an output
  // parameter. A failed ASSERT only returns to Envoyer, which then gives an empty string, with the
  // test marked as failed.
  void EnvoyerEtLire(TOrdreReseau& AOrdre, String& AException) {
    const essai::Octets message = Message(OrdreEnvoyerOrdreReseau, 1, GE_Unique,
                                   ChargeOrdre(1, GE_Unique, AOrdre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(AOrdre, nullptr, true)));
    Connexion->Envoyer(Connexion->Cle.empty() ? TrameCompressee(message) : TrameChiffree(Connexion->Cle, message));
    // The server may send orders of its own before the reply. They are skipped until a message of
    // another kind arrives or nothing does.
    auto m = Connexion->Recevoir(App);
    while (m && m->Ordre == OrdreEnvoyerOrdreReseau) m = Connexion->Recevoir(App);
    ASSERT_TRUE(m && m->Ordre == OrdreRepondreOrdreReseau);
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r);
    // The body is read into AOrdre itself. An object comes back only when the reply holds
    // something other than that order, which is how an exception travels.
    TOrdreReseauPossede autre = LireReponseOrdre(r->Corps, nullptr, AOrdre);
    if (autre) AException = MessageException(r->Corps);
  }
  // A null result means success and gives an empty string here.
  static String MessageResultat(const TOrdreReseau& AOrdre) { return AOrdre.Resultat() ? AOrdre.Resultat()->GetMessage() : String(); }
  // Opens the file a second time, in binary mode, so the bytes are not translated and the position
  // of the manager's own stream does not move.
  TBytes FichierSurDisque() {
    std::ifstream f(Utf8Encode(Gestion->GetNomFichier()), std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(f), {});
  }
  // A requester's manager, made by an instanciator of its own, takes the place of the
  // controller's in the locator while AAction runs.
  template <class F>
  void CoteDemandeur(F&& AAction) {
    Ref<TInstanciateurBaseUTIServeur> inst(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
    Ref<TGestionBaseUtilisateurs> demandeur(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(inst.get())), String(), nullptr, nullptr));
    demandeur->SetNomFichier(Chemin("demandeur.profils"));
    demandeur->Instancier();
    // RCB_Cree shows that no profile file was there yet: the requester starts from a new base,
    // with nothing of the controller's in it.
    ASSERT_EQ(demandeur->Charger(true), RCB_Cree);
    Retirer();
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::iid, IGestionNetBaseUtilisateurs::iid},
                                                        static_cast<IGestionNetBaseUtilisateurs*>(demandeur.get()));
    AAction(*demandeur->BaseXiUTI());
    // A failed ASSERT inside AAction returns only from the lambda, so the controller's manager is
    // put back in that case too.
    Retirer();
    Publier();
    demandeur->Liberer();
  }

  TApplication App;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  // Declared before Kv, which is built with its address: members are destroyed in reverse order,
  // so the list outlives the server.
  TClassBlackListageClientServeur BlackList;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackList, nullptr)};
  std::unique_ptr<Client> Connexion;
};

}  // namespace

TEST_F(TransfertBase, UsersGoOnlyToLoggedInServersAndServersToAnyLoggedInPeer) {
  struct Cas {
    const char* Nom;
    TypeGenreProcess Genre;  // GP_Inconnu: not logged in
    bool ServeursSeulement;
    bool Autorise;
  };
  // The rows that are not logged in must stay first: the rows share one connection and Loguer is
  // not undone, so after the first login GP_Inconnu would no longer describe it.
  const Cas cas[] = {
      {"not logged in, servers", GP_Inconnu, true, false},
      {"not logged in, whole base", GP_Inconnu, false, false},
      {"client, servers", GP_Client, true, true},
      {"client, whole base", GP_Client, false, false},
      {"relay, whole base", GP_Relais, false, false},
      {"web service, whole base", GP_ServiceWeb, false, false},
      {"data server, whole base", GP_Serveur, false, true},
      {"HTTP server, whole base", GP_ServeurHttp, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    if (c.Genre != GP_Inconnu) Loguer(c.Genre);
    // A new order for each row, so that no stream or result of the previous reply can satisfy the
    // checks.
    TCommandeRecupererBaseUtilisateurs ordre;
    ordre.ServeursSeulement = c.ServeursSeulement;
    const String exception = Envoyer(ordre);
    if (c.Genre == GP_Inconnu) {
      // The server answers no order of a connection that is not logged in.
      EXPECT_NE(exception.find(u"Réponse forcée sur requete non autorisée"), String::npos);
      // No reply was read into the order, so it holds no stream at all, unlike the refusal further
      // down, whose stream is read as having size 0.
      EXPECT_FALSE(ordre.AFluxBase());
      continue;
    }
    // A refusal is an ordinary reply carrying an error result, so no exception is expected for a
    // logged-in peer, whether allowed or not.
    ASSERT_EQ(exception, u"");
    EXPECT_EQ(ordre.ServeursSeulement, c.ServeursSeulement);
    if (c.Autorise) {
      EXPECT_EQ(ordre.Resultat(), nullptr);
      EXPECT_GT(ordre.FluxBase()->Size(), 0);
      // The stream is handed over rewound, so that the requester can load it without moving it
      // first.
      EXPECT_EQ(ordre.FluxBase()->Position(), 0);
    } else {
      ASSERT_NE(ordre.Resultat(), nullptr);
      EXPECT_TRUE(ordre.Resultat()->EstErreur());
      EXPECT_EQ(MessageResultat(ordre), u"Transfert de la base des utilisateurs refusé : la connexion n'y est pas autorisée");
      EXPECT_EQ(ordre.FluxBase()->Size(), 0);
    }
  }
}

// The kind the login was granted for decides: a web service refused the users stays refused after
// announcing itself as a data server under its session key.
TEST_F(TransfertBase, AnAnnouncementAfterTheLoginGivesNoRightToTheUsers) {
  Loguer(GP_ServiceWeb);
  // The answer to the announcement has to be read here: EnvoyerEtLire skips only
  // OrdreEnvoyerOrdreReseau and would fail on OrdreEnvoyerHost.
  Connexion->Envoyer(TrameChiffree(kCle, MessageAnnonce(1, GP_Serveur)));
  const auto m = Connexion->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreEnvoyerHost);
  // ServeursSeulement is left at its default, which asks for the whole base, the request a web
  // service is refused.
  TCommandeRecupererBaseUtilisateurs ordre;
  ASSERT_EQ(Envoyer(ordre), u"");
  ASSERT_NE(ordre.Resultat(), nullptr);
  EXPECT_TRUE(ordre.Resultat()->EstErreur());
  EXPECT_EQ(ordre.FluxBase()->Size(), 0);
}

TEST_F(TransfertBase, ServersOnlyCarriesTheServersAndNoUserData) {
  Loguer(GP_Client);
  TCommandeRecupererBaseUtilisateurs serveurs;
  serveurs.ServeursSeulement = true;
  ASSERT_EQ(Envoyer(serveurs), u"");
  ASSERT_EQ(serveurs.Resultat(), nullptr);
  // A client may not have the whole base, so the same connection is turned into a data server
  // before the second request.
  Loguer(GP_Serveur);
  TCommandeRecupererBaseUtilisateurs complete;
  ASSERT_EQ(Envoyer(complete), u"");
  ASSERT_EQ(complete.Resultat(), nullptr);
  EXPECT_LT(serveurs.FluxBase()->Size(), complete.FluxBase()->Size());

  // Loaded on the requesting side: the servers alone replace its base; the whole base merges.
  CoteDemandeur([&](TBaseXiUTI& ABase) {
    // TraiterReponse loads into the manager found in the locator, which is why it runs inside
    // CoteDemandeur; a null return means that no error occurred.
    ASSERT_EQ(serveurs.TraiterReponse(), nullptr);
    EXPECT_NE(ABase.XiServeursDonnees()->ChercherParGUID(u"guid-s1"), 0u);
    EXPECT_NE(ABase.XiServeursSecondaires()->ChercherParGUID(u"guid-r1"), 0u);
    // The absence of the user and the group must be checked before the whole base is loaded, since
    // that load brings them in.
    EXPECT_EQ(ABase.XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
    EXPECT_EQ(ABase.XiGroupes()->ChercherParNom(u"Professeurs"), 0u);
    ASSERT_EQ(complete.TraiterReponse(), nullptr);
    EXPECT_NE(ABase.XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
    EXPECT_NE(ABase.XiGroupes()->ChercherParNom(u"Professeurs"), 0u);
  });
}

TEST_F(TransfertBase, AnEmptyStreamTravelsAsTheCountZeroWithNoBytes) {
  TCommandeRecupererBaseUtilisateurs ordre;
  ordre.ServeursSeulement = true;
  TMemoryStream flux;
  auto f = CreerPossede<TBinaryFormatter>(nullptr, &flux, false);
  ordre.SerialiserReponse(f.get(), nullptr);
  const TBytes& octets = flux.Bytes();
  // Guards the end() - 5 below. Only the tail is compared, so whatever the reply writes before it
  // may change freely.
  ASSERT_GE(octets.size(), 5u);
  // ... servers only (1), then the count 0 and nothing after it.
  EXPECT_EQ(TBytes(octets.end() - 5, octets.end()), (TBytes{1, 0, 0, 0, 0}));

  TCommandeRecupererBaseUtilisateurs relu;
  // Writer and reader share one formatter and one stream, so the stream is rewound between the
  // two.
  flux.SetPosition(0);
  relu.DeserialiserReponse(f.get(), nullptr);
  EXPECT_TRUE(relu.ServeursSeulement);
  EXPECT_EQ(relu.FluxBase()->Size(), 0);
  // Nothing may remain: the reader consumes exactly what the writer produced, even when the count
  // is 0.
  EXPECT_EQ(flux.Restant(), 0);
}

TEST_F(TransfertBase, TheProfileFileGoesWholeToAServerAndReadsBackAtItsStart) {
  Loguer(GP_Client);
  TCommandeFichierProfils refuse;
  ASSERT_EQ(Envoyer(refuse), u"");
  ASSERT_NE(refuse.Resultat(), nullptr);
  EXPECT_TRUE(refuse.Resultat()->EstErreur());
  EXPECT_TRUE(refuse.NomFichier.empty());
  // Even when refused, the order gives a stream, of size 0, so a caller need not test for null
  // before reading the size.
  ASSERT_TRUE(refuse.Contenu);
  EXPECT_EQ(refuse.Contenu->Size(), 0);

  Loguer(GP_Serveur);
  TStream* fichier = Gestion->FluxFichier();
  ASSERT_NE(fichier, nullptr);
  // Any position other than 0 will do. The reply must hold the file from its first byte all the
  // same, and the position must still be 7 afterwards.
  fichier->SetPosition(7);
  TCommandeFichierProfils ordre;
  ASSERT_EQ(Envoyer(ordre), u"");
  EXPECT_EQ(ordre.Resultat(), nullptr);
  // The name is expected without any folder.
  EXPECT_EQ(ordre.NomFichier, u"SrvLicSV.profils");
  ASSERT_TRUE(ordre.Contenu);
  EXPECT_EQ(ordre.Contenu->Position(), 0);
  EXPECT_EQ(ordre.Contenu->Bytes(), FichierSurDisque());
  EXPECT_EQ(fichier->Position(), 7);
}

TEST_F(TransfertBase, WithoutAnOpenFileTheProfileIsNotAvailable) {
  // The login comes before the base is released, because Loguer reads the supervisor from it.
  Loguer(GP_Serveur);
  Gestion->Liberer();
  Gestion->Instancier();  // a base without its file
  ASSERT_EQ(Gestion->FluxFichier(), nullptr);
  TCommandeFichierProfils ordre;
  ASSERT_EQ(Envoyer(ordre), u"");
  ASSERT_NE(ordre.Resultat(), nullptr);
  EXPECT_TRUE(ordre.Resultat()->EstErreur());
  EXPECT_EQ(MessageResultat(ordre), u"Profil pas dispo");
}

TEST_F(TransfertBase, PublishedBaseServiceGivesTheNetworkIdentifiersOfTheBase) {
  // The service is declared on interlocutor 8, whose proxy list gives it back below; Envoyer and
  // the socket take no part in these calls.
  ASSERT_TRUE(DeclarerServiceBasePubliee(Ref<IGestionNetBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(Gestion.get()))));
  Ref<IInterlocuteur> huit;
  ASSERT_TRUE(Registre->Trouver(8, huit));
  Ref<IProxyServiceInvocable> proxy = huit->GetListeProxies().GetProxy(IServiceBasePubliee::iid);
  ASSERT_NE(proxy, nullptr);
  // All 32 bits are set, so the mask leaves out no kind of client.
  EXPECT_EQ(proxy->GetTypesDeClient(), 0xFFFFFFFFu);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  Ref<IAvecInfoServiceInvocable> info = InterfaceCast<IAvecInfoServiceInvocable>(proxy.get());
  EXPECT_EQ(info->GetInfoServiceInvocable()
                ->GetInfoMethodeDIndice(IServiceBasePubliee::IdentifiantsReseauxBasePubliee_Indice)
                ->FAutorisationsSpeciales,
            256);

  Ref<IServiceBasePubliee> service = huit->GetListeProxies().GetServiceParType<IServiceBasePubliee>();
  TGUID services, notifications;
  service->IdentifiantsReseauxBasePubliee(services, notifications);
  // The two identifiers come from different lists, the local proxies of the net base and the
  // proxies of its multiple invokers, so they must differ.
  EXPECT_EQ(services, Gestion->NetBaseUTI()->GetListeProxiesLocale()->GetIdentifiantReseau());
  EXPECT_EQ(notifications, Base().GestionnaireInvocateursMultiples()->GetListeProxies()->GetIdentifiantReseau());
  EXPECT_NE(services, notifications);
  EXPECT_NE(services, TGUID{});

  // The service object is kept while the base goes. The next call must raise instead of giving the
  // earlier identifiers, which shows that the base is looked up at each call.
  Gestion->Liberer();
  try {
    service->IdentifiantsReseauxBasePubliee(services, notifications);
    ADD_FAILURE() << "no base";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Base publiée introuvable");
  }
  // Drops the declared service before TearDown releases the manager it was declared with.
  huit->GetListeProxies().Vider();
}

namespace {

// A list whose content the test sets directly. Bases and Modifiees are parallel: the flag at a
// position belongs to the base at the same position, so both must be given the same length.
class TListeNetBasesEssai : public TObjetInterfacable, public IListeNetBases {
  INTERFACES(TListeNetBasesEssai, TObjetInterfacable, IListeNetBases)

 public:
  TListeNetBasesEssai() : TObjetInterfacable(true) {}
  Integer NombreNetBases() override { return static_cast<Integer>(Bases.size()); }
  TNetBase* NetBase(Integer APosition) override {
    if (APosition < 0 || APosition >= NombreNetBases()) throw EListError(u"hors de la liste");
    return Bases[APosition];
  }
  TNetBase* NetBaseCourante() override { return Bases.empty() ? nullptr : Bases[0]; }
  String NomFichierNetBase(Integer) override { return String(); }
  // at() throws std::out_of_range outside the vector, and the test expects false for position 1 of
  // a one-item list, so NetBaseModifiee has to check the range before it asks.
  bool EstModifiee(Integer APosition) override { return Modifiees.at(APosition); }
  std::vector<TNetBase*> Bases;
  std::vector<bool> Modifiees;
};

}  // namespace

TEST(ListeNetBases, LookupsFindNothingUnlessAListIsPublished) {
  // With no list published the two yes-or-no lookups answer false, whereas ObtenirNetBase has no
  // base to return and raises.
  EXPECT_FALSE(EstNetBase(0));
  EXPECT_FALSE(NetBaseModifiee(0));
  try {
    ObtenirNetBase(0);
    ADD_FAILURE() << "no list published";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Extension non recensée"), String::npos);
  }

  Ref<TListeNetBasesEssai> liste(Creer<TListeNetBasesEssai>());
  TNetBase* base = reinterpret_cast<TNetBase*>(liste.get());  // only compared
  liste->Bases = {base};
  liste->Modifiees = {true};
  TSingletonDictionnaireExtensions::AjouterExtension(IListeNetBases::iid, static_cast<IListeNetBases*>(liste.get()));
  EXPECT_TRUE(EstNetBase(0));
  EXPECT_FALSE(EstNetBase(1));
  EXPECT_FALSE(EstNetBase(-1));
  EXPECT_TRUE(NetBaseModifiee(0));
  EXPECT_FALSE(NetBaseModifiee(1));
  EXPECT_EQ(ObtenirNetBase(0), base);
  EXPECT_THROW(ObtenirNetBase(1), EListError);
  // Changing the flag in the published list must show at once, so the lookup may not keep an
  // earlier answer.
  liste->Modifiees = {false};
  EXPECT_FALSE(NetBaseModifiee(0));
  // The locator is shared by the whole process; an entry left here would break the first checks if
  // the test ran again.
  TSingletonDictionnaireExtensions::SupprimerExtension(IListeNetBases::iid);
}
