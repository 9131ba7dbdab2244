// The user-base tables: new-record values, unique keys (the login with case and accents ignored),
// references, built-in articles, every lookup, and the bounds of the texts their guarded writes set.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "foundation/support/Encodage.h"
#include "foundation/support/String.h"
#include "userbase/tables/LongueursChamps.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

// The six tables wired as the user base wires them.
class TablesBaseUtilisateursTest : public ::testing::Test {
 protected:
  // Each table is given the tables it refers to, so those are created first. References are
  // declared in a second pass, once all six exist.
  void SetUp() override {
    Brisquel = Creer<TXiBrisquel>();
    Serveurs = Creer<TXiServeurDonnees>();
    Secondaires = Creer<TXiServeurSecondaire>(Serveurs);
    Groupes = Creer<TXiGroupeUtilisateurs>(Brisquel);
    Utilisateurs = Creer<TXiUtilisateur>(Brisquel);
    Affectations = Creer<TXiAffectationUtilisateur>(Groupes, Serveurs, Utilisateurs);
    for (TXiClientServeur_* t : Tables()) t->DeclarerReferencements();
  }
  void TearDown() override {
    // Freed from last to first, so a table goes before those it was built on.
    std::vector<TXiClientServeur_*> tables = Tables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Free();
  }
  // The order matters to both the set-up and the tear-down: a table comes after every table it
  // refers to.
  std::vector<TXiClientServeur_*> Tables() const {
    return {Brisquel, Serveurs, Secondaires, Groupes, Utilisateurs, Affectations};
  }

  // The name and first name together are a unique key besides the login, so tests that create
  // several users give them different names. A refused key comes out as the exception of the
  // creation.
  Cardinal Utilisateur(const char* ALogin, const char* ANom = "", const char* APrenom = "") {
    TypeUtilisateur u = Utilisateurs->NouvelArticle();
    u.LoginUtilisateur.SetValeur(S(ALogin));
    u.Nom = S(ANom);
    u.Prenom = S(APrenom);
    return Utilisateurs->CreerArticle(u);
  }
  Cardinal Groupe(const char* ANom, TypeGenreAutorisation AAutorisations = GA_Modif) {
    TypeGroupeUtilisateurs g = Groupes->NouvelArticle();
    g.Nom = S(ANom);
    g.Autorisations = AAutorisations;
    return Groupes->CreerArticle(g);
  }
  Cardinal Serveur(const char* ANomSysteme, const char* ANomPublie = "") {
    TypeServeurDonnees s = Serveurs->NouvelArticle();
    // The GUID is derived from the system name ("S1" gives "{S1}"), so two servers created here
    // with the same system name clash on both.
    s.GUID = u"{" + S(ANomSysteme) + u"}";
    s.NomSysteme = S(ANomSysteme);
    s.NomPublie = S(ANomPublie);
    return Serveurs->CreerArticle(s);
  }
  // The numbers are passed on unchecked, so tests can hand in 0 or an unknown number and see the
  // table refuse it.
  Cardinal Affectation(Cardinal AServeur, Cardinal AUtilisateur, Cardinal AGroupe) {
    TypeAffectationUtilisateur a = Affectations->NouvelArticle();
    a.NumeroServeurDonnees = AServeur;
    a.NumeroUtilisateur = AUtilisateur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    return Affectations->CreerArticle(a);
  }

  // The message of the refusal AEcrire raises, "(aucun refus)" when it writes.
  static std::string Refus(const std::function<void()>& AEcrire) {
    // Only the refusal of an overlong value is turned into text. Any other exception goes through
    // and fails the test, so a duplicate key or a bad reference cannot pass for a bound.
    try {
      AEcrire();
    } catch (const EExceptionValeurTropLongue& e) {
      return Utf8Encode(e.Message());
    }
    return "(aucun refus)";
  }

  // The fixture owns these tables and frees them itself in the tear-down.
  TXiBrisquel* Brisquel = nullptr;
  TXiServeurDonnees* Serveurs = nullptr;
  TXiServeurSecondaire* Secondaires = nullptr;
  TXiGroupeUtilisateurs* Groupes = nullptr;
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiAffectationUtilisateur* Affectations = nullptr;
};

TEST_F(TablesBaseUtilisateursTest, NewRecordsTakeTheTableDefaults) {
  const TypeGroupeUtilisateurs g = Groupes->NouvelArticle();
  EXPECT_EQ(g.Autorisations, GA_Modif);
  EXPECT_FALSE(g.DeconnexionAuto);
  EXPECT_EQ(g.DelaiDeconnexion, 7200u);
  EXPECT_TRUE(g.Synchronise);
  EXPECT_FALSE(g.ConnexionAutorisee[GCM_QUILLO] || g.ConnexionAutorisee[GCM_VIESCOLAIRE]);
  EXPECT_TRUE(g.Droits[GCM_QUILLO].empty() && g.Droits[GCM_VIESCOLAIRE].empty());

  const TypeUtilisateur u = Utilisateurs->NouvelArticle();
  EXPECT_EQ(u.GenreUtilisateur, GU_Standard);
  EXPECT_TRUE(u.AdminPotentiel);
  EXPECT_FALSE(u.MDPModifiable);
  EXPECT_TRUE(u.Synchronise);
  // An empty text still takes 20 bytes once scrambled: 4 of seed and one block of 16. A size above
  // zero therefore does not mean that a login or password is set.
  EXPECT_EQ(u.LoginUtilisateur.FValeurChiffree.size(), 20u);
  // Logins and passwords start in different comparison modes: 1 for the login, which ignores case,
  // and 0 for the password.
  EXPECT_EQ(u.LoginUtilisateur.FModeComparaison, 1u);
  EXPECT_EQ(u.MotDePasse.FValeurChiffree.size(), 20u);
  EXPECT_EQ(u.MotDePasse.FModeComparaison, 0u);
  EXPECT_EQ(u.MotDePasse.GetValeur(), u"");

  EXPECT_TRUE(Serveurs->NouvelArticle().Synchronise);
  EXPECT_EQ(Serveurs->NouvelArticle().Etat, ES_Arrete);
  EXPECT_TRUE(Secondaires->NouvelArticle().Synchronise);
  EXPECT_TRUE(Affectations->NouvelArticle().Synchronise);
  const TypeBrisquel b = Brisquel->NouvelArticle();
  EXPECT_TRUE(b.Synchronise);
  EXPECT_EQ(b.Etat, EBQ_DemandeCreation);
  EXPECT_TRUE(b.MotDePasse.EstVide());

  // A created group reads back with its Ident and values.
  const Cardinal n = Groupe("Modification");
  const TypeGroupeUtilisateurs lu = Groupes->LireArticle(n);
  EXPECT_EQ(lu.Ident, 1u);
  EXPECT_EQ(lu.DelaiDeconnexion, 7200u);
}

TEST_F(TablesBaseUtilisateursTest, LoginsAreUniqueIgnoringCaseAndAccents) {
  const Cardinal dupont = Utilisateur("dupont", "Dupont", "Jean");
  // The last login also has spaces around it: they are dropped before the comparison, so it is the
  // same login as the first.
  for (const char* login : {"DUPONT", "dupónt", " Dupont "}) {
    SCOPED_TRACE(login);
    // The login is given as the first name too, so that the pair of name and first name differs
    // each time and only the login can cause the refusal.
    EXPECT_THROW(Utilisateur(login, "Autre", login), EExceptionCreationImpossible);
  }
  // The three refusals left no record behind.
  EXPECT_EQ(Utilisateurs->GetNombreArticles(), 1u);
  const Cardinal martin = Utilisateur("martin", "Martin", "Paul");
  TypeUtilisateur m = Utilisateurs->LireArticle(martin);
  m.LoginUtilisateur.SetValeur(u"DUPONT");
  EXPECT_THROW(Utilisateurs->ModifierArticle(martin, m), EExceptionModificationImpossible);
  // The only holder of this login, ignoring case, is the record being changed, so the uniqueness
  // check must let it through.
  m.LoginUtilisateur.SetValeur(u"MARTIN");
  Utilisateurs->ModifierArticle(martin, m);

  EXPECT_EQ(Utilisateurs->ChercherParLogin(u"DUPONT"), dupont);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(u" dupont"), dupont);
  // The search has two steps. The index, which ignores case and accents, proposes dupont; the
  // comparison in the searched login's own mode, which ignores case but not accents, then rejects
  // it. Uniqueness is thus stricter than the search: this login can be neither created nor found.
  EXPECT_EQ(Utilisateurs->ChercherParLogin(S("dupónt")), 0u) << "the index matches, the confirmation does not";
  TypeLoginChiffre mode3 = TypeLoginChiffre::DepuisTexte(S("dupónt"));
  // Mode 3 ignores accents as well, so the confirmation agrees with the index.
  mode3.FModeComparaison = 3;
  EXPECT_EQ(Utilisateurs->ChercherParLogin(mode3), dupont);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(u"martin"), martin);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(u"durand"), 0u);

  // Same name and first name: refused whatever the login.
  EXPECT_THROW(Utilisateur("jdupont", "Dupont", "Jean"), EExceptionCreationImpossible);
  // A login that cannot be read does not break the index.
  TypeUtilisateur illisible = Utilisateurs->NouvelArticle();
  // Three bytes are fewer than a seed and a block, so no text can be got from them. The record is
  // accepted all the same, searches for other logins still work, and it is found by its own raw
  // value.
  illisible.LoginUtilisateur.FValeurChiffree = {1, 2, 3};
  illisible.Nom = u"X";
  const Cardinal x = Utilisateurs->CreerArticle(illisible);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(u"dupont"), dupont);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(illisible.LoginUtilisateur), x);
}

TEST_F(TablesBaseUtilisateursTest, UserQueriesAndDisplayName) {
  TypeUtilisateur u = Utilisateurs->NouvelArticle();
  u.Civilite = u"M.";
  u.Nom = u"Dupont";
  u.Prenom = u"Jean";
  u.LoginUtilisateur.SetValeur(u"jdupont");
  // New users are potential administrators by default, so the flag is taken away here to have one
  // who is not.
  u.AdminPotentiel = false;
  const Cardinal jean = Utilisateurs->CreerArticle(u);
  const Cardinal sansNom = Utilisateur("Invité2");
  TypeUtilisateur sansCivilite = Utilisateurs->NouvelArticle();
  sansCivilite.Nom = u"Durand";
  sansCivilite.LoginUtilisateur.SetValeur(u"durand");
  const Cardinal durand = Utilisateurs->CreerArticle(sansCivilite);

  // The title, name and first name are joined with single spaces and the empty ones left out, with
  // no stray space; a user with no name at all is shown by his login, and an unknown number gives
  // an empty text.
  EXPECT_EQ(Utilisateurs->NomAffichage(jean), u"M. Dupont Jean");
  EXPECT_EQ(Utilisateurs->NomAffichage(durand), u"Durand");
  EXPECT_EQ(Utilisateurs->NomAffichage(sansNom), S("Invité2"));
  EXPECT_EQ(Utilisateurs->NomAffichage(99), u"");

  EXPECT_FALSE(Utilisateurs->EstAdminPotentiel(jean));
  EXPECT_TRUE(Utilisateurs->EstAdminPotentiel(durand));
  EXPECT_FALSE(Utilisateurs->EstAdminPotentiel(99));

  TypeLoginChiffre login;
  // This lookup takes the Ident, not the record number used by the others, hence the conversion.
  EXPECT_TRUE(Utilisateurs->LoginDIdent(Utilisateurs->IdentParNumero(jean), login));
  EXPECT_EQ(login.GetValeur(), u"jdupont");
  EXPECT_FALSE(Utilisateurs->LoginDeNumero(99, login));
  // The variable held "jdupont" from the search before. A failed one resets it to an empty login,
  // so a caller who ignores the result does not go on with the previous user's.
  EXPECT_EQ(login.FValeurChiffree.size(), 20u);
  EXPECT_EQ(login.GetValeur(), u"");
  EXPECT_FALSE(Utilisateurs->LoginDIdent(0, login));

  // The inspection dump of the table shows the scrambled forms, never a clear login or password.
  u.MotDePasse.SetValeur(u"Secret42");
  Utilisateurs->ModifierArticle(jean, u);
  // The dump is decoded back into its elements, so that each text is searched as a whole and not
  // across the raw bytes.
  const std::optional<TBytes> dump = TDbgXi::ContenuArticles(Utilisateurs, 1, 1);
  ASSERT_TRUE(dump.has_value());
  const std::vector<String> elements = TDebugStream::Decoder(dump->data(), static_cast<Integer>(dump->size()));
  // Finding no clear text would also be true of a dump that left the login out; this flag proves
  // that the field is there, in scrambled form.
  bool loginEnHexa = false;
  for (const String& e : elements) {
    EXPECT_EQ(e.find(u"jdupont"), String::npos);
    EXPECT_EQ(e.find(u"Secret42"), String::npos);
    loginEnHexa = loginEnHexa || e == u.LoginUtilisateur.EnHexa();
  }
  EXPECT_TRUE(loginEnHexa);

  TypeUtilisateur lu;
  // Two ways to read an unknown number: this one returns false and leaves an empty record, while
  // LireArticle raises.
  EXPECT_FALSE(Utilisateurs->LireArticleSiExiste(99, lu));
  EXPECT_EQ(lu.Nom, u"");
  EXPECT_THROW(Utilisateurs->LireArticle(99), EExceptionArticleInexistant);
  lu.GenreUtilisateur = GU_SuperUtilisateur;
  EXPECT_TRUE(TXiUtilisateur::EstSuperUtilisateur(lu));
  lu.GenreUtilisateur = GU_Invite;
  EXPECT_FALSE(TXiUtilisateur::EstSuperUtilisateur(lu));
}

TEST_F(TablesBaseUtilisateursTest, BuiltInArticlesAreProtectedAndFollowTransactions) {
  const Cardinal spr = Utilisateur("SPR", "Superviseur");
  const Cardinal inv = Utilisateur("INV", "Invité");
  const Cardinal autre = Utilisateur("autre", "Autre");
  const Cardinal admin = Groupe("Administration", GA_Admin);
  const Cardinal modif = Groupe("Modification");
  Utilisateurs->SetNumeroSuperviseur(spr);
  // Remembering the number and protecting the record are separate steps: the first tells which
  // user is the supervisor, the second adds him to the set that can be neither changed nor
  // deleted.
  Utilisateurs->DeclarerArticleParDefaut(spr);
  Utilisateurs->SetNumeroInvite(inv);
  Utilisateurs->DeclarerArticleParDefaut(inv);
  Groupes->SetNumeroGroupeAdministration(admin);
  Groupes->DeclarerArticleParDefaut(admin);
  const Cardinal serveur = Serveur("S1");

  for (Cardinal n : {spr, inv}) {
    EXPECT_FALSE(Utilisateurs->ModificationAutorisee(n));
    EXPECT_FALSE(Utilisateurs->SuppressionAutorisee(n));
  }
  EXPECT_FALSE(Groupes->ModificationAutorisee(admin));
  EXPECT_FALSE(Groupes->SuppressionAutorisee(admin));
  EXPECT_TRUE(Utilisateurs->ModificationAutorisee(autre));
  EXPECT_TRUE(Utilisateurs->SuppressionAutorisee(autre));
  EXPECT_TRUE(Groupes->SuppressionAutorisee(modif));
  EXPECT_TRUE(Serveurs->ModificationAutorisee(serveur));
  EXPECT_TRUE(Serveurs->SuppressionAutorisee(serveur));
  EXPECT_TRUE(Groupes->EstGroupeAdministration(admin));
  EXPECT_FALSE(Groupes->EstGroupeAdministration(modif));
  // An unknown group raises here, whereas EstAdminPotentiel answers false for an unknown user.
  EXPECT_THROW(Groupes->EstGroupeAdministration(99), EExceptionArticleInexistant);
  EXPECT_EQ(Groupes->ChercherParNom(u"Modification"), modif);
  EXPECT_EQ(Groupes->ChercherParNom(u"Lecture"), 0u);
  EXPECT_THROW(Groupe("Modification"), EExceptionCreationImpossible);

  // A cancelled level gives the remembered numbers and the set back; a committed one keeps them.
  Utilisateurs->DebuterTransaction();
  // Both the remembered number and the protected set are changed inside the level, and the
  // protection takes effect at once, before any commit.
  Utilisateurs->SetNumeroSuperviseur(autre);
  Utilisateurs->DeclarerArticleParDefaut(autre);
  EXPECT_FALSE(Utilisateurs->SuppressionAutorisee(autre));
  Utilisateurs->AnnulerTransaction();
  // The supervisor is the former one again and the other user can be deleted: the cancelled level
  // undid both changes.
  EXPECT_EQ(Utilisateurs->NumeroSuperviseur(), spr);
  EXPECT_TRUE(Utilisateurs->SuppressionAutorisee(autre));
  Groupes->DebuterTransaction();
  Groupes->DeclarerArticleParDefaut(modif);
  Groupes->ValiderTransaction();
  EXPECT_FALSE(Groupes->SuppressionAutorisee(modif));

  // Emptying forgets them.
  Utilisateurs->Vider();
  // Emptying must clear the numbers and the protected sets along with the records; otherwise a
  // record later created under an old number would be protected or taken for the supervisor.
  Groupes->Vider();
  EXPECT_EQ(Utilisateurs->NumeroSuperviseur(), 0u);
  EXPECT_EQ(Utilisateurs->NumeroInvite(), 0u);
  EXPECT_EQ(Groupes->NumeroGroupeAdministration(), 0u);
  EXPECT_TRUE(Utilisateurs->SuppressionAutorisee(spr));
  EXPECT_TRUE(Groupes->ModificationAutorisee(admin));
}

TEST_F(TablesBaseUtilisateursTest, DataServersAndSecondaryServers) {
  const Cardinal s1 = Serveur("S1");
  const Cardinal s2 = Serveur("S2");
  const Cardinal s3 = Serveur("S3", "Planning");
  // The system name and the GUID are new, so the published name alone is refused.
  EXPECT_THROW(Serveur("S4", "Planning"), EExceptionCreationImpossible);
  EXPECT_THROW(Serveur("S1"), EExceptionCreationImpossible);
  // An empty published name is kept out of the index: several servers may have none, and searching
  // for it finds nobody.
  EXPECT_EQ(Serveurs->ChercherParNomPublie(u""), 0u) << "S1 and S2 have no published name";
  EXPECT_EQ(Serveurs->ChercherParNomPublie(u"Planning"), s3);
  EXPECT_EQ(Serveurs->ChercherParNomSysteme(u"S2"), s2);
  EXPECT_EQ(Serveurs->ChercherParGUID(u"{S1}"), s1);
  EXPECT_EQ(Serveurs->ChercherParGUID(u"{S9}"), 0u);
  // With three servers there is no single one to name, so the answer is 0.
  EXPECT_EQ(Serveurs->GetServeurDonneesUnique(), 0u);
  // Giving S2 the free name "Autre" then taking it back out of the index.
  TypeServeurDonnees s = Serveurs->LireArticle(s2);
  s.NomPublie = u"Autre";
  Serveurs->ModifierArticle(s2, s);
  EXPECT_EQ(Serveurs->ChercherParNomPublie(u"Autre"), s2);
  // Clearing the name must remove the index entry made by the change before; if it stayed, the
  // search would go on finding S2 under a name it no longer has.
  s.NomPublie.clear();
  Serveurs->ModifierArticle(s2, s);
  EXPECT_EQ(Serveurs->ChercherParNomPublie(u"Autre"), 0u);

  const auto secondaire = [&](const char* AGuid, Cardinal AServeur, TypeGenreServeurSecondaire AGenre, const char* ANom) {
    TypeServeurSecondaire r = Secondaires->NouvelArticle();
    r.GUID = S(AGuid);
    r.NumeroServeurDonnees = AServeur;
    r.Genre = AGenre;
    r.NomPublie = S(ANom);
    return Secondaires->CreerArticle(r);
  };
  // The published name is unique only within a server and a kind. "web" is used three times here:
  // for an HTTP server and a relay of S1, and for an HTTP server of S3.
  const Cardinal h1 = secondaire("g1", s1, GSS_ServeurHttp, "web");
  const Cardinal r1 = secondaire("g2", s1, GSS_Relais, "web");
  const Cardinal h2 = secondaire("g3", s1, GSS_ServeurHttp, "autre");
  const Cardinal h3 = secondaire("g4", s3, GSS_ServeurHttp, "web");
  // A new GUID but a server, kind and name already taken; the next line is the reverse, with only
  // the GUID taken.
  EXPECT_THROW(secondaire("g5", s1, GSS_ServeurHttp, "web"), EExceptionCreationImpossible);
  EXPECT_THROW(secondaire("g1", s3, GSS_Relais, "x"), EExceptionCreationImpossible);
  // The data server is mandatory: 0 is refused just like a number that does not exist.
  EXPECT_THROW(secondaire("g6", 0, GSS_Relais, "x"), EExceptionReferencementInvalide);
  EXPECT_THROW(secondaire("g7", 99, GSS_Relais, "x"), EExceptionReferencementInvalide);

  EXPECT_EQ(Secondaires->ChercherParServeurGenreNom(s1, GSS_Relais, u"web"), r1);
  EXPECT_EQ(Secondaires->ChercherParServeurGenreNom(s3, GSS_Relais, u"web"), 0u);
  EXPECT_EQ(Secondaires->ChercherParGUID(u"g4"), h3);
  // The list comes by kind, then by name, not in order of creation: "autre" (h2) before "web"
  // (h1), then the relay.
  EXPECT_EQ(Secondaires->ListerDuServeurDonnees(s1), (std::vector<Cardinal>{h2, h1, r1}));
  EXPECT_EQ(Secondaires->ListerDuServeurDonneesEtGenre(s1, GSS_ServeurHttp), (std::vector<Cardinal>{h2, h1}));
  EXPECT_TRUE(Secondaires->ListerDuServeurDonnees(s2).empty());
  // S3 is still referred to by h3. S2 has no secondary server, so its deletion below goes through.
  EXPECT_THROW(Serveurs->SupprimerArticle(s3), EExceptionReferencementArticleSurSuppression);
  Serveurs->SupprimerArticle(s2);
}

TEST_F(TablesBaseUtilisateursTest, AssignmentsAndTheirLookups) {
  const Cardinal s1 = Serveur("S1"), s2 = Serveur("S2");
  const Cardinal u1 = Utilisateur("u1", "U1"), u2 = Utilisateur("u2", "U2"), u3 = Utilisateur("u3", "U3");
  const Cardinal admin = Groupe("Administration", GA_Admin), consult = Groupe("Consultation", GA_Consult);
  const Cardinal libre = Groupe("Libre");
  // Four assignments that cross on purpose: u1 is on both servers with a different group on each,
  // and the consultation group has members on both, so each list below must leave some out.
  const Cardinal a1 = Affectation(s1, u1, admin);
  const Cardinal a2 = Affectation(s1, u2, consult);
  const Cardinal a3 = Affectation(s2, u1, consult);
  const Cardinal a4 = Affectation(s1, u3, consult);
  EXPECT_THROW(Affectation(s1, u1, consult), EExceptionCreationImpossible) << "one assignment per server and user";
  // The server, the user and the group are all mandatory: each is set to 0 in turn, with the other
  // two valid.
  EXPECT_THROW(Affectation(s1, 0, consult), EExceptionReferencementInvalide);
  EXPECT_THROW(Affectation(s2, u2, 0), EExceptionReferencementInvalide);
  EXPECT_THROW(Affectation(0, u2, admin), EExceptionReferencementInvalide);

  EXPECT_EQ(Affectations->ChercherAffectation(s2, u1), a3);
  EXPECT_EQ(Affectations->ChercherAffectation(s2, u2), 0u);
  TypeAffectationUtilisateur lue;
  // The arguments are in the other order here: the user, then the server, whereas
  // ChercherAffectation takes the server first. Both are plain numbers, so the compiler does not
  // notice a swap.
  EXPECT_TRUE(Affectations->ChercherEtLireAffectation(u2, s1, lue));
  EXPECT_EQ(lue.NumeroGroupeUtilisateurs, consult);
  EXPECT_FALSE(Affectations->ChercherEtLireAffectation(u2, s2, lue));
  // The failed search emptied the record, which still held the consultation group from the one
  // before.
  EXPECT_EQ(lue.NumeroGroupeUtilisateurs, 0u);
  EXPECT_EQ(Affectations->ListerDuGroupe(consult), (std::vector<Cardinal>{a2, a3, a4}));
  EXPECT_EQ(Affectations->ListerDuServeurDonnees(s1), (std::vector<Cardinal>{a1, a2, a4}));
  EXPECT_EQ(Affectations->ListerDeLUtilisateur(u1), (std::vector<Cardinal>{a1, a3}));
  // This one returns user numbers, not assignment numbers like the lists above.
  EXPECT_EQ(Affectations->ListerUtilisateursDuGroupeSurServeur(consult, s1), (std::vector<Cardinal>{u2, u3}));
  EXPECT_TRUE(Affectations->ListerUtilisateursDuGroupeSurServeur(admin, s2).empty());
  EXPECT_FALSE(Affectations->GroupeNonAffecte(consult));
  EXPECT_TRUE(Affectations->GroupeNonAffecte(libre));

  // Referenced users, groups and servers cannot go; once the assignment goes, they can.
  EXPECT_THROW(Utilisateurs->SupprimerArticle(u3), EExceptionReferencementArticleSurSuppression);
  // The assignment goes first, since it is what keeps u3 from being deleted.
  Affectations->SupprimerArticle(a4);
  Utilisateurs->SupprimerArticle(u3);
  // The administration group is still held by the assignment of u1 on S1, while the free group has
  // none.
  EXPECT_THROW(Groupes->SupprimerArticle(admin), EExceptionReferencementArticleSurSuppression);
  Groupes->SupprimerArticle(libre);
}

TEST_F(TablesBaseUtilisateursTest, OnlineAccountsByStateAndReferencedAccounts) {
  TypeBrisquel b = Brisquel->NouvelArticle();
  b.Email = u"a@exemple.fr";
  b.MotDePasse.SetValeur(u"motdepasse");
  const Cardinal c1 = Brisquel->CreerArticle(b);
  b.Email = u"b@exemple.fr";
  // The same variable is created several times with a field changed in between. The second and
  // third accounts share their e-mail address, which is therefore not a unique key.
  const Cardinal c2 = Brisquel->CreerArticle(b);
  b.Etat = EBQ_Normal;
  const Cardinal c3 = Brisquel->CreerArticle(b);
  EXPECT_EQ(Brisquel->ListerParEtat(EBQ_DemandeCreation), (std::vector<Cardinal>{c1, c2}));
  EXPECT_EQ(Brisquel->ListerParEtat(EBQ_Normal), (std::vector<Cardinal>{c3}));
  EXPECT_TRUE(Brisquel->ListerParEtat(EBQ_Fantome).empty());
  EXPECT_TRUE(Brisquel->LireArticle(c1).MotDePasse.MemeValeurQue(u"motdepasse"));

  TypeUtilisateur u = Utilisateurs->NouvelArticle();
  u.LoginUtilisateur.SetValeur(u"titulaire");
  u.NumeroBrisquel = c1;
  const Cardinal titulaire = Utilisateurs->CreerArticle(u);
  TypeGroupeUtilisateurs g = Groupes->NouvelArticle();
  g.Nom = u"Groupe";
  g.NumeroBrisquel = c2;
  Groupes->CreerArticle(g);
  // The login is changed as well, so that it is new and the unknown account is what gets refused.
  u.NumeroBrisquel = 99;
  u.LoginUtilisateur.SetValeur(u"autre");
  EXPECT_THROW(Utilisateurs->CreerArticle(u), EExceptionReferencementInvalide);

  // The first account is held by a user and the second by a group: a reference from either table
  // is enough to block the deletion.
  EXPECT_THROW(Brisquel->SupprimerArticle(c1), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(Brisquel->SupprimerArticle(c2), EExceptionReferencementArticleSurSuppression);
  Brisquel->SupprimerArticle(c3);
  u = Utilisateurs->LireArticle(titulaire);
  // For an account, 0 means none and is accepted, unlike the references of an assignment. Once
  // this is written, the first account is free to go.
  u.NumeroBrisquel = 0;
  Utilisateurs->ModifierArticle(titulaire, u);
  Brisquel->SupprimerArticle(c1);
  EXPECT_EQ(Brisquel->ListerParEtat(EBQ_DemandeCreation), (std::vector<Cardinal>{c2}));
}

}  // namespace

namespace {

// A random run of creations, login changes, deletions and cancelled levels on the user table,
// against a model keyed by the login folded as the index compares it (lower case, no accents):
// the table refuses exactly the logins the model already holds, finds every login the model
// holds, and keeps its login index sorted.
TEST_F(TablesBaseUtilisateursTest, LoginIndexAgreesWithAFoldedModelOverARandomRun) {
  // The nine letters fold to three (a, b, e), so logins of one to three letters give only 3 + 9 +
  // 27 = 39 different keys. In 600 steps, clashes by case and accents come up often.
  const std::vector<String> lettres = {u"a", u"A", S("á"), u"b", u"B", u"e", S("é"), S("É"), S("è")};
  // The seed is fixed, so every run draws the same steps and a failure can be replayed up to the
  // step it names.
  std::mt19937 alea(20261212);
  const auto loginAuHasard = [&] {
    String r;
    const int longueur = 1 + static_cast<int>(alea() % 3);
    for (int i = 0; i < longueur; ++i) r += lettres[alea() % lettres.size()];
    return r;
  };
  // Folds with mode 3, so that two logins share a key in the model exactly when the unique index
  // treats them as equal.
  const auto plie = [](const String& ALogin) { return NormaliserSelonModeComparaison(ALogin, 3); };

  std::map<String, Cardinal> modele;
  // Numbers the names, so that no two users share a name and first name and only the login can be
  // refused.
  Integer rang = 0;
  for (int pas = 0; pas < 600; ++pas) {
    const String login = loginAuHasard();
    const int action = static_cast<int>(alea() % 10);
    // Out of ten draws, five create, two change a login, two delete and one runs a cancelled
    // level. While the model is empty, a change or a deletion becomes a cancelled level.
    if (action < 5) {
      TypeUtilisateur u = Utilisateurs->NouvelArticle();
      u.LoginUtilisateur.SetValeur(login);
      u.Nom = u"N" + IntToStr(++rang);
      if (modele.count(plie(login)) != 0) {
        EXPECT_THROW(Utilisateurs->CreerArticle(u), EExceptionCreationImpossible) << Utf8Encode(login);
      } else {
        modele[plie(login)] = Utilisateurs->CreerArticle(u);
      }
    } else if (action < 7 && !modele.empty()) {
      auto it = std::next(modele.begin(), static_cast<long>(alea() % modele.size()));
      TypeUtilisateur u = Utilisateurs->LireArticle(it->second);
      u.LoginUtilisateur.SetValeur(login);
      const auto autre = modele.find(plie(login));
      // A login that folds to the user's own key is no clash: from "a" to "Á", for example, the
      // change must be accepted.
      if (autre != modele.end() && autre->second != it->second) {
        EXPECT_THROW(Utilisateurs->ModifierArticle(it->second, u), EExceptionModificationImpossible);
      } else {
        Utilisateurs->ModifierArticle(it->second, u);
        // The number is saved before the entry is erased, which invalidates the iterator. The
        // erasure comes before the insertion because the new login may fold to the same key.
        const Cardinal n = it->second;
        modele.erase(it);
        modele[plie(login)] = n;
      }
    } else if (action < 9 && !modele.empty()) {
      auto it = std::next(modele.begin(), static_cast<long>(alea() % modele.size()));
      Utilisateurs->SupprimerArticle(it->second);
      modele.erase(it);
    } else {
      // A level whose changes are cancelled leaves the model as it was.
      Utilisateurs->DebuterTransaction();
      TypeUtilisateur u = Utilisateurs->NouvelArticle();
      // Longer than the three letters drawn above and numbered by step, so this login cannot clash
      // with one in the model.
      u.LoginUtilisateur.SetValeur(u"temporaire" + IntToStr(pas));
      u.Nom = u"T" + IntToStr(pas);
      Utilisateurs->CreerArticle(u);
      if (!modele.empty()) {
        // A login changed in the level: once cancelled, the index finds the user by the login he
        // had again, not by the one of the level.
        const Cardinal change = std::prev(modele.end())->second;
        // The user with the last key is changed and the one with the first key deleted. With a
        // single user they are the same: he is changed, then deleted, and the cancelling must
        // bring him back with his first login.
        TypeUtilisateur c = Utilisateurs->LireArticle(change);
        const TypeLoginChiffre avant = c.LoginUtilisateur;
        c.LoginUtilisateur.SetValeur(u"change" + IntToStr(pas));
        Utilisateurs->ModifierArticle(change, c);
        // Searched in capitals while the level is open, which shows that the index follows the
        // change before any commit.
        ASSERT_EQ(Utilisateurs->ChercherParLogin(u"CHANGE" + IntToStr(pas)), change);
        Utilisateurs->SupprimerArticle(modele.begin()->second);
        Utilisateurs->AnnulerTransaction();
        ASSERT_EQ(Utilisateurs->ChercherParLogin(u"change" + IntToStr(pas)), 0u) << "step " << pas;
        ASSERT_EQ(Utilisateurs->ChercherParLogin(avant.GetValeur()), change) << "step " << pas;
      } else {
        Utilisateurs->AnnulerTransaction();
      }
    }
    // Checked at each step, so a refused creation that left a record, or a cancelled level that
    // kept one, is caught where it happens.
    ASSERT_EQ(Utilisateurs->GetNombreArticles(), modele.size()) << "step " << pas;
  }
  Utilisateurs->IndexLogin()->VerifierTri();
  EXPECT_EQ(Utilisateurs->IndexLogin()->NombreArticles(), static_cast<Integer>(modele.size()));
  for (const auto& [cle, numero] : modele) {
    TypeLoginChiffre login = Utilisateurs->LireArticle(numero).LoginUtilisateur;
    // The search in mode 3 is confirmed ignoring accents. The one after it keeps the default mode
    // and the accents, and changes only the case.
    login.FModeComparaison = 3;
    EXPECT_EQ(Utilisateurs->ChercherParLogin(login), numero);
    EXPECT_EQ(Utilisateurs->ChercherParLogin(UpperCase(Utilisateurs->LireArticle(numero).LoginUtilisateur.GetValeur())), numero);
  }
}

// One character over its bound, a text is refused with its field and bound named and the record
// stays as it was; at its bound it is written. Texts inside a nested record and inside a static
// array are found at their places.
TEST_F(TablesBaseUtilisateursTest, ATextOneCharacterOverItsBoundIsRefused) {
  const Cardinal utilisateur = Utilisateur("alice", "Alice");
  const Cardinal groupe = Groupe("Profs");
  const Cardinal serveur = Serveur("srv");
  TypeServeurSecondaire r = Secondaires->NouvelArticle();
  r.GUID = u"{sec}";
  r.NumeroServeurDonnees = serveur;
  const Cardinal secondaire = Secondaires->CreerArticle(r);
  // The account is created from the default values alone; only its details are written below.
  const Cardinal compte = Brisquel->CreerArticle(Brisquel->NouvelArticle());

  struct Cas {
    const char* Message;  // at the bound plus one
    Integer Borne;
    std::function<void(Integer)> Ecrire;  // the field set to that many characters (bytes)
    std::function<std::size_t()> Longueur;
  };
  // Builds a case from a table, a record and a function that returns a reference to the field.
  // Writing reads the record, fills the field of that copy and hands the whole back to the table,
  // so the bound is met on the normal path of a change.
  const auto cas = [](auto* ATable, Cardinal N, Integer ABorne, const char* AMessage, auto AChamp) {
    // The functions outlive this call, so they capture the table pointer, the number and the field
    // accessor by value.
    return Cas{AMessage, ABorne,
               [=](Integer ALongueur) {
                 auto record = ATable->LireArticle(N);
                 AChamp(record).assign(ALongueur, 'x');
                 ATable->ModifierArticle(N, record);
               },
               [=] {
                 auto record = ATable->LireArticle(N);
                 return AChamp(record).size();
               }};
  };
  // The messages give the path of the field: a dot for a nested record, the index for an array,
  // where Droits[1] is the place of GCM_VIESCOLAIRE. Rights are bytes and counted in octets, the
  // other fields in characters.
  const Cas tous[] = {
      cas(Serveurs, serveur, 255, "Texte trop long : le champ NomPublie est limité à 255 caractères",
          [](auto& s) -> auto& { return s.NomPublie; }),
      cas(Serveurs, serveur, 32767, "Texte trop long : le champ FichierBase est limité à 32767 caractères",
          [](auto& s) -> auto& { return s.FichierBase; }),
      cas(Serveurs, serveur, 30, "Texte trop long : le champ ParametresPublication.PortTcpEcoute est limité à 30 caractères",
          [](auto& s) -> auto& { return s.ParametresPublication.PortTcpEcoute; }),
      cas(Secondaires, secondaire, 2048, "Texte trop long : le champ ParametresPublication.Racine est limité à 2048 caractères",
          [](auto& s) -> auto& { return s.ParametresPublication.Racine; }),
      cas(Groupes, groupe, 32, "Texte trop long : le champ Nom est limité à 32 caractères", [](auto& g) -> auto& { return g.Nom; }),
      cas(Groupes, groupe, 4096, "Valeur trop longue : le champ Droits[1] est limité à 4096 octets",
          [](auto& g) -> auto& { return g.Droits[GCM_VIESCOLAIRE]; }),
      cas(Utilisateurs, utilisateur, 255, "Texte trop long : le champ Nom est limité à 255 caractères",
          [](auto& u) -> auto& { return u.Nom; }),
      cas(Utilisateurs, utilisateur, 64, "Texte trop long : le champ NumTelephonePortable est limité à 64 caractères",
          [](auto& u) -> auto& { return u.NumTelephonePortable; }),
      cas(Brisquel, compte, 32767, "Texte trop long : le champ Details est limité à 32767 caractères",
          [](auto& b) -> auto& { return b.Details; }),
  };
  // The value at the bound is written first, so the length read after each refusal proves that the
  // stored record kept it.
  for (const Cas& c : tous) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(Refus([&] { c.Ecrire(c.Borne); }), "(aucun refus)");
    EXPECT_EQ(Refus([&] { c.Ecrire(c.Borne + 1); }), c.Message);
    EXPECT_EQ(c.Longueur(), static_cast<std::size_t>(c.Borne));
    // Megabytes are refused as well, and cost no more than a look at the length.
    EXPECT_EQ(Refus([&] { c.Ecrire(4 << 20); }), c.Message);
    EXPECT_EQ(c.Longueur(), static_cast<std::size_t>(c.Borne));
  }
}

// A list of texts is bounded in elements and in the length of each; a scrambled login or password
// by its clear text, whatever the bytes its characters take.
TEST_F(TablesBaseUtilisateursTest, ListsAndScrambledValuesAreBoundedByWhatTheyHold) {
  const Cardinal serveur = Serveur("srv");
  // Replaces the whole address list and returns the refusal, if any.
  const auto adresses = [&](std::vector<String> AAdresses) {
    return Refus([&] {
      TypeServeurDonnees s = Serveurs->LireArticle(serveur);
      s.ParametresPublication.AdressesIPLocale = std::move(AAdresses);
      Serveurs->ModifierArticle(serveur, s);
    });
  };
  EXPECT_EQ(adresses(std::vector<String>(1024, u"10.0.0.1")), "(aucun refus)");
  EXPECT_EQ(adresses(std::vector<String>(1025, u"10.0.0.1")),
            "Liste trop longue : le champ ParametresPublication.AdressesIPLocale est limité à 1024 éléments");
  // Two elements are well within the 1024 allowed; the second, with 256 characters, is what gets
  // refused, and the message is then about a text, not a list.
  EXPECT_EQ(adresses({u"10.0.0.1", String(256, 'a')}),
            "Texte trop long : le champ ParametresPublication.AdressesIPLocale est limité à 255 caractères");
  // The list of 1024 written first is still there after both refusals.
  EXPECT_EQ(Serveurs->LireArticle(serveur).ParametresPublication.AdressesIPLocale.size(), 1024u);

  const Cardinal alice = Utilisateur("alice", "Alice");
  const auto login = [&](const String& ATexte) {
    return Refus([&] {
      TypeUtilisateur u = Utilisateurs->LireArticle(alice);
      u.LoginUtilisateur.SetValeur(ATexte);
      Utilisateurs->ModifierArticle(alice, u);
    });
  };
  const auto motDePasse = [&](const String& ATexte) {
    return Refus([&] {
      TypeUtilisateur u = Utilisateurs->LireArticle(alice);
      u.MotDePasse.SetValeur(ATexte);
      Utilisateurs->ModifierArticle(alice, u);
    });
  };
  // 255 characters of two bytes each, or of three, are within the bound; 256 plain ones are not.
  EXPECT_EQ(login(String(255, u'é')), "(aucun refus)");
  // Read back in clear, which shows that the value was stored whole and not cut to fit.
  EXPECT_EQ(Utilisateurs->LireArticle(alice).LoginUtilisateur.GetValeur(), String(255, u'é'));
  EXPECT_EQ(login(String(255, u'€')), "(aucun refus)");
  EXPECT_EQ(login(String(256, 'a')), "Texte trop long : le champ LoginUtilisateur est limité à 255 caractères");
  EXPECT_EQ(login(String(4 << 20, 'a')), "Texte trop long : le champ LoginUtilisateur est limité à 255 caractères");
  // The two refusals left the login written just before them.
  EXPECT_EQ(Utilisateurs->LireArticle(alice).LoginUtilisateur.GetValeur(), String(255, u'€'));
  EXPECT_EQ(motDePasse(String(255, u'ß')), "(aucun refus)");
  EXPECT_EQ(motDePasse(String(256, 'p')), "Texte trop long : le champ MotDePasse est limité à 255 caractères");
  EXPECT_TRUE(Utilisateurs->LireArticle(alice).MotDePasse.MemeValeurQue(String(255, u'ß')));

  // A creation is bounded as well, and makes nothing.
  const Cardinal avant = Utilisateurs->GetNombreArticles();
  TypeUtilisateur u = Utilisateurs->NouvelArticle();
  u.LoginUtilisateur.SetValeur(u"bob");
  u.Prenom = String(256, 'b');
  // The login is valid and the overlong first name alone refuses the creation. The number of users
  // and the search for "bob" then show that neither a record nor an index entry was made.
  EXPECT_EQ(Refus([&] { Utilisateurs->CreerArticle(u); }), "Texte trop long : le champ Prenom est limité à 255 caractères");
  EXPECT_EQ(Utilisateurs->GetNombreArticles(), avant);
  EXPECT_EQ(Utilisateurs->ChercherParLogin(u"bob"), 0u);
}

// A record that holds a text over its bound (loaded from a file, where nothing bounds it) is
// changed in its other fields and written back with that text as it is; the text itself may be
// shortened, never replaced by another text over the bound.
TEST_F(TablesBaseUtilisateursTest, ALongTextAlreadyHeldDoesNotStopTheRecordsOtherChanges) {
  const Cardinal serveur = Serveur("srv");
  const String long1(300000, 'n');
  TypeServeurDonnees s = Serveurs->LireArticle(serveur);
  s.NomPublie = long1;
  // Goes through the base class to store the record without the check on lengths that
  // ModifierArticle makes.
  ASSERT_TRUE(static_cast<TCustomXi*>(Serveurs)->Modifier(serveur, &s));  // as a read stores it

  s.ParametresPublication.PortTcpEcoute = u"49501";
  // The overlong name is passed again with the change of port. It is accepted because it is the
  // text already held.
  EXPECT_EQ(Refus([&] { Serveurs->ModifierArticle(serveur, s); }), "(aucun refus)");
  EXPECT_EQ(Serveurs->LireArticle(serveur).ParametresPublication.PortTcpEcoute, u"49501");
  EXPECT_TRUE(Serveurs->LireArticle(serveur).NomPublie == long1);
  // The same length as the text held but other letters: it is the content that must be unchanged,
  // not the size.
  s.NomPublie = String(300000, 'm');
  EXPECT_EQ(Refus([&] { Serveurs->ModifierArticle(serveur, s); }),
            "Texte trop long : le champ NomPublie est limité à 255 caractères");
  EXPECT_TRUE(Serveurs->LireArticle(serveur).NomPublie == long1);
  s.NomPublie = u"Planning";
  EXPECT_EQ(Refus([&] { Serveurs->ModifierArticle(serveur, s); }), "(aucun refus)");
  // The shortened name can be searched at once, so the index followed the change.
  EXPECT_EQ(Serveurs->ChercherParNomPublie(u"Planning"), serveur);
}

}  // namespace
