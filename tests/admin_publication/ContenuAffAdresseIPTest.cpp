// The list of local addresses of a data server and of a secondary server, edited through a real
// selection list over a real user base: each entry typed by the user, each change stored through
// the user base's service.
#include <gtest/gtest.h>

#include "admin/publication/ContenuAffAdresseIP.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "userbase/facades/FacadesServicesServeurs.h"

namespace {

const String KDeja = u"L'adresse IP est déjà dans la liste";
const String KInvalide = u"Cette adresse IP n'est pas valide !";

// Each test starts with a server that stores two addresses and a list showing them. Typed text
// goes through the real entry, and results are read back from the base, so a change that stayed on
// the screen would be noticed.
class ContenuAffAdresseIP : public PublicationEssai {
 protected:
  void SetUp() override {
    PublicationEssai::SetUp();
    Serveur = CreerServeur(u"Berlioz");
    // Stored before the content is attached, so that the first display already has two rows.
    ASSERT_TRUE(ModifierAdressesIpLocalesServeurDonnees(Serveur, {u"10.0.0.10", u"192.168.1.1"}));
    Contenu = Ref<TContenuAffAdresseIP>(Creer<TContenuAffAdresseIP>());
    Contenu->SetServeurDonnees(Serveur);
    // The columns are defined before the content is attached and the form shown.
    Liste().DefinirColonnes({TContenuAffAdresseIP::KColonneAdresse}, {150});
    Liste().DefinirColonnesEditables({TContenuAffAdresseIP::KColonneAdresse}, {});
    ASSERT_TRUE(Liste().SetContenu(Contenu, OptSelecCreation | OptSelecModificationCellule | OptSelecMultiple));
    Forme.Montrer();
  }
  TListeSelec& Liste() { return *Forme.Liste; }
  std::vector<String> Stockees() { return PublicationServeur(Serveur).AdressesIPLocale; }
  // The row's address replaced by what the user types.
  bool Modifier(int ALigne, const char* ATexte) {
    // The keys are queued first, since EditerCellule runs the entry. Control+A makes the typed
    // text replace the old address.
    Script.Touche(Qt::Key_A, Qt::ControlModifier).Taper(ATexte).Touche(Qt::Key_Return);
    // A separate variable is passed for the row, so ALigne still designates the cell's rectangle
    // whatever the call does with it.
    int ligne = ALigne;
    return Contenu->EditerCellule(&Liste(), TypeModeEditionSelec::cEditSelecCellule, ligne, TContenuAffAdresseIP::KColonneAdresse,
                                  Liste().RectCellule(ALigne, TContenuAffAdresseIP::KColonneAdresse));
  }
  void Ajouter(const char* ATexte) {
    // No Control+A here: a creation starts from an empty field.
    Script.Taper(ATexte).Touche(Qt::Key_Return);
    Liste().Creer();
  }

  Cardinal Serveur = 0;
  TListeSelecEssai Forme;
  Ref<TContenuAffAdresseIP> Contenu;
};

}  // namespace

TEST_F(ContenuAffAdresseIP, LesLignesSontLesAdressesStockees) {
  EXPECT_EQ(Liste().RowCount(), 2);
  EXPECT_EQ(Contenu->Adresses(), (std::vector<String>{u"10.0.0.10", u"192.168.1.1"}));
  std::u16string texte;
  Contenu->GetTitreColonne(&Liste(), 0, texte);
  EXPECT_EQ(texte, u"Adresse IP");
  Contenu->GetTexteSuppression(&Liste(), {0, 1}, texte);
  EXPECT_EQ(texte, u"10.0.0.10, 192.168.1.1");
  TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
  // The index -1 must give an empty text. The variable still holds the joined addresses from the
  // call before, so the method has to overwrite it.
  Contenu->GetTexteCellule(&Liste(), 0, -1, fond, texte);
  EXPECT_EQ(texte, u"");
}

TEST_F(ContenuAffAdresseIP, UneAdresseAjouteeEstRangeeParTexte) {
  Ajouter(" 10.0.0.9 ");
  EXPECT_EQ(Stockees(), (std::vector<String>{u"10.0.0.10", u"10.0.0.9", u"192.168.1.1"}));
  EXPECT_EQ(Liste().RowCount(), 3);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ContenuAffAdresseIP, UneAdresseDejaLaOuInvalideNEstPasAjoutee) {
  struct TCas {
    const char* Texte;
    String Message;
  };
  // The first text equals a stored address once its space is removed; the last has the right form,
  // but 300 exceeds 255, the highest value of a byte.
  const TCas cas[] = {{"192.168. 1.1", u"Création impossible ! | " + KDeja}, {"abc", KInvalide}, {"10.0.0.300", KInvalide}};
  for (const TCas& c : cas) {
    Ajouter(c.Texte);
    EXPECT_EQ(Stockees(), (std::vector<String>{u"10.0.0.10", u"192.168.1.1"})) << c.Texte;
    // Expecting a single message on every pass relies on Messages() giving just those received
    // since the previous call.
    EXPECT_EQ(Messages(), std::vector<String>{c.Message}) << c.Texte;
  }
}

TEST_F(ContenuAffAdresseIP, UneModificationVersUneAutreLigneEstRefusee) {
  // Onto the row below it, then onto the row above it.
  EXPECT_FALSE(Modifier(0, "192.168.1.1"));
  // The leading space must not hide the duplicate: the comparison is made on the cleaned text.
  EXPECT_FALSE(Modifier(1, " 10.0.0.10"));
  EXPECT_EQ(Stockees(), (std::vector<String>{u"10.0.0.10", u"192.168.1.1"}));
  EXPECT_EQ(Messages(), (std::vector<String>{u"Modification impossible ! | " + KDeja, u"Modification impossible ! | " + KDeja}));
  EXPECT_FALSE(Modifier(0, "a.b"));
  EXPECT_EQ(Messages(), std::vector<String>{KInvalide});
}

TEST_F(ContenuAffAdresseIP, UneModificationEstStockeeSansEspacesEtRangee) {
  EXPECT_TRUE(Modifier(1, " 1 0.0.0.2 "));
  EXPECT_EQ(Stockees(), (std::vector<String>{u"10.0.0.10", u"10.0.0.2"}));
  EXPECT_EQ(Contenu->Adresses(), Stockees());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ContenuAffAdresseIP, SupprimerToutesLesLignesStockeUneListeVide) {
  EXPECT_TRUE(Contenu->Supprimer(&Liste(), {0}));
  EXPECT_EQ(Stockees(), std::vector<String>{u"192.168.1.1"});
  // The refresh makes the remaining address row 0, so the second deletion can use the same index.
  Liste().Actualiser(true);
  EXPECT_TRUE(Contenu->Supprimer(&Liste(), {0}));
  EXPECT_TRUE(Stockees().empty());
}

TEST_F(ContenuAffAdresseIP, UneListeDesactiveeOuUnElementDisparuNeMontreRien) {
  // Being disabled empties the display, not the base: the two rows return once the list is enabled
  // and refreshed.
  Liste().SetEnabled(false);
  Liste().Actualiser(true);
  EXPECT_EQ(Liste().RowCount(), 0);
  Liste().SetEnabled(true);
  Liste().Actualiser(true);
  EXPECT_EQ(Liste().RowCount(), 2);
  ASSERT_TRUE(SupprimerServeurDonnees(Serveur));
  // The content still refers to the deleted server; the refresh must show no rows rather than the
  // old addresses.
  Liste().Actualiser(true);
  EXPECT_EQ(Liste().RowCount(), 0);
}

TEST_F(ContenuAffAdresseIP, UnServeurSecondaireAUneListeDeSonPropre) {
  const Cardinal secondaire = CreerSecondaire(Serveur, GSS_ServeurHttp, u"Portail", u"sv");
  // From here the content edits the secondary server, although a data server was set before; the
  // rows change at the refresh.
  Contenu->SetServeurSecondaire(secondaire);
  Liste().Actualiser(true);
  EXPECT_EQ(Liste().RowCount(), 0);
  Ajouter("172.16.0.1");
  // The same address again, to show that the duplicate check works on the secondary server's list
  // and that the address is stored once.
  Ajouter("172.16.0.1");
  EXPECT_EQ(PublicationSecondaire(secondaire).AdressesIPLocale, std::vector<String>{u"172.16.0.1"});
  // The data server's own list is untouched by the additions.
  EXPECT_EQ(Stockees(), (std::vector<String>{u"10.0.0.10", u"192.168.1.1"}));
  EXPECT_EQ(Messages(), std::vector<String>{u"Création impossible ! | " + KDeja});
}
