// The plannings tab of the built controller under an X server of the test's own: unlocked by the
// supervisor, the tab "PLANGS" shows its empty list; "Ajouter un planning" chosen from the menu of
// the list's "+" button creates the data server "Sans nom", which a client logged in over the loopback
// beforehand receives through the replication. The screen then matches its reference picture, and
// the new planning's row (its expand box, its stopped server's picture) its own. The publication
// parameters shown beside it, wider than their page, scroll to their right part. A click on their
// labels, texts or page leaves the keyboard in the published name being typed.
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePassePlannings = "Plannings98";
// On a screen of 1024 × 768: the view "LISTE" of the plannings tab (KOngletX, KOngletY) in the
// menu shown under it, and the list's "+" button.
constexpr int KVueX = 144, KVueY = 254;
constexpr int KPlusX = 397, KPlusY = 264;
// The item "Dupliquer" of that menu, and the duplication's question over the tab.
constexpr int KDupliquerY = 299;
constexpr TRect KZoneQuestionDuplication{289, 282, 736, 488};
// The list's counters, under it.
constexpr TRect KZoneCompteur{113, 668, 190, 684};
// The right arrow of the publication page's horizontal bar, and the page.
constexpr int KDefilementDroiteX = 893, KDefilementDroiteY = 673;
constexpr TRect KZonePublication{412, 272, 910, 686};
// The list's first row.
constexpr int KLigneGauche = 114, KLigneHaut = 256, KLigneDroite = 376, KLigneBas = 278;

class Plannings : public FenetreControleur {
 protected:
  // The names of the data servers the controller replicated to AClient as created, until ANom
  // comes or nothing more does.
  static std::vector<String> PlanningsCrees(ClientBloquant& AClient, const String& ANom) {
    std::vector<String> noms;
    while (noms.empty() || noms.back() != ANom) {
      const auto modification = OrdreRepliqueSuivant<TOrdreModificationServeurDonnees>(AClient);
      if (!modification) break;
      if (modification->Genre() == GM_Creation) noms.push_back(modification->Article.NomSysteme);
    }
    return noms;
  }
  // The tab "PLANGS", its view "LISTE", then the menu of the list's "+" button opened at the mouse:
  // the screen with that menu.
  std::optional<TBitmap> OuvrirMenuAjout(const TBitmap& AActive) {
    const essai::TXvfb& xvfb = *FXvfb;
    Cliquer(xvfb, KOngletX, KOngletY);
    Xdo(xvfb, {"sleep", "0.5"});
    Cliquer(xvfb, KVueX, KVueY);
    if (!EcranSuivant(xvfb.Affichage(), {&AActive})) return std::nullopt;
    Xdo(xvfb, {"mousemove", std::to_string(KPlusX), std::to_string(KPlusY), "sleep", "0.5", "mousedown", "1", "sleep", "0.2",
               "mouseup", "1", "sleep", "1"});
    return CapturerEcran(xvfb.Affichage());
  }
  // Unlocked, a planning created from the "+" menu: the screen showing its publication page.
  std::optional<TBitmap> LancerEtCreerPlanning() {
    const essai::TXvfb& xvfb = *FXvfb;
    const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePassePlannings);
    if (!active) return std::nullopt;
    const std::optional<TBitmap> menu = OuvrirMenuAjout(*active);
    if (!menu) return std::nullopt;
    Cliquer(xvfb, KPlusX + 40, KPlusY + 10);
    return EcranSuivant(xvfb.Affichage(), {&*menu});
  }
  // The list's first row on the screen: a part small enough that its pictures (the expand box, the
  // server's) weigh in the comparison.
  static TBitmap PremiereLigne(const TBitmap& AEcran) { return Decouper(AEcran, Rect(KLigneGauche, KLigneHaut, KLigneDroite, KLigneBas)); }
};

TEST_F(Plannings, UnPlanningCreeDepuisLeMenuParvientAuClientConnecte) {
  const essai::TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePassePlannings, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();

  const std::optional<TBitmap> menu = OuvrirMenuAjout(*active);
  ASSERT_TRUE(menu.has_value());
  Cliquer(xvfb, KPlusX + 40, KPlusY + 10);

  EXPECT_EQ(PlanningsCrees(*client, u"Sans nom"), std::vector<String>{u"Sans nom"}) << Erreurs();
  const std::optional<TBitmap> cree = AttendreEcran(xvfb, {&*menu}, "Plannings.png");
  ASSERT_TRUE(cree.has_value());
  ComparerEcran(PremiereLigne(*cree), "PlanningsPremiereLigne.png");
  Arreter();
}

TEST_F(Plannings, LesParametresDePublicationTropLargesDefilent) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> cree = LancerEtCreerPlanning();
  ASSERT_TRUE(cree.has_value());

  // The publication page is narrower than its fields: its horizontal bar, pressed at its right
  // end, brings their right part into view. Pressed again until the page moves no more (how far
  // one press goes depends on the machine's load), it shows their right end.
  const auto presser = [&] {
    Xdo(xvfb, {"mousemove", std::to_string(KDefilementDroiteX), std::to_string(KDefilementDroiteY), "sleep", "0.3", "mousedown",
               "1", "sleep", "2", "mouseup", "1"});
  };
  presser();
  std::optional<TBitmap> defile = EcranSuivant(xvfb.Affichage(), {&*cree});
  ASSERT_TRUE(defile.has_value()) << "the publication page did not scroll\n" << Erreurs();
  for (int essai = 0; essai < 10; ++essai) {
    presser();
    const std::optional<TBitmap> suivant = CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
    ASSERT_TRUE(suivant.has_value());
    const bool immobile = Identiques(*suivant, *defile);
    defile = suivant;
    if (immobile) break;
  }
  EXPECT_TRUE(AttendreEcran(xvfb, {}, "PlanningsPublicationDefilee.png", ZoneEcran(KZonePublication)).has_value());
  Arreter();
}

// The empty list counts no row. "Dupliquer" in the menu of the "+" button asks its question with
// the box that copies the users too, checked at first; "Non" duplicates nothing, "Oui" duplicates the planning.
TEST_F(Plannings, LaDuplicationDemandeSiElleRecupereLesUtilisateurs) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePassePlannings);
  ASSERT_TRUE(active.has_value());
  std::optional<TBitmap> menu = OuvrirMenuAjout(*active);
  ASSERT_TRUE(menu.has_value());
  // The empty list's counter says 0, not the row the grid keeps.
  ComparerEcran(Decouper(*menu, KZoneCompteur), "PlanningsCompteurVide.png");
  Cliquer(xvfb, KPlusX + 40, KPlusY + 10);
  const std::optional<TBitmap> cree = EcranSuivant(xvfb.Affichage(), {&*menu});
  ASSERT_TRUE(cree.has_value());

  for (const bool confirmer : {false, true}) {
    SCOPED_TRACE(confirmer);
    Xdo(xvfb, {"mousemove", std::to_string(KPlusX), std::to_string(KPlusY), "sleep", "0.5", "mousedown", "1", "sleep", "0.2",
               "mouseup", "1", "sleep", "1"});
    menu = CapturerEcran(xvfb.Affichage());
    ASSERT_TRUE(menu.has_value());
    Cliquer(xvfb, KPlusX + 40, KDupliquerY);
    ASSERT_TRUE(AttendreEcran(xvfb, {&*menu}, "PlanningsQuestionDuplication.png", ZoneEcran(KZoneQuestionDuplication)).has_value());
    AuDialogue(xvfb, {"key", confirmer ? "Return" : "Escape"});
    if (!confirmer) {
      ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*menu}).has_value());
      EXPECT_EQ(JournalAdmin().find("Duplication du planning"), std::string::npos) << JournalAdmin();
    }
  }
  const std::string journal = AttendreJournalAdmin("Duplication du planning");
  // The line names the copy and says the users were copied (the box left checked).
  EXPECT_NE(journal.find("Duplication du planning Sans nom en Sans nom - Copie, utilisateurs copiés (compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  Arreter();
}

// On the page "Paramètres de publication", a click on a label, a text or the page's background
// leaves the keyboard in the published name: what is typed after each click goes on into it, and
// the name is stored once, whole, when Return leaves the field.
TEST_F(Plannings, UnClicSurLesLibellesDeLaPublicationLaisseLaSaisieAuNom) {
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerEtCreerPlanning().has_value());
  // "Nom de publication du planning", emptied, then "Pub".
  Cliquer(xvfb, 740, 287);
  Xdo(xvfb, {"key", "ctrl+a", "sleep", "0.3"});
  Saisir(xvfb, "Pub");
  const struct {
    int X, Y;
    const char* Texte;
  } cas[] = {
      {490, 287, "a"},  // the label "Nom de publication du planning :"
      {600, 316, "b"},  // the text "Pour une connexion directe à ce serveur de planning depuis le réseau interne"
      {660, 548, "c"},  // the text "Pour une connexion directe … depuis l'extérieur"
      {700, 630, "d"},  // the page's background
  };
  for (const auto& c : cas) {
    Cliquer(xvfb, c.X, c.Y);
    Saisir(xvfb, c.Texte);
  }
  Xdo(xvfb, {"sleep", "0.3", "key", "Return"});
  const std::string journal = AttendreJournalAdmin("Pubabcd");
  EXPECT_NE(journal.find("Pubabcd"), std::string::npos) << "the letters lost show which click took the keyboard\n" << journal;
  std::size_t noms = 0;
  for (std::size_t p = journal.find("nom publié"); p != std::string::npos; p = journal.find("nom publié", p + 1)) ++noms;
  EXPECT_EQ(noms, 1u) << "the name was stored before it was typed whole\n" << journal;
  Arreter();
}

}  // namespace
