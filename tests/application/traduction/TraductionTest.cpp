#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "application/traduction/CarteRessources.h"
#include "application/traduction/ChangementDeLangue.h"
#include "application/traduction/DictionnaireTraductions.h"
#include "application/traduction/MiseAJourModule.h"
#include "application/traduction/ModuleDeRessources.h"
#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "tests/application/traduction/ServeurHttpsTest.h"
#include "tests/commun/Leve.h"
#include "tests/commun/ProgrammeExterne.h"

RESOURCESTRING(TraductionTest_RS_Bonjour_S, u"Bonjour %s");
RESOURCESTRING(TraductionTest_RS_Fermer, u"Fermer");
// The same name with another text, as a second declaration elsewhere would give it.
static const TResourceString TraductionTestFermerAutreTexte(u"TraductionTest_RS_Fermer", u"Fermer la fenêtre");

namespace fs = std::filesystem;

namespace {

class Dossier {
 public:
  Dossier() {
    FChemin = fs::temp_directory_path() / ("traduction-" + std::to_string(::getpid()) + "-" + std::to_string(++FCompteur));
    fs::remove_all(FChemin);
    fs::create_directories(FChemin);
  }
  ~Dossier() { fs::remove_all(FChemin); }
  const fs::path& Chemin() const { return FChemin; }
  String Texte() const { return Utf8Decode(FChemin.string() + "/"); }
  void Ecrire(const std::string& ANom, const std::string& AContenu) const {
    std::ofstream(FChemin / ANom, std::ios::binary) << AContenu;
  }
  std::string Lire(const std::string& ANom) const {
    std::ifstream f(FChemin / ANom, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  }

 private:
  fs::path FChemin;
  static inline int FCompteur = 0;
};

std::string Module(const std::vector<std::pair<String, String>>& AChaines) {
  return TModuleDeRessources::Composer({{"CHAINES", ComposerChaines(AChaines)}});
}

class Traduction : public ::testing::Test {
 protected:
  void TearDown() override {
    FinaliserDictionnaire();
    EffacerTraductions();
  }
};

// A map of the program's format over the given definitions and values.
String Carte(const std::vector<std::tuple<String, Integer, String>>& ADefinitions) {
  String t;
  for (const auto& [nom, id, valeur] : ADefinitions) t += u"#define " + nom + u" " + IntToStr(id) + u"\r\n";
  t += u"STRINGTABLE\r\nBEGIN\r\n";
  for (const auto& [nom, id, valeur] : ADefinitions) t += u"\t" + nom + u",\tL\"" + EchapperValeurCarte(valeur) + u"\"\r\n";
  return t + u"END\r\n";
}

}  // namespace

TEST_F(Traduction, LeFichierDeLangueChoisitLaPremiereLigneRetenue) {
  struct Cas {
    const char* Lng;
    const char16_t* Locale;
    const char* Attendu;  // module file name, or the message raised
  };
  const Cas cas[] = {
      {"Defaut=absent.res\r\nDefaut=fr.res\r\n", u"", "fr.res"},
      {"Defaut=absent.res\r\n", u"", "Fichier .lng incorrect"},
      {"Defaut=absent.res\r\nCheminMiseAJour=https://127.0.0.1/modules/\r\n", u"", "absent.res"},
      // Found only after a line break: never on the first line.
      {"CheminMiseAJour=https://127.0.0.1/modules/\r\nDefaut=absent.res\r\n", u"", "Fichier .lng incorrect"},
      // Modules are fetched over HTTPS only.
      {"Defaut=absent.res\r\nCheminMiseAJour=http://127.0.0.1/modules/\r\n", u"", "Fichier .lng incorrect"},
      {"sans egal\r\n=fr.res\r\n", u"", "fr.res"},
      {"defaut=absent.res\r\nen=fr.res\r\n", u"en-US", "fr.res"},
      {"fr-FR=absent.res\r\nde-DE=fr.res\r\nen-US=fr.res\r\n", u"en-US", "fr.res"},
      {"", u"", ""},
  };
  for (const Cas& c : cas) {
    Dossier d;
    d.Ecrire("fr.res", Module({{u"a", u"b"}}));
    d.Ecrire("Programme.lng", c.Lng);
    TChangementDeLangue langue(d.Texte(), u"Programme.lng");
    String resultat;
    try {
      resultat = langue.NomModulePourLaLocale(c.Locale, true);
      if (!resultat.empty()) resultat = resultat.substr(d.Texte().size());
    } catch (const Exception& e) {
      resultat = e.Message();
    }
    EXPECT_EQ(Utf8Encode(resultat), c.Attendu) << c.Lng;
  }
}

TEST_F(Traduction, SansModuleValideLeDemarrageEstRefuse) {
  // The test program has no language file: the dictionary serves the program's own strings.
  EXPECT_EQ(MessageLeve(VerifierModuleDeRessources),
            u"Installation incorrecte : impossible de charger le module de ressources.");
  ASSERT_NE(GetDictionnaire(), nullptr);
  EXPECT_FALSE(GetDictionnaire()->ModuleDeRessourcesValide());
  EXPECT_EQ(ChaineDeRessource(IdentifiantDeRessource(u"ChangementDeLangue_RS_FichierLngIncorrect")),
            u"Fichier .lng incorrect");
}

TEST_F(Traduction, UnModuleChargeEstEnVigueurEtValide) {
  Dossier d;
  d.Ecrire("fr.res", Module({{u"traductiontest_rs_fermer", u"Fermer & quitter\nla fenêtre"},
                             {u"ChangementDeLangue_RS_FichierLngIncorrect", u"Mauvais fichier .lng"},
                             {u"TraductionTest_RS_Bonjour_S", u"Salut %d"},
                             {u"ChangementDeLangue_RS_LocaleModuleDeRessources", u"fr-FR"},
                             {u"Inconnue_RS_Hors_Carte", u"seulement par nom"},
                             // A valid module translates the string numbered 65535, whichever it is.
                             {NomDeRessource(65535), u"premiere"}}));
  d.Ecrire("Programme.lng", "Defaut=fr.res\r\n");
  TChangementDeLangue langue(d.Texte(), u"Programme.lng");
  TDictionnaireTraductions dico(nullptr, TDictionnaireTraductions::CartesDuProgramme());
  langue.AjouterNotifiable(&dico);
  ASSERT_TRUE(langue.ChargerModuleDeRessourcesPourLaLocale(u""));
  EXPECT_TRUE(dico.ModuleDeRessourcesValide());

  // By identifier, by name, and through the string itself; line breaks read as CR LF.
  const Integer id = IdentifiantDeRessource(u"ChangementDeLangue_RS_FichierLngIncorrect");
  ASSERT_NE(id, 0);
  EXPECT_EQ(dico.TraductionDeRessource(id, HandleProgramme), u"Mauvais fichier .lng");
  EXPECT_EQ(dico.TraductionDeCle(u"TraductionTest_RS_Fermer"), u"Fermer & quitter\r\nla fenêtre");
  EXPECT_EQ(String(TraductionTest_RS_Fermer), u"Fermer & quitter\r\nla fenêtre");
  // Placeholders that differ: the built-in text stands.
  EXPECT_EQ(String(TraductionTest_RS_Bonjour_S), u"Bonjour %s");
  // A name no map defines keeps no identifier and is found by name.
  EXPECT_EQ(dico.TraductionDeCle(u"inconnue_rs_hors_carte"), u"seulement par nom");
  // A string the module does not name reads as the program's own text.
  const Integer autre = IdentifiantDeRessource(u"ChangementDeLangue_RS_InstallationIncorrecte");
  EXPECT_EQ(dico.TraductionDeRessource(autre, HandleProgramme),
            u"Installation incorrecte : impossible de charger le module de ressources.");
  EXPECT_EQ(dico.TraductionDeRessource(autre, HandleProgramme + 1000), u"");

  int vus = 0;
  dico.PersonnaliserTraductions([&](String& v) {
    ++vus;
    v = UpperCase(v);
  });
  EXPECT_GT(vus, 3);
  EXPECT_EQ(dico.TraductionDeCle(u"Inconnue_RS_Hors_Carte"), u"SEULEMENT PAR NOM");
  langue.EnleverNotifiable(&dico);
}

namespace {
struct Refus : INotifiableChangementDeLangue {
  int Avant = 0, Apres = 0;
  bool Reponse = false;
  bool AvantChangementDeModule(const TModuleDeRessources&) override {
    ++Avant;
    return Reponse;
  }
  void ApresChangementDeModule(const TModuleDeRessources&) override { ++Apres; }
};
}  // namespace

TEST_F(Traduction, UnModuleRefuseOuIllisibleNestPasMisEnVigueur) {
  Dossier d;
  d.Ecrire("vide.res", Module({}));
  d.Ecrire("bon.res", Module({{u"TraductionTest_RS_Fermer", u"Clore"}}));
  d.Ecrire("faux.res", "MZ pas un module");
  TChangementDeLangue langue(d.Texte(), u"Programme.lng");
  TDictionnaireTraductions dico(nullptr, TDictionnaireTraductions::CartesDuProgramme());
  Refus premier, second;
  premier.Reponse = true;
  langue.AjouterNotifiable(&dico);
  langue.AjouterNotifiable(&premier);
  langue.AjouterNotifiable(&second);

  EXPECT_FALSE(langue.ChargerModuleDeRessources(d.Texte() + u"faux.res"));
  EXPECT_FALSE(langue.ChargerModuleDeRessources(d.Texte() + u"absent.res"));
  // A module without translated texts is refused by the dictionary.
  EXPECT_FALSE(langue.ChargerModuleDeRessources(d.Texte() + u"vide.res"));
  EXPECT_EQ(premier.Avant, 0);
  // The first refusal stops the change.
  EXPECT_FALSE(langue.ChargerModuleDeRessources(d.Texte() + u"bon.res"));
  EXPECT_EQ(premier.Avant, 1);
  EXPECT_EQ(second.Avant, 1);
  EXPECT_EQ(premier.Apres + second.Apres, 0);
  EXPECT_EQ(langue.ModuleCourant(), nullptr);
  EXPECT_EQ(String(TraductionTest_RS_Fermer), u"Fermer");

  second.Reponse = true;
  EXPECT_TRUE(langue.ChargerModuleDeRessources(d.Texte() + u"bon.res"));
  EXPECT_EQ(second.Apres, 1);
  EXPECT_EQ(String(TraductionTest_RS_Fermer), u"Clore");
  langue.EnleverNotifiable(&dico);
  langue.EnleverNotifiable(&premier);
  langue.EnleverNotifiable(&second);
}

TEST_F(Traduction, UneCarteQuiDefinitDeuxFoisUnNomEstRefusee) {
  const String carte = Carte({{u"Un_RS_A", 65535, u"a"}, {u"Un_RS_B", 65534, u"b"}, {u"Un_RS_A", 65533, u"a"}});
  EXPECT_EQ(MessageLeve([&] { TDictionnaireTraductions(nullptr, {{carte, HandleProgramme}}); }),
            u"Chaîne de ressource dupliquée Un_RS_A");
  // Between two maps as well.
  const String autre = Carte({{u"Un_RS_B", 100, u"b"}});
  EXPECT_EQ(MessageLeve([&] {
              TDictionnaireTraductions(nullptr, {{Carte({{u"Un_RS_B", 65534, u"b"}}), HandleProgramme}, {autre, 7}});
            }),
            u"Chaîne de ressource dupliquée Un_RS_B");
}

TEST_F(Traduction, LaCarteGardeLesValeursEchappees) {
  const String valeur = u"\"Guillemets\" \\ tab\t é € \r\nfin";
  const String carte = Carte({{u"Un_RS_A", 65535, valeur}, {u"Un_RS_Vide", 65534, u""}, {u"Un_RS_C", 65533, u"c"}});
  TDictionnaireTraductions dico(nullptr, {{carte, HandleProgramme}});
  EXPECT_EQ(dico.TraductionDeRessource(65535, HandleProgramme), valeur);
  // An empty value adds nothing.
  EXPECT_EQ(dico.TraductionDeCle(u"Un_RS_Vide"), u"");
  EXPECT_EQ(dico.TraductionDeRessource(65533, HandleProgramme), u"c");
  // The program's own map holds every string of the sources once, numbered from 65535 down.
  const auto& table = IdentifiantsRessources();
  ASSERT_GT(table.size(), 2u);
  std::set<String> noms;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_TRUE(noms.insert(table[i].Nom).second) << Utf8Encode(table[i].Nom);
    EXPECT_EQ(table[i].Id, 65535 - static_cast<Integer>(i));
  }
  EXPECT_EQ(NomDeRessource(IdentifiantDeRessource(u"ChangementDeLangue_RS_InstallationIncorrecte")),
            u"ChangementDeLangue_RS_InstallationIncorrecte");
  EXPECT_EQ(NomDeRessource(65535 - static_cast<Integer>(table.size())), u"");
}

namespace {

// The numbering of the build run over the folders AFolders (";" between them) of ARacine: the
// (name, identifier) pairs of the table written, in order; nullopt when the run failed.
std::optional<std::vector<std::pair<std::string, int>>> Numeroter(const fs::path& ARacine, const std::string& AFolders,
                                                                  const fs::path& ASortie) {
  const fs::path script = fs::path(SOLVARA_RACINE_SOURCES) / "cmake/IdentifiantsRessources.cmake";
  const std::string commande = "cmake -DROOT='" + ARacine.string() + "' '-DFOLDERS=" + AFolders + "' '-DOUTPUT=" +
                               ASortie.string() + "' -P '" + script.string() + "'";
  if (essai::ExecuterCommande(commande, std::chrono::seconds(120)).Statut != 0) return std::nullopt;
  std::ifstream f(ASortie);
  std::vector<std::pair<std::string, int>> table;
  const std::regex entree(R"re(^ *\{u"([^"]+)", ([0-9]+)\},$)re");
  for (std::string ligne; std::getline(f, ligne);)
    if (std::smatch m; std::regex_match(ligne, m, entree)) table.emplace_back(m[1], std::stoi(m[2]));
  return table;
}

// The build's folders, ";" between them, up to the last block when ASansDernierBloc.
std::string DossiersRessources(bool ASansDernierBloc) {
  std::string dossiers = SOLVARA_DOSSIERS_RESSOURCES;
  if (ASansDernierBloc) dossiers.resize(dossiers.rfind(" + "));
  std::replace(dossiers.begin(), dossiers.end(), ' ', ';');
  return dossiers;
}

}  // namespace

TEST_F(Traduction, LaNumerotationSuitLesBlocsDeDossiers) {
  Dossier d;
  // A declaration in a sub-folder's header, a name given twice by a block, a text with the
  // characters of a CMake list, a name outside the naming convention, one shown in a comment or
  // in a text only (never numbered), one given by both blocks.
  fs::create_directories(d.Chemin() / "a/sous");
  fs::create_directories(d.Chemin() / "b");
  d.Ecrire("a/un.cpp",
           "RESOURCESTRING(Beta_RS_Un, u\"un ; [crochet\");\n"
           "// RESOURCESTRING(Commentaire_RS_Non, u\"non\");\n"
           "  RESOURCESTRING( Alpha_RS_Deux , u\"deux\");\n"
           "RESOURCESTRING(Sans_Convention, u\"RESOURCESTRING(Texte_RS_Non, x)\");\n");
  d.Ecrire("a/sous/deux.h",
           "#pragma once\nRESOURCESTRING(Gamma_RS_Entete,\n               u\"h\");\nRESOURCESTRING(Beta_RS_Un, u\"un\");\n");
  d.Ecrire("b/trois.cpp",
           "RESOURCESTRING(Alpha_RS_Deux, u\"deux\");\nRESOURCESTRING(Zeta_RS_Fin, u\"z\");\n"
           "RESOURCESTRING(Aaa_RS_Nouveau, u\"n\");\n");
  using T = std::vector<std::pair<std::string, int>>;
  const T premierBloc = {{"Alpha_RS_Deux", 65535}, {"Beta_RS_Un", 65534}, {"Gamma_RS_Entete", 65533}, {"Sans_Convention", 65532}};
  struct Cas {
    const char* Dossiers;
    T Attendu;
  };
  const Cas cas[] = {
      {"a", premierBloc},
      // A block added after: the earlier names keep their identifiers, the new ones come after.
      {"a;+;b", [&] {
         T t = premierBloc;
         t.insert(t.end(), {{"Aaa_RS_Nouveau", 65531}, {"Zeta_RS_Fin", 65530}});
         return t;
       }()},
      {"b;+;a", {{"Aaa_RS_Nouveau", 65535}, {"Alpha_RS_Deux", 65534}, {"Zeta_RS_Fin", 65533}, {"Beta_RS_Un", 65532},
                 {"Gamma_RS_Entete", 65531}, {"Sans_Convention", 65530}}},
      // One block: all the names sorted together.
      {"a;b", {{"Aaa_RS_Nouveau", 65535}, {"Alpha_RS_Deux", 65534}, {"Beta_RS_Un", 65533}, {"Gamma_RS_Entete", 65532},
               {"Sans_Convention", 65531}, {"Zeta_RS_Fin", 65530}}},
  };
  for (const Cas& c : cas) EXPECT_EQ(Numeroter(d.Chemin(), c.Dossiers, d.Chemin() / "table.cpp"), c.Attendu) << c.Dossiers;
}

TEST_F(Traduction, LesIdentifiantsSontCeuxDeLaConstructionEtNeBougentPasAvecLeDernierBloc) {
  const fs::path racine = SOLVARA_RACINE_SOURCES;
  Dossier d;
  const auto tout = Numeroter(racine, DossiersRessources(false), d.Chemin() / "un.cpp");
  ASSERT_TRUE(tout.has_value());
  // The same sources give the same table, the one the program was built with.
  EXPECT_EQ(Numeroter(racine, DossiersRessources(false), d.Chemin() / "deux.cpp"), tout);
  std::vector<std::pair<std::string, int>> compilee;
  for (const TIdentifiantRessource& r : IdentifiantsRessources()) compilee.emplace_back(Utf8Encode(r.Nom), r.Id);
  EXPECT_EQ(compilee, *tout);
  // Numbered without the last block, the earlier blocks have the identifiers they have with it.
  const auto avant = Numeroter(racine, DossiersRessources(true), d.Chemin() / "avant.cpp");
  ASSERT_TRUE(avant.has_value());
  ASSERT_LT(avant->size(), tout->size());
  EXPECT_TRUE(std::equal(avant->begin(), avant->end(), tout->begin()));
}

TEST(ChainesDuProgramme, ChaqueChaineAUnIdentifiantEtUnSeulTexte) {
  std::vector<String> erreurs;
  const std::vector<std::pair<String, String>> chaines = ChainesDuProgramme(erreurs);
  // The test program's own strings are the only ones without an identifier (its folder is not
  // numbered), and the name it declares twice with two texts is told.
  std::sort(erreurs.begin(), erreurs.end());
  EXPECT_EQ(erreurs, (std::vector<String>{u"TraductionTest_RS_Bonjour_S : chaîne de ressource sans identifiant",
                                          u"TraductionTest_RS_Fermer : chaîne de ressource sans identifiant",
                                          u"TraductionTest_RS_Fermer : deux textes différents pour un même nom"}));
  // The libraries' strings in identifier order, each with its built-in text.
  ASSERT_FALSE(chaines.empty());
  Integer precedent = 65536;
  for (const auto& [nom, texte] : chaines) {
    const Integer id = IdentifiantDeRessource(nom);
    EXPECT_LT(id, precedent) << Utf8Encode(nom);
    precedent = id;
    EXPECT_EQ(texte, ChercherChaineRessource(nom)->Original());
  }
  EXPECT_NE(std::find(chaines.begin(), chaines.end(),
                      std::pair<String, String>(u"ChangementDeLangue_RS_FichierLngIncorrect", u"Fichier .lng incorrect")),
            chaines.end());
}

TEST_F(Traduction, UnModuleMalFormeNeSeLitPas) {
  const std::string bon = TModuleDeRessources::Composer({{"CHAINES", "x"}, {"DRC", ""}});
  ASSERT_TRUE(TModuleDeRessources::Decomposer(bon));
  EXPECT_EQ(TModuleDeRessources::Decomposer(bon)->at("CHAINES"), "x");
  const std::string cas[] = {
      "",
      "SOLVARA-MODULE-RESSOURCES 2\n",
      "SOLVARA-MODULE-RESSOURCES 1\nCHAINES 99999999999\nx\n",
      "SOLVARA-MODULE-RESSOURCES 1\nCHAINES 18446744073709551620\nx\n",
      "SOLVARA-MODULE-RESSOURCES 1\nCHAINES 1\nxy",
      "SOLVARA-MODULE-RESSOURCES 1\nCHAINES -1\nx\n",
      "SOLVARA-MODULE-RESSOURCES 1\nCHAINES",
      bon.substr(0, bon.size() - 1),
  };
  for (const std::string& c : cas) EXPECT_FALSE(TModuleDeRessources::Decomposer(c)) << c;
}

TEST_F(Traduction, LeModuleEstMisAJourDepuisUnServeurHttps) {
  Dossier local, serveur;
  const std::string ancien = Module({{u"TraductionTest_RS_Fermer", u"Ancien"}});
  const std::string nouveau = Module({{u"TraductionTest_RS_Fermer", u"Nouveau"}});
  const std::string md5Ancien = Utf8Encode(EmpreinteMD5EnHexa(CalculerMD5Flux(ancien)));
  const std::string md5Nouveau = Utf8Encode(EmpreinteMD5EnHexa(CalculerMD5Flux(nouveau)));
  TServeurHttpsTest https(serveur.Chemin());
  ASSERT_TRUE(https.Pret());
  serveur.Ecrire("fr.res", nouveau);
  const TOptionsMiseAJour options{https.Certificat(), nullptr};
  const String emplacement = Utf8Decode(https.Url());
  const String chemin = local.Texte() + u"fr.res";

  // Same digest in another letter case: up to date, nothing downloaded.
  local.Ecrire("fr.res", ancien);
  serveur.Ecrire("fr.res.md5", Utf8Encode(LowerCase(Utf8Decode(md5Ancien))));
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, options), TResultatMiseAJour::AJour);
  EXPECT_EQ(local.Lire("fr.res"), ancien);

  // A digest followed by a line break differs: the module is downloaded.
  serveur.Ecrire("fr.res.md5", md5Nouveau + "\n");
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, options), TResultatMiseAJour::Remplace);
  EXPECT_EQ(local.Lire("fr.res"), nouveau);
  EXPECT_FALSE(fs::exists(local.Chemin() / "fr.res.tmp"));

  // A download that does not match the server's digest, or is no module, replaces nothing.
  local.Ecrire("fr.res", ancien);
  serveur.Ecrire("fr.res.md5", md5Ancien + "0");
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, options), TResultatMiseAJour::Inchange);
  fs::remove(serveur.Chemin() / "fr.res.md5");
  serveur.Ecrire("fr.res", "<html>portail</html>");
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, options), TResultatMiseAJour::Inchange);
  EXPECT_EQ(local.Lire("fr.res"), ancien);

  // Without a local file the module is fetched; an absent one leaves the folder as it was.
  serveur.Ecrire("fr.res", nouveau);
  fs::remove(local.Chemin() / "fr.res");
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, options), TResultatMiseAJour::Remplace);
  EXPECT_EQ(local.Lire("fr.res"), nouveau);
  EXPECT_EQ(MettreAJourModule(emplacement, local.Texte() + u"de.res", options), TResultatMiseAJour::Inchange);
  EXPECT_FALSE(fs::exists(local.Chemin() / "de.res"));

  // An untrusted server, or a plain HTTP location, is never used.
  local.Ecrire("fr.res", ancien);
  EXPECT_EQ(MettreAJourModule(emplacement, chemin, {}), TResultatMiseAJour::Inchange);
  EXPECT_EQ(MettreAJourModule(u"http://127.0.0.1:1/", chemin, options), TResultatMiseAJour::Refusee);
  EXPECT_EQ(local.Lire("fr.res"), ancien);
}

TEST_F(Traduction, LeChargementFaitLaMiseAJourAvantDeLire) {
  Dossier appli, serveur;
  TServeurHttpsTest https(serveur.Chemin());
  ASSERT_TRUE(https.Pret());
  serveur.Ecrire("fr.res", Module({{u"TraductionTest_RS_Fermer", u"Depuis le serveur"}}));
  // The module is missing here but can be fetched.
  appli.Ecrire("Programme.lng", "Defaut=fr.res\r\nCheminMiseAJour=" + https.Url() + "\r\n");
  TChangementDeLangue langue(appli.Texte(), u"Programme.lng");
  langue.DefinirFichierAutorites(https.Certificat());
  ASSERT_TRUE(langue.ChargerModuleDeRessourcesPourLaLocale(u""));
  TDictionnaireTraductions dico(langue.ModuleCourant(), TDictionnaireTraductions::CartesDuProgramme());
  EXPECT_EQ(dico.TraductionDeCle(u"TraductionTest_RS_Fermer"), u"Depuis le serveur");
}

// Every pair (identifier, module) finds its own translation, whatever the number of translations
// and however the identifiers of several modules overlap; an absent pair finds none; a pair given
// again points to its new translation.
TEST(TableTraductions, ChaquePaireIdentifiantModuleRetrouveSaTraduction) {
  TTableTraductions table;
  const std::vector<THandleModule> modules = {HandleProgramme, 7, 0x7f0000001000};
  constexpr Integer n = 3000;  // the index grows several times on the way
  for (THandleModule m : modules)
    for (Integer id = 65535; id > 65535 - n; --id)
      ASSERT_TRUE(table.Ajouter({u"M" + IntToStr(Int64(m)) + u"_RS_" + IntToStr(id), id, m, IntToStr(id)}));
  // A name alone is reachable by name only; a pair with module 0 or identifier 0 is still filed.
  ASSERT_TRUE(table.Ajouter({u"Seul_RS_Nom", 0, 0, u"nom"}));
  ASSERT_TRUE(table.Ajouter({u"Zero_RS_Module", 12, 0, u"module 0"}));
  ASSERT_TRUE(table.Ajouter({u"Zero_RS_Id", 0, 7, u"identifiant 0"}));

  for (THandleModule m : modules)
    for (Integer id = 65535; id > 65535 - n; --id) {
      const TTraduction* t = table.ParIdRessource(id, m);
      ASSERT_NE(t, nullptr) << id << " " << m;
      EXPECT_EQ(t->Module, m);
      EXPECT_EQ(t->Valeur, IntToStr(id));
    }
  struct {
    Integer Id;
    THandleModule Module;
    const char16_t* Valeur;  // null: absent
  } const cas[] = {
      {12, 0, u"module 0"}, {0, 7, u"identifiant 0"}, {0, 0, nullptr}, {65535 - n, HandleProgramme, nullptr},
      {65535, 8, nullptr},  {-1, 7, nullptr},         {12, 7, nullptr},
  };
  for (const auto& c : cas) {
    const TTraduction* t = table.ParIdRessource(c.Id, c.Module);
    if (c.Valeur == nullptr) {
      EXPECT_EQ(t, nullptr) << c.Id << " " << c.Module;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.Id << " " << c.Module;
    EXPECT_EQ(t->Valeur, c.Valeur);
  }

  // A name is found whatever its letter case, ASCII or not, however long.
  const String longue = u"Long_RS_" + String(200, u'X');
  ASSERT_TRUE(table.Ajouter({u"État_RS_Été", 0, 0, u"accents"}));
  ASSERT_TRUE(table.Ajouter({longue, 0, 0, u"long"}));
  struct {
    String Nom;
    const char16_t* Valeur;  // null: absent
  } const noms[] = {
      {u"seul_rs_nom", u"nom"},    {u"SEUL_RS_NOM", u"nom"},       {u"Seul_Rs_Nom", u"nom"},   {u"seul_rs_no", nullptr},
      {u"état_rs_été", u"accents"}, {u"ÉTAT_RS_ÉTÉ", u"accents"}, {u"etat_rs_ete", nullptr}, {LowerCase(longue), u"long"},
      {longue, u"long"},           {u"", nullptr},
  };
  for (const auto& c : noms) {
    const TTraduction* t = table.ParCle(c.Nom);
    if (c.Valeur == nullptr) {
      EXPECT_EQ(t, nullptr) << Utf8Encode(c.Nom);
      continue;
    }
    ASSERT_NE(t, nullptr) << Utf8Encode(c.Nom);
    EXPECT_EQ(t->Valeur, c.Valeur);
  }

  // The pair given again to another translation now finds that one.
  TTraduction* seul = table.ParCle(u"seul_rs_nom");
  ASSERT_NE(seul, nullptr);
  table.AffecterIdRessource(*seul, 65535, 7);
  EXPECT_EQ(table.ParIdRessource(65535, 7), seul);
  EXPECT_EQ(table.ParIdRessource(65534, 7)->Valeur, u"65534");
}
