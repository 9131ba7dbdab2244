// Users imported into the user-base file of a data root, then served by the built controller: the
// user importer runs as the supervisor over the file the controller wrote at its first start, from
// a delimited text and then from a slapd of the test (bound with credentials over StartTLS), both
// with a line naming the supervisor; the controller started again on that root lets SPR in with
// the password it had before (the supervisor's lines were skipped) and knows every imported login
// with its imported password. In the window, the LDAP import's preview fills as soon as it is
// connected to a directory, anonymously or with credentials over StartTLS checked with the window's
// certificate authority file, with the entries of the class chosen and of the filter written;
// credentials to a directory without TLS are refused with the reason.
#include <gtest/gtest.h>

#include "import/ldap/SourceImportLDAP.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/commun/Requis.h"
#include "tests/commun/SlapdEssai.h"
#include "tests/e2e/BaseOuverteEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/import_utilisateurs/ImportUtilisateursEssai.h"

using namespace e2e;
using namespace essai;

namespace {

class ImportUtilisateursServis : public ControleurSV {
 protected:
  void SetUp() override {
    EXIGER(TSlapdEssai::Disponible(), essai::kManqueSlapd);
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }
  fs::path FichierBase() const { return FichierBaseSous(FRacine); }
  // The identification and authentication of ALogin with that password: whether it is let in.
  bool Authentifie(const String& ALogin, const String& AMotDePasse) {
    ClientBloquant client(static_cast<Word>(FPort));
    client.DelaiMs = 10'000;
    const auto ident = AnnoncerClient(client);
    if (!ident) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(ALogin, AMotDePasse, u"", u"");
    const auto a = Authentifier(client, *ident, etat, ALogin);
    return a && a->Resultat == LoginOk && etat.PreuveValide(a->Preuve);
  }
};

// On a screen of 1024 × 768: the users tab and its "Import LDAP" button; in the LDAP import
// window, the URL and root fields, "Se connecter", and the preview area.
constexpr int KOngletUtilisateursX = 240, KOngletUtilisateursY = 222;
constexpr int KBoutonImportLdapX = 767, KBoutonImportLdapY = 675;
constexpr int KUrlX = 390, KUrlY = 196, KRacineX = 740, KRacineY = 196;
constexpr int KSeConnecterX = 848, KSeConnecterY = 256;
constexpr int KLoginX = 390, KLoginY = 224, KMotDePasseX = 705, KMotDePasseY = 224, KAnonymeX = 272, KAnonymeY = 258;
constexpr int KAutoriteX = 400, KAutoriteY = 288;
constexpr TRect KZoneApercuLdap{116, 304, 910, 634};
constexpr TRect KZoneBoiteErreur{290, 282, 736, 488};
// Over the preview: the filter field, "Appliquer", the right arrow of the grid's horizontal bar.
constexpr int KFiltreX = 526, KFiltreY = 340, KAppliquerX = 657, KAppliquerY = 338;
constexpr int KFlecheDroiteX = 883, KFlecheDroiteY = 600;
// The window's maximise button, in its title band.
constexpr int KMaximiserX = 865, KMaximiserY = 112;

class ImportLdapFenetre : public FenetreControleur {
 protected:
  void SetUp() override {
    FenetreControleur::SetUp();
    EXIGER(TSlapdEssai::Disponible(), essai::kManqueSlapd);
  }
  // The LDAP import window opened from the users tab, its URL and root typed: the screen then.
  std::optional<TBitmap> OuvrirEtSaisir(const TBitmap& AActive, const TSlapdEssai& AAnnuaire) {
    const essai::TXvfb& xvfb = *FXvfb;
    Cliquer(xvfb, KOngletUtilisateursX, KOngletUtilisateursY);
    const std::optional<TBitmap> liste = EcranSuivant(xvfb.Affichage(), {&AActive});
    if (!liste) return std::nullopt;
    Cliquer(xvfb, KBoutonImportLdapX, KBoutonImportLdapY);
    if (!EcranSuivant(xvfb.Affichage(), {&*liste})) return std::nullopt;
    Cliquer(xvfb, KUrlX, KUrlY);
    Saisir(xvfb, "ldap://127.0.0.1:" + std::to_string(AAnnuaire.Port()));
    Cliquer(xvfb, KRacineX, KRacineY);
    Saisir(xvfb, TSlapdEssai::kPersonnes);
    return CapturerEcran(xvfb.Affichage());
  }
  // The two people of the directory the window reads.
  static std::string DeuxPersonnes() {
    return TSlapdEssai::Personne("mdurand", "Durand", "Marc") + TSlapdEssai::Personne("lpetit", "Petit", "Lise");
  }
  // Unlocked with AMotDePasse, then the window opened on AAnnuaire with its URL and root typed.
  bool DeverrouillerEtOuvrir(const TSlapdEssai& AAnnuaire, const std::string& AMotDePasse) {
    const std::optional<TBitmap> active = LancerDeverrouille(*FXvfb, AMotDePasse);
    return active.has_value() && OuvrirEtSaisir(*active, AAnnuaire).has_value();
  }
  // Anonymous unchecked, the directory's administrator and password typed.
  void Identifier() {
    const essai::TXvfb& xvfb = *FXvfb;
    Cliquer(xvfb, KAnonymeX, KAnonymeY);
    Cliquer(xvfb, KLoginX, KLoginY);
    Saisir(xvfb, TSlapdEssai::kAdministrateur);
    Cliquer(xvfb, KMotDePasseX, KMotDePasseY);
    Saisir(xvfb, TSlapdEssai::kMotDePasse);
  }
  // "Se connecter" pressed: the screen once it has changed and its part AZone shows the reference
  // picture AReference.
  std::optional<TBitmap> SeConnecter(const std::string& AReference, const TRect& AZone) {
    const essai::TXvfb& xvfb = *FXvfb;
    const std::optional<TBitmap> avant = CapturerEcran(xvfb.Affichage());
    if (!avant) return std::nullopt;
    Cliquer(xvfb, KSeConnecterX, KSeConnecterY);
    return AttendreEcran(xvfb, {&*avant}, AReference, ZoneEcran(AZone));
  }
};

// The window as the administrator finds it: connected anonymously to a directory, with no class
// chosen beforehand, the preview shows the entries in the columns of the class the combo shows.
TEST_F(ImportLdapFenetre, LApercuSeRemplitDesLaConnexion) {
  TSlapdEssai annuaire(fs::path(FRacine) / "annuaire", DeuxPersonnes());
  ASSERT_TRUE(annuaire.Pret());
  ASSERT_TRUE(DeverrouillerEtOuvrir(annuaire, "Annuaire63"));
  ASSERT_TRUE(SeConnecter("ImportLdapApercuConnexion.png", KZoneApercuLdap).has_value());
  Arreter();
}

// The class the combo shows filters the entries read (the organizational unit above the people
// is no row to import); a filter written the usual way, in parentheses, joins it ("(uid=m*)": only
// mdurand is left); the right arrow of the preview's horizontal bar brings the next columns; the
// window's maximise button makes it fill the screen.
TEST_F(ImportLdapFenetre, LaClasseEtLeFiltreChoisissentLesEntreesEtLaFlecheDroiteAvance) {
  const essai::TXvfb& xvfb = *FXvfb;
  TSlapdEssai annuaire(fs::path(FRacine) / "annuaire", DeuxPersonnes());
  ASSERT_TRUE(annuaire.Pret());
  ASSERT_TRUE(DeverrouillerEtOuvrir(annuaire, "Annuaire66"));
  const std::optional<TBitmap> connecte = SeConnecter("ImportLdapApercuConnexion.png", KZoneApercuLdap);
  ASSERT_TRUE(connecte.has_value());

  Cliquer(xvfb, KFiltreX, KFiltreY);
  Saisir(xvfb, "(uid=m*)");
  Cliquer(xvfb, KAppliquerX, KAppliquerY);
  const std::optional<TBitmap> filtre = AttendreEcran(xvfb, {&*connecte}, "ImportLdapApercuFiltre.png", ZoneEcran(KZoneApercuLdap));
  ASSERT_TRUE(filtre.has_value());

  Cliquer(xvfb, KFlecheDroiteX, KFlecheDroiteY);
  EXPECT_TRUE(AttendreEcran(xvfb, {&*filtre}, "ImportLdapApercuDefile.png", ZoneEcran(KZoneApercuLdap)).has_value());

  // Its maximise button: the window takes the whole screen (no window manager does it here).
  Cliquer(xvfb, KMaximiserX, KMaximiserY);
  std::string geometrie;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    geometrie = Xdotool(xvfb, {"search", "--onlyvisible", "--name", "^Import de donn", "getwindowgeometry", "--shell", "%1"}).Sortie;
    if (geometrie.find("WIDTH=1024\n") != std::string::npos && geometrie.find("HEIGHT=768\n") != std::string::npos) break;
    ::poll(nullptr, 0, 200);
  } while (std::chrono::steady_clock::now() < limite);
  EXPECT_NE(geometrie.find("WIDTH=1024\n"), std::string::npos) << geometrie;
  EXPECT_NE(geometrie.find("HEIGHT=768\n"), std::string::npos) << geometrie;
  Arreter();
}

// The window's certificate authority file lets the credentials go over StartTLS to a directory
// whose certificate the system does not know: the same preview fills.
TEST_F(ImportLdapFenetre, LAutoriteDeCertificationDeLaFenetrePermetLaLiaisonChiffree) {
  const essai::TXvfb& xvfb = *FXvfb;
  TSlapdEssai annuaire(fs::path(FRacine) / "annuaire", DeuxPersonnes());
  ASSERT_TRUE(annuaire.Pret());
  ASSERT_TRUE(DeverrouillerEtOuvrir(annuaire, "Annuaire65"));
  Identifier();
  Cliquer(xvfb, KAutoriteX, KAutoriteY);
  Saisir(xvfb, annuaire.Autorite());
  ASSERT_TRUE(SeConnecter("ImportLdapApercuConnexion.png", KZoneApercuLdap).has_value());
  Arreter();
}

// A password is never sent in clear: to a directory without TLS, the bind with credentials ends
// in an error box that says an encrypted link is required.
TEST_F(ImportLdapFenetre, UnMotDePasseSansChiffrementEstRefuseEnLeDisant) {
  const essai::TXvfb& xvfb = *FXvfb;
  TSlapdEssai annuaire(fs::path(FRacine) / "annuaire", TSlapdEssai::Personne("mdurand", "Durand", "Marc"), false);
  ASSERT_TRUE(annuaire.Pret());
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, "Annuaire64");
  ASSERT_TRUE(active.has_value());
  ASSERT_TRUE(OuvrirEtSaisir(*active, annuaire).has_value());
  Identifier();
  // The box alone: the window around it shows the directory's port, another at each run.
  ASSERT_TRUE(SeConnecter("ImportLdapChiffrementRequis.png", KZoneBoiteErreur).has_value());
  AuDialogue(xvfb, {"key", "Return"});
  Arreter();
}

TEST_F(ImportUtilisateursServis, LesUtilisateursImportesSontServisEtLeSuperviseurGardeSonMotDePasse) {
  PoserParametres(false);
  const pid_t premier = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "SPR avant import\n");
  ASSERT_TRUE(AttendreReponse(premier)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(premier, SIGTERM), 0);
  ASSERT_EQ(Attendre(premier), 0);
  const fs::path fichier = FichierBase();
  ASSERT_FALSE(fichier.empty());

  TSlapdEssai annuaire(fs::path(FRacine) / "annuaire",
                       TSlapdEssai::Personne("mdurand", "Durand", "Marc", "description: Annuaire-1\n") +
                           TSlapdEssai::Personne("SPR", "Superviseur", "", "description: pirate-2\n"));
  ASSERT_TRUE(annuaire.Pret());
  {
    TBaseOuverte base(fichier);
    ASSERT_EQ(base.Charge, RCB_Charge);
    const auto texte = ImporterTexte(Utf8Decode(FRacine + "/utilisateurs.txt"),
                                     "Lefebvre;alefebvre;Anne;Texte-1\nSuperviseur;SPR;;pirate-1\n",
                                     {{u"1", u"Nom"}, {u"2", u"Login"}, {u"3", u"Prenom"}, {u"4", u"Pwd"}});
    EXPECT_EQ(texte.Rapport, u"\n- Un utilisateur a été ajouté\n\nUne ligne a été ignorée");

    TSourceImportLDAP source(Utf8Decode(TSlapdEssai::kAdministrateur), Utf8Decode(TSlapdEssai::kMotDePasse),
                             u"LDAP://127.0.0.1:" + IntToStr(annuaire.Port()) + u"/", Utf8Decode(TSlapdEssai::kPersonnes),
                             u"(objectClass=inetOrgPerson)");
    source.FFichierAutorites = Utf8Decode(annuaire.Autorite());
    source.InitialiserListeChamps({u"inetOrgPerson"});
    const auto ldap =
        ImporterSource(source, {{u"uid", u"Login"}, {u"sn", u"Nom"}, {u"givenName", u"Prenom"}, {u"description", u"Pwd"}});
    EXPECT_EQ(ldap.Rapport, u"\n- Un utilisateur a été ajouté\n\nUne ligne a été ignorée");
    ASSERT_TRUE(base.Enregistrer());
  }

  const pid_t second = Lancer({}, FRacine + "/erreurs2");
  ASSERT_TRUE(AttendreReponse(second)) << Lire(FRacine + "/erreurs2");
  {
    ClientBloquant client(static_cast<Word>(FPort));
    client.DelaiMs = 10'000;
    const auto ident = AnnoncerClient(client);
    ASSERT_TRUE(ident);
    ClientLogin spr;
    spr.CleIdentifiants = CleIdentifiants(u"SPR", u"SPR avant import", u"", u"");
    EXPECT_TRUE(LoginComplet(client, *ident, spr, u"SPR")) << Lire(FRacine + "/erreurs2");
  }
  EXPECT_FALSE(Authentifie(u"SPR", u"pirate-1"));
  EXPECT_FALSE(Authentifie(u"SPR", u"pirate-2"));
  EXPECT_TRUE(Authentifie(u"alefebvre", u"Texte-1"));
  EXPECT_TRUE(Authentifie(u"mdurand", u"Annuaire-1"));
  EXPECT_FALSE(Authentifie(u"mdurand", u"Texte-1"));
  EXPECT_FALSE(Authentifie(u"inconnu", u"Texte-1"));
  ASSERT_EQ(::kill(second, SIGTERM), 0);
  EXPECT_EQ(Attendre(second), 0);
}

}  // namespace
