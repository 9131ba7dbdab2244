// The users tab over a real user base, offscreen: what it lists and shows, the chained creation
// typed on the creation row, the rules of the supervisor and of the other administrators, the
// deletion, and its picture against the reference.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/xml/RoutinesXml.h"
#include "tests/admin_utilisateurs/UtilisateursEssai.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

using namespace essai;

namespace {

// Checks the users tab through its cells: columns are named by codes such as "00" for the login or
// "03" for the password, and rows are found from the user's number. Keystrokes are queued in
// Script first, then the call that starts an entry consumes them, so the script has to be complete
// before that call. Refusals arrive as recorded messages, and the base is read back to see what
// was stored. Calling Fiche again changes the connected user, and the message list is cleared
// wherever a later count must not include earlier messages.
class ListeUtilisateurs : public UtilisateursEssai {
 protected:
  void SetUp() override {
    UtilisateursEssai::SetUp();
    Dupont = CreerUtilisateur(u"Dupont", u"dupont");
    Martin = CreerUtilisateur(u"Martin", u"Martin");
    Admin = CreerPotentiel(u"Admin", u"admin");
  }
  // Builds the full refusal text from its beginning, with the name stored for the supervisor, so
  // that the tests do not depend on that name.
  String RefusSpr(const String& ATexte) { return ATexte + u" '" + Lire(Spr).Nom + u"' !"; }
  Cardinal NombreUtilisateurs() { return Cardinal(Utilisateurs().ListeNumeros().size()); }
  Cardinal Dupont = 0, Martin = 0, Admin = 0;
};

}  // namespace

TEST_F(ListeUtilisateurs, TheGuestIsNeverListedAndTheRowsFollowTheLoginsIgnoringCase) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  const Cardinal invite = Utilisateurs().NumeroInvite();
  ASSERT_NE(invite, 0u);
  EXPECT_EQ(fiche.RangeeDeUtilisateur(invite), -1);
  // The guest counts among the base's users but has no row, hence the minus one: five users, the
  // guest included, give four rows below the fixed ones.
  ASSERT_EQ(Liste().RowCount(), int(TFicheListeUtilisateurs::LignesFixes + NombreUtilisateurs() - 1));
  std::vector<String> logins;
  for (int row = TFicheListeUtilisateurs::LignesFixes; row < Liste().RowCount(); ++row) logins.push_back(fiche.TexteCellule(u"00", row));
  // The order ignores case: a plain character comparison would put "Martin" and "SPR" before
  // "admin".
  const std::vector<String> attendus{u"admin", u"dupont", u"Martin", u"SPR"};
  EXPECT_EQ(logins, attendus);
  // A user made elsewhere shows after the refresh the main window asks for.
  const Cardinal bernard = CreerUtilisateur(u"Bernard", u"bernard");
  EXPECT_EQ(fiche.RangeeDeUtilisateur(bernard), -1);
  fiche.Actualiser();
  // "bernard" falls just after "admin", so he takes the second row below the fixed ones.
  EXPECT_EQ(fiche.RangeeDeUtilisateur(bernard), TFicheListeUtilisateurs::LignesFixes + 1);
}

TEST_F(ListeUtilisateurs, ThePasswordColumnShowsAFixedMaskOrNothing) {
  TypeMotDePasseChiffre court, long_;
  court.SetValeur(u"a");
  long_.SetValeur(u"un mot de passe bien plus long");
  ASSERT_TRUE(ModifierMotDePasseUtilisateur(Dupont, court, true));
  ASSERT_TRUE(ModifierMotDePasseUtilisateur(Martin, long_, true));
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  // One character and thirty give the same eight stars, so the mask does not betray the length; an
  // empty password shows as an empty cell, which the chained entry relies on.
  EXPECT_EQ(fiche.TexteCellule(u"03", fiche.RangeeDeUtilisateur(Dupont)), u"********");
  EXPECT_EQ(fiche.TexteCellule(u"03", fiche.RangeeDeUtilisateur(Martin)), u"********");
  EXPECT_EQ(fiche.TexteCellule(u"03", fiche.RangeeDeUtilisateur(Admin)), u"");
}

TEST_F(ListeUtilisateurs, AUserTypedOnTheCreationRowIsMadeAtItsFirstName) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  const Cardinal avant = NombreUtilisateurs();
  String loginPendantNom, nomPendantPrenom;
  // Nothing is typed yet: the keys wait in the script until BoucleCreation opens the entries.
  Script.Taper("durand").Touche(Qt::Key_Tab);
  // The callback runs between two entries, when the user does not exist yet, to check that the
  // creation row already shows what was typed in the cell before.
  Script.Puis([&] { loginPendantNom = fiche.TexteCellule(u"00", 1); }).Taper("Durand").Touche(Qt::Key_Tab);
  Script.Puis([&] { nomPendantPrenom = fiche.TexteCellule(u"01", 1); }).Taper("Paul").Touche(Qt::Key_Return);
  // The next creation starts at the login: Escape ends it.
  Script.Touche(Qt::Key_Escape);
  // Starts in column 0 of row 1, the creation row, and returns once Escape has ended the following
  // creation.
  Liste().BoucleCreation({0, 1});
  EXPECT_EQ(loginPendantNom, u"durand");
  EXPECT_EQ(nomPendantPrenom, u"Durand");
  ASSERT_EQ(NombreUtilisateurs(), avant + 1);
  // The user is found through the base rather than the list, which proves that he was stored and
  // not just displayed.
  const Cardinal n = Utilisateurs().ChercherParLogin(std::u16string_view(u"durand"));
  ASSERT_NE(n, 0u);
  const TypeUtilisateur u = Lire(n);
  EXPECT_EQ(u.Nom, u"Durand");
  EXPECT_EQ(u.Prenom, u"Paul");
  EXPECT_EQ(u.Civilite, u"");
  EXPECT_EQ(u.GenreUtilisateur, GU_Standard);
  EXPECT_FALSE(u.AdminPotentiel);
  EXPECT_GE(fiche.RangeeDeUtilisateur(n), TFicheListeUtilisateurs::LignesFixes);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  // No half-typed name may remain, or it would slip into the next creation.
  EXPECT_TRUE(fiche.NomEnAttente().empty());
}

// Tab goes on past the first name through every column (Shift+Tab back), the marks set with Space;
// the row is saved when Tab leaves its last cell, or Enter validates one from the first name on.
// Another administrator's walk passes the password and the administrator's mark.
TEST_F(ListeUtilisateurs, TabWalksEveryColumnOfTheCreationRowBeforeTheUserIsMade) {
  // The supervisor's walk fills in all the columns, while the other administrator's skips two of
  // them and stops at the e-mail, so the two passes cover both ways of saving the row.
  for (const bool superviseur : {true, false}) {
    TFicheListeUtilisateurs& fiche = Fiche(superviseur ? Spr : Admin);
    Messages.Gestion->Recus.clear();
    // Name and first name together are unique: each walk its own name.
    const char* login = superviseur ? "durand" : "neuf";
    Script.Taper(login).Touche(Qt::Key_Tab).Taper(login).Touche(Qt::Key_Tab).Taper("Paul").Touche(Qt::Key_Tab);
    // Back from the civility to the first name, which is typed again.
    Script.Touche(Qt::Key_Tab, Qt::ShiftModifier).Taper("Pierre").Touche(Qt::Key_Tab).Taper("M.").Touche(Qt::Key_Tab);
    if (superviseur) {
      // "Adm." marked, a password, "V" unmarked (a new user's password is locked), e-mail, the
      // phones; Tab past the last.
      Script.Touche(Qt::Key_Space).Touche(Qt::Key_Tab).Taper("Mdp1").Touche(Qt::Key_Tab).Touche(Qt::Key_Space).Touche(Qt::Key_Tab);
      Script.Taper("p@exemple.fr").Touche(Qt::Key_Tab).Taper("01").Touche(Qt::Key_Tab).Taper("02").Touche(Qt::Key_Tab);
    } else {
      // "V" left as it is, the e-mail validated with Enter: the row is saved there.
      Script.Touche(Qt::Key_Tab).Taper("p@exemple.fr").Touche(Qt::Key_Return);
    }
    // The next creation starts at the login: Escape ends it.
    Script.Touche(Qt::Key_Escape);
    // Runs the whole queue: one complete creation, then the Escape that refuses the second.
    Liste().BoucleCreation({0, 1});
    const Cardinal n = Utilisateurs().ChercherParLogin(std::u16string_view(superviseur ? u"durand" : u"neuf"));
    ASSERT_NE(n, 0u) << superviseur;
    const TypeUtilisateur u = Lire(n);
    EXPECT_EQ(u.Nom, superviseur ? u"durand" : u"neuf");
    // "Pierre" and not "Paul": the value typed again after going back replaces the first, which
    // shows that the user had not yet been created when Tab first left the first name.
    EXPECT_EQ(u.Prenom, u"Pierre");
    EXPECT_EQ(u.Civilite, u"M.");
    EXPECT_EQ(u.Email, u"p@exemple.fr");
    EXPECT_EQ(u.AdminPotentiel, superviseur);
    // The supervisor's Space turned the mark over, making the password modifiable; the other walk
    // left the default, which is locked.
    EXPECT_EQ(u.MDPModifiable, superviseur);
    // The other administrator's walk had no password cell, so his new user must not have this one.
    EXPECT_EQ(u.MotDePasse.EgalTexte(u"Mdp1"), superviseur);
    EXPECT_EQ(u.NumTelephoneFixe, superviseur ? u"01" : u"");
    EXPECT_EQ(u.NumTelephonePortable, superviseur ? u"02" : u"");
    EXPECT_TRUE(Messages.Gestion->Recus.empty()) << superviseur;
    // The creation row has to be blank again, and the e-mail is one of the values typed late in
    // the walk.
    EXPECT_TRUE(fiche.TexteCellule(u"05", 1).empty());
  }
}

// On a user's row Tab goes from cell to cell and stays with that user when a new login moves him in
// the login order; Escape ends the walk, the cell it leaves unchanged.
TEST_F(ListeUtilisateurs, TabGoesThroughAUsersRowAndFollowsHimWhenHisLoginMovesHim) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  // The three users are read beforehand so that a value landing on the wrong row can be noticed.
  const TypeUtilisateur avant = Lire(Dupont);
  const TypeUtilisateur martin = Lire(Martin);
  const TypeUtilisateur admin = Lire(Admin);
  // Login, then name, then the first name passed unchanged, then the civility, where "Dr" is typed
  // but given up with Escape.
  Script.Taper("zdupont").Touche(Qt::Key_Tab).Taper("Zed").Touche(Qt::Key_Tab).Touche(Qt::Key_Tab).Taper("Dr").Touche(Qt::Key_Escape);
  Liste().BoucleModification({0, fiche.RangeeDeUtilisateur(Dupont)});
  const TypeUtilisateur u = Lire(Dupont);
  EXPECT_EQ(u.LoginUtilisateur.GetValeur(), u"zdupont");
  EXPECT_EQ(u.Nom, u"Zed");
  EXPECT_EQ(u.Civilite, avant.Civilite);
  // After the new login the order is admin, Martin, SPR, zdupont, so Martin stands where Dupont
  // was. A walk that kept the row number instead of the user would have written "Zed" into
  // Martin's name.
  EXPECT_EQ(Lire(Martin).Nom, martin.Nom);
  EXPECT_EQ(Lire(Martin).Civilite, martin.Civilite);
  EXPECT_EQ(Lire(Admin).Nom, admin.Nom);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
}

TEST_F(ListeUtilisateurs, ACreationStopsAtAnExistingLoginAndMakesNothingWhenTheFirstNameIsAbandoned) {
  // Saisie queues the keys of the case, and Messages lists exactly what must be shown: an
  // abandoned entry says nothing.
  struct TCas {
    const char* Nom;
    std::function<void(TScriptSaisie&)> Saisie;
    std::vector<String> Messages;
  };
  const TCas cas[] = {
      // Refused at once, the name never asked (the script would end an entry it did not plan).
      {"login already used, other case", [](TScriptSaisie& S) { S.Taper("DUPONT").Touche(Qt::Key_Return); }, {u"Identifiant déjà existant"}},
      {"Escape at the first name",
       [](TScriptSaisie& S) { S.Taper("neuf").Touche(Qt::Key_Tab).Taper("Neuf").Touche(Qt::Key_Tab).Taper("Jo").Touche(Qt::Key_Escape); },
       {}},
      {"Escape at the name", [](TScriptSaisie& S) { S.Taper("neuf").Touche(Qt::Key_Tab).Taper("Neuf").Touche(Qt::Key_Escape); }, {}},
  };
  // Each case gets a new screen and an empty message list, and the count taken before the entry
  // must be the same after it.
  for (const TCas& c : cas) {
    TFicheListeUtilisateurs& fiche = Fiche(Spr);
    Messages.Gestion->Recus.clear();
    const Cardinal avant = NombreUtilisateurs();
    c.Saisie(Script);
    Liste().BoucleCreation({0, 1});
    EXPECT_EQ(NombreUtilisateurs(), avant) << c.Nom;
    EXPECT_EQ(Textes(), c.Messages) << c.Nom;
    EXPECT_TRUE(fiche.NomEnAttente().empty()) << c.Nom;
    // The abandoned login must not stay on the creation row, where it could be taken for the start
    // of another user.
    EXPECT_TRUE(fiche.TexteCellule(u"00", 1).empty()) << c.Nom;
  }
}

TEST_F(ListeUtilisateurs, NobodyChangesTheSupervisorsIdentityButAnyoneItsPhonesAndEmail) {
  // The supervisor himself is refused exactly like another administrator, with the same messages
  // in the same order.
  for (Cardinal connecte : {Spr, Admin}) {
    TFicheListeUtilisateurs& fiche = Fiche(connecte);
    const int row = fiche.RangeeDeUtilisateur(Spr);
    Messages.Gestion->Recus.clear();
    // These calls queue no keys, because the refusal comes before an editor opens. Their order
    // matters: the list of expected messages below follows it.
    EXPECT_FALSE(Editer(u"00", Spr));
    EXPECT_FALSE(Editer(u"01", Spr));
    EXPECT_FALSE(Editer(u"07", Spr));
    EXPECT_FALSE(Editer(u"10", Spr));
    EXPECT_FALSE(Editer(u"02", Spr));
    EXPECT_FALSE(Editer(u"04", Spr));
    std::vector<String> attendus{RefusSpr(u"Impossible de modifier l'identifiant de connexion"),
                                 RefusSpr(u"Impossible de modifier le nom de l'utilisateur"),
                                 RefusSpr(u"Impossible de modifier le prénom de l'utilisateur"),
                                 RefusSpr(u"Impossible de modifier la civilité de l'utilisateur"),
                                 u"Le superviseur est toujours administrateur !",
                                 RefusSpr(u"Impossible de modifier le verrouillage du mot de passe pour l'utilisateur")};
    EXPECT_EQ(Textes(), attendus) << connecte;
    // The cells must also report themselves read-only, so that the display agrees with the
    // refusals; "06" is checked here alone.
    for (const char16_t* colonne : {u"00", u"01", u"07", u"10", u"02", u"04", u"06"}) {
      EXPECT_TRUE(fiche.CelluleEnLectureSeule(colonne, row)) << connecte;
    }
    // The read-only answer and the edit itself are separate: the cell is reported read-only to the
    // other administrator, yet the entry below goes through for both.
    EXPECT_EQ(fiche.CelluleEnLectureSeule(u"08", row), connecte != Spr);
    Messages.Gestion->Recus.clear();
    Script.Taper("01 02 03 04 05").Touche(Qt::Key_Return);
    Editer(u"08", Spr);
    EXPECT_EQ(Lire(Spr).NumTelephoneFixe, u"01 02 03 04 05");
    // The spaces around the address are dropped when it is stored.
    Script.Taper("  spr@exemple.fr ").Touche(Qt::Key_Return);
    Editer(u"05", Spr);
    EXPECT_EQ(Lire(Spr).Email, u"spr@exemple.fr");
    EXPECT_TRUE(Messages.Gestion->Recus.empty());
    // Emptied so that the second pass has to write the number itself instead of finding the one
    // left by the first.
    Service<IServiceUtilisateur>()->ModifierTelephoneFixe(Spr, u"");
  }
}

TEST_F(ListeUtilisateurs, AnotherAdministratorRenamesAndLocksButNeitherSetsPasswordsNorDesignatesAdministrators) {
  TFicheListeUtilisateurs& fiche = Fiche(Admin);
  EXPECT_FALSE(fiche.SuperviseurConnecte());
  // The values are kept before the refused edits, to show that a refusal leaves the base as it was
  // and does more than display a message.
  const TypeMotDePasseChiffre avant = Lire(Dupont).MotDePasse;
  const bool designe = Lire(Dupont).AdminPotentiel;
  EXPECT_FALSE(Editer(u"03", Dupont));
  EXPECT_FALSE(Editer(u"02", Dupont));
  // The supervisor's password has a refusal of its own, naming him, instead of the general one
  // shown for Dupont.
  EXPECT_FALSE(Editer(u"03", Spr));
  const std::vector<String> attendus{u"Seul le SPR peut modifier les mots de passe.",
                                     u"Seul le SPR peut permettre à un utilisateur de devenir administrateur.",
                                     RefusSpr(u"Impossible de modifier le mot de passe de l'utilisateur")};
  EXPECT_EQ(Textes(), attendus);
  EXPECT_EQ(Lire(Dupont).AdminPotentiel, designe);
  EXPECT_TRUE(Lire(Dupont).MotDePasse == avant);
  EXPECT_TRUE(fiche.CelluleEnLectureSeule(u"02", fiche.RangeeDeUtilisateur(Dupont)));
  EXPECT_TRUE(fiche.CelluleEnLectureSeule(u"03", fiche.RangeeDeUtilisateur(Dupont)));
  EXPECT_FALSE(fiche.CelluleEnLectureSeule(u"01", fiche.RangeeDeUtilisateur(Dupont)));

  // From here on the list must stay empty until the duplicate name, so the single message expected
  // further down also proves that the rename and the lock were silent.
  Messages.Gestion->Recus.clear();
  Script.Taper("Durand").Touche(Qt::Key_Return);
  Editer(u"01", Dupont);
  EXPECT_EQ(Lire(Dupont).Nom, u"Durand");
  const bool modifiable = Lire(Dupont).MDPModifiable;
  // A mark is turned over by the edit itself, so no key is queued for it.
  Editer(u"04", Dupont);
  EXPECT_EQ(Lire(Dupont).MDPModifiable, !modifiable);
  // A name and first name already used together are refused by the base.
  Script.Taper("Martin").Touche(Qt::Key_Return);
  Editer(u"01", Dupont);
  // Dupont was renamed "Durand" above; the refused "Martin" leaves that name in place.
  EXPECT_EQ(Lire(Dupont).Nom, u"Durand");
  EXPECT_EQ(Textes(), std::vector<String>{u"Cet utilisateur existe déjà"});
  // The title cell shows no caret: a space typed there first is no part of the title.
  Script.Taper(" Mme ").Touche(Qt::Key_Return);
  Editer(u"10", Dupont);
  EXPECT_EQ(Lire(Dupont).Civilite, u"Mme");
}

// A change of a user's texts is journalled with its old and new values.
TEST_F(ListeUtilisateurs, AChangeOfAUsersNameOrEmailIsJournalledOldToNew) {
  const Ref<TAdminServeurJournalEvenement> journal(Creer<TAdminServeurJournalEvenement>(Chemin("journaux/")));
  // The journal has to be registered before the edits, since the changes are expected in it.
  TSingletonDictionnaireExtensions::AjouterExtension(IAdminJournalEvenement::iid, static_cast<IAdminJournalEvenement*>(journal.get()));
  // The destructor withdraws the journal however the test ends. As retrait is declared after
  // journal, it is destroyed first, so the extension is gone before the journal is released.
  struct TRetrait {
    ~TRetrait() { TSingletonDictionnaireExtensions::SupprimerExtension(IAdminJournalEvenement::iid); }
  } retrait;
  Fiche(Spr);
  // The old values are read before the edits, because the expected messages quote them.
  const String login = Lire(Dupont).LoginUtilisateur.GetValeur();
  const String nom = Lire(Dupont).Nom, email = Lire(Dupont).Email;
  Script.Taper("Durand").Touche(Qt::Key_Return);
  Editer(u"01", Dupont);
  Script.Taper("d@exemple.fr").Touche(Qt::Key_Return);
  Editer(u"05", Dupont);
  std::vector<String> messages;
  // The entries are read back through the journal's own page, whose XML holds one EVENT node for
  // an entry and its text under MESSAGE.
  for (const DomNode& e : SelectionnerNoeuds(journal->GetPage({u"HIST"}, 0), u"//EVENTS/EVENT"))
    messages.push_back(LireTexteNoeud(e, u"MESSAGE", String()));
  const auto contient = [&](const String& ADebut) {
    // Just the beginning is compared, so that a message may carry more text after the new value.
    return std::any_of(messages.begin(), messages.end(), [&](const String& m) { return m.starts_with(ADebut); });
  };
  EXPECT_TRUE(contient(u"Modification du nom de l'utilisateur " + login + u" : " + nom + u" → Durand"));
  EXPECT_TRUE(contient(u"Modification de l'adresse électronique de l'utilisateur " + login + u" : " + email + u" → d@exemple.fr"));
}

TEST_F(ListeUtilisateurs, TheSupervisorSetsAnyPasswordTheEmptyOneIncludedAndDesignatesAdministrators) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  // Locked on purpose: the lock binds the user himself and does not stop the supervisor from
  // setting the password.
  Service<IServiceUtilisateur>()->ModifierMDPModifiable(Dupont, false);
  Script.Taper("Secret1").Touche(Qt::Key_Return);
  Editer(u"03", Dupont);
  EXPECT_TRUE(Lire(Dupont).MotDePasse.EgalTexte(u"Secret1"));
  EXPECT_EQ(fiche.TexteCellule(u"03", fiche.RangeeDeUtilisateur(Dupont)), u"********");
  // Selects and deletes what the editor holds before Enter, so that an empty text is validated;
  // this stores an empty password rather than leaving the old one.
  Script.Touche(Qt::Key_A, Qt::ControlModifier).Touche(Qt::Key_Delete).Touche(Qt::Key_Return);
  Editer(u"03", Dupont);
  EXPECT_TRUE(Lire(Dupont).MotDePasse.EgalTexte(u""));
  EXPECT_EQ(fiche.TexteCellule(u"03", fiche.RangeeDeUtilisateur(Dupont)), u"");

  // Sets a known starting value, since the edit that follows turns the mark over.
  Service<IServiceUtilisateur>()->ModifierAdminPotentiel(Dupont, false);
  Editer(u"02", Dupont);
  EXPECT_TRUE(Lire(Dupont).AdminPotentiel);
  // Designated and administrator of a planning: it stays designated.
  const Cardinal serveur = CreerServeur(u"Planning");
  Affecter(Dupont, Base().XiGroupes()->NumeroGroupeAdministration(), serveur);
  Editer(u"02", Dupont);
  EXPECT_TRUE(Lire(Dupont).AdminPotentiel);
  // A single message for the whole test so far: the two password entries and the designation went
  // through silently, and just the withdrawal was refused.
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages.Gestion->Recus[0].Message, u"Cet utilisateur est déjà administrateur d'un planning.");
  EXPECT_EQ(Messages.Gestion->Recus[0].Titre, u"Modification impossible !");
  // Unlike Dupont, Admin administers no planning, so his mark can be taken away.
  Editer(u"02", Admin);
  EXPECT_FALSE(Lire(Admin).AdminPotentiel);
}

TEST_F(ListeUtilisateurs, TheChainedEntryGoesDownToTheNextRowWhoseCellIsEmpty) {
  const Cardinal b = CreerUtilisateur(u"B", u"b_vide");
  const Cardinal c = CreerUtilisateur(u"C", u"c_plein");
  const Cardinal d = CreerUtilisateur(u"D", u"d_vide");
  TypeMotDePasseChiffre mdp;
  mdp.SetValeur(u"x");
  // Leaves two users without a password, b_vide and d_vide. The rows read admin, b_vide, c_plein,
  // d_vide, dupont, Martin, SPR.
  for (Cardinal n : {Admin, c, Dupont, Martin, Spr}) ModifierMotDePasseUtilisateur(n, mdp, true);
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  TListCoord offset{};
  // The display rank of the column is turned into the grid's X, one lower; going through the rank
  // keeps the test right whatever the column order.
  const int colNom = Liste().GetRangAfficheColParNum(Liste().GetNumColParNom(u"03")) - 1;
  // Asks where to go after Enter on b_vide. The answer is an offset from the current cell, not a
  // position: c_plein is filled, so the move is two rows down to d_vide, in the same column.
  fiche.ContinuerEdition({colNom, fiche.RangeeDeUtilisateur(b)}, TypeToucheDeValidation::tvRetour, offset);
  EXPECT_EQ(offset.X, 0);
  EXPECT_EQ(fiche.RangeeDeUtilisateur(b) + offset.Y, fiche.RangeeDeUtilisateur(d));
  EXPECT_GT(fiche.RangeeDeUtilisateur(c), fiche.RangeeDeUtilisateur(b));
  EXPECT_LT(fiche.RangeeDeUtilisateur(c), fiche.RangeeDeUtilisateur(d));
  // In another column the entry goes past the last row, which ends it.
  const int colPrenom = Liste().GetRangAfficheColParNum(Liste().GetNumColParNom(u"07")) - 1;
  fiche.ContinuerEdition({colPrenom, fiche.RangeeDeUtilisateur(b)}, TypeToucheDeValidation::tvRetour, offset);
  // Leaving the grid is the signal to stop: an offset landing on or past RowCount() names no row
  // to edit.
  EXPECT_GE(fiche.RangeeDeUtilisateur(b) + offset.Y, Liste().RowCount());
}

TEST_F(ListeUtilisateurs, DeletionRefusesTheSupervisorAndAssignedUsersForOthersAndAsksFirst) {
  const Cardinal serveur = CreerServeur(u"Planning");
  Affecter(Martin, CreerGroupe(u"Profs"), serveur);
  // Reponse is what the recorded message box answers. In the refused cases it is mrYes, so a
  // refusal cannot be mistaken for an unanswered question.
  struct TCas {
    const char* Nom;
    Cardinal Connecte;
    Cardinal Cible;
    Integer Reponse;
    bool Supprime;
    String Message;
  };
  // The order counts: the "No" case needs Dupont to be still there, and the "Yes" case deletes
  // him, so it comes last.
  const TCas cas[] = {
      {"the supervisor", Spr, Spr, mrYes, false, u"Il est impossible de supprimer l'utilisateur SPR."},
      {"assigned, by another administrator", Admin, Martin, mrYes, false,
       u"Impossible de supprimer un utilisateur affecté à un profil d'utilisation pour au moins un planning !"},
      {"answered No", Spr, Dupont, mrNo, false, u"Voulez-vous vraiment supprimer l'utilisateur 'dupont'?"},
      {"answered Yes", Admin, Dupont, mrYes, true, u"Voulez-vous vraiment supprimer l'utilisateur 'dupont'?"},
  };
  for (const TCas& c : cas) {
    TFicheListeUtilisateurs& fiche = Fiche(c.Connecte);
    Messages.Gestion->Recus.clear();
    Messages.Gestion->Reponse = c.Reponse;
    // Selection ranks start at 1 on the first row below the fixed ones: the row numbered
    // LignesFixes gives 1, the next one 2.
    Liste().AffecterSelection({fiche.RangeeDeUtilisateur(c.Cible) - TFicheListeUtilisateurs::LignesFixes + 1});
    fiche.SupprimerSelection();
    EXPECT_EQ(Textes(), std::vector<String>{c.Message}) << c.Nom;
    TypeUtilisateur u{};
    // The base and the list are checked separately: a deleted user must be gone from both, and a
    // kept one present in both.
    EXPECT_EQ(!Utilisateurs().LireArticleSiExiste(c.Cible, u), c.Supprime) << c.Nom;
    EXPECT_EQ(fiche.RangeeDeUtilisateur(c.Cible) == -1, c.Supprime) << c.Nom;
  }
  // The supervisor is asked for an assigned user too: the base decides.
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  Messages.Gestion->Recus.clear();
  // Answering No keeps Martin in place; reaching the question at all is what sets the supervisor
  // apart from the administrator refused above.
  Messages.Gestion->Reponse = mrNo;
  Liste().AffecterSelection({fiche.RangeeDeUtilisateur(Martin) - TFicheListeUtilisateurs::LignesFixes + 1});
  fiche.SupprimerSelection();
  EXPECT_EQ(Textes(), std::vector<String>{u"Voulez-vous vraiment supprimer l'utilisateur 'Martin'?"});
}

TEST_F(ListeUtilisateurs, TheImportButtonsOpenTheirWindowWithTheScreenToRefresh) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  // Keeps which window was asked for and the object handed to it, in click order.
  std::vector<std::pair<char, SupAffichageSV::IActualisable*>> ouverts;
  fiche.OuvrirImportLDAP = [&](SupAffichageSV::IActualisable* A) { ouverts.push_back({'L', A}); };
  fiche.OuvrirImportTexte = [&](SupAffichageSV::IActualisable* A) {
    ouverts.push_back({'T', A});
    // An import run refreshes the list.
    CreerUtilisateur(u"Importe", u"importe");
    // Refreshes through the interface it was given, as the import window would, so the test itself
    // does not call the screen to make the new row appear.
    A->Actualiser();
  };
  QTest::mouseClick(fiche.BtnImporter().Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseClick(fiche.BtnImportAscii().Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_EQ(ouverts.size(), 2u);
  EXPECT_EQ(ouverts[0].first, 'L');
  EXPECT_EQ(ouverts[1].first, 'T');
  // The cast gives the address of the screen's IActualisable part, which may differ from the
  // address of the screen object.
  EXPECT_EQ(ouverts[0].second, static_cast<SupAffichageSV::IActualisable*>(&fiche));
  EXPECT_NE(fiche.RangeeDeUtilisateur(Utilisateurs().ChercherParLogin(std::u16string_view(u"importe"))), -1);
  EXPECT_EQ(fiche.BtnImporter().Caption(), u"Import LDAP");
  EXPECT_EQ(fiche.BtnImportAscii().Caption(), u"Import texte");
}

TEST_F(ListeUtilisateurs, TheListMatchesItsPicture) {
  // Prepares rows that differ visibly: a masked password and a first name for Dupont, a locked
  // password for Martin.
  TypeMotDePasseChiffre mdp;
  mdp.SetValeur(u"abc");
  ModifierMotDePasseUtilisateur(Dupont, mdp, true);
  Service<IServiceUtilisateur>()->ModifierMDPModifiable(Martin, false);
  Service<IServiceUtilisateur>()->ModifierPrenom(Dupont, u"Jean");
  // Taken as the other administrator, so the picture includes the cells that are read-only to him.
  TFicheListeUtilisateurs& fiche = Fiche(Admin);
  fiche.Repaint();
  EXPECT_EQ(ComparerAReference(Hote.Capturer(), "utilisateurs-liste-azur.png"), "");
}
