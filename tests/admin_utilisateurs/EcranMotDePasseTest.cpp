// The password screen over a real user base: the fields opened as the entry goes on, three wrong
// current passwords closing it, the confirmation that differs, an empty new password accepted, and
// a locked user told only after its current password was given.
#include <gtest/gtest.h>

#include "admin/utilisateurs/EcranMotDePasse.h"
#include "tests/admin_utilisateurs/UtilisateursEssai.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "userbase/acces/FacadesUtilisateur.h"

using namespace essai;

namespace {

// Types into the password screen's fields and calls its entry handlers directly, then checks its
// state, its enabled fields, its messages and its modal result. The supervisor starts with the
// password "ancien", set before the screen is prepared. Setting a field's text updates the state
// at once, whereas the messages and the counted attempts come from the Entree... methods. The
// password stored in the base is read back to tell whether a change was really written.
class EcranMotDePasse : public UtilisateursEssai {
 protected:
  void SetUp() override {
    UtilisateursEssai::SetUp();
    Poser(Spr, u"ancien");
    Ecran = CreerEcranMotDePasse();
    Ecran->Preparer();
  }
  void TearDown() override {
    Ecran.reset();
    UtilisateursEssai::TearDown();
  }
  void Poser(Cardinal AUtilisateur, const String& AMotDePasse) {
    TypeMotDePasseChiffre m;
    m.SetValeur(AMotDePasse);
    // ASSERT_TRUE leaves this helper, not the calling test: the failure is recorded but the test
    // goes on.
    ASSERT_TRUE(ModifierMotDePasseUtilisateur(AUtilisateur, m, true));
  }
  // Which of the old, new and confirmation fields and "Valider" are enabled.
  std::string Ouverts() const {
    std::string r;
    // One character for each control in entry order: "1110" means that all three fields are open
    // while "Valider" is still closed.
    for (TWinControl* c : {static_cast<TWinControl*>(Ecran->POldPassword), static_cast<TWinControl*>(Ecran->PNewPassword),
                           static_cast<TWinControl*>(Ecran->PConfirmation), static_cast<TWinControl*>(Ecran->BValider)})
      r += c->Enabled() ? '1' : '0';
    return r;
  }
  std::unique_ptr<TEcranMotDePasse> Ecran;
};

}  // namespace

TEST_F(EcranMotDePasse, TheSupervisorIsPresetAndTheFieldsOpenAsTheEntryGoesOn) {
  EXPECT_EQ(Ecran->PUserName->Text(), u"SPR");
  EXPECT_FALSE(Ecran->PUserName->Enabled());
  // State 1 lasts until the current password is right, 2 means that the confirmation differs from
  // the new password, and 3 that the entry can be validated.
  EXPECT_EQ(Ecran->Etat(), 1);
  EXPECT_EQ(Ouverts(), "1000");
  EXPECT_EQ(Ecran->EssaisRestants(), TEcranMotDePasse::NombreEssais);
  Ecran->POldPassword->SetText(u"ancien");
  EXPECT_EQ(Ecran->Etat(), 3);  // the new password and its confirmation both empty
  Ecran->PNewPassword->SetText(u"nouveau");
  EXPECT_EQ(Ecran->Etat(), 2);
  EXPECT_EQ(Ouverts(), "1110");
  Ecran->PConfirmation->SetText(u"nouveau");
  EXPECT_EQ(Ecran->Etat(), 3);
  EXPECT_EQ(Ouverts(), "1111");
  // A wrong current password closes and empties what follows.
  Ecran->POldPassword->SetText(u"ancie");
  EXPECT_EQ(Ecran->Etat(), 1);
  // The state is recomputed from the current password at each change, so losing one letter of it
  // is enough to undo the progress made.
  EXPECT_EQ(Ouverts(), "1000");
  EXPECT_EQ(Ecran->PNewPassword->Text(), u"");
  EXPECT_EQ(Ecran->PConfirmation->Text(), u"");
}

TEST_F(EcranMotDePasse, TheThirdWrongCurrentPasswordClosesWithCancel) {
  Ecran->POldPassword->SetText(u"faux");
  for (int i = 1; i <= 3; ++i) {
    Ecran->EntreeAncienMotDePasse();
    // The first two failures leave the dialog open; the third closes it, after showing the same
    // message as the others.
    EXPECT_EQ(Ecran->ModalResult(), i < 3 ? mrNone : mrCancel) << i;
  }
  EXPECT_EQ(Textes(), std::vector<String>(3, u"Mot de passe actuel incorrect !"));
  EXPECT_TRUE(Lire(Spr).MotDePasse.EgalTexte(u"ancien"));
}

TEST_F(EcranMotDePasse, AConfirmationThatDiffersIsSaidAndTheRightOneIsWritten) {
  struct TCas {
    const char16_t* Nouveau;
  };
  // The empty password goes through the same steps as an ordinary one: it is refused while the
  // confirmation reads "autre" and accepted once both are empty. A new screen is needed for the
  // second case, as the first one ended with mrOk.
  for (const TCas& c : {TCas{u"nouveau"}, TCas{u""}}) {
    Ecran = CreerEcranMotDePasse();
    Ecran->Preparer();
    Messages.Gestion->Recus.clear();
    Ecran->POldPassword->SetText(u"ancien");
    Ecran->EntreeAncienMotDePasse();
    Ecran->PNewPassword->SetText(c.Nouveau);
    Ecran->PConfirmation->SetText(u"autre");
    Ecran->EntreeConfirmation();
    EXPECT_EQ(Textes(), std::vector<String>{u"La confirmation ne correspond pas au nouveau mot de passe !"});
    EXPECT_EQ(Ecran->ModalResult(), mrNone);
    Ecran->PConfirmation->SetText(c.Nouveau);
    Ecran->EntreeConfirmation();
    EXPECT_EQ(Ecran->ModalResult(), mrOk);
    EXPECT_TRUE(Lire(Spr).MotDePasse.EgalTexte(c.Nouveau));
    // Puts back the starting password, without which the next case could not get past the first
    // field.
    Poser(Spr, u"ancien");
  }
}

TEST_F(EcranMotDePasse, ALockedOrUnknownLoginIsToldOnlyAfterItsRightCurrentPassword) {
  const Cardinal dupont = CreerUtilisateur(u"Dupont", u"dupont");
  Poser(dupont, u"secret");
  Service<IServiceUtilisateur>()->ModifierMDPModifiable(dupont, false);
  for (const char16_t* login : {u"dupont", u"inconnu"}) {
    Ecran = CreerEcranMotDePasse();
    Ecran->Preparer();
    Messages.Gestion->Recus.clear();
    Ecran->PUserName->SetText(login);
    // Nothing tells the login apart: the current password may be typed for both.
    EXPECT_EQ(Ouverts(), "1000");
    Ecran->POldPassword->SetText(u"faux");
    Ecran->EntreeAncienMotDePasse();
    EXPECT_EQ(Textes(), std::vector<String>{u"Mot de passe actuel incorrect !"});
    Ecran->POldPassword->SetText(u"secret");
    // Even with the right password the fields stay closed, so the fields do not reveal that the
    // login exists; that comes when the entry is confirmed.
    EXPECT_EQ(Ouverts(), "1000");
    Ecran->EntreeAncienMotDePasse();
    EXPECT_EQ(Textes().back(), String(login) == u"dupont" ? String(u"Le mot de passe de cet utilisateur n'est pas modifiable !")
                                                           : String(u"Mot de passe actuel incorrect !"));
    // For the unknown login this is the second wrong attempt, below the limit of three, so its
    // screen stays open; the locked user's screen is cancelled at once.
    EXPECT_EQ(Ecran->ModalResult(), String(login) == u"dupont" ? mrCancel : mrNone);
  }
  EXPECT_TRUE(Lire(dupont).MotDePasse.EgalTexte(u"secret"));
}
