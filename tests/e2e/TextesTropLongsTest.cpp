// The bounds of the user base's texts in the running controller: a server process logged in over
// the loopback renames a data server, then a user, with a text of 4 MiB and gets the refusal
// naming the field and its bound; the base is left as it was (a peer connected meanwhile receives
// no change of either), and the same renames with a normal text go through and reach that peer.
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/ServeurConnecteEssai.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"

using namespace e2e;
using namespace essai;

namespace {

class TextesTropLongs : public ServeurConnecte {
 protected:
  TextesTropLongs() : ServeurConnecte(u"Mot de passe des textes") {}
  // The message of the refusal AAppel meets, "(aucun refus)" when it goes through.
  template <class F>
  static std::string Refus(F&& AAppel) {
    try {
      AAppel();
    } catch (const Exception& e) {
      return Utf8Encode(e.Message());
    }
    return "(aucun refus)";
  }
  // The texts AChamp takes in the changes of the article AIdent that the controller replicated
  // to the observer as orders TOrdre, its creation included, until AAttendu arrives or nothing
  // more comes; a text past 255 characters as its length alone, so that a failure stays legible.
  template <class TOrdre, class F>
  std::vector<String> Repliques(Cardinal AIdent, const String& AAttendu, F AChamp) {
    std::vector<String> textes;
    while (textes.empty() || textes.back() != AAttendu) {
      const auto ordre = OrdreRepliqueSuivant<TOrdre>(*FObservateur);
      if (!ordre) break;
      if (ordre->Ident() != AIdent) continue;
      const String texte = AChamp(ordre->Article);
      textes.push_back(texte.size() <= 255 ? texte : u"(" + IntToStr(static_cast<Int64>(texte.size())) + u" caractères)");
    }
    return textes;
  }
};

TEST_F(TextesTropLongs, UnRenommageDeQuatreMioEstRefuseEtLaBaseResteInchangee) {
  const String quatreMio(4 << 20, u'n');

  // A data server: its published name.
  Ref<IServiceServeurDonnees> donnees = Service<IServiceServeurDonnees>();
  Cardinal planning = 0;
  donnees->Creer(u"PLANNING", planning);
  ASSERT_NE(planning, 0u);
  EXPECT_EQ(Refus([&] { donnees->ModifierNomPublie(planning, quatreMio); }),
            "Texte trop long : le champ NomPublie est limité à 255 caractères");
  EXPECT_EQ(Refus([&] { donnees->ModifierNomPublie(planning, u"Planning 2027"); }), "(aucun refus)");
  EXPECT_EQ(Repliques<TOrdreModificationServeurDonnees>(planning, u"Planning 2027",
                                                        [](const TypeServeurDonnees& s) { return s.NomPublie; }),
            (std::vector<String>{u"", u"Planning 2027"}));

  // A user: his name.
  Ref<IServiceUtilisateur> utilisateurs = Service<IServiceUtilisateur>();
  Cardinal dupont = 0;
  utilisateurs->Creer(u"M.", u"Dupont", u"Jean", TypeLoginChiffre::DepuisTexte(u"jdupont"), GU_Standard, dupont);
  ASSERT_NE(dupont, 0u);
  EXPECT_EQ(Refus([&] { utilisateurs->ModifierNom(dupont, quatreMio); }),
            "Texte trop long : le champ Nom est limité à 255 caractères");
  EXPECT_EQ(Refus([&] { utilisateurs->ModifierNom(dupont, u"Dupont-Martin"); }), "(aucun refus)");
  EXPECT_EQ(Repliques<TOrdreModificationUtilisateur>(dupont, u"Dupont-Martin", [](const TypeUtilisateur& u) { return u.Nom; }),
            (std::vector<String>{u"Dupont", u"Dupont-Martin"}));
  Arreter();
}

}  // namespace
