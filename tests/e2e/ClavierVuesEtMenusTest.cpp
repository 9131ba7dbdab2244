// The built controller's views and menus reached from the keyboard alone, under an X server of the
// test's own (the pointer only rests over the window that gets the keys). Unlocked by the
// supervisor, whose window shows the connection address: Tab goes to the tab bar, where Left
// activates the tab "Utilisateurs du réseau" and Down opens the menu of its views; a user is typed
// on its list (Insert), a profile on the list of the view "Profils d'utilisation" (Insert), and a
// right given with Space on its box; on the plannings tab Insert on the list opens the "+" menu,
// which adds a planning, the "+" button (Down) duplicates it and the list's own menu (Shift+F10)
// adds another; the view "Affectation des utilisateurs" assigns users to the profile (Insert on
// the profile's line, the user chosen in the dialog with Down and Enter), the keys acting on the
// row the lists frame: in the dialog the first user is framed before any key, the first Down
// chooses him and the second Down the second user; once it closed the profile is still the one
// chosen, framed, and a second Insert assigns another user to it. On the users tab the list comes
// right after the padlock. Each comes back through the replication or the administration journal.
// The padlock, a Tab stop after the bar, locks with Space and asks the password again; Alt alone
// opens the first menu, whose title shows its underlined letter.
#include "admin/droits/EnsembleDroits.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/UtilisateursRepliques.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseVues = "Clavier83";
// The duplication's question over the plannings tab; the titles of the user selection dialog and
// of the password dialog (xdotool's patterns match bytes).
constexpr TRect KZoneQuestionDuplicationClavier{289, 282, 736, 488};
constexpr const char* KDialogueUtilisateurs = "^Utilisateurs$";
constexpr const char* KDialogueIdentification = "^Confirmation du mot de passe$";
// The list of profiles and their users in the users tab's view "Affectation des utilisateurs".
constexpr TRect KZoneProfilsAffectation{364, 296, 888, 670};

class ClavierVuesEtMenus : public FenetreControleur {
 protected:
  // The modifications of a class the controller replicated to AClient until one of ANom is a
  // creation; the names created, in order.
  template <typename TOrdre, typename TNom>
  static std::vector<String> Crees(ClientBloquant& AClient, const String& ANom, TNom ANomDe) {
    std::vector<String> noms;
    while (noms.empty() || noms.back() != ANom) {
      const auto modification = OrdreRepliqueSuivant<TOrdre>(AClient);
      if (!modification) break;
      if (modification->Genre() == GM_Creation) noms.push_back(ANomDe(modification->Article));
    }
    return noms;
  }
  // Whether the administration journal holds ATexte at least ANombre times within a minute.
  bool AttendreOccurrences(const std::string& ATexte, int ANombre) const {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const std::string journal = JournalAdmin();
      int n = 0;
      for (size_t p = journal.find(ATexte); p != std::string::npos; p = journal.find(ATexte, p + 1)) ++n;
      if (n >= ANombre) return true;
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // Whether a row of the screen's part AZone is framed: the dotted line of a frame changes colour
  // at nearly every pixel along one line of the zone, which no text nor grid line does.
  static bool RangeeEncadree(const TBitmap& AEcran, const TRect& AZone) {
    for (int y = AZone.Top; y < AZone.Bottom; ++y) {
      int changements = 0;
      for (int x = AZone.Left; x + 1 < AZone.Right; ++x) changements += AEcran.Pixel(x, y) != AEcran.Pixel(x + 1, y) ? 1 : 0;
      if (changements * 10 > (AZone.Right - AZone.Left) * 4) return true;
    }
    return false;
  }
  // The screen once it holds still, other than AAvant when given.
  std::optional<TBitmap> EcranStable(const TBitmap* AAvant = nullptr) const {
    std::vector<const TBitmap*> exclues;
    if (AAvant != nullptr) exclues.push_back(AAvant);
    return CapturerEcranStable(FXvfb->Affichage(), exclues, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
};

TEST_F(ClavierVuesEtMenus, ProfilDroitPlanningsDupliquesEtAffectationAuClavierSeul) {
  const TXvfb& xvfb = *FXvfb;
  std::unique_ptr<ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePasseVues, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();

  // Nothing has the focus: Tab goes to the activation button, then to the tab bar, Tab again to the
  // padlock, which Space locks, and which asks the password again (as a click does).
  Touches(xvfb, {"Tab", "Tab", "Tab", "space"});
  EXPECT_TRUE(AttendreOccurrences("Verrouillage de l'administration (compte SPR", 1)) << JournalAdmin() << EcranSauve(FXvfb->Affichage(), "ClavierVuesVerrou.png");
  Touches(xvfb, {"space"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueIdentification)) << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesMotDePasse.png");
  AuDialogue(xvfb, {"type", "--delay", "50", KMotDePasseVues});
  AuDialogue(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  EXPECT_TRUE(AttendreOccurrences("Déverrouillage de l'administration (compte SPR", 2)) << JournalAdmin() << EcranSauve(FXvfb->Affichage(), "ClavierVuesDeverrou.png");
  // The dialog gone, nothing has the focus: Tab, Tab to the bar again, where Left activates
  // "Utilisateurs du réseau" (before "Adresse de connexion"), its list of users shown.
  Touches(xvfb, {"Tab", "Tab", "Left"});
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*active}).has_value()) << EcranSauve(FXvfb->Affichage(), "ClavierVuesUtilisateurs.png");
  // Tab from the bar: the padlock, then the list (before the recovery of a previous version's
  // users below it), where Insert starts a user's creation.
  // Two users, the second on the creation row the first one's Enter opens.
  Touches(xvfb, {"Tab", "Tab", "Insert"});
  for (const char* texte : {"dupuis", "Dupuis", "Paul", "martin", "Martin", "Anne"}) {
    Saisir(xvfb, texte);
    Touches(xvfb, {std::string(texte) == "Paul" || std::string(texte) == "Anne" ? "Return" : "Tab"});
  }
  Touches(xvfb, {"Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"martin"), (std::vector<String>{u"dupuis", u"martin"}))
      << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesUtilisateur.png");

  // From the list, Shift+Tab back to the padlock and the bar; Down opens the tab's views, the
  // second is "Profils d'utilisation". Tab, Tab: the padlock, then the profile list.
  Touches(xvfb, {"shift+Tab", "shift+Tab", "Down", "Down", "Down", "Return"});
  Touches(xvfb, {"Tab", "Tab", "Insert"});
  Saisir(xvfb, "Profs");
  Touches(xvfb, {"Return"});
  const std::vector<String> groupes = Crees<TOrdreModificationGroupeUtilisateurs>(
      *client, u"Profs", [](const TypeGroupeUtilisateurs& AGroupe) { return AGroupe.Nom; });
  ASSERT_FALSE(groupes.empty()) << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesProfil.png");
  EXPECT_EQ(groupes.back(), u"Profs") << EcranSauve(FXvfb->Affichage(), "ClavierVuesProfil.png");
  // The new profile is current with its general rights. The entry ended, the focus left the list:
  // Tab, Tab go to the bar, Tab, Tab to the list again, Tab to the category list, Tab to the first
  // box of rights, which Space switches.
  Touches(xvfb, {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
  const std::string droit = AttendreJournalAdmin("Modification des autorisations");
  EXPECT_NE(droit.find("Modification des autorisations ("), std::string::npos) << droit;
  EXPECT_NE(droit.find(") du profil d'utilisation Profs (compte SPR, adresse locale)"), std::string::npos)
      << droit << EcranSauve(FXvfb->Affichage(), "ClavierVuesDroit.png");

  // Ctrl+Shift+Tab: the plannings tab, its list empty; the frame that had the focus gone, Shift+Tab
  // goes to the window's last stop, the list's "+" button, and Shift+Tab again to the list. Insert
  // there opens the "+" menu under the button: its first item adds a planning. The list's own menu
  // (Shift+F10, at its row) adds another.
  Touches(xvfb, {"ctrl+shift+Tab", "shift+Tab", "shift+Tab", "Insert", "Down", "Return"});
  Touches(xvfb, {"shift+F10", "Down", "Return"});
  // Tab: the "+" button, whose menu Down opens; its second item duplicates the planning chosen,
  // the last one added, after a question that Enter answers "Oui".
  Touches(xvfb, {"Tab", "Down", "Down", "Down", "Return"});
  ASSERT_TRUE(AttendreEcran(xvfb, {}, "PlanningsQuestionDuplication.png", ZoneEcran(KZoneQuestionDuplicationClavier)).has_value())
      << EcranSauve(FXvfb->Affichage(), "ClavierVuesDuplication.png");
  AuDialogue(xvfb, {"key", "Return"});
  const std::string duplication = AttendreJournalAdmin("Duplication du planning");
  EXPECT_NE(duplication.find("Duplication du planning Sans nom (1) en Sans nom (1) - Copie, utilisateurs copi"), std::string::npos)
      << duplication << EcranSauve(FXvfb->Affichage(), "ClavierVuesDuplique.png");
  EXPECT_EQ((Crees<TOrdreModificationServeurDonnees>(*client, u"Sans nom (1) - Copie",
                                                      [](const TypeServeurDonnees& AServeur) { return AServeur.NomSysteme; })),
            (std::vector<String>{u"Sans nom", u"Sans nom (1)", u"Sans nom (1) - Copie"}))
      << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesPlannings.png");

  // Ctrl+Tab: back to "Utilisateurs du réseau" and its profiles, the frame that had the focus gone:
  // Tab, Tab go to the bar, whose Down opens the tab's views; the third assigns users.
  Touches(xvfb, {"ctrl+Tab", "Tab", "Tab", "Down", "Down", "Down", "Down", "Return"});
  // Tab, Tab: the padlock, the list of plannings, whose first Down chooses "Sans nom"; Tab: the
  // profiles and their users, End goes to the last profile, "Profs", where Insert opens the dialog.
  Touches(xvfb, {"Tab", "Tab", "Down", "Tab", "End", "Insert"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueUtilisateurs)) << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesAffectation.png");
  // The dialog takes the keyboard in its list, no user chosen yet but the first framed: the first
  // Down chooses him (framed still), the second Down the second, "martin", which Enter assigns.
  const TRect choix = GeometrieFenetre(xvfb, KDialogueUtilisateurs);
  const TRect listeChoix = Rect(choix.Left + 4, choix.Top + 30, choix.Right - 4, choix.Bottom - 36);
  std::optional<TBitmap> ecran = EcranStable();
  ASSERT_TRUE(ecran.has_value());
  EXPECT_TRUE(RangeeEncadree(*ecran, listeChoix)) << "no user is framed before Down chose one" << EcranSauve(FXvfb->Affichage(), "ClavierVuesChoix.png");
  AuDialogue(xvfb, {"key", "Down"});
  ecran = EcranStable(&*ecran);
  ASSERT_TRUE(ecran.has_value());
  EXPECT_TRUE(RangeeEncadree(*ecran, listeChoix)) << "the user Down chose is not framed" << EcranSauve(FXvfb->Affichage(), "ClavierVuesChoixBas.png");
  AuDialogue(xvfb, {"key", "Down", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreFenetreFermee(xvfb, KDialogueUtilisateurs)) << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesAffecte.png");
  EXPECT_TRUE(AttendreOccurrences("Affectation de l'utilisateur martin au profil Profs du planning Sans nom", 1))
      << JournalAdmin() << EcranSauve(FXvfb->Affichage(), "ClavierVuesAffecte.png");
  // The dialog closed, the list of profiles has the keyboard again, its rows refreshed with
  // "martin" under "Profs", which is still the profile chosen, framed: a second Insert opens the
  // dialog for it again, and its only user left, "dupuis", goes there too.
  ecran = EcranStable();
  ASSERT_TRUE(ecran.has_value());
  EXPECT_TRUE(RangeeEncadree(*ecran, KZoneProfilsAffectation)) << "the profile chosen is not framed" << EcranSauve(FXvfb->Affichage(), "ClavierVuesProfils.png");
  Touches(xvfb, {"Insert"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueUtilisateurs)) << Erreurs() << EcranSauve(FXvfb->Affichage(), "ClavierVuesAffectationBis.png");
  AuDialogue(xvfb, {"key", "Down", "sleep", "0.3", "key", "Return"});
  EXPECT_TRUE(AttendreOccurrences("Affectation de l'utilisateur dupuis au profil Profs du planning Sans nom", 1))
      << JournalAdmin() << EcranSauve(FXvfb->Affichage(), "ClavierVuesAffecteBis.png");
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Affectation de l'utilisateur dupuis au profil Modification"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Affectation de l'utilisateur martin au profil Modification"), std::string::npos) << journal;

  Arreter();
}

// Alt pressed and released alone opens the first menu, "Fichier", its letter underlined as the
// bar's other titles.
TEST_F(ClavierVuesEtMenus, AltSeulOuvreLePremierMenu) {
  const TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseVues);
  ASSERT_TRUE(active.has_value());
  Touches(xvfb, {"alt"});
  ASSERT_TRUE(AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuFichier.png").has_value());
  Touches(xvfb, {"Escape"});
  Arreter();
}

}  // namespace
