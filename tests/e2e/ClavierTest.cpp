// The built controller's windows driven from the keyboard alone, under an X server of the test's
// own (the pointer only rests over the window that gets the keys: no window manager gives the
// focus here). Unlocked by the supervisor: Alt+F, then the arrows and Enter, open the password
// screen from the "Fichier" menu, where the old password, Tab, the new one, Tab, its confirmation,
// Tab, Tab and Enter on "Valider" change it (the journal tells so, and a peer logs in with the new
// one); Ctrl+Shift+Tab goes to the tab "Utilisateurs du réseau", Shift+Tab to its list, where Insert
// starts a creation typed cell after cell with Tab (a client connected beforehand receives it);
// F10 opens the first menu, and Right goes round the bar's menus. The Windows-administration screen opened from the keyboard and moved
// aside uncovers the main window, which paints itself again there while the screen stays modal.
#include <chrono>
#include <thread>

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
  // Nothing has the focus yet: Shift+Tab goes to the window's last stop, the list (made after the
  // buttons under it), where Insert starts a creation.
  Touches(xvfb, {"shift+Tab", "Insert"});
  for (const char* texte : {"dupuis", "Dupuis", "Paul"}) {
    Saisir(xvfb, texte);
    Touches(xvfb, {std::string(texte) == "Paul" ? "Return" : "Tab"});
  }
  Touches(xvfb, {"Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"dupuis"), std::vector<String>{u"dupuis"}) << Erreurs();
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
