#include <gtest/gtest.h>

#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/taches/AfficherResultatTache.h"

namespace {

struct TMessageRecu {
  String Message, Titre;
  Byte Genre;
};

class TGestionEnregistreuse : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TGestionEnregistreuse, TObjetInterfacable, IGestionMessageSimple)

 public:
  TGestionEnregistreuse() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte AGenre, TBoutonsMessage, TObject*,
                          bool, bool, Byte) override {
    Recus.push_back({AMessage, ATitre, AGenre});
    return Reponse;
  }
  Integer AfficherMessageAvecDelai(const String&, const String&, Cardinal, Byte, TBoutonsMessage, bool, bool) override {
    return Reponse;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageRecu> Recus;
  Integer Reponse = mrCancel;
};

struct TPileEssai {
  TPileEssai() {
    Gestion = Ref<TGestionEnregistreuse>(Creer<TGestionEnregistreuse>());
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Gestion.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  ~TPileEssai() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  Ref<TGestionEnregistreuse> Gestion;
  Ref<IPileGestionMessageSimple> Pile;
};

TEST(AfficherResultatTache, SilentSuccessShowsNothingErrorsShowTheirDetailAsErrors) {
  TPileEssai pile;
  const Ref<IResultat> succes = CreerResultat<TResultat>();
  EXPECT_TRUE(AfficherResultatTache(succes.get(), u"Sauvegarde", true));
  EXPECT_TRUE(pile.Gestion->Recus.empty());

  const Ref<IResultat> erreur = CreerResultat<TErreur>(String(u"Sauvegarde impossible"));
  erreur->AjouterResultat(CreerResultat<TErreur>(String(u"Disque plein")));
  erreur->AjouterResultat(CreerResultat<TErreur>(String(u"Dossier absent")));
  EXPECT_TRUE(AfficherResultatTache(erreur.get(), u"Sauvegarde", true)) << "an error is shown even when silent";
  ASSERT_EQ(pile.Gestion->Recus.size(), 1u);
  EXPECT_EQ(pile.Gestion->Recus[0].Titre, u"Sauvegarde");
  EXPECT_EQ(pile.Gestion->Recus[0].Genre, kGenreErreur);
  EXPECT_EQ(pile.Gestion->Recus[0].Message, u"Sauvegarde impossible\r\n\r\nDétail :\r\nDisque plein\r\nDossier absent");

  pile.Gestion->Reponse = mrNone;
  EXPECT_FALSE(AfficherResultatTache(succes.get(), u"Compactage", false));
  ASSERT_EQ(pile.Gestion->Recus.size(), 2u);
  EXPECT_EQ(pile.Gestion->Recus[1].Genre, kGenreInformation);
  EXPECT_EQ(pile.Gestion->Recus[1].Titre, u"Compactage");
}

}  // namespace
