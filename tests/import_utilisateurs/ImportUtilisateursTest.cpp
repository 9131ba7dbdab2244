// The user importer over a real user base: how a line finds or creates its user, which fields it
// changes, what it never touches, when the run stops, and the preview's identification check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "import/noyau/ImportSimulation.h"
#include "tests/import_utilisateurs/ImportUtilisateursEssai.h"

using namespace essai;

namespace {

class ImportUtilisateurs : public BaseImportEssai {
 protected:
  Cardinal Creer(const String& ANom, const String& ALogin, const String& ACAS = String()) {
    const Cardinal n = CreerUtilisateur(ANom, ALogin);
    if (!ACAS.empty()) Service<IServiceUtilisateur>()->ModifierIdentifiantCAS(n, ACAS);
    return n;
  }
  Integer NbUtilisateurs() { return static_cast<Integer>(Utilisateurs().GetNombreArticles()); }
};

const TAssociations KCasNomLoginPrenom{{u"1", u"CAS"}, {u"2", u"Nom"}, {u"3", u"Login"}, {u"4", u"Prenom"}};

TEST_F(ImportUtilisateurs, UnIdentifiantCASTrouveLUtilisateurEtMetAJourSesAutresChamps) {
  const Cardinal martin = Creer(u"Martin", u"pmartin", u"cas-1");
  const Integer avant = NbUtilisateurs();
  const auto r = Importer("cas-1;MARTIN;pm2;Paul;+33 (0)1 23\n",
                          {{u"1", u"CAS"}, {u"2", u"Nom"}, {u"3", u"Login"}, {u"4", u"Prenom"}, {u"5", u"Fixe"}});
  EXPECT_EQ(r.Acceptees, 1);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été modifié");
  EXPECT_EQ(NbUtilisateurs(), avant);
  const TypeUtilisateur u = Lire(martin);
  EXPECT_EQ(u.Nom, u"MARTIN");
  EXPECT_EQ(u.LoginUtilisateur.GetValeur(), u"pm2");
  EXPECT_EQ(u.Prenom, u"Paul");
  EXPECT_EQ(u.NumTelephoneFixe, u"330123");  // digits only, the import corrects
  EXPECT_EQ(u.IdentifiantCAS, u"cas-1");
}

TEST_F(ImportUtilisateurs, UneCelluleVideNEffaceRienEtUneLigneSansChangementNeCompteRien) {
  const Cardinal n = Creer(u"Leroy", u"jleroy");
  Service<IServiceUtilisateur>()->ModifierEmail(n, u"j@leroy.test");
  Service<IServiceUtilisateur>()->ModifierPrenom(n, u"Jean");
  const auto r = Importer(";Leroy;jleroy;;\n", {{u"1", u"CAS"}, {u"2", u"Nom"}, {u"3", u"Login"}, {u"4", u"Prenom"}, {u"5", u"Mail"}});
  EXPECT_EQ(r.Rapport, u"Aucune nouvelle donnée n'a été importée");
  EXPECT_EQ(Lire(n).Email, u"j@leroy.test");
  EXPECT_EQ(Lire(n).Prenom, u"Jean");
}

TEST_F(ImportUtilisateurs, UnNouvelIdentifiantCASDejaPrisEstUneErreurCompteeEtLaLigneContinue) {
  Creer(u"Alpha", u"alpha", u"cas-a");
  const Cardinal beta = Creer(u"Beta", u"beta", u"cas-b");
  const TAssociations colonnes{{u"1", u"Nom"}, {u"2", u"Login"}, {u"3", u"NewCAS"}, {u"4", u"Mail"}};
  auto r = Importer("Beta;beta;cas-a;\n", colonnes);
  EXPECT_EQ(r.Rapport, u"\n\n- Une erreur en modification : Id CAS existe déjà");
  EXPECT_EQ(Lire(beta).IdentifiantCAS, u"cas-b");
  // Beside a creation of the same line: an error in creation, under its own heading.
  r = Importer("Gamma;gamma;cas-a;g@gamma.test\n", colonnes);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été ajouté\n\nAutre donnée créée ou modifiée\n\n- Une erreur pendant la création : "
                       u"Id CAS existe déjà");
  const Cardinal gamma = ParLogin(u"gamma");
  ASSERT_NE(gamma, 0u);
  EXPECT_EQ(Lire(gamma).IdentifiantCAS, u"");
  EXPECT_EQ(Lire(gamma).Email, u"g@gamma.test");
  EXPECT_FALSE(Lire(gamma).AdminPotentiel);
  // A free one replaces the stored identifier.
  r = Importer("Beta;beta;cas-c;\n", colonnes);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été modifié");
  EXPECT_EQ(Lire(beta).IdentifiantCAS, u"cas-c");
}

TEST_F(ImportUtilisateurs, UneLigneQueLeServiceRefuseArreteLImportEnGardantLesPrecedentes) {
  Creer(u"DUPONT", u"jdupont");
  // What the service says of that creation.
  String attendu;
  try {
    Cardinal n = 0;
    Service<IServiceUtilisateur>()->Creer(String(), u"Dupont", String(), TypeLoginChiffre::DepuisTexte(u"jdupont"), GU_Standard, n);
  } catch (const Exception& e) {
    attendu = e.Message();
  }
  ASSERT_FALSE(attendu.empty());
  const Integer avant = NbUtilisateurs();
  try {
    Importer(";Durand;jdurand;\n;Dupont;jdupont;\n;Petit;jpetit;\n", KCasNomLoginPrenom);
    ADD_FAILURE() << "the run went on";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), attendu);
  }
  EXPECT_NE(ParLogin(u"jdurand"), 0u);
  EXPECT_EQ(ParLogin(u"jpetit"), 0u);
  EXPECT_EQ(NbUtilisateurs(), avant + 1);
}

TEST_F(ImportUtilisateurs, SeulLeSuperviseurEcritLesMotsDePasse) {
  const TAssociations colonnes{{u"1", u"Nom"}, {u"2", u"Login"}, {u"3", u"Pwd"}};
  Connecte->Reinitialiser();
  ASSERT_FALSE(Connecte->EstSuperUtilisateur());
  auto r = Importer("Roux;mroux;secret-1\n", colonnes);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été ajouté");
  const Cardinal roux = ParLogin(u"mroux");
  ASSERT_NE(roux, 0u);
  EXPECT_EQ(Lire(roux).MotDePasse.GetValeur(), u"");

  Connecte->DefinirSuperviseur();
  r = Importer("Roux;mroux;secret-1\n", colonnes);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été modifié");
  EXPECT_TRUE(Lire(roux).MotDePasse.MemeValeurQue(u"secret-1"));
  // The same password again changes nothing.
  r = Importer("Roux;mroux;secret-1\n", colonnes);
  EXPECT_EQ(r.Rapport, u"Aucune nouvelle donnée n'a été importée");
}

TEST_F(ImportUtilisateurs, LeSuperviseurEtLInviteNeSontJamaisModifies) {
  const Cardinal spr = Utilisateurs().NumeroSuperviseur();
  const Cardinal invite = Utilisateurs().NumeroInvite();
  ASSERT_NE(spr, 0u);
  ASSERT_NE(invite, 0u);
  Service<IServiceUtilisateur>()->ModifierIdentifiantCAS(invite, u"cas-invite");
  const TypeUtilisateur sprAvant = Lire(spr), inviteAvant = Lire(invite);
  struct Cas {
    const char* Nom;
    std::string Ligne;
  };
  for (const Cas& c : {Cas{"the supervisor by its login, whatever the surname", ";Autre;SPR;;pirate;x@y.test\n"},
                       Cas{"the guest by its CAS identifier", "cas-invite;Invite;inv2;;pirate;x@y.test\n"}}) {
    SCOPED_TRACE(c.Nom);
    const auto r = Importer(";Neuf;neuf;;;\n" + c.Ligne,
                            {{u"1", u"CAS"}, {u"2", u"Nom"}, {u"3", u"Login"}, {u"4", u"Prenom"}, {u"5", u"Pwd"}, {u"6", u"Mail"}});
    EXPECT_NE(r.Rapport.find(u"Une ligne a été ignorée"), String::npos) << Utf8Encode(r.Rapport);
    EXPECT_EQ(r.Acceptees, 1);
  }
  const TypeUtilisateur sprApres = Lire(spr), inviteApres = Lire(invite);
  EXPECT_EQ(sprApres.Nom, sprAvant.Nom);
  EXPECT_EQ(sprApres.Email, sprAvant.Email);
  EXPECT_TRUE(sprApres.MotDePasse.FValeurChiffree == sprAvant.MotDePasse.FValeurChiffree);
  EXPECT_EQ(inviteApres.LoginUtilisateur.GetValeur(), inviteAvant.LoginUtilisateur.GetValeur());
  EXPECT_EQ(inviteApres.Email, inviteAvant.Email);
}

TEST_F(ImportUtilisateurs, UneLigneSansIdentificationUtilisableEstRejeteeEtNommeeDansLeRapport) {
  const Integer avant = NbUtilisateurs();
  const auto r = Importer(";Sans;;\n;Martin;lmartin;Léa\n;;sanslogin;\n", KCasNomLoginPrenom);
  EXPECT_EQ(r.Acceptees, 1);
  EXPECT_EQ(r.Rapport, u"\n- Un utilisateur a été ajouté\n\n2 lignes n'ont pas étés traitées correctement\n\nLignes rejetées :"
                       u"\n- Ligne 1 : ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés"
                       u"\n- Ligne 3 : ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés");
  EXPECT_EQ(NbUtilisateurs(), avant + 1);
}

// A text source that notes, before each line, what the disk holds of the base: the inode of its
// file (a whole write replaces it) and the size of its journal (a commit appended to it).
class TSourceTemoin : public TSourceImportTxt {
 public:
  using TEtat = std::pair<ino_t, off_t>;
  TSourceTemoin(TStream* AStream, std::filesystem::path AFichier)
      : TSourceImportTxt(AStream, u';', 0, nullptr, nullptr), FFichier(std::move(AFichier)) {}
  bool ProchainTupleImport() override {
    Etats.push_back(Etat());
    return TSourceImportTxt::ProchainTupleImport();
  }
  TEtat Etat() const {
    struct stat e {}, j {};
    const std::string journal = FFichier.string() + ".journal";
    return {::stat(FFichier.c_str(), &e) == 0 ? e.st_ino : 0, ::stat(journal.c_str(), &j) == 0 ? j.st_size : 0};
  }
  std::vector<TEtat> Etats;

 private:
  std::filesystem::path FFichier;
};

TEST_F(ImportUtilisateurs, UneExecutionEnregistreLaBaseUneSeuleFoisASaFin) {
  const std::filesystem::path base = FDossier / "SrvLicSV.profils";
  const std::string contenu = ";Un;un;\n;Deux;deux;\n;Trois;trois;\n";
  std::ofstream(FDossier / "import.txt", std::ios::binary) << contenu;
  TFileStream flux(Chemin("import.txt"), fmOpenRead);
  TSourceTemoin source(&flux, base);
  const TSourceTemoin::TEtat avant = source.Etat();
  ASSERT_NE(avant.first, 0u);
  const auto r = ImporterSource(source, KCasNomLoginPrenom);
  EXPECT_EQ(r.Acceptees, 3);
  EXPECT_GE(source.Etats.size(), 4u);
  EXPECT_THAT(source.Etats, ::testing::Each(avant));
  EXPECT_NE(source.Etat(), avant);  // saved at the end
  // And when a line stops the run, the lines before it are written as well.
  Creer(u"DUPONT", u"jdupont");
  std::ofstream(FDossier / "import.txt", std::ios::binary) << ";Quatre;quatre;\n;Dupont;jdupont;\n";
  TFileStream flux2(Chemin("import.txt"), fmOpenRead);
  TSourceTemoin arretee(&flux2, base);
  const TSourceTemoin::TEtat avantArret = arretee.Etat();
  EXPECT_THROW(ImporterSource(arretee, KCasNomLoginPrenom), Exception);
  EXPECT_NE(arretee.Etat(), avantArret);
  Gestion->Liberer();
  Gestion->Instancier();
  ASSERT_EQ(Gestion->Charger(false), RCB_Charge);
  for (const char16_t* login : {u"un", u"deux", u"trois", u"quatre"}) EXPECT_NE(ParLogin(login), 0u) << Utf8Encode(login);
}

// Given the loop's turns (as the windows run it), a run is cut into batches, each committed whole
// before the turn: the base then holds every line read so far, each with all its changes, and no
// transaction is open (what runs in the turn commits on its own). A turn that says stop ends the
// run there: the report says up to which line the base holds the file, and the disk holds it.
TEST_F(ImportUtilisateurs, UneExecutionEnLotsValideChaqueLotEntierEtSArreteApresLeLotDuTourQuiLeDemande) {
  std::string contenu;
  for (int i = 1; i <= 6; ++i) contenu += ";Nom" + std::to_string(i) + ";login" + std::to_string(i) + ";n" + std::to_string(i) + "@x.fr\n";
  const auto login = [](int i) { return u"login" + IntToStr(i); };
  std::vector<int> presents;
  const auto r = Importer(contenu, {{u"2", u"Nom"}, {u"3", u"Login"}, {u"4", u"Mail"}}, [&](TImportUtilisateurs& AImport) {
    AImport.FDureeLot = std::chrono::milliseconds(0);
    AImport.FEntreLots = [&] {
      EXPECT_EQ(Base().GetFournisseurTransactions()->GetTransactionCourante(), nullptr);
      int n = 0;
      for (int i = 1; i <= 6; ++i) {
        const Cardinal u = ParLogin(login(i).c_str());
        if (u == 0) continue;
        ++n;
        EXPECT_EQ(Utilisateurs().LireArticle(u).Email, u"n" + IntToStr(i) + u"@x.fr");
      }
      presents.push_back(n);
      return presents.size() < 4;
    };
  });
  EXPECT_THAT(presents, ::testing::ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(r.Acceptees, 4);
  EXPECT_NE(r.Rapport.find(u"Import interrompu par l'arrêt de l'application : les lignes jusqu'à la ligne 4 sont enregistrées"),
            String::npos)
      << Utf8Encode(r.Rapport);
  Gestion->Liberer();
  Gestion->Instancier();
  ASSERT_EQ(Gestion->Charger(false), RCB_Charge);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(ParLogin(login(i).c_str()) != 0, i <= 4) << i;
}

// The preview of a text file with the columns mapped as given: the verdict and message of each line.
std::vector<std::pair<TypeSolutionErreurImportation, String>> Apercu(const String& AFichier, const std::string& AContenu,
                                                                     const TAssociations& AAssociations) {
  std::ofstream(Utf8Encode(AFichier), std::ios::binary) << AContenu;
  std::unique_ptr<TViewImportBaseUtilisateurs> base(Creer<TViewImportBaseUtilisateurs>(nullptr));
  base->SetTableActive(0);
  TViewImportSimulationUtilisateurs vue;
  vue.FViewTable = base->GetViewTable();
  vue.ViewSourceTxt()->FSeparateurChamps = u';';
  vue.ViewSourceTxt()->FAvecEntete = false;
  TFileStream flux(AFichier, fmOpenRead);
  vue.SetFichier(&flux, u"apercu.txt");
  std::unique_ptr<TSourceImport> source = vue.InitSourceImport(true);
  std::unique_ptr<TCorrespondanceImport> correspondance;
  source->InitialiserCorrespondance(correspondance);
  for (const auto& [colonne, champ] : AAssociations)
    correspondance->Associer(colonne, dynamic_cast<TChampImport*>(base->GetTable()->ChercherChampParNom(champ)));
  SimulerImport(*base->GetTable(), *correspondance, *source, vue);
  std::vector<std::pair<TypeSolutionErreurImportation, String>> lignes;
  for (const auto& l : vue.FListInfosVisualisation) lignes.emplace_back(l->GetSolutionAt(0), l->GetMessageAt(0));
  return lignes;
}

TEST_F(ImportUtilisateurs, LApercuAvecLeSeulLoginMarqueChaqueLigneImpossibleEnNommantLesChamps) {
  const auto lignes = Apercu(Chemin("apercu.txt"), "x;a\ny;b\nz;c\n", {{u"1", u"Login"}});
  ASSERT_EQ(lignes.size(), 3u);
  for (const auto& [solution, message] : lignes) {
    EXPECT_EQ(solution, SEI_ImportImpossible);
    EXPECT_EQ(message, u"Le champ obligatoire \"Identifiant CAS ou Nom d'utilisateur\" n'est pas spécifié");
  }
}

TEST_F(ImportUtilisateurs, LApercuSansCASNExamineQueLaPremiereLigne) {
  // A first line without surname is flagged; a later line without login is not (the import skips it).
  auto lignes = Apercu(Chemin("apercu.txt"), ";a\nNom;\nNom2;b\n", {{u"1", u"Nom"}, {u"2", u"Login"}});
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].first, SEI_PasDeSolution);
  EXPECT_EQ(lignes[1].first, SEI_OK);
  EXPECT_EQ(lignes[2].first, SEI_OK);
  // With CAS mapped, every line whose CAS is empty needs both.
  lignes = Apercu(Chemin("apercu.txt"), "c1;;\n;Nom;\n;Nom;log\n", {{u"1", u"CAS"}, {u"2", u"Nom"}, {u"3", u"Login"}});
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0].first, SEI_OK);
  EXPECT_EQ(lignes[1].first, SEI_PasDeSolution);
  EXPECT_EQ(lignes[2].first, SEI_OK);
}

}  // namespace

namespace {

// The import of a text file as the window runs it: the importer of the window's table, the missing
// fields named by the preview's labels.
String RapportCommeLaFenetre(const String& AFichier, const std::string& AContenu, const TAssociations& AAssociations) {
  std::ofstream(Utf8Encode(AFichier), std::ios::binary) << AContenu;
  std::unique_ptr<TViewImportBaseUtilisateurs> base(Creer<TViewImportBaseUtilisateurs>(nullptr));
  base->SetTableActive(0);
  TViewImportSimulationUtilisateurs vue;
  vue.FViewTable = base->GetViewTable();
  auto* import = dynamic_cast<TImportAvecRapport*>(base->GetTable());
  TFileStream flux(AFichier, fmOpenRead);
  TSourceImportTxt source(&flux, u';', 0, nullptr, nullptr);
  std::unique_ptr<TCorrespondanceImport> correspondance;
  source.InitialiserCorrespondance(correspondance);
  for (const auto& [colonne, champ] : AAssociations)
    correspondance->Associer(colonne, dynamic_cast<TChampImport*>(import->ChercherChampParNom(champ)));
  import->LancerImport(source, *correspondance, import->GestionnaireLignesRejetees(vue.Libelleur()));
  return import->RecupererRapportFinal();
}

}  // namespace

TEST_F(ImportUtilisateurs, UneLigneSansAucuneIdentificationNommeLesChampsCommeLaFenetre) {
  const String rapport = RapportCommeLaFenetre(Chemin("sansident.txt"), ";;;Léa\n;Martin;lmartin;Luc\n", KCasNomLoginPrenom);
  EXPECT_EQ(rapport, u"\n- Un utilisateur a été ajouté\n\nUne ligne n'a pas été traitée correctement\n\nLignes rejetées :"
                     u"\n- Ligne 1 : valeur obligatoire manquante (Identifiant CAS ou Identifiant de connexion et Nom d'utilisateur)");
}
