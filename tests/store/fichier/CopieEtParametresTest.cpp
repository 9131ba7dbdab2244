// Beside the base file: the per-user parameter files (names, older names, load, save, removal)
// and copies of the base under another name (refusals, content, the user files going along).
#include <gtest/gtest.h>

#include "store/netbase/NetException.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/fichier/BaseModeleTest.h"

namespace {

namespace fs = std::filesystem;

// Runs a base stored on disk through its neighbouring files and its copies. Each fixture test
// starts from base.dat holding one committed group of code 7, with the model kept alive beside the
// base that was built on a raw pointer to it. The tests then work on files under
// base/UTILISATEURS, create further bases over the same model, copy the base, or swap the network
// file beneath its file object. Calls that return an IErreur reference succeed when it is null,
// hence the EXPECT_FALSE around saves and loads.
class CopieEtParametres : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    FModele = NouveauModele();
    FBase = NouvelleBaseModele(FModele.get());
    FBase->AvecParametres = true;
    FBase->CreerBase(Chemin("base.dat"));
    TypeGroupeTest g{0, 7, u"sept"};
    FModele->Groupes().CreerArticle(&g);
    FBase->ValiderCommandes();
  }
  void TearDown() override {
    // The base goes before the model, since it was built on a raw pointer to it.
    FBase.reset();
    FModele.reset();
    DossierTemporaire::TearDown();
  }
  // Declared before FBase, so that implicit destruction, which runs in reverse order, would also
  // end the base first.
  std::unique_ptr<TModeleTest> FModele;
  std::unique_ptr<TBaseModeleTest> FBase;
};

TEST_F(CopieEtParametres, LesParametresUtilisateurVontSousUnNomQualifieEtLAncienNomEstRepris) {
  // The key's three numbers become hexadecimal fields of 2, 8 and 2 digits: {1, 42, 0} gives
  // 01_0000002A_00, as 42 is 2A. Parameters and imports share this stem and differ by extension,
  // .util or .imp.
  const TypeCleUtilisateur cle{1, 42, 0};
  const fs::path dossier = FDossier / "base" / "UTILISATEURS";
  EXPECT_EQ(FBase->NomFichierParametresUtilisateur(cle), Utf8Decode((dossier / "01_0000002A_00.util").string()));
  EXPECT_EQ(FBase->NomFichierImport(TypeCleUtilisateur{0xAB, 0xC, 0xF}), Utf8Decode((dossier / "AB_0000000C_0F.imp").string()));

  FBase->Parametre = u"colonnes 3, 5";
  EXPECT_FALSE(FBase->EnregistrerParametresUtilisateur(cle));
  // A file of an older version, without the qualifier.
  fs::rename(dossier / "01_0000002A_00.util", dossier / "01_0000002A.util");
  // Cleared so that the text expected after the load can only have come from the file.
  FBase->Parametre.clear();
  EXPECT_FALSE(FBase->ChargerParametresUtilisateur(cle));
  EXPECT_EQ(FBase->Parametre, u"colonnes 3, 5");
  // Loading from the older name also moves the file to the qualified one, so a later load finds it
  // there directly.
  EXPECT_TRUE(fs::exists(dossier / "01_0000002A_00.util"));
  EXPECT_FALSE(fs::exists(dossier / "01_0000002A.util"));
  EXPECT_EQ(FBase->Evenements_.back(), evt_FinLectureParametresUtilisateurs);

  // An unreadable file: the error says so, and the defaults apply.
  std::ofstream(dossier / "01_0000002A_00.util", std::ios::binary) << "\x40\x00";
  // The temporary stream above is destroyed at the end of its own statement, so its content is in
  // the file before this load opens it.
  const Ref<IErreur> e = FBase->ChargerParametresUtilisateur(cle);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->GetMessage().starts_with(u"Exception (")) << Utf8Encode(e->GetMessage());
  // The failed load does not keep the "colonnes 3, 5" read earlier: the default takes its place.
  EXPECT_EQ(FBase->Parametre, u"défaut");

  // Nothing of the base survives the removal of the files of its name.
  FBase->GetFichierNetBase()->Fermer();
  EXPECT_TRUE(FBase->SupprimerFichiersMemeNom());
  EXPECT_FALSE(fs::exists(FDossier / "base.dat"));
  // The user files are gone but their folder stays; is_empty would throw on a missing path.
  EXPECT_TRUE(fs::is_empty(dossier));
}

// A base created for a user key reads that key's parameters as a read would, after the write kind
// decided whether its own were saved beside the new file first.
TEST_F(CopieEtParametres, UneBaseCreeePourUneCleLitSesParametresEtLesEnregistreSelonLeGenreDEcriture) {
  const TypeCleUtilisateur cle{1, 42, 0}, autre{2, 7, 0};
  const fs::path dossier = FDossier / "base" / "UTILISATEURS";
  FBase->Parametre = u"colonnes 3, 5";
  EXPECT_FALSE(FBase->EnregistrerParametresUtilisateur(cle));
  // Lets go of the fixture's base before the loop creates others under the same file name; the
  // key's parameter file stays on disk for them to read.
  FBase.reset();
  // The order matters: kind 0 must come first, while the key's file still holds "colonnes 3, 5",
  // because the round of kind 2 overwrites it.
  for (const Integer genre : {0, 2}) {
    SCOPED_TRACE(genre);
    auto base = NouvelleBaseModele(FModele.get());
    base->AvecParametres = true;
    base->CreerBase(Chemin("base.dat"), {}, nullptr, nullptr, &cle, genre);
    // Saved at once (kind 2), the new base's own blank parameters replace those of the key.
    EXPECT_EQ(base->Parametre, genre == 2 ? u"défaut" : u"colonnes 3, 5");
    auto nouvelle = NouvelleBaseModele(FModele.get());
    nouvelle->AvecParametres = true;
    // The key {2, 7, 0} has no file beside this new base. Kind 0 finds nothing to read and writes
    // nothing, while kind 2 leaves 02_00000007_00.util; the parameter is the default either way.
    nouvelle->CreerBase(Chemin("nouvelle.dat"), {}, nullptr, nullptr, &autre, genre);
    EXPECT_EQ(nouvelle->Parametre, u"défaut");
    EXPECT_EQ(fs::exists(FDossier / "nouvelle" / "UTILISATEURS" / "02_00000007_00.util"), genre == 2);
    nouvelle->GetFichierNetBase()->Fermer();
    // Removes this round's files, so that the existence check of the next round sees only what
    // that round wrote.
    EXPECT_TRUE(nouvelle->SupprimerFichiersMemeNom());
  }
}

// The creator's construction value, as every datum reads it.
TEST(ValeurConstruction, LaValeurDuCreateurEstCelleQueLaBaseDonne) {
  for (const Integer valeur : {0, 42}) {
    std::unique_ptr<TNetBase> base(::Creer<TNetBase>(Cardinal(0), ListeFormateursNetBase(), valeur));
    // Declared after the base, so the interface reference is released before the unique_ptr
    // destroys the object.
    Ref<IInfosNetBase> infos = Supports<IInfosNetBase>(base->AsIInterface());
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->GetValeurConstruction(), valeur);
  }
}

TEST_F(CopieEtParametres, UneCopieSousSonPropreNomOuSurUnDisqueAbsentEstRefusee) {
  // BASE.DAT differs from base.dat only by case and is still taken for the base's own name, even
  // where the file system would tell the two apart. The other path lies in a folder that does not
  // exist.
  for (const String& nom : {Chemin("BASE.DAT"), String(u"/dossier-absent-solvara/copie.dat")}) {
    // A new reference on each turn, so an error left by the previous name cannot satisfy the
    // assertion.
    Ref<IErreur> resultat;
    EXPECT_FALSE(FBase->CopierBaseSous(nom, false, resultat));
    ASSERT_TRUE(resultat);
    EXPECT_FALSE(resultat->GetMessage().empty());
  }
  Ref<IErreur> resultat;
  FBase->CopierBaseSous(Chemin("BASE.DAT"), false, resultat);
  // The message quotes the name as it was asked for, in capitals, and not the name the base was
  // created under.
  EXPECT_EQ(resultat->GetMessage(), u"Il est impossible de créer une copie de la base courante sous le nom de la base d'origine (" +
                                        Chemin("BASE.DAT") + u")");
}

TEST_F(CopieEtParametres, UneCopieSeRelitAvecLeMemeContenuEtEmporteLesFichiersUtilisateur) {
  const TypeCleUtilisateur cle{1, 42, 0};
  FBase->Parametre = u"tri par nom";
  FBase->EnregistrerParametresUtilisateur(cle);
  // A file already stands under the target name, so the copy has to replace it.
  Poser("copie.dat", "ancien contenu");
  Ref<IErreur> resultat;
  ASSERT_TRUE(FBase->CopierBaseSous(Chemin("copie.dat"), true, resultat)) << Utf8Encode(resultat ? resultat->GetMessage() : u"");
  EXPECT_TRUE(fs::exists(FDossier / "copie" / "UTILISATEURS" / "01_0000002A_00.util"));

  // The copy wrote the tables without taking their persistence: the base still records changes.
  TypeGroupeTest g{0, 8, u"huit"};
  FModele->Groupes().CreerArticle(&g);
  FBase->ValiderCommandes();
  // Group 8 was committed after the copy, so it must appear in base.dat alone: {7, 99} against {7,
  // 8, 99}.
  for (const auto& [nom, codes] : {std::pair{"copie.dat", std::vector<Integer>{7, 99}}, std::pair{"base.dat", std::vector<Integer>{7, 8, 99}}}) {
    // Each file is read into a model of its own, so the codes compared come from that reading and
    // not from the tables FBase is using.
    auto modele = NouveauModele();
    auto relue = NouvelleBaseModele(modele.get());
    relue->LireBaseDepuisFichiers(Chemin(nom), {GOF_LectureSeule});
    EXPECT_EQ(CodesDe(modele->Groupes()), codes) << nom;
    EXPECT_EQ(relue->GetIdentifiant(), FBase->GetIdentifiant()) << "a copy keeps the identifier";
  }
}

TEST_F(CopieEtParametres, LeFichierReseauEchangeResteOuvertEtSeulCeluiPoseEstLibere) {
  TFichierNetBase* fichier = FBase->GetFichierNetBase();
  TFichierReseau* reel = fichier->GetFichierReseau();
  // The second argument gives the network file ownership of the stream, which is therefore never
  // deleted here.
  auto memoire = std::make_unique<TFichierReseau>(new TMemoryStream, true);
  // Kept because the move below empties memoire; it serves only to compare addresses.
  TFichierReseau* pose = memoire.get();
  // The exchange hands the previous network file back to the caller, who owns it from then on, and
  // does not close it.
  std::unique_ptr<TFichierReseau> rendu = fichier->SetFichierReseau(std::move(memoire));
  EXPECT_EQ(rendu.get(), reel);
  EXPECT_EQ(fichier->GetFichierReseau(), pose);
  // Closing releases the memory file put in place, so pose must not be used after this.
  fichier->Fermer();
  EXPECT_TRUE(rendu->EstFichierValide()) << "the replaced file stays open";
  // The real file goes back in, as the transmission below has to read base.dat.
  fichier->SetFichierReseau(std::move(rendu));

  std::vector<String> transmis;
  EXPECT_TRUE(fichier->TransmettreFichier([&](const String& ANom, TStream* AFlux, bool) {
    transmis.push_back(ANom);
    EXPECT_GT(AFlux->Size(), 0);
  }));
  // Comparing the whole list also proves that the callback ran exactly once.
  EXPECT_EQ(transmis, std::vector<String>{Chemin("base.dat")});

  Poser("autre.dat", "contenu");
  Ref<IErreur> resultat;
  EXPECT_TRUE(fichier->ViderFichier(Chemin("autre.dat"), resultat));
  EXPECT_EQ(Octets("autre.dat"), "");
  EXPECT_TRUE(fichier->ViderFichier(Chemin("absent.dat"), resultat));
  EXPECT_FALSE(fs::exists(FDossier / "absent.dat")) << "a missing file is not created";
  fichier->Fermer();
  // Once closed, the file object has nothing to transmit and reports it by returning false.
  EXPECT_FALSE(fichier->TransmettreFichier([](const String&, TStream*, bool) {}));
}

}  // namespace
