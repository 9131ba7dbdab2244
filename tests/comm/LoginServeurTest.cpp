// The login exchange over real sockets of 127.0.0.1: the tests' client identifies, authenticates,
// logs in and out against the login manager of a small user base, writing its blocks and reading
// the replies from the exchange's tables.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "comm/serveur/KvServeur.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/login/Autorisation.h"
#include "comm/login/ClesIdentification.h"
#include "comm/login/CustomCodage.h"
#include "comm/login/OrdresLogin.h"
#include "comm/login/serveur/ServeurLoginKv.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "tests/comm/BaseLoginEssai.h"
#include "tests/comm/ClientLoginEssai.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "tests/comm/SequenceLoginEssai.h"

using namespace essai;

namespace {

constexpr char16_t Alphabet[] = u"23456789abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ";

struct Evenements {
  int Identifications = 0, Authentifications = 0, Logins = 0, Annulations = 0;
  TypeResultatReponseLogin DernierResultat = ResultatReponseLogin9;
  void SurIdentification(const TEvenementReponseIdentification_Marque*, bool, Integer, Byte, Cardinal, Cardinal,
                         TypeStatutConnexion, TypeResultatReponseLogin R) {
    ++Identifications;
    DernierResultat = R;
  }
  void SurAuthentification(const TEvenementReponseAuthentification_Marque*, bool, Integer, Byte, Cardinal, Cardinal,
                           TypeStatutConnexion, TypeResultatReponseLogin R) {
    ++Authentifications;
    DernierResultat = R;
  }
  void SurLogin(const TEvenementReponseLogin_Marque*, bool, Integer, Byte, Cardinal, Cardinal, bool, TypeStatutConnexion,
                TypeStatutConnexion, TypeResultatReponseLogin R) {
    ++Logins;
    DernierResultat = R;
  }
  void SurAnnulation(const TEvenementAnnulationLogin_Marque*, bool, Integer) { ++Annulations; }
};

struct LoginServeur : ::testing::Test {
  TApplication App;
  static inline bool SuperviseurSansMotDePasse = false;  // set by the suite that needs it
  BaseLogin Base{0, !SuperviseurSansMotDePasse};
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  TClassBlackListageClientServeur BlackListe;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackListe, nullptr)};
  std::unique_ptr<TLoginControleur> LoginControleur;
  TGestionnaireLoginServeur* Login = nullptr;
  Evenements Evts;
  TCommunicationTcpServeur& Tcp() { return *Kv->CommunicationTcp(); }
  Ref<ICommuniquantReseau> Communiquant() { return Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get())); }

  void SetUp() override {
    DeclarerOrdresLogin();
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                       static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr, Communiquant()));
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    TypeContexteActivation contexte;
    ASSERT_TRUE(Kv->Activer(contexte));
    BlackListe.DeclarerEvenement(u"Identification", false, true, 10, 3);
    BlackListe.DeclarerEvenement(u"Authentification", false, true, 100, 20);
    LoginControleur = InstallerGestionnaireLoginControleur(Ref<IServeur>(static_cast<IServeur*>(Kv.get())), Base.T);
    Login = LoginControleur->Gestionnaire.get();
    auto& g = Login->GetGestionnaireInvocateurs();
    g.GetInvocateur<TEvenementReponseIdentification>()->AjouterAbonne(
        TEvenementReponseIdentification::De<&Evenements::SurIdentification>(&Evts));
    g.GetInvocateur<TEvenementReponseAuthentification>()->AjouterAbonne(
        TEvenementReponseAuthentification::De<&Evenements::SurAuthentification>(&Evts));
    g.GetInvocateur<TEvenementReponseLogin>()->AjouterAbonne(TEvenementReponseLogin::De<&Evenements::SurLogin>(&Evts));
    g.GetInvocateur<TEvenementAnnulationLogin>()->AjouterAbonne(
        TEvenementAnnulationLogin::De<&Evenements::SurAnnulation>(&Evts));
  }
  void TearDown() override {
    LoginControleur.reset();
    Registre->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IServeur::iid);
    Kv.reset();
  }

  // A connection of the given kind, its record marked as charged with the connection penalty.
  std::unique_ptr<Client> Connecter(Integer AIdent, TypeGenreProcess AGenre = GP_Client, Cardinal AServeur = 0) {
    auto c = std::make_unique<Client>(Tcp().PortNum());
    const auto m = c->Recevoir(App);
    EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion);
    TypeClientIP* r = Tcp().TableClientConnecte().TrouverDIdent(AIdent);
    EXPECT_NE(r, nullptr);
    if (r != nullptr) {
      r->GenreClient = AGenre;
      r->IdentServeurDonnees = AServeur;
      r->PointsBlackListageConnexionARecuperer = true;
    }
    return c;
  }
  TypeClientIP Record(Integer AIdent) { return *Tcp().TableClientConnecte().TrouverDIdent(AIdent); }

  // Sends an order (compressed, or under the client's key once it has one) and reads its reply.
  std::optional<ReponseLue> Demander(Client& AClient, Integer AIdent, TOrdreReseau& AOrdre) {
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                             ChargeOrdre(AIdent, GE_Unique, AOrdre.NomOrdre(), 0, 8,
                                         SerialiserRequeteOrdre(AOrdre, nullptr, true), 1));
    AClient.Envoyer(AClient.Cle.empty() ? TrameCompressee(m) : TrameChiffree(AClient.Cle, m));
    const auto r = AClient.Recevoir(App);
    if (!r || r->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return LireChargeReponse(r->Parametre);
  }
  ReponseIdentificationLue Identifier(Client& AClient, Integer AIdent, const Octets& ABloc) {
    TDemanderIdentification o;
    o.Bloc = TBytes(ABloc.begin(), ABloc.end());
    const auto r = Demander(AClient, AIdent, o);
    EXPECT_TRUE(r && r->Nom == u"TDemanderIdentification");
    return r ? LireReponseIdentification(r->Corps) : ReponseIdentificationLue{};
  }
  ReponseAuthentificationLue Authentifier(Client& AClient, Integer AIdent, const Octets& ABloc) {
    TDemanderAuthentification o;
    o.Bloc = TBytes(ABloc.begin(), ABloc.end());
    const auto r = Demander(AClient, AIdent, o);
    EXPECT_TRUE(r && r->Nom == u"TDemanderAuthentification");
    return r ? LireReponseAuthentification(r->Corps) : ReponseAuthentificationLue{};
  }
  // Status granted and result.
  std::pair<Byte, Byte> Loguer(Client& AClient, Integer AIdent, TypeStatutConnexion ADemande) {
    TSeLoguer o;
    o.StatutDemande = ADemande;
    const auto r = Demander(AClient, AIdent, o);
    EXPECT_TRUE(r && r->Nom == u"TSeLoguer");
    if (!r || r->Corps.size() < 2) return {0xFF, 0xFF};
    return {r->Corps[r->Corps.size() - 2], r->Corps.back()};
  }
  // Identification then authentication of a user; the client keeps the session key.
  ReponseAuthentificationLue Authentification(Client& AClient, Integer AIdent, ClientLogin& AEtat, const String& ALogin,
                                              const String& AMotDePasse) {
    AEtat.CleIdentifiants = CleIdentifiants(ALogin, AMotDePasse, u"", u"");
    const auto id = Identifier(AClient, AIdent, AEtat.BlocIdentification(ALogin));
    EXPECT_EQ(id.Resultat, LoginOk);
    const auto bloc = AEtat.BlocAuthentification(id.Challenge);
    EXPECT_TRUE(bloc);
    auto a = Authentifier(AClient, AIdent, bloc.value_or(Octets{}));
    return a;
  }

  // The results of identification and (when identified) authentication of a login pair, each on a
  // new connection of that kind; 0xFF: not identified, 0xFE: identified, but the challenge does not
  // open under the credentials the client holds.
  Integer FDernierIdent = 0;
  std::pair<Byte, Byte> Essayer(TypeGenreProcess AGenre, const String& ALogin, const String& AMotDePasse,
                                const String& ALoginEtendu = {}) {
    auto c = Connecter(++FDernierIdent, AGenre, Base.IdentServeur);
    ClientLogin etat;
    etat.CleIdentifiants = ALoginEtendu.empty() ? CleIdentifiants(ALogin, AMotDePasse, u"", u"")
                                                : CleIdentifiants(ALogin, u"", ALoginEtendu, AMotDePasse);
    const auto id = Identifier(*c, FDernierIdent, etat.BlocIdentification(ALogin, ALoginEtendu));
    if (id.Resultat != LoginOk) return std::pair<Byte, Byte>{id.Resultat, 0xFF};
    const auto bloc = etat.BlocAuthentification(id.Challenge);
    return std::pair<Byte, Byte>{id.Resultat, bloc ? Authentifier(*c, FDernierIdent, *bloc).Resultat : 0xFE};
  }
  static constexpr std::pair<Byte, Byte> Ok{LoginOk, LoginOk}, Inconnu{LoginInconnu, 0xFF},
      MauvaisMotDePasse{LoginOk, 0xFE};
  // A user's login and password changed (an empty text leaves it).
  void Modifier(Cardinal N, const String& ALogin, const String& AMotDePasse) {
    TXiUtilisateur& u = *Base.T.Utilisateurs;
    TypeUtilisateur r = u.LireArticle(N);
    if (!ALogin.empty()) r.LoginUtilisateur.SetValeur(ALogin);
    if (!AMotDePasse.empty()) r.MotDePasse.SetValeur(AMotDePasse);
    u.ModifierArticle(N, r);
  }
};

}  // namespace

TEST(Autorisation, TheMaskedChallengeHidesBytesAtTheMaskPositions) {
  Byte challenge[16], masque[16], bloc[32];
  for (int i = 0; i < 16; ++i) {
    challenge[i] = static_cast<Byte>(i * 7 + 1);
    masque[i] = static_cast<Byte>((31 - i) | 0x40);  // only the low five bits count
  }
  MasquerChallenge(challenge, masque, bloc);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bloc[31 - i], challenge[i]);
  EXPECT_TRUE(VerifierChallengeMasque(challenge, masque, bloc));
  bloc[31] ^= 1;
  EXPECT_FALSE(VerifierChallengeMasque(challenge, masque, bloc));

  // A repeated position keeps the later byte: the check fails unless both bytes are equal.
  masque[5] = masque[4];
  MasquerChallenge(challenge, masque, bloc);
  EXPECT_FALSE(VerifierChallengeMasque(challenge, masque, bloc));
  challenge[5] = challenge[4];
  MasquerChallenge(challenge, masque, bloc);
  EXPECT_TRUE(VerifierChallengeMasque(challenge, masque, bloc));
}

TEST(CustomCodage, RandomStringsDrawFromTheirClasses) {
  const String cle = TCustomCodage::GetRandomString(60, false, {tcNum, tcMin, tcMaj}, {});
  ASSERT_EQ(cle.size(), 60u);
  for (char16_t c : cle) EXPECT_NE(String(Alphabet).find(c), String::npos) << char(c);
  // Without repetition the pool runs dry: the 8 digits, each once.
  String chiffres = TCustomCodage::GetRandomString(20, true, {tcNum}, {});
  std::sort(chiffres.begin(), chiffres.end());
  EXPECT_EQ(chiffres, u"23456789");
  // Mandatory classes are all present even when the string is as short as their number.
  for (int essai = 0; essai < 50; ++essai) {
    const String s = TCustomCodage::GetRandomString(3, false, {tcMin}, {tcNum, tcMaj, tcSpe});
    ASSERT_EQ(s.size(), 3u);
    for (TypePwdChar classe : {tcNum, tcMaj, tcSpe})
      EXPECT_NE(s.find_first_of(TCustomCodage::ChaineClasse(classe)), String::npos) << s.size();
  }
  // A maximum count caps its class.
  const String borne = TCustomCodage::GetRandomString(10, false, {tcNum, tcSpe}, {tcNum}, {1, -1, -1, -1, -1});
  EXPECT_EQ(std::count_if(borne.begin(), borne.end(), [](char16_t c) { return c >= u'2' && c <= u'9'; }), 1);
  // Every character of the alphabet comes out, none favoured by a modulo.
  std::set<char16_t> vus;
  for (int i = 0; i < 40; ++i)
    for (char16_t c : TCustomCodage::GetRandomString(60, false, {tcNum, tcMin, tcMaj}, {})) vus.insert(c);
  EXPECT_EQ(vus.size(), 54u);
}

TEST_F(LoginServeur, AFullLoginOfAnAdministratorAndItsLogout) {
  auto c = Connecter(1, GP_Client, Base.IdentServeur);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  const auto id = Identifier(*c, 1, etat.BlocIdentification(u"admin"));
  ASSERT_EQ(id.Resultat, LoginOk);
  EXPECT_EQ(id.IdentUtilisateur, Base.IdentAdmin);
  EXPECT_EQ(id.ModeMotDePasse, 0u);
  EXPECT_EQ(id.Challenge.size(), 72u);
  EXPECT_EQ(Record(1).StrIdentiteClient, u"admin (admin)");
  EXPECT_EQ(Evts.Identifications, 1);
  const auto* entree = BlackListe.Entree(u"127.0.0.1");
  EXPECT_TRUE(entree == nullptr || entree->PointBlackList == 0);  // a bonus only

  const auto bloc = etat.BlocAuthentification(id.Challenge);
  ASSERT_TRUE(bloc);
  ASSERT_EQ(bloc->size(), 104u);
  const auto a = Authentifier(*c, 1, *bloc);
  ASSERT_EQ(a.Resultat, LoginOk);
  EXPECT_TRUE(etat.PreuveValide(a.Preuve));
  ASSERT_EQ(a.Cle.size(), 60u);
  for (char16_t ch : a.Cle) EXPECT_NE(String(Alphabet).find(ch), String::npos);
  ASSERT_EQ(a.CleChiffree.size(), 168u);
  EXPECT_EQ(etat.CleOuverte(a.CleChiffree), a.Cle);
  EXPECT_EQ(c->DernierFormat, 1);  // the reply still leaves compressed
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[1].Genre, GFD_Cryptees);
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[0].Genre, GFD_Zippees);
  EXPECT_FALSE(Record(1).PointsBlackListageConnexionARecuperer);

  c->Cle = a.Cle;
  const auto [statut, resultat] = Loguer(*c, 1, DemandeAutomatique);
  EXPECT_EQ(c->DernierFormat, 2);  // the first encrypted frame of the connection
  EXPECT_EQ(resultat, LoginOk);
  EXPECT_EQ(statut, AutoriseModif);
  EXPECT_EQ(Record(1).Statut, AutoriseModif);
  EXPECT_EQ(Evts.Logins, 1);

  // Logged in, the same user may ask for consultation.
  EXPECT_EQ(Loguer(*c, 1, DemandeConsult), std::make_pair(Byte(AutoriseConsult), Byte(LoginOk)));

  TSeDeloguer deloguer;
  ASSERT_TRUE(Demander(*c, 1, deloguer));
  const TypeClientIP r = Record(1);
  EXPECT_EQ(r.Statut, NonAutorise);
  EXPECT_EQ(r.InfosFluxDonnees.Format[0].Genre, GFD_Zippees);
  EXPECT_EQ(r.InfosFluxDonnees.Format[1].Genre, GFD_Zippees);
  EXPECT_TRUE(r.Login.EstVide());
  EXPECT_EQ(Evts.Annulations, 1);
}

TEST_F(LoginServeur, UnknownLoginsTheGuestAndAmbiguousBlocksAreNotIdentified) {
  auto c = Connecter(1);
  ClientLogin etat;
  const TypeClientIP avant = Record(1);
  for (const Octets& bloc : {etat.BlocIdentification(u"personne"), etat.BlocIdentification(u"INV"),
                             Enveloppe(CleLogins(u"admin", u""), Octets(15, 1)), Octets{1, 2, 3}}) {
    const auto id = Identifier(*c, 1, bloc);
    EXPECT_EQ(id.Resultat, LoginInconnu);
    EXPECT_TRUE(id.Challenge.empty());
  }
  EXPECT_EQ(Record(1).StrIdentiteClient, avant.StrIdentiteClient);
  EXPECT_TRUE(Record(1).Login.EstVide());
  // Each refusal is told, as a grant is (the TCP journal writes it).
  EXPECT_EQ(Evts.Identifications, 4);
  EXPECT_EQ(Evts.DernierResultat, LoginInconnu);
  // Failures of a direct connection are scored.
  ASSERT_NE(BlackListe.Entree(u"127.0.0.1"), nullptr);
  EXPECT_EQ(BlackListe.Entree(u"127.0.0.1")->PointBlackList, 40u);

  // A block recognised twice (here by a second identifier of the same kind) is refused.
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"admin")).Resultat, LoginOk);
  Login->AjouterIdentificateur(std::make_unique<TIdentificateurClientModeAdministratif>(Base.T));
  const TypeClientIP identifie = Record(1);
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"admin")).Resultat, LoginInconnu);
  EXPECT_TRUE(std::equal(std::begin(identifie.Challenge), std::end(identifie.Challenge), Record(1).Challenge));
}

TEST_F(LoginServeur, TheKeysKeptWithTheUsersFollowTheirChanges) {
  auto client = [&](const String& L, const String& P) { return Essayer(GP_Client, L, P); };
  const auto ok = Ok, inconnu = Inconnu, mauvaisMotDePasse = MauvaisMotDePasse;
  TXiUtilisateur& u = *Base.T.Utilisateurs;
  const Cardinal admin = u.ChercherParLogin(u"admin");
  auto modifier = [&](Cardinal N, const String& L, const String& P) { Modifier(N, L, P); };
  EXPECT_EQ(client(u"admin", u"secret"), ok);

  // A new password: the old one no longer authenticates.
  modifier(admin, {}, u"nouveau");
  EXPECT_EQ(client(u"admin", u"secret"), mauvaisMotDePasse);
  EXPECT_EQ(client(u"admin", u"nouveau"), ok);
  // A new login, in both credential modes.
  modifier(admin, u"chef", {});
  EXPECT_EQ(client(u"admin", u"nouveau"), inconnu);
  EXPECT_EQ(client(u"chef", u"nouveau"), ok);
  EXPECT_EQ(Essayer(GP_Serveur, u"INV", u"nouveau", u"admin"), inconnu);
  EXPECT_EQ(Essayer(GP_Serveur, u"INV", u"nouveau", u"chef"), ok);
  // Users created and deleted since.
  Base.Utilisateur(u"tard", u"t", Base.NumeroServeur, Base.T.Groupes->NumeroGroupeAdministration());
  EXPECT_EQ(client(u"tard", u"t"), ok);
  const Cardinal consult = u.ChercherParLogin(u"consult");
  for (Cardinal a : Base.T.Affectations->ListerDeLUtilisateur(consult)) Base.T.Affectations->SupprimerArticle(a);
  u.SupprimerArticle(consult);
  EXPECT_EQ(client(u"consult", u"lecture"), inconnu);

  // Cancelled levels put the keys back as the users were: a renaming, then an emptying.
  const Cardinal tard = u.ChercherParLogin(u"tard");
  u.DebuterTransaction();
  u.DebuterTransaction();
  modifier(tard, u"tot", u"o");
  EXPECT_EQ(client(u"tot", u"o"), ok);
  u.ValiderTransaction();
  EXPECT_EQ(client(u"tard", u"t"), inconnu);
  u.AnnulerTransaction();
  EXPECT_EQ(client(u"tot", u"o"), inconnu);
  EXPECT_EQ(client(u"tard", u"t"), ok);
  u.DebuterTransaction();
  modifier(tard, u"tot", u"o");
  u.Vider();
  EXPECT_EQ(client(u"chef", u"nouveau"), inconnu);
  u.AnnulerTransaction();
  EXPECT_EQ(client(u"chef", u"nouveau"), ok);
  EXPECT_EQ(client(u"tard", u"t"), ok);
  EXPECT_EQ(client(u"tot", u"o"), inconnu);
}

TEST_F(LoginServeur, KeysDerivedAheadTakeInTheChangesMadeMeanwhile) {
  TXiUtilisateur& u = *Base.T.Utilisateurs;
  // Enough users for several workers.
  for (int i = 0; i < 2500; ++i)
    Base.Utilisateur(u"u" + IntToStr(i), u"p" + IntToStr(i), Base.NumeroServeur,
                     Base.T.Groupes->NumeroGroupeAdministration());
  TClesIdentification::De(u).DeriverEnArrierePlan();
  // Changes made before any identification takes the keys in: a renaming with a new password, a
  // creation, a deletion, a level cancelled.
  Modifier(u.ChercherParLogin(u"admin"), u"chef", u"nouveau");
  Base.Utilisateur(u"tard", u"t", Base.NumeroServeur, Base.T.Groupes->NumeroGroupeAdministration());
  const Cardinal consult = u.ChercherParLogin(u"consult");
  for (Cardinal a : Base.T.Affectations->ListerDeLUtilisateur(consult)) Base.T.Affectations->SupprimerArticle(a);
  u.SupprimerArticle(consult);
  u.DebuterTransaction();
  Modifier(u.ChercherParLogin(u"u7"), u"sept", {});
  u.AnnulerTransaction();

  const struct {
    TypeGenreProcess Genre;
    const char16_t *Login, *MotDePasse, *LoginEtendu;
    std::pair<Byte, Byte> Attendu;
  } cas[] = {
      {GP_Client, u"chef", u"nouveau", u"", Ok},
      {GP_Client, u"admin", u"secret", u"", Inconnu},
      {GP_Serveur, u"INV", u"nouveau", u"chef", Ok},
      {GP_Serveur, u"INV", u"secret", u"admin", Inconnu},
      {GP_Client, u"tard", u"t", u"", Ok},
      {GP_Client, u"consult", u"lecture", u"", Inconnu},
      {GP_Client, u"u7", u"p7", u"", Ok},
      {GP_Client, u"sept", u"p7", u"", Inconnu},
      // The first, a middle and the last of the users derived by the workers.
      {GP_Client, u"u0", u"p0", u"", Ok},
      {GP_Client, u"u1250", u"p1250", u"", Ok},
      {GP_Client, u"u2499", u"p2499", u"", Ok},
      {GP_Serveur, u"INV", u"p2499", u"u2499", Ok},
  };
  for (const auto& c : cas)
    EXPECT_EQ(Essayer(c.Genre, c.Login, c.MotDePasse, c.LoginEtendu), c.Attendu)
        << Utf8Encode(String(c.Login)) << "/" << Utf8Encode(String(c.LoginEtendu));
  // Derived once: asking again changes nothing.
  TClesIdentification::De(u).DeriverEnArrierePlan();
  EXPECT_EQ(Essayer(GP_Client, u"u2499", u"p2499"), Ok);
}

TEST_F(LoginServeur, TheIdentifiersReadTheTablesOfTheBaseInPlaceAtEachStep) {
  // The base is replaced while the manager stays: the users of the new base are recognised, the
  // tables of the old one are never read again.
  auto autre = std::make_unique<BaseLogin>();
  autre->Utilisateur(u"nouvelle", u"base", autre->NumeroServeur, autre->T.Groupes->NumeroGroupeAdministration());
  TTablesLogin tables = Base.T;
  LoginControleur.reset();
  LoginControleur = InstallerGestionnaireLoginControleur(Ref<IServeur>(static_cast<IServeur*>(Kv.get())),
                                                         TSourceTablesLogin([&tables] { return tables; }));
  auto c = Connecter(1, GP_Client, 0);
  ClientLogin etat;
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"admin")).Resultat, LoginOk);
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"nouvelle")).Resultat, LoginInconnu);
  tables = autre->T;
  Base.Base.reset();
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"nouvelle")).Resultat, LoginOk);
  EXPECT_EQ(Record(1).StrIdentiteClient, u"nouvelle (nouvelle)");
  const auto a = Authentification(*c, 1, etat, u"nouvelle", u"base");
  ASSERT_EQ(a.Resultat, LoginOk);
  c->Cle = a.Cle;
  EXPECT_EQ(Loguer(*c, 1, DemandeAutomatique), std::make_pair(Byte(AutoriseModif), Byte(LoginOk)));
  LoginControleur.reset();
}

TEST_F(LoginServeur, AWrongChallengeFailsWithAProofAndNoChangeOfFormat) {
  auto c = Connecter(1, GP_Client, Base.IdentServeur);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  const auto id = Identifier(*c, 1, etat.BlocIdentification(u"admin"));
  const auto bloc = etat.BlocAuthentification(id.Challenge, true);
  ASSERT_TRUE(bloc);
  const auto a = Authentifier(*c, 1, *bloc);
  EXPECT_EQ(a.Resultat, MotDePasseIncorrect);
  EXPECT_TRUE(etat.PreuveValide(a.Preuve));
  EXPECT_EQ(a.Cle.size(), 60u);
  EXPECT_EQ(a.CleChiffree.size(), 168u);
  const TypeClientIP r = Record(1);
  EXPECT_EQ(r.InfosFluxDonnees.Format[1].Genre, GFD_Zippees);
  EXPECT_EQ(r.NbEchecsConnexionConsecutifs, 1u);
  EXPECT_FALSE(r.PointsBlackListageConnexionARecuperer);
  // The failure's 100 points, less the bonus given back once.
  ASSERT_NE(BlackListe.Entree(u"127.0.0.1"), nullptr);
  EXPECT_EQ(BlackListe.Entree(u"127.0.0.1")->PointBlackList, 80u);
  EXPECT_EQ(Evts.DernierResultat, MotDePasseIncorrect);

  // Not authenticated: the login is refused and the formats stay.
  EXPECT_EQ(Loguer(*c, 1, DemandeAutomatique), std::make_pair(Byte(NonAutorise), Byte(ConnexionRefusee)));
  EXPECT_EQ(c->DernierFormat, 1);
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[0].Genre, GFD_Zippees);
}

TEST_F(LoginServeur, GroupsDecideTheGrantedStatus) {
  struct Cas {
    const char16_t* Login;
    const char16_t* MotDePasse;
    Cardinal Serveur;  // 0: no data server
    TypeStatutConnexion Demande;
    Byte Resultat;
    Byte Statut;
  };
  const Cardinal sd = Base.IdentServeur;
  const Cas cas[] = {
      {u"admin", u"secret", sd, DemandeAutomatique, LoginOk, AutoriseModif},
      {u"admin", u"secret", sd, DemandeConsult, LoginOk, AutoriseConsult},
      {u"admin", u"secret", sd, DemandeModifRestreinte, DemandeIncompatibleAvecGroupe, NonAutorise},
      {u"consult", u"lecture", sd, DemandeModif, DemandeIncompatibleAvecGroupe, NonAutorise},
      {u"consult", u"lecture", sd, DemandeAutomatique, LoginOk, AutoriseConsult},
      {u"consult", u"lecture", 999, DemandeConsult, GroupeInconnu, NonAutorise},
      {u"SPR", u"MotSPR", sd, DemandeModif, LoginOk, AutoriseModif},
      // Without data server only an administrator gets in.
      {u"admin", u"secret", 0, DemandeAutomatique, LoginOk, AutoriseModif},
      {u"SPR", u"MotSPR", 0, DemandeAutomatique, LoginOk, AutoriseModif},
      {u"consult", u"lecture", 0, DemandeAutomatique, DroitsInsuffisants, NonAutorise},
  };
  Integer ident = 0;
  for (const Cas& k : cas) {
    auto c = Connecter(++ident, GP_Client, k.Serveur);
    ClientLogin etat;
    const auto a = Authentification(*c, ident, etat, k.Login, k.MotDePasse);
    ASSERT_EQ(a.Resultat, LoginOk) << ident;
    c->Cle = a.Cle;
    EXPECT_EQ(Loguer(*c, ident, k.Demande), std::make_pair(k.Statut, k.Resultat)) << ident;
    EXPECT_EQ(Record(ident).Statut, k.Statut) << ident;
  }
}

TEST_F(LoginServeur, DataServersAndWebServicesNeedTheirGroup) {
  // A data server logs in with "INV" and the user's login, its key built from both.
  auto s = Connecter(1, GP_Serveur, Base.IdentServeur);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"admin", u"secret");
  const auto id = Identifier(*s, 1, etat.BlocIdentification(u"INV", u"admin"));
  ASSERT_EQ(id.Resultat, LoginOk);
  const auto a = Authentifier(*s, 1, *etat.BlocAuthentification(id.Challenge));
  ASSERT_EQ(a.Resultat, LoginOk);
  s->Cle = a.Cle;
  EXPECT_EQ(Loguer(*s, 1, DemandeAutomatique), std::make_pair(Byte(AutoriseModif), Byte(LoginOk)));

  auto s2 = Connecter(2, GP_Serveur, Base.IdentServeur);
  ClientLogin etat2;
  etat2.CleIdentifiants = CleIdentifiants(u"INV", u"", u"consult", u"lecture");
  const auto id2 = Identifier(*s2, 2, etat2.BlocIdentification(u"INV", u"consult"));
  const auto a2 = Authentifier(*s2, 2, *etat2.BlocAuthentification(id2.Challenge));
  s2->Cle = a2.Cle;
  EXPECT_EQ(Loguer(*s2, 2, DemandeAutomatique), std::make_pair(Byte(NonAutorise), Byte(DroitsInsuffisants)));

  // A web service with its own login: the consultation group does not grant right 35, the
  // administration group does; stored rights count only within the mask of the level.
  // The right is the functional right "Utiliser le Service web", stored as bit 28 (bit 35 is
  // another right).
  Base.Utilisateur(u"modif", u"m", Base.NumeroServeur, Base.GroupeTousDroits(u"Modif35", GA_Modif));
  Base.Utilisateur(u"lecteur", u"l", Base.NumeroServeur, Base.GroupeTousDroits(u"Consult35", GA_Consult));
  TByteDynArray bit28(32, 0), bit35(32, 0);
  bit28[28 / 8] = Byte(1u << (28 % 8));
  bit35[35 / 8] = Byte(1u << (35 % 8));
  for (TByteDynArray* d : {&bit28, &bit35}) (*d)[54 / 8] = Byte((*d)[54 / 8] | (1u << (54 % 8)));
  Base.Utilisateur(u"web", u"w", Base.NumeroServeur, Base.Groupe(u"Web", GA_Modif, bit28));
  Base.Utilisateur(u"html", u"h", Base.NumeroServeur, Base.Groupe(u"Html", GA_Modif, bit35));
  for (auto [login, mdp, attendu] :
       {std::tuple{u"consult", u"lecture", DroitsInsuffisants}, std::tuple{u"admin", u"secret", LoginOk},
        std::tuple{u"modif", u"m", LoginOk}, std::tuple{u"lecteur", u"l", DroitsInsuffisants},
        std::tuple{u"web", u"w", LoginOk}, std::tuple{u"html", u"h", DroitsInsuffisants}}) {
    static Integer ident = 2;
    auto w = Connecter(++ident, GP_ServiceWeb, Base.IdentServeur);
    ClientLogin e;
    const auto aw = Authentification(*w, ident, e, login, mdp);
    ASSERT_EQ(aw.Resultat, LoginOk);
    w->Cle = aw.Cle;
    EXPECT_EQ(Loguer(*w, ident, DemandeAutomatique).second, attendu);
  }
}

// Once identified, a connection keeps the kind its identification was made for: logged in as a
// web service, its announcement as a relay (under its session key) changes nothing of its record
// and gives it no relay's right to have clients behind it.
TEST_F(LoginServeur, ALoggedInPeerDoesNotTakeAnotherKindByAnnouncingIt) {
  Base.Utilisateur(u"modif", u"m", Base.NumeroServeur, Base.GroupeTousDroits(u"Modif35", GA_Modif));
  auto w = Connecter(1, GP_ServiceWeb, Base.IdentServeur);
  ClientLogin etat;
  const auto a = Authentification(*w, 1, etat, u"modif", u"m");
  ASSERT_EQ(a.Resultat, LoginOk);
  w->Cle = a.Cle;
  ASSERT_EQ(Loguer(*w, 1, DemandeAutomatique), std::make_pair(Byte(AutoriseModif), Byte(LoginOk)));
  EXPECT_EQ(Record(1).GenreClientLogue(), GP_ServiceWeb);

  w->Envoyer(TrameChiffree(w->Cle, MessageAnnonce(1, GP_Relais)));
  const auto m = w->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreEnvoyerHost);  // still answered
  EXPECT_EQ(Record(1).GenreClient, GP_ServiceWeb);
  EXPECT_EQ(Record(1).GenreClientLogue(), GP_ServiceWeb);
  Octets demande;
  AjouterU32(demande, 77);
  w->Envoyer(TrameChiffree(w->Cle, Message(OrdreDemanderIdentConnexion, 1, GE_Unique, demande)));
  EXPECT_FALSE(w->Recevoir(App, 300));
  EXPECT_EQ(Tcp().TableClientConnecte().Count(), 1u);

  // The same kind announced again is taken (its host name with it), and after a logout the
  // connection may announce another kind and log in again under that kind's rule.
  TSeDeloguer deloguer;
  ASSERT_TRUE(Demander(*w, 1, deloguer));
  w->Cle.clear();
  EXPECT_EQ(Record(1).GenreClientIdentifie, GP_Inconnu);
  w->Envoyer(TrameCompressee(MessageAnnonce(1, GP_Client)));
  ASSERT_TRUE(w->Recevoir(App));
  EXPECT_EQ(Record(1).GenreClient, GP_Client);
}

// The kind is fixed between the steps too: identified as a web service, a peer that announces
// itself as a client before its login order is still decided for as a web service.
TEST_F(LoginServeur, TheLoginIsDecidedForTheKindTheIdentificationWasMadeFor) {
  for (const bool annonce : {true, false}) {
    SCOPED_TRACE(annonce);
    const Integer ident = annonce ? 1 : 2;
    auto w = Connecter(ident, GP_ServiceWeb, Base.IdentServeur);
    ClientLogin etat;
    const auto a = Authentification(*w, ident, etat, u"consult", u"lecture");
    ASSERT_EQ(a.Resultat, LoginOk);
    if (annonce) {
      w->Envoyer(TrameCompressee(MessageAnnonce(ident, GP_Client)));
      ASSERT_TRUE(w->Recevoir(App));
    } else {
      // Whatever sets the record's kind meanwhile, the identification's kind decides.
      Tcp().TableClientConnecte().TrouverDIdent(ident)->GenreClient = GP_Client;
    }
    w->Cle = a.Cle;
    // As a client, "consult" would be granted consultation; as a web service it lacks right 35.
    EXPECT_EQ(Loguer(*w, ident, DemandeConsult), std::make_pair(Byte(NonAutorise), Byte(DroitsInsuffisants)));
    EXPECT_FALSE(Record(ident).EstLogue());
  }
}

TEST_F(LoginServeur, UsersWithoutPasswordNeverAuthenticate) {
  auto c = Connecter(1, GP_Client, Base.IdentServeur);
  ClientLogin etat;
  const auto a = Authentification(*c, 1, etat, u"nomdp", u"");
  EXPECT_EQ(a.Resultat, MotDePasseIncorrect);
  EXPECT_EQ(Loguer(*c, 1, DemandeAutomatique).second, ConnexionRefusee);
}

namespace {
struct LoginSansMotDePasseSuperviseur : LoginServeur {
  static void SetUpTestSuite() { SuperviseurSansMotDePasse = true; }
  static void TearDownTestSuite() { SuperviseurSansMotDePasse = false; }
};
}  // namespace

TEST_F(LoginSansMotDePasseSuperviseur, TheSupervisorWithoutPasswordCannotLogIn) {
  auto c = Connecter(1, GP_Client, Base.IdentServeur);
  ClientLogin etat;
  const auto a = Authentification(*c, 1, etat, u"SPR", u"");
  EXPECT_EQ(a.Resultat, MotDePasseIncorrect);
  EXPECT_EQ(Loguer(*c, 1, DemandeAutomatique).second, ConnexionRefusee);
  EXPECT_EQ(Record(1).Statut, NonAutorise);
}

TEST_F(LoginServeur, WithoutManagerTheOrdersFailAndOtherOrdersWaitForTheLogin) {
  auto c = Connecter(1);
  TGestionnaireLoginServeur::Publier(nullptr);
  TDemanderIdentification o;
  const auto r = Demander(*c, 1, o);
  ASSERT_TRUE(r);
  const std::string corps(r->Corps.begin(), r->Corps.end());
  EXPECT_NE(corps.find("Impossible de trouver le gestionnaire de login"), std::string::npos);
  EXPECT_EQ(Evts.Identifications, 0);
  TGestionnaireLoginServeur::Publier(Login);
  TSeDeloguer d;
  const auto refus = Demander(*c, 1, d);  // not logged in: not run
  EXPECT_TRUE(!refus || refus->Nom != u"TSeDeloguer");
  EXPECT_EQ(Evts.Annulations, 0);
}

TEST_F(LoginServeur, ARelayedConnectionTellsItsParentThroughInterlocutor8) {
  auto relais = Connecter(1, GP_Relais);
  auto enfant = Connecter(2, GP_Client, Base.IdentServeur);
  Tcp().TableClientConnecte().TrouverDIdent(2)->IdentConnexionParent = 1;
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  TDemanderIdentification o;
  const Octets bloc = etat.BlocIdentification(u"admin");
  o.Bloc = TBytes(bloc.begin(), bloc.end());
  enfant->Envoyer(TrameCompressee(Message(OrdreEnvoyerOrdreReseau, 2, GE_Unique,
                                          ChargeOrdre(2, GE_Unique, o.NomOrdre(), 0, 8,
                                                      SerialiserRequeteOrdre(o, nullptr, true), 1))));
  // The relay carries both the notification and the child's reply.
  std::optional<MessageLu> m;
  for (int i = 0; i < 2 && !(m && m->Ordre == OrdreEnvoyerOrdreReseau); ++i) m = relais->Recevoir(App);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Ordre, OrdreEnvoyerOrdreReseau);
  EXPECT_EQ(Record(2).IdentUtilisateur, Base.IdentAdmin);
  EXPECT_TRUE(Record(2).PointsBlackListageConnexionARecuperer);  // kept until its authentication
  const Octets& p = m->Parametre;
  const String nom = u"TSignalerReponseIdentificationClient";
  ASSERT_GT(p.size(), 278u);
  ASSERT_EQ(p[7] | p[8] << 8, static_cast<int>(nom.size()));
  for (std::size_t i = 0; i < nom.size(); ++i) EXPECT_EQ(p[9 + 2 * i], nom[i]);
  EXPECT_EQ(LireU32(p, 269), 8u);  // the interlocutor
  EXPECT_EQ(p[277], 0);           // no reply expected
  // IdentConnexion, result, GenreUtilisateur, IdentUtilisateur, IdentEtendu, identity.
  const std::string identite = "admin (admin)";
  const TBytes corps(p.begin(), p.end());
  ASSERT_EQ(LireU32Fin(corps, identite.size() + 4), identite.size());
  EXPECT_EQ(std::string(p.end() - identite.size(), p.end()), identite);
  const std::size_t f = identite.size() + 4;
  EXPECT_EQ(LireU32Fin(corps, f + 4), 0u);
  EXPECT_EQ(LireU32Fin(corps, f + 8), Base.IdentAdmin);
  EXPECT_EQ(p[p.size() - f - 9], 0);
  EXPECT_EQ(p[p.size() - f - 10], LoginOk);
  EXPECT_EQ(LireU32Fin(corps, f + 14), 2u);
}

// A relay's client has the identification budget of an address of its own (the one its relay
// gives), within a budget for all the clients of the relay's address: one client spending its own
// leaves the others theirs.
TEST_F(LoginServeur, AClientOfARelaySpendsItsOwnIdentificationBudgetWithinTheRelays) {
  Login->IdentificationsParMinuteParAdresse = 1;
  Login->IdentificationsParMinuteParRelais = 2;
  // Both identifications within the same minute, whatever the time the test runs at.
  const TDateTime maintenant = 46000.5;
  Login->Horloge = [&] { return maintenant; };
  auto relais = Connecter(1, GP_Relais);
  for (const char* adresse : {"10.1.2.3", "10.1.2.4", "10.1.2.5"}) {
    Octets demande;
    AjouterU32(demande, 77);
    const sockaddr_in donnee = AdresseIPv4(adresse, 4000);
    demande.insert(demande.end(), reinterpret_cast<const Byte*>(&donnee), reinterpret_cast<const Byte*>(&donnee) + 16);
    relais->Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, 1, GE_Unique, demande)));
    const auto m = relais->Recevoir(App);
    ASSERT_TRUE(m && m->Ordre == OrdreIdentConnexion);
    Tcp().TableClientConnecte().TrouverDIdent(m->Ident)->GenreClient = GP_Client;
  }
  // The result of an identification of "admin" by the client AClient, read through the relay.
  const auto identifier = [&](Integer AClient) -> Integer {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
    TDemanderIdentification o;
    const Octets bloc = etat.BlocIdentification(u"admin");
    o.Bloc = TBytes(bloc.begin(), bloc.end());
    relais->Envoyer(TrameCompressee(Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                                            ChargeOrdre(AClient, GE_Unique, o.NomOrdre(), 0, 8,
                                                        SerialiserRequeteOrdre(o, nullptr, true), 1))));
    for (auto m = relais->Recevoir(App); m; m = relais->Recevoir(App)) {
      if (m->Ordre != OrdreRepondreOrdreReseau || m->Ident != AClient) continue;  // the notices to the relay
      const auto r = LireChargeReponse(m->Parametre);
      return r ? LireReponseIdentification(r->Corps).Resultat : -1;
    }
    return -1;
  };
  EXPECT_EQ(identifier(2), LoginOk);
  EXPECT_EQ(identifier(2), LoginInconnu);  // its own identification of the minute is spent
  EXPECT_EQ(identifier(3), LoginOk);       // another client's is not
  EXPECT_EQ(identifier(4), LoginInconnu);  // the relay's two of the minute are
  Login->IdentificationsParMinuteParRelais = 600;
}

TEST_F(LoginServeur, TheRelayingProcessAppliesTheNotifications) {
  auto c = Connecter(1);
  {
    TSignalerReponseLoginClient o;
    o.IdentConnexionClient = 1;
    EXPECT_TRUE(o.Executer());  // no server published: an error result
  }
  PublierServeurRelais(LoginControleur->Serveur.get());
  TSignalerReponseAuthentificationClient a;
  a.IdentConnexionClient = 1;
  a.ResultatLogin = LoginOk;
  a.IdentUtilisateur = Base.IdentConsult;
  a.Identite = u"consult (consult)";
  a.CleSession = u"cle";
  EXPECT_FALSE(a.Executer());
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[1].Genre, GFD_Cryptees);
  EXPECT_EQ(Record(1).StrIdentiteClient, u"consult (consult)");
  TSignalerReponseLoginClient l;
  l.IdentConnexionClient = 1;
  l.StatutDemande = DemandeConsult;
  l.StatutObtenu = AutoriseConsult;
  EXPECT_FALSE(l.Executer());
  EXPECT_EQ(Record(1).Statut, AutoriseConsult);
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[0].Genre, GFD_Cryptees);
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[0].Cle.Texte(), u"cle");
  TSignalerClientDelogue d;
  d.IdentConnexionClient = 1;
  EXPECT_FALSE(d.Executer());
  EXPECT_EQ(Record(1).Statut, NonAutorise);
  EXPECT_EQ(Record(1).InfosFluxDonnees.Format[0].Genre, GFD_Zippees);
  EXPECT_EQ(Evts.Authentifications, 1);
  EXPECT_EQ(Evts.Logins, 1);
  EXPECT_EQ(Evts.Annulations, 1);
  PublierServeurRelais(nullptr);
}

TEST_F(LoginServeur, AnOversizedBlockCountIsRefusedBeforeAnythingIsReserved) {
  auto c = Connecter(1);
  TDemanderIdentification o;
  TBytes octets = SerialiserRequeteOrdre(o, nullptr, true);
  ASSERT_GE(octets.size(), 4u);
  for (int i = 1; i <= 4; ++i) octets[octets.size() - i] = 0xFF;  // the block count, last
  c->Envoyer(TrameCompressee(
      Message(OrdreEnvoyerOrdreReseau, 1, GE_Unique, ChargeOrdre(1, GE_Unique, o.NomOrdre(), 0, 8, octets, 1))));
  const auto m = c->Recevoir(App);
  ASSERT_TRUE(m);
  const auto r = LireChargeReponse(m->Parametre);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Nom, u"TOrdreDeclencherException");
  EXPECT_EQ(Evts.Identifications, 0);
  // The connection still works.
  ClientLogin etat;
  EXPECT_EQ(Identifier(*c, 1, etat.BlocIdentification(u"admin")).Resultat, LoginOk);
}

// The users' keys are searched one identification after the other: addresses that never
// authenticated have at most two identifications asked at once, the others waiting their turn, so
// that one of an address that authenticated before is asked behind those two alone; every one is
// answered. The searches asked are read after each event the loop handles.
TEST_F(LoginServeur, NewAddressesHaveTwoIdentificationsAskedAtOnceAndAKnownAddressIsAskedBehindThem) {
  TDateTime maintenant = 46000.0;
  Login->Horloge = [&] { return maintenant; };
  ClientLogin etat;
  const auto placer = [&](const char* AAdresse) {
    ++FDernierIdent;
    auto c = Connecter(FDernierIdent);
    Tcp().TableClientConnecte().TrouverDIdent(FDernierIdent)->Adresse.sin_addr.s_addr = inet_addr(AAdresse);
    return std::make_pair(std::move(c), FDernierIdent);
  };
  auto connue = placer("10.0.0.1");
  ASSERT_EQ(Authentification(*connue.first, connue.second, etat, u"admin", u"secret").Resultat, LoginOk);
  const Octets bloc = etat.BlocIdentification(u"admin");
  TDemanderIdentification o;
  o.Bloc = TBytes(bloc.begin(), bloc.end());
  const auto envoyer = [&](std::pair<std::unique_ptr<Client>, Integer>& APair) {
    APair.first->Envoyer(TrameCompressee(Message(OrdreEnvoyerOrdreReseau, APair.second, GE_Unique,
                                                 ChargeOrdre(APair.second, GE_Unique, o.NomOrdre(), 0, 8,
                                                             SerialiserRequeteOrdre(o, nullptr, true), 1))));
  };
  std::vector<std::pair<std::unique_ptr<Client>, Integer>> nouvelles;
  for (int i = 1; i <= 12; ++i) nouvelles.push_back(placer(("10.0.1." + std::to_string(i)).c_str()));
  auto connue2 = placer("10.0.0.1");
  for (auto& p : nouvelles) envoyer(p);
  envoyer(connue2);

  const TClesIdentification& cles = TClesIdentification::De(*Base.T.Utilisateurs);
  const int attendues = Evts.Identifications + 13;
  std::size_t plus = 0;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Evts.Identifications < attendues && std::chrono::steady_clock::now() < fin) {
    if (!App.ProcessMessage()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plus = std::max(plus, cles.RecherchesEnCours());
  }
  EXPECT_EQ(Evts.Identifications, attendues);
  EXPECT_LE(plus, 3u);
  for (auto& p : nouvelles) {
    const auto m = p.first->Recevoir(App);
    const auto r = m ? LireChargeReponse(m->Parametre) : std::nullopt;
    EXPECT_TRUE(r && LireReponseIdentification(r->Corps).Resultat == LoginOk) << p.second;
  }
  const auto m = connue2.first->Recevoir(App);
  const auto r = m ? LireChargeReponse(m->Parametre) : std::nullopt;
  EXPECT_TRUE(r && LireReponseIdentification(r->Corps).Resultat == LoginOk);
}

// The budget for all, one identification a second here (two places at most, one of them kept for
// the addresses that authenticated before), on a clock that moves only when told: an address
// beyond it waits its turn, one that authenticated before takes the kept place and, waiting,
// passes first; only when 64 addresses wait is the next refused, and that refusal is not scored.
// The connections are seen at addresses of 10.0.0.0/8.
TEST_F(LoginServeur, TheBudgetForAllMakesIdentificationsWaitTheirTurnKnownAddressesFirst) {
  TDateTime maintenant = 46000.0;
  Login->Horloge = [&] { return maintenant; };
  Login->IdentificationsParSeconde = 1;
  Tcp().MaxConnexionsAvantLoginParAdresse = 1000;
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
  const Octets bloc = etat.BlocIdentification(u"admin");
  struct Pair {
    std::unique_ptr<Client> C;
    Integer Ident = 0;
  };
  const auto connecter = [&](const char* AAdresse) {
    Pair p{Connecter(++FDernierIdent), FDernierIdent};
    Tcp().TableClientConnecte().TrouverDIdent(p.Ident)->Adresse.sin_addr.s_addr = inet_addr(AAdresse);
    return p;
  };
  const auto envoyer = [&](Pair& APair) {
    TDemanderIdentification o;
    o.Bloc = TBytes(bloc.begin(), bloc.end());
    APair.C->Envoyer(TrameCompressee(Message(OrdreEnvoyerOrdreReseau, APair.Ident, GE_Unique,
                                             ChargeOrdre(APair.Ident, GE_Unique, o.NomOrdre(), 0, 8,
                                                         SerialiserRequeteOrdre(o, nullptr, true), 1))));
  };
  const auto resultat = [&](Pair& APair) -> int {
    const auto m = APair.C->Recevoir(App);
    const auto r = m ? LireChargeReponse(m->Parametre) : std::nullopt;
    return r ? LireReponseIdentification(r->Corps).Resultat : -1;
  };
  const auto attendre = [&](std::size_t AEnAttente) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Login->AdressesEnAttente() != AEnAttente && std::chrono::steady_clock::now() < fin) {
      App.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Login->AdressesEnAttente();
  };

  // 10.0.0.1 authenticates: its place is given back.
  Pair connue = connecter("10.0.0.1");
  ASSERT_EQ(Authentification(*connue.C, connue.Ident, etat, u"admin", u"secret").Resultat, LoginOk);
  // A new address takes a place; the last one is kept: the next new address waits, and
  // 10.0.0.1 takes it at once.
  Pair nouvelle = connecter("10.0.1.1");
  EXPECT_EQ(Identifier(*nouvelle.C, nouvelle.Ident, bloc).Resultat, LoginOk);
  Pair attendue = connecter("10.0.1.2");
  envoyer(attendue);
  ASSERT_EQ(attendre(1), 1u);
  Pair connue2 = connecter("10.0.0.1");
  EXPECT_EQ(Identifier(*connue2.C, connue2.Ident, bloc).Resultat, LoginOk);
  // No place left: 10.0.0.1 waits too.
  Pair connue3 = connecter("10.0.0.1");
  envoyer(connue3);
  ASSERT_EQ(attendre(2), 2u);
  // A second later one place came: 10.0.0.1 passes first.
  maintenant += 1.0 / 86400;
  EXPECT_EQ(resultat(connue3), LoginOk);
  EXPECT_EQ(Login->AdressesEnAttente(), 1u);

  // 63 more new addresses wait; the next one is refused at once, and not scored.
  std::vector<Pair> file;
  for (int i = 1; i <= 63; ++i) {
    file.push_back(connecter(("10.0.2." + std::to_string(i)).c_str()));
    envoyer(file.back());
  }
  ASSERT_EQ(attendre(64), 64u);
  Pair refusee = connecter("10.0.3.1");
  envoyer(refusee);
  EXPECT_EQ(resultat(refusee), LoginInconnu);
  EXPECT_EQ(BlackListe.Entree(u"10.0.3.1"), nullptr);
  EXPECT_EQ(Login->AdressesEnAttente(), 64u);

  // Ten seconds later the first of them is recognised.
  maintenant += 10.0 / 86400;
  EXPECT_EQ(resultat(attendue), LoginOk);
  const auto* entree = BlackListe.Entree(u"10.0.1.2");
  EXPECT_TRUE(entree == nullptr || entree->PointBlackList == 0);  // a bonus only
}
