// The text import window of the built controller under an X server of the test's own: a file
// written in UTF-8 without byte-order mark, as the system's tools write it, is chosen in Qt's file
// dialog (in French), split on the separator its first line shows, read as UTF-8 in the preview,
// mapped column by column with the fields' menu and imported; the report names the lines it refused
// and why, a missing field by the label the window gives it, and the run goes to the administration
// journal.
#include <fstream>

#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseImport = "Secret62";
// On a screen of 1024 × 768: the users tab and its "Import texte" button; in the import window,
// the first column's title, and "Importer".
constexpr int KOngletImportX = 240, KOngletImportY = 222;
constexpr int KBoutonImportTexteX = 864, KBoutonImportTexteY = 675;
constexpr int KColonneX = 224, KColonneLargeur = 129, KTitreY = 311;
constexpr int KImporterX = 773, KImporterY = 647;
// In the fields' menu under a column title: the items' height from its first field.
constexpr int KMenuNomY = 418, KMenuPrenomY = 439, KMenuLoginY = 502;

class ImportTexteFenetre : public FenetreControleur {
 protected:
  // The import window's part of the screen below the file's name (a folder of the test's own).
  static TBitmap FenetreImport(const TBitmap& AEcran) { return Decouper(AEcran, Rect(114, 190, 912, 670)); }
  // The field at AItemY of the menu of the column AColonne (from 0).
  void Associer(const essai::TXvfb& AXvfb, int AColonne, int AItemY) {
    const int titreX = KColonneX + AColonne * KColonneLargeur;
    Cliquer(AXvfb, titreX, KTitreY);
    Cliquer(AXvfb, titreX - 44, AItemY);
  }
};

TEST_F(ImportTexteFenetre, UnFichierUtf8SansMarqueEstLuEnUtf8EtLeRapportNommeLaLigneRefusee) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::string fichier = FRacine + "/utilisateurs.csv";
  std::ofstream(fichier, std::ios::binary) << "Nom;Login;Prenom\nMartin;mmartin;Mélanie\n;sanslogin;Luc\nÉtienne;edupont;Zoé\n;;Anne\n";
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseImport);
  ASSERT_TRUE(active.has_value());
  Cliquer(xvfb, KOngletImportX, KOngletImportY);
  const std::optional<TBitmap> liste = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(liste.has_value());

  // Qt's file dialog, its name field focused; its bottom: "Nom de fichier :", "Fichiers de type :",
  // "Ouvrir" and "Annuler" in French.
  Cliquer(xvfb, KBoutonImportTexteX, KBoutonImportTexteY);
  const std::optional<TBitmap> dialogue = AttendreEcran(xvfb, {&*liste}, "ImportTexteDialogueFichier.png",
                                                        ZoneEcran(Rect(76, 385, 705, 445)));
  ASSERT_TRUE(dialogue.has_value());
  Saisir(xvfb, fichier);
  Xdo(xvfb, {"key", "Return"});
  const std::optional<TBitmap> fenetre = EcranSuivant(xvfb.Affichage(), {&*dialogue});
  ASSERT_TRUE(fenetre.has_value());

  // The separator ";" that the file's first line shows is the one checked (the saved format says
  // tab): the three columns mapped at once, the preview shows the accents as they were written.
  Associer(xvfb, 0, KMenuNomY);
  Associer(xvfb, 1, KMenuLoginY);
  Associer(xvfb, 2, KMenuPrenomY);
  const std::optional<TBitmap> apercu = AttendreEcran(xvfb, {&*fenetre}, "ImportTexteApercuUtf8.png", FenetreImport);
  ASSERT_TRUE(apercu.has_value());

  Cliquer(xvfb, KImporterX, KImporterY);
  const std::string journal = AttendreJournalAdmin("Import des utilisateurs depuis " + fichier);
  EXPECT_NE(journal.find("Import des utilisateurs depuis " + fichier +
                         " : - 2 utilisateurs ont été ajoutés 2 lignes n'ont pas étés traitées correctement Lignes rejetées : "
                         "- Ligne 3 : ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés "
                         "- Ligne 5 : valeur obligatoire manquante (Identifiant CAS ou Identifiant de connexion et Nom "
                         "d'utilisateur) (compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  ASSERT_TRUE(AttendreEcran(xvfb, {&*apercu}, "ImportTexteRapport.png", FenetreImport).has_value());
  AuDialogue(xvfb, {"key", "Return"});
  Arreter();
}

}  // namespace
