// The first start of the built controller on a fresh data root: the supervisor's password read on
// standard input, then a login as SPR over the loopback with the tests' client, traced by the TCP
// event tracer; without a password SPR is refused.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "internet/courrier/EnvoiCourriersHtml.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/Requis.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/platform/net/BouclageIpv6Essai.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

using namespace e2e;
using namespace essai;

namespace {

// The longest wait for one reply of the controller: it only bounds a controller that does not
// answer (a sanitizer build on a loaded machine may take seconds for one).
constexpr int kDelaiReponseMs = 60'000;

class LoginSuperviseur : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }
  // A connection to the started controller that announced itself as a client, with the
  // identifier it was given.
  std::pair<std::unique_ptr<ClientBloquant>, Integer> Connecter() {
    auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort));
    c->DelaiMs = kDelaiReponseMs;
    const auto ident = AnnoncerClient(*c, GP_Client, &Annonce);
    EXPECT_TRUE(ident);
    return {std::move(c), ident.value_or(0)};
  }
  ReponseIdentificationLue Identifier(ClientBloquant& AClient, Integer AIdent, const Octets& ABloc) {
    TDemanderIdentification o;
    o.Bloc = TBytes(ABloc.begin(), ABloc.end());
    const auto r = AClient.Demander(AIdent, o);
    return r ? LireReponseIdentification(r->Corps) : ReponseIdentificationLue{};
  }
  // Identification then authentication with the credentials of AEtat; the authentication reply.
  std::optional<ReponseAuthentificationLue> Authentifier(ClientBloquant& AClient, Integer AIdent, const ClientLogin& AEtat,
                                                          const String& ALogin) {
    const auto id = Identifier(AClient, AIdent, AEtat.BlocIdentification(ALogin));
    const auto bloc = AEtat.BlocAuthentification(id.Challenge);
    if (!bloc) return std::nullopt;
    TDemanderAuthentification o;
    o.Bloc = TBytes(bloc->begin(), bloc->end());
    const auto r = AClient.Demander(AIdent, o);
    if (!r) return std::nullopt;
    return LireReponseAuthentification(r->Corps);
  }
  // The whole login of SPR with that password over the connection: authentication, then the
  // login order. Use under ASSERT_NO_FATAL_FAILURE.
  void SeLoguerSPR(ClientBloquant& AClient, Integer AIdent, const String& AMotDePasse) {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    const auto a = Authentifier(AClient, AIdent, etat, u"SPR");
    ASSERT_TRUE(a && a->Resultat == LoginOk);
    AClient.Cle = a->Cle;
    TSeLoguer login;
    login.StatutDemande = DemandeAutomatique;
    ASSERT_TRUE(AClient.Demander(AIdent, login));
  }

  std::string Annonce;  // the controller's last announcement
};

TEST_F(LoginSuperviseur, LeMotDePasseLuAuPremierDemarrageOuvreLaSessionDeSPR) {
  PoserParametres(false);
  const pid_t controleur =
      Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe SPR e2e\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");

  auto [c, ident] = Connecter();
  // The controller announces itself as such, without a file name.
  EXPECT_NE(Annonce.find("<GenreProcess>GP_Controleur</GenreProcess>"), std::string::npos) << Annonce;
  EXPECT_NE(Annonce.find("<GenreProduit>PKV_SV</GenreProduit>"), std::string::npos);
  EXPECT_EQ(Annonce.find("<NomFichier>"), std::string::npos);
  EXPECT_NE(Annonce.find("<NomFichier/>"), std::string::npos);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", u"Mot de passe SPR e2e", u"", u"");
  const auto id = Identifier(*c, ident, etat.BlocIdentification(u"SPR"));
  ASSERT_EQ(id.Resultat, LoginOk) << Lire(FRacine + "/erreurs");
  EXPECT_EQ(id.GenreUtilisateur, GU_SuperUtilisateur);
  const auto authentification = Authentifier(*c, ident, etat, u"SPR");
  ASSERT_TRUE(authentification);
  const auto& a = *authentification;
  ASSERT_EQ(a.Resultat, LoginOk);
  EXPECT_TRUE(etat.PreuveValide(a.Preuve));
  c->Cle = a.Cle;
  TSeLoguer login;
  login.StatutDemande = DemandeAutomatique;
  const auto rl = c->Demander(ident, login);
  ASSERT_TRUE(rl && rl->Corps.size() >= 2);
  EXPECT_EQ(rl->Corps[rl->Corps.size() - 2], AutoriseModif);
  EXPECT_EQ(rl->Corps.back(), LoginOk);

  const std::string journal = JournalCommunication();
  for (const char* ligne : {"[01-00]", "[02-00]", "[03-00]"}) EXPECT_NE(journal.find(ligne), std::string::npos) << ligne;

  // The password stays, scrambled: a second start without the switch lets SPR in again with it.
  c.reset();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  const pid_t seconde = Lancer({}, FRacine + "/erreurs2");
  ASSERT_TRUE(AttendreReponse(seconde)) << Lire(FRacine + "/erreurs2");
  auto [c2, ident2] = Connecter();
  ClientLogin etat2;
  etat2.CleIdentifiants = etat.CleIdentifiants;
  const auto a2 = Authentifier(*c2, ident2, etat2, u"SPR");
  ASSERT_TRUE(a2);
  EXPECT_EQ(a2->Resultat, LoginOk);
  c2.reset();
  ASSERT_EQ(::kill(seconde, SIGTERM), 0);
  EXPECT_EQ(Attendre(seconde), 0);
  const std::string profils = [&] {
    for (const auto& f : fs::recursive_directory_iterator(FRacine))
      if (f.path().filename() == "SrvLicSV.profils") return Lire(f.path());
    return std::string();
  }();
  ASSERT_FALSE(profils.empty());
  EXPECT_EQ(profils.find("Mot de passe SPR e2e"), std::string::npos);
}

// Listening on the IPv6 loopback, the controller lets SPR log in over it.
TEST_F(LoginSuperviseur, SPRSeLogueParLeBouclageIpv6) {
  EXIGER(essai::BouclageIpv6(), essai::kManqueIpv6);
  FAdresseEcoute = "::1";
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe SPR v6\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  // Only the address of the settings.
  EXPECT_FALSE(Repond(FPort, "127.0.0.1"));
  auto c = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>(), "::1");
  c->DelaiMs = kDelaiReponseMs;
  const auto ident = AnnoncerClient(*c, GP_Client, &Annonce);
  ASSERT_TRUE(ident) << Lire(FRacine + "/erreurs");
  ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, *ident, u"Mot de passe SPR v6"));
  c.reset();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

// The sequence the benchmark repeats: after a logout the same connection logs in again, and so
// does a new one; a wrong password ends at the authentication and leaves the connection usable.
TEST_F(LoginSuperviseur, SPRSeLogueEtSeDelogueAPlusieursReprises) {
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Encore SPR\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ClientLogin bon;
  bon.CleIdentifiants = CleIdentifiants(u"SPR", u"Encore SPR", u"", u"");
  ClientLogin mauvais;
  mauvais.CleIdentifiants = CleIdentifiants(u"SPR", u"Encore SPQ", u"", u"");
  {
    auto [c, ident] = Connecter();
    EXPECT_TRUE(LoginComplet(*c, ident, bon, u"SPR"));
    EXPECT_TRUE(c->Cle.empty());
    EXPECT_FALSE(LoginComplet(*c, ident, mauvais, u"SPR"));
    EXPECT_TRUE(LoginComplet(*c, ident, bon, u"SPR"));
  }
  auto [c, ident] = Connecter();
  EXPECT_TRUE(LoginComplet(*c, ident, bon, u"SPR"));
  // The unknown login is not identified.
  EXPECT_FALSE(LoginComplet(*c, ident, bon, u"PERSONNE"));
  const std::string journal = JournalCommunication();
  std::size_t logins = 0;
  for (std::size_t p = journal.find("[03-00]"); p != std::string::npos; p = journal.find("[03-00]", p + 1)) ++logins;
  EXPECT_EQ(logins, 3u) << journal;
}

// The messaging-profile service of the controller as a connected process calls it, through ABout.
Ref<IServiceProfilsMessagerie> ServiceProfils(ClientBloquant& AClient, Integer AIdent, Ref<TAppelControleur>& ABout) {
  ABout = Ref<TAppelControleur>(Creer<TAppelControleur>(AClient, AIdent));
  return ServiceControleur<IServiceProfilsMessagerie>(ABout);
}

// The messaging profiles as a connected process reaches them: SPR logged in changes them, the
// controller keeps them in its settings file; another connection that is not logged in is refused.
TEST_F(LoginSuperviseur, SPRLogueChangeLesProfilsDeMessagerieParLeReseau) {
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  TypeProfilMessagerie profil;
  profil.Nom = u"Courrier";
  profil.Parametres.NomServeur = u"smtp.exemple.fr";
  profil.Parametres.PortTcpServeur = 587;
  profil.Parametres.AvecAuthentification = true;
  profil.Parametres.Identifiant.SetValeur(u"planning");
  profil.Parametres.MotDePasse.SetValeur(u"Secret du relais");
  auto [c, ident] = Connecter();
  ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, ident, u"Mot de passe"));
  Ref<TAppelControleur> bout;
  Ref<IServiceProfilsMessagerie> profils = ServiceProfils(*c, ident, bout);
  profils->AjouterProfil(profil);
  const TArrayProfilMessagerie lus = profils->RecupererListe();
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_EQ(lus[0].Nom, u"Courrier");
  EXPECT_EQ(lus[0].Parametres.NomServeur, u"smtp.exemple.fr");
  EXPECT_EQ(lus[0].Parametres.PortTcpServeur, 587);
  EXPECT_TRUE(lus[0].Parametres.MotDePasse.EgalTexte(u"Secret du relais"));
  // A refusal of the controller comes back with its message.
  profil.Nom = u"COURRIER";
  try {
    profils->AjouterProfil(profil);
    ADD_FAILURE() << "duplicate name accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Un profil de messagerie existe déjà avec ce nom (COURRIER)") << Utf8Encode(e.Message());
  }
  c.reset();
  {
    // Not logged in: refused (last, as a refused order is scored and shuts the address out).
    auto [autre, autreIdent] = Connecter();
    Ref<TAppelControleur> autreBout;
    Ref<IServiceProfilsMessagerie> refuses = ServiceProfils(*autre, autreIdent, autreBout);
    EXPECT_THROW(refuses->RecupererListe(), Exception);
    EXPECT_THROW(refuses->AjouterProfil(profil), Exception);
  }
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  const std::string fichier = Lire(DossierApplication(false) / "ControleurSV.xcfg");
  EXPECT_NE(fichier.find("<NOMSERVEUR>smtp.exemple.fr</NOMSERVEUR>"), std::string::npos);
  EXPECT_EQ(fichier.find("Secret du relais"), std::string::npos);
}

// A settings file whose second messaging profile holds a damaged scrambled login: the controller
// journals that profile, starts all the same and serves the two others; the file it writes back
// after a change is its owner's only.
TEST_F(LoginSuperviseur, UnProfilDeMessagerieAbimeEstJournaliseEtLeControleurServLesAutres) {
  const std::string login = Utf8Encode(TypeLoginChiffre::DepuisTexte(u"planning").EnHexa());
  const std::string mdp = Utf8Encode(TypeMotDePasseChiffre::DepuisTexte(u"Secret du relais").EnHexa());
  const auto profil = [&](const std::string& AId, const std::string& ANom, const std::string& ALogin) {
    return "<PROFIL><IDENTIFIANTPROFIL>" + AId + "</IDENTIFIANTPROFIL><NOM>" + ANom +
           "</NOM><NOMSERVEUR>smtp.exemple.fr</NOMSERVEUR><PORTIPSERVEUR>587</PORTIPSERVEUR>"
           "<AVECAUTHENTIFICATION>TRUE</AVECAUTHENTIFICATION><IDENTIFIANT>" + ALogin + "</IDENTIFIANT><MOTDEPASSE>" + mdp +
           "</MOTDEPASSE></PROFIL>";
  };
  PoserParametres(false, "<PROFILSMESSAGERIE VERSION=\"2\">" + profil("{11111111-0000-0000-0000-000000000001}", "Rectorat", login) +
                             profil("{11111111-0000-0000-0000-000000000002}", "Abime", "ZZ" + login.substr(2)) +
                             profil("{11111111-0000-0000-0000-000000000003}", "Mairie", login) + "</PROFILSMESSAGERIE>");
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  auto [c, ident] = Connecter();
  ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, ident, u"Mot de passe"));
  Ref<TAppelControleur> bout;
  Ref<IServiceProfilsMessagerie> profils = ServiceProfils(*c, ident, bout);
  const TArrayProfilMessagerie lus = profils->RecupererListe();
  ASSERT_EQ(lus.size(), 2u);
  EXPECT_EQ(lus[0].Nom, u"Rectorat");
  EXPECT_EQ(lus[1].Nom, u"Mairie");
  EXPECT_EQ(lus[1].Parametres.Identifiant.GetValeur(), u"planning");
  EXPECT_TRUE(lus[1].Parametres.MotDePasse.EgalTexte(u"Secret du relais"));
  // A change is served too, and saved.
  TypeProfilMessagerie nouveau = lus[0];
  nouveau.Nom = u"Académie";
  profils->AjouterProfil(nouveau);
  EXPECT_EQ(profils->RecupererListe().size(), 3u);
  bout = nullptr;
  profils = nullptr;
  c.reset();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  const std::string erreurs = Lire(FRacine + "/erreurs");
  EXPECT_NE(erreurs.find("Le profil de messagerie n°2 (\"Abime\", {11111111-0000-0000-0000-000000000002}) est ignoré : "
                         "Valeur héxadécimale incorrecte"),
            std::string::npos)
      << erreurs;
  const fs::path fichier = DossierApplication(false) / "ControleurSV.xcfg";
  EXPECT_NE(Lire(fichier).find("<NOM>Académie</NOM>"), std::string::npos);
  EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A connected process takes its mail settings from the controller: SPR logged in stores a profile
// pointing at an SMTP server (aiosmtpd, STARTTLS and AUTH LOGIN), fetches it back through
// interlocutor 8, and the mail client delivers with those settings.
TEST_F(LoginSuperviseur, UnProfilDeMessagerieRecupereDuControleurDelivreParStartTls) {
  essai::TCertificatsEssai certificats;
  certificats.Emettre("serveur", "DNS:localhost,IP:127.0.0.1");
  essai::TOptionsServeurSmtp options;
  options.Certificat = certificats.Chemin("serveur.pem");
  options.Cle = certificats.Chemin("serveur.key");
  options.Identifiant = "relais.planning";
  options.MotDePasse = "Secret du relais";
  essai::TServeurSmtpEssai smtp(options);

  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  TypeProfilMessagerie profil;
  profil.Nom = u"Relais";
  profil.Parametres = ParametresSmtpParDefaut();
  profil.Parametres.NomServeur = u"localhost";
  profil.Parametres.PortTcpServeur = static_cast<Word>(smtp.Port());
  profil.Parametres.AvecAuthentification = true;
  profil.Parametres.Identifiant.SetValeur(u"relais.planning");
  profil.Parametres.MotDePasse.SetValeur(u"Secret du relais");
  TArrayProfilMessagerie lus;
  {
    auto [c, ident] = Connecter();
    ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, ident, u"Mot de passe"));
    Ref<TAppelControleur> bout;
    Ref<IServiceProfilsMessagerie> profils = ServiceProfils(*c, ident, bout);
    profils->AjouterProfil(profil);
    lus = profils->RecupererListe();
  }
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  ASSERT_EQ(lus.size(), 1u);
  // The sender fields are the caller's.
  TypeParametresSmtp parametres = lus[0].Parametres;
  parametres.Confirmes = true;
  parametres.NomExpediteur = u"Planning";
  parametres.AdresseExpediteur = u"planning@exemple.fr";
  TEnvoiCourriersHtml envoi(u"Solvara Controleur", u"Solvara Controleur 12");
  envoi.FichierAutorites = certificats.Autorite();
  TCourrierHtml* courrier = envoi.AjouterCourrier();
  courrier->AjouterDestinataire(u"exploitation@exemple.fr", TCourrierHtml::TypeDestinataire::Direct);
  courrier->SetTitre(u"Résumé");
  courrier->SetContenuHtml(TCourrierHtml::DebutHTML(u"Résumé") + u"Tout va bien." + TCourrierHtml::FinHTML());
  const Ref<IResultat> r = envoi.EnvoyerTout(parametres, nullptr, nullptr);
  EXPECT_FALSE(r->EstErreur()) << Utf8Encode(r->GetMessage());
  const std::string recu = smtp.Courrier(1);
  EXPECT_NE(recu.find("RCPT TO:exploitation@exemple.fr\nAUTH:oui\n"), std::string::npos) << recu;
  EXPECT_NE(recu.find("Subject: =?utf-8?Q?R=C3=A9sum=C3=A9?="), std::string::npos) << recu;
  EXPECT_NE(smtp.Lire("commandes.log").find("AUTH LOGIN ok\nMAIL planning@exemple.fr TLS\n"), std::string::npos)
      << smtp.Lire("commandes.log");
}

TEST_F(LoginSuperviseur, SansMotDePasseSPRNEstPasAuthentifie) {
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  auto [c, ident] = Connecter();
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", u"", u"", u"");
  // Known, but no challenge opens without a password: no session.
  const auto a = Authentifier(*c, ident, etat, u"SPR");
  EXPECT_TRUE(!a || a->Resultat != LoginOk);
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  EXPECT_NE(journal.find("SuperviseurSansMotDePasse"), std::string::npos);
}

// A start on an existing base writes the user base (a large base takes seconds to write whole)
// only when it changes it: the start that gives the supervisor a new password saves that change,
// a start given the password he already has, or none, leaves the file and its journal as they
// are. A whole write is a new file made beside the base and renamed over it, a commit an append
// to the journal: both are counted (the files made have names of their own, where the kernel
// would merge the renames that follow each other).
TEST_F(LoginSuperviseur, UnDemarrageNEcritLaBaseQueSIlLaChange) {
  PoserParametres(false);
  const fs::path dossier = DossierApplication(true);
  fs::create_directories(dossier);
  const int notifications = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(notifications, 0);
  ASSERT_GE(::inotify_add_watch(notifications, dossier.c_str(), IN_CREATE | IN_MODIFY), 0);
  const auto ecritures = [&] {
    int n = 0;
    alignas(inotify_event) char tampon[4096];
    for (ssize_t lus; (lus = ::read(notifications, tampon, sizeof tampon)) > 0;)
      for (char* p = tampon; p < tampon + lus;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        const std::string nom = e->len > 0 ? e->name : "";
        if (nom.starts_with("SrvLicSV.profils") && nom != "SrvLicSV.profils" &&
            ((e->mask & IN_CREATE) != 0 || nom == "SrvLicSV.profils.journal"))
          ++n;
        p += sizeof(inotify_event) + e->len;
      }
    return n;
  };
  // The first start makes the base; the next ones are counted.
  struct Demarrage {
    const char* Entree;  // empty: started without the switch
    int Ecritures;       // -1: not counted
  };
  for (const auto& [entree, attendues] : {Demarrage{"Mot de passe\n", -1}, Demarrage{"Mot de passe\n", 0},
                                          Demarrage{"Un autre\n", 1}, Demarrage{"", 0}}) {
    SCOPED_TRACE(entree);
    const pid_t controleur = *entree ? Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", entree)
                                     : Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
    const int n = ecritures();
    if (attendues == 0) {
      EXPECT_EQ(n, 0);
    } else if (attendues > 0) {
      EXPECT_GE(n, attendues);
    }
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0);
    ecritures();
  }
  ::close(notifications);
  // The last password given is the one kept.
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  auto [c, ident] = Connecter();
  ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, ident, u"Un autre"));
}

TEST_F(LoginSuperviseur, UnMotDePasseIllisibleArreteLeDemarrage) {
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "");
  EXPECT_NE(Attendre(controleur), 0);
  EXPECT_FALSE(Repond(FPort));
}

// A connected process finds the user base's services through the published-base service of
// interlocutor 8; a logged-in client gets the servers of the base in bulk, never its users nor
// the profile file.
TEST_F(LoginSuperviseur, UnClientTrouveLaBasePublieeEtNObtientQueSesServeurs) {
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  auto [c, ident] = Connecter();
  ASSERT_NO_FATAL_FAILURE(SeLoguerSPR(*c, ident, u"Mot de passe"));

  Ref<TAppelControleur> bout(Creer<TAppelControleur>(*c, ident));
  TGUID services, notifications;
  ServiceControleur<IServiceBasePubliee>(bout)->IdentifiantsReseauxBasePubliee(services, notifications);
  EXPECT_NE(services, TGUID{});
  EXPECT_NE(notifications, TGUID{});
  EXPECT_NE(services, notifications);

  TCommandeRecupererBaseUtilisateurs serveurs;
  serveurs.ServeursSeulement = true;
  auto r = c->Demander(ident, serveurs);
  ASSERT_TRUE(r);
  EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, serveurs));
  EXPECT_EQ(serveurs.Resultat(), nullptr);
  EXPECT_GT(serveurs.FluxBase()->Size(), 0);
  TCommandeRecupererBaseUtilisateurs complete;
  r = c->Demander(ident, complete);
  ASSERT_TRUE(r);
  EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, complete));
  ASSERT_NE(complete.Resultat(), nullptr);
  EXPECT_TRUE(complete.Resultat()->EstErreur());
  EXPECT_EQ(complete.FluxBase()->Size(), 0);
  TCommandeFichierProfils fichier;
  r = c->Demander(ident, fichier);
  ASSERT_TRUE(r);
  EXPECT_FALSE(LireReponseOrdre(r->Corps, nullptr, fichier));
  ASSERT_NE(fichier.Resultat(), nullptr);
  EXPECT_TRUE(fichier.Resultat()->EstErreur());
  ASSERT_TRUE(fichier.Contenu);
  EXPECT_EQ(fichier.Contenu->Size(), 0);

  c.reset();
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

// On an X server of the test's own, the supervisor who unlocked the controller creates a messaging
// profile in the window of the "Internet" menu's "Gérer les profils de messagerie" (the creation
// row's caption shown whole), gives it a port and validates it with Return from that field; a
// client logged in over the loopback lists it through the controller's profile service.
class FenetreProfilsMessagerie : public FenetreControleur {
 protected:
  void SetUp() override {
    FenetreControleur::SetUp();
    DeclarerOrdresLogin();
  }
};

TEST_F(FenetreProfilsMessagerie, UnProfilCreeDansLaFenetreEstListeParUnClientLogue) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::string motDePasse = "Secret143";
  // Started by hand; the supervisor's password, typed in the dialog, unlocks and activates.
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, motDePasse);
  ASSERT_TRUE(active.has_value());

  // "Internet", then its second item.
  Cliquer(xvfb, 173, 94);
  const std::optional<TBitmap> menu = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(menu.has_value());
  Cliquer(xvfb, 220, 134);
  const std::optional<TBitmap> fiche = AttendreEcranPrincipal(xvfb, {&*menu, &*active}, "ProfilsMessagerieVide.png");
  ASSERT_TRUE(fiche.has_value());
  // The creation row, the name typed in place; the frame shows the new profile.
  Cliquer(xvfb, 262, 284);
  Saisir(xvfb, "Rectorat");
  Xdo(xvfb, {"key", "Return"});
  const std::optional<TBitmap> cree = AttendreEcranPrincipal(xvfb, {&*fiche}, "ProfilsMessagerieCree.png");
  ASSERT_TRUE(cree.has_value());
  // Its port typed in the frame; Return there presses "Valider".
  Cliquer(xvfb, 670, 278);
  Xdo(xvfb, {"key", "ctrl+a", "sleep", "0.3"});
  Saisir(xvfb, "587");
  Xdo(xvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetreFermee(xvfb, "^Gestion des profils de messagerie$")) << "Return did not validate\n" << Erreurs();

  Integer ident = 0;
  auto c = ConnecterSuperviseur(GP_Client, &ident);
  ASSERT_FALSE(HasFailure()) << Erreurs();
  Ref<TAppelControleur> bout;
  Ref<IServiceProfilsMessagerie> profils = ServiceProfils(*c, ident, bout);
  const TArrayProfilMessagerie lus = profils->RecupererListe();
  ASSERT_EQ(lus.size(), 1u) << Erreurs();
  EXPECT_EQ(lus[0].Nom, u"Rectorat");
  EXPECT_FALSE(lus[0].Identifiant.empty());
  EXPECT_EQ(lus[0].Parametres.PortTcpServeur, 587);
  c.reset();
  Arreter();
}

}  // namespace
