// The built controller's windows driven from the keyboard alone, under an X server of the test's
// own (the pointer only rests over the window that gets the keys: no window manager gives the
// focus here). Unlocked by the supervisor: Alt+F, then the arrows and Enter, open the password
// screen from the "Fichier" menu, where the old password, Tab, the new one, Tab, its confirmation,
// Tab, Tab and Enter on "Valider" change it (the journal tells so, and a peer logs in with the new
// one); Ctrl+Shift+Tab goes to the tab "Utilisateurs du réseau", Tab through the activation
// button, the tab bar and the padlock to its list, where Insert starts a creation typed cell after
// cell with Tab (a client connected beforehand receives it), Tab
// going through every column of the row (civility, the administrator's mark set with Space, the
// password, e-mail, phones) before the row is saved, the user then authenticating with that password;
// after Enter or Escape ends an edit the list keeps the keyboard, Down and F2 editing the next row;
// F10 opens the first menu, and Right goes round the bar's menus. The Windows-administration screen opened from the keyboard and moved
// aside uncovers the main window, which paints itself again there while the screen stays modal.
#include <chrono>
#include <thread>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/UtilisateursRepliques.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasse = "Secret71";
constexpr const char* KNouveauMotDePasse = "Autre5432";
// On a screen of 1024 × 768, the main window's bounds.
const TRect KFenetre = Rect(90, 57, 935, 712);
// The titles of the password screen and of the Windows-administration screen (xdotool's patterns
// match bytes: no accented letter in them).
constexpr const char* KEcranMotDePasse = "dition du mot de passe$";
constexpr const char* KEcranAdministration = "^Administration des param";

class Clavier : public FenetreControleur {
 protected:
  // The Windows-administration screen moved aside (as its user would drag it) uncovers most of
  // the main window, which paints that part again while the screen stays modal: there it shows as
  // it did before the screen opened (AActive) but for its disabled look (greyed captions), neither
  // black nor with what the screen left.
  void DeplacerEtAttendreFenetrePrincipaleRepeinte(const TXvfb& AXvfb, const TBitmap& AActive) {
    const TResultatProgramme geometrie =
        Xdotool(AXvfb, {"search", "--onlyvisible", "--name", KEcranAdministration, "getwindowgeometry", "--shell"});
    ASSERT_TRUE(geometrie.Reussi()) << geometrie.Sortie;
    const auto valeur = [&](const std::string& ANom) {
      const size_t p = geometrie.Sortie.find(ANom + "=");
      return p == std::string::npos ? 0 : std::stoi(geometrie.Sortie.substr(p + ANom.size() + 1));
    };
    // Where the screen lay over the main window, and where it goes.
    const TRect avant = Bounds(valeur("X"), valeur("Y"), valeur("WIDTH"), valeur("HEIGHT"));
    const TRect apres = Rect(400, 450, 1024, 768);
    Xdo(AXvfb, {"search", "--onlyvisible", "--name", KEcranAdministration, "windowmove", "400", "450"});
    int differents = -1, compares = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto repeinte = [&] { return compares > 0 && differents * 10 < compares; };
    while (!repeinte() && std::chrono::steady_clock::now() < limite) {
      const std::optional<TBitmap> ecran = CapturerEcran(AXvfb.Affichage());
      ASSERT_TRUE(ecran.has_value());
      differents = 0;
      compares = 0;
      for (int y = KFenetre.Top; y < KFenetre.Bottom; y += 4)
        for (int x = KFenetre.Left; x < KFenetre.Right; x += 4) {
          if (!avant.Contient({x, y}) || apres.Contient({x, y})) continue;
          ++compares;
          if (ecran->Pixel(x, y) != AActive.Pixel(x, y)) ++differents;
        }
      if (!repeinte()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GT(compares, 10000);
    EXPECT_TRUE(repeinte()) << differents << " of " << compares << " points of the main window the screen uncovered differ";
  }
};

TEST_F(Clavier, UnChangementDeMotDePasseSeFaitAuClavierSeul) {
  const TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerDeverrouille(xvfb, KMotDePasse).has_value());
  // "Fichier" (Alt+F), "Utilitaires" (the second item from the bottom), its first item.
  Touches(xvfb, {"alt+f", "Up", "Up", "Right", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KEcranMotDePasse)) << Erreurs();
  // The login is the supervisor's, fixed: the focus is in "Ancien mot de passe".
  Saisir(xvfb, KMotDePasse);
  Touches(xvfb, {"Tab"}, 512, 384);
  Saisir(xvfb, KNouveauMotDePasse);
  Touches(xvfb, {"Tab"}, 512, 384);
  Saisir(xvfb, KNouveauMotDePasse);
  // "Annuler", then "Valider", which Enter presses.
  Touches(xvfb, {"Tab", "Tab", "Return"}, 512, 384);
  EXPECT_NE(AttendreJournalAdmin("Modification du mot de passe").find("Modification du mot de passe"), std::string::npos)
      << Erreurs();
  FMotDePasse = KNouveauMotDePasse;
  DeclarerOrdresLogin();
  const auto pair = ConnecterSuperviseur(GP_Client);
  EXPECT_FALSE(HasFailure()) << Erreurs();
  Arreter();
}

TEST_F(Clavier, UneCreationDUtilisateurSeFaitAuClavierSeul) {
  const TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePasse, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();
  // From "Adresse de connexion", the tab before it: "Utilisateurs du réseau", with its list.
  Touches(xvfb, {"ctrl+shift+Tab"});
  const std::optional<TBitmap> liste = AttendreEcran(xvfb, {&*active}, "UtilisateursListe.png");
  ASSERT_TRUE(liste.has_value());
  // Nothing has the focus yet: Tab goes to the activation button, the tab bar, the padlock, then
  // the list (before the controls under it), where Insert starts a creation.
  Touches(xvfb, {"Tab", "Tab", "Tab", "Tab", "Insert"});
  for (const char* texte : {"dupuis", "Dupuis", "Paul"}) {
    Saisir(xvfb, texte);
    Touches(xvfb, {std::string(texte) == "Paul" ? "Return" : "Tab"});
  }
  Touches(xvfb, {"Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"dupuis"), std::vector<String>{u"dupuis"}) << Erreurs();
  Arreter();
}

// Tab after the first name goes on through the row; the row is saved when Tab leaves its last cell.
TEST_F(Clavier, TabParcourtToutesLesColonnesDeLaLigneDeCreationAvantDeLEnregistrer) {
  const TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePasse, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();
  Touches(xvfb, {"ctrl+shift+Tab"});
  ASSERT_TRUE(AttendreEcran(xvfb, {&*active}, "UtilisateursListe.png").has_value());
  Touches(xvfb, {"Tab", "Tab", "Tab", "Tab", "Insert"});
  // Login, name, first name, civility, "Adm." (Space marks it), password, "V" (left as it is),
  // e-mail, the two phones; Tab past the last cell saves the row and starts the next creation,
  // which Escape ends.
  const std::vector<std::pair<std::string, std::string>> cellules{
      {"durand", ""}, {"Durand", ""}, {"Paul", ""}, {"M.", ""}, {"", "space"}, {"Mdp7421", ""},
      {"", ""}, {"paul.durand@exemple.fr", ""}, {"0102030405", ""}, {"0607080910", ""}};
  for (const auto& [texte, touche] : cellules) {
    if (!texte.empty()) Saisir(xvfb, texte);
    if (!touche.empty()) Touches(xvfb, {touche});
    Touches(xvfb, {"Tab"});
  }
  Touches(xvfb, {"Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"durand"), std::vector<String>{u"durand"}) << Erreurs();
  // The rest of the row follows the creation as changes of that user, the phones last.
  const std::vector<TypeUtilisateur> modifies = UtilisateursRepliques(*client, GM_Modification, [](const TypeUtilisateur& AUtilisateur) {
    return AUtilisateur.NumTelephonePortable == u"0607080910";
  });
  ASSERT_FALSE(modifies.empty()) << Erreurs();
  const TypeUtilisateur& u = modifies.back();
  EXPECT_EQ(u.LoginUtilisateur.GetValeur(), u"durand");
  EXPECT_EQ(u.Nom, u"Durand");
  EXPECT_EQ(u.Prenom, u"Paul");
  EXPECT_EQ(u.Civilite, u"M.");
  EXPECT_EQ(u.Email, u"paul.durand@exemple.fr");
  EXPECT_EQ(u.NumTelephoneFixe, u"0102030405");
  EXPECT_EQ(u.NumTelephonePortable, u"0607080910");
  EXPECT_TRUE(u.AdminPotentiel);
  // "V" left as a new user has it: his password locked.
  EXPECT_FALSE(u.MDPModifiable);
  // The password typed in its cell is the user's: a client authenticates with it (the server's
  // proof opens under it), not with another. (The login that would follow needs a usage profile,
  // which a new user has not.)
  for (const auto& [motDePasse, admis] : {std::pair{u"Mdp7421", true}, std::pair{u"Mdp7422", false}}) {
    essai::ClientBloquant pair(static_cast<Word>(FPort));
    pair.DelaiMs = 60'000;
    const auto ident = essai::AnnoncerClient(pair, GP_Client);
    ASSERT_TRUE(ident.has_value());
    essai::ClientLogin etat;
    etat.CleIdentifiants = essai::CleIdentifiants(u"durand", motDePasse, u"", u"");
    const auto reponse = essai::Authentifier(pair, *ident, etat, u"durand");
    EXPECT_EQ(reponse && reponse->Resultat == LoginOk && etat.PreuveValide(reponse->Preuve), admis)
        << Utf8Encode(motDePasse) << "\n" << Erreurs();
  }
  Arreter();
}

// After Enter or Escape ends an edit, the list has the keyboard: Down chooses the next row and F2
// edits it at once.
TEST_F(Clavier, ApresUneSaisieLaListeGardeLeClavier) {
  const TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePasse, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();
  Touches(xvfb, {"ctrl+shift+Tab"});
  ASSERT_TRUE(AttendreEcran(xvfb, {&*active}, "UtilisateursListe.png").has_value());
  // Three users, one creation after the other; Escape ends the fourth.
  Touches(xvfb, {"Tab", "Tab", "Tab", "Tab", "Insert"});
  for (const char* login : {"aaa", "bbb", "ccc"}) {
    // Login, name, first name: Enter there saves the row.
    Saisir(xvfb, login);
    Touches(xvfb, {"Tab"});
    Saisir(xvfb, "Nom");
    Touches(xvfb, {"Tab"});
    Saisir(xvfb, login);
    Touches(xvfb, {"Return"});
  }
  Touches(xvfb, {"Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"ccc"), (std::vector<String>{u"aaa", u"bbb", u"ccc"})) << Erreurs();
  // Down chooses the first row (none was chosen); F2 opens its login, Enter renames it. Then the
  // second row's login is opened and Escape abandons it; then the third's is renamed.
  Touches(xvfb, {"Down", "F2"});
  Saisir(xvfb, "aab");
  Touches(xvfb, {"Return", "Down", "F2"});
  Saisir(xvfb, "zzz");
  Touches(xvfb, {"Escape", "Down", "F2"});
  Saisir(xvfb, "ccd");
  Touches(xvfb, {"Return"});
  // The changes replicated, but those the creations made (their administrator's mark): the two
  // new logins, none for the abandoned one.
  std::vector<String> renommes;
  for (const String& login : LoginsRepliques(*client, GM_Modification, u"ccd"))
    if (login != u"aaa" && login != u"bbb" && login != u"ccc") renommes.push_back(login);
  EXPECT_EQ(renommes, (std::vector<String>{u"aab", u"ccd"})) << Erreurs();
  // The list shows where it is: the row chosen framed.
  ASSERT_TRUE(AttendreEcran(xvfb, {&*active}, "UtilisateursMarqueFocus.png").has_value());
  Arreter();
}

TEST_F(Clavier, F10OuvreLePremierMenuEtLaFenetreSousLEcranAdministrationWindowsSeRepeint) {
  const TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  Touches(xvfb, {"F10"});
  ASSERT_TRUE(AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuFichier.png").has_value());
  // Right goes round the bar's three menus for as long as it is pressed: twice round, "Fichier"
  // is open again.
  Touches(xvfb, {"Right", "Right", "Right", "Right", "Right", "Right"});
  ASSERT_TRUE(AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuFichier.png").has_value());
  Touches(xvfb, {"Escape"});
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {}).has_value());
  // "Assistance" (Alt+A), "Administration des paramètres Windows ..." (the fourth from the bottom).
  Touches(xvfb, {"alt+a", "Up", "Up", "Up", "Up", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KEcranAdministration)) << Erreurs();
  DeplacerEtAttendreFenetrePrincipaleRepeinte(xvfb, *active);
  // Escape closes the screen; the main window takes the keys again.
  Touches(xvfb, {"Escape"}, 700, 600);
  EXPECT_TRUE(AttendreFenetreFermee(xvfb, KEcranAdministration));
  Arreter();
}

}  // namespace
