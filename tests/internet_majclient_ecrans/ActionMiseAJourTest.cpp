// The menu command "Mise à jour ...": refused while the program's base has unsaved changes,
// otherwise the dialog "Mise à jour" around the settings frame over the published client.
#include <gtest/gtest.h>

#include "foundation/objets/DictionnaireExtensions.h"
#include "internet/majclient/ecrans/ActionMiseAJour.h"
#include "internet/majclient/ecrans/FrameConfigMaj.h"
#include "store/fichier/ListeNetBases.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/internet_majclient_ecrans/EcransSvcMajEssai.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A program holding one base, modified or not.
class TListeUneBase : public TObjetInterfacable, public IListeNetBases {
  INTERFACES(TListeUneBase, TObjetInterfacable, IListeNetBases)

 public:
  explicit TListeUneBase(bool AModifiee) : TObjetInterfacable(true), Modifiee(AModifiee) {}
  Integer NombreNetBases() override { return 1; }
  // Both accessors return null although the count is 1. Code handed this list can use the count,
  // the file name and the modified flag, but has no base to dereference.
  TNetBase* NetBase(Integer) override { return nullptr; }
  TNetBase* NetBaseCourante() override { return nullptr; }
  String NomFichierNetBase(Integer) override { return u"base.profils"; }
  // A position other than 0 reads as unmodified, in keeping with a count of 1.
  bool EstModifiee(Integer APosition) override { return APosition == 0 && Modifiee; }
  bool Modifiee;
};

struct ActionMiseAJour : essai::EcransSvcMajEssai {
  Ref<TClientSvcMajGraphiquePrincipal> Client;
  std::unique_ptr<TPileMessagesEnregistres> Messages;

  void SetUp() override {
    essai::EcransSvcMajEssai::SetUp();
    Messages = std::make_unique<TPileMessagesEnregistres>();
    Stand.Demarrer();
    Client = CreerFacade(CreerClientGraphique(false), false, false, false);
    // The facade is published as its IClientSvcMaj part, reached by way of TClientSvcMajGraphique,
    // under the same iid that TearDown removes.
    TSingletonDictionnaireExtensions::AjouterExtension(IClientSvcMaj::iid,
                                                       static_cast<IClientSvcMaj*>(static_cast<TClientSvcMajGraphique*>(Client.get())));
  }
  void TearDown() override {
    // This also runs when no list is published: the loop over a saved base and no base has already
    // removed it in its second pass.
    TSingletonDictionnaireExtensions::SupprimerExtension(IListeNetBases::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMaj::iid);
    // The client is unpublished before this reference goes, and both go before the base fixture
    // drops the dialogs and the skin.
    Client = nullptr;
    Messages.reset();
    essai::EcransSvcMajEssai::TearDown();
  }
  void PublierBase(bool AModifiee) {
    Ref<TListeUneBase> liste(Creer<TListeUneBase>(AModifiee));
    TSingletonDictionnaireExtensions::AjouterExtension(IListeNetBases::iid, static_cast<IListeNetBases*>(liste.get()));
  }
};

TEST_F(ActionMiseAJour, UneBaseNonEnregistreeRefuseLOuvertureDuDialogue) {
  PublierBase(true);
  TAction_MiseAJour action;
  EXPECT_EQ(action.Caption(), u"Mise à jour ...");
  EXPECT_TRUE(action.Enabled());
  bool dialogue = false;
  // Armed although no box is expected: a dialog opened by mistake would be closed and noted, where
  // otherwise its modal loop would hold the test.
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    dialogue = true;
    ABoite.Close();
  });
  // True even though the base is refused: the command did run, unlike the disabled one, which
  // returns false.
  EXPECT_TRUE(action.Execute());
  ASSERT_EQ(Messages->Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages->Gestion->Recus[0].Message, u"Vous devez enregistrer la base avant de lancer une mise à jour.");
  EXPECT_EQ(Messages->Gestion->Recus[0].Genre, kGenreInformation);
  EXPECT_FALSE(dialogue);
  EXPECT_EQ(Stand.Service->Compte("ServiceTelechargementAccessible"), 0);
}

// A saved base, or none published (the controller's case): the dialog opens on the client.
TEST_F(ActionMiseAJour, SansModificationLeDialogueMontreLesReglagesDuClient) {
  // The saved base comes first, so the second pass has a published list to withdraw.
  for (const bool publiee : {true, false}) {
    SCOPED_TRACE(publiee ? "saved base" : "no base");
    if (publiee) PublierBase(false);
    else TSingletonDictionnaireExtensions::SupprimerExtension(IListeNetBases::iid);
    TAction_MiseAJour action;
    String titre, heure;
    bool fermer = false;
    // Starts as a non-empty text, so the comparison with "" fails if the box never shows.
    std::string ecart = "not grabbed";
    QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
      titre = ABoite.Titre();
      fermer = ABoite.Bouton(KvBFermer) != nullptr;
      // With another kind of frame in the dialog, heure stays empty and the check for 00:00 fails.
      if (auto* frame = dynamic_cast<TFrameConfigMaj*>(ABoite.Cadre())) heure = frame->edHeureMaj->Caption();
      if (publiee) ecart = ComparerAReference(ABoite.Capturer(), "majclient-dialogue-mise-a-jour.png");
      // Comes last because it ends the modal loop inside Execute; title, button, time and picture
      // must be read while the box is up.
      ABoite.Bouton(KvBFermer)->ExecuterClic();
    });
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(titre, u"Mise à jour");
    EXPECT_TRUE(fermer);
    EXPECT_EQ(heure, u"00:00");
    if (publiee) {
      EXPECT_EQ(ecart, "");
    }
    EXPECT_TRUE(Messages->Gestion->Recus.empty());
    // The timer's callback refers to this pass's local variables, so it is destroyed before they
    // are.
    Minuteries.clear();
  }
}

// Disabled, the command does nothing.
TEST_F(ActionMiseAJour, DesactiveeLaCommandeNeFaitRien) {
  PublierBase(true);
  TAction_MiseAJour action;
  action.SetEnabled(false);
  EXPECT_FALSE(action.Execute());
  // With a modified base an enabled command would leave one message, so the empty list shows that
  // the disabled state is checked first.
  EXPECT_TRUE(Messages->Gestion->Recus.empty());
}

}  // namespace
