// A change of the user base whose save fails (the file may not grow: a full disk) is not made: the
// service raises, the tables are as before, nothing is notified, the file and its journal keep
// their bytes, no temporary file stays, and the failure is remembered until a save succeeds.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/support/RemplacementFichier.h"
#include "tests/commun/LimiteTailleFichiers.h"
#include "tests/userbase_services/ServicesEssai.h"

using namespace essai;

namespace {

class EnregistrementEchoue : public ServicesEssai {
 protected:
  // The live base: every change saved at once.
  Cardinal OptionBase() const override { return 0; }
  // The files of the folder but the base and its journal.
  std::vector<std::string> AutresFichiers() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(FDossier))
      if (e.path().filename() != "base.profils" && e.path().filename() != "base.profils.journal")
        noms.push_back(e.path().filename().string());
    return noms;
  }
  // The number of articles of every table, of the live base or of the file read by a new pair.
  static std::vector<Cardinal> Nombres(TBaseXiUTI& ABase) {
    std::vector<Cardinal> nombres;
    for (Integer i = 0; i < ABase.NombreTables(); ++i)
      if (TXiClientServeur_* t = ABase.GetTableFromIndex(i)) nombres.push_back(t->GetNombreArticles());
    return nombres;
  }
  std::vector<Cardinal> NombresDuFichier() {
    std::unique_ptr<TBaseXiUTI> base;
    std::unique_ptr<TNetBaseUTI> net;
    Inst->CreerBases(1, base, net);
    net->LireBaseDepuisFichiers(Chemin("base.profils"), {GOF_LectureSeule});
    std::vector<Cardinal> nombres = Nombres(*base);
    net.reset();
    return nombres;
  }
};

}  // namespace

TEST_F(EnregistrementEchoue, UnChangementNonEnregistreEstAnnuleSignaleEtNonNotifie) {
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal profs = CreerGroupe(u"Profs");
  const Cardinal serveur = CreerServeur(u"planning");
  ASSERT_FALSE(P->Net->EchecEnregistrement());
  const struct {
    const char* Nom;
    std::function<void()> Changement;
  } cas[] = {
      // Outside any transaction: each table change is saved on its own.
      {"creation", [&] { CreerUtilisateur(u"Bob", u"bob"); }},
      {"modification", [&] { P->Service<IServiceUtilisateur>()->ModifierNom(alice, u"Alice Martin"); }},
      {"assignment", [&] { Affecter(serveur, alice, profs); }},
      // A service that opens its own transaction: saved at the commit.
      {"deletion in a transaction", [&] { P->Service<IServiceGroupeUtilisateurs>()->Supprimer(profs); }},
      // The caller's transaction: its commit raises.
      {"commit of the caller",
       [&] {
         Ref<ITransactionBase> t = P->Base->CreerTransaction(false);
         CreerUtilisateur(u"Carl", u"carl");
         CreerGroupe(u"Chefs");
         t->Valider();
       }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const Cliche avant(*P->Base);
    const std::string octets = Octets("base.profils");
    const std::string enregistrements = Octets("base.profils.journal");
    TJournalNotifications journal;
    {
      const TLimiteTailleFichiers disquePlein(64);
      ASSERT_TRUE(disquePlein.Active());
      EXPECT_NE(Message(c.Changement), "(aucune exception)");
    }
    EXPECT_TRUE(Cliche(*P->Base) == avant);
    EXPECT_TRUE(journal.Appels.empty());
    EXPECT_FALSE(P->Net->GetTransactionCourante());
    EXPECT_TRUE(P->Net->EchecEnregistrement());
    EXPECT_EQ(Octets("base.profils"), octets);
    EXPECT_EQ(Octets("base.profils.journal"), enregistrements);
    EXPECT_TRUE(AutresFichiers().empty());

    // Room again: the same change is made and saved.
    c.Changement();
    EXPECT_FALSE(P->Net->EchecEnregistrement());
    EXPECT_FALSE(journal.Appels.empty());
    EXPECT_EQ(NombresDuFichier(), Nombres(*P->Base));
  }
}
