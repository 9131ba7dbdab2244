/*
 * Checks where an application message goes and which answer the caller gets. The display functions
 * pass messages to the handler on top of the published stack, and fall back to the journal with a
 * default answer when no stack is published or the call comes from a secondary thread. A recording
 * handler shows what reached the top, while a captured journal shows what was written instead.
 * Journal output and stack publication are shared state, so two scope-bound helpers set them up
 * and undo them for each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/support/Exception.h"
#include "application/messages/GestionMessageJournal.h"
#include "application/messages/MessagesSimples.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "application/services/JournalApplication.h"

namespace {

struct TMessageAffiche {
  String Message, Titre;
  Byte Genre;
  TBoutonsMessage Boutons;
};

// Records what it is asked to show and answers a chosen modal result.
class TGestionEnregistreuse : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TGestionEnregistreuse, TObjetInterfacable, IGestionMessageSimple)

 public:
  // The same answer is given to every message, whatever its kind.
  explicit TGestionEnregistreuse(Integer AReponse) : TObjetInterfacable(true), FReponse(AReponse) {}
  Integer AfficherMessage(bool AAfficher, const String& AMessage, const String& ATitre, Byte AGenre,
                          TBoutonsMessage ABoutons, TObject*, bool, bool, Byte) override {
    Recus.push_back({AMessage, ATitre, AGenre, ABoutons});
    return FReponse;
  }
  // The delay is dropped and the message recorded like the others, so one table can check both
  // ways of showing.
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal, Byte AGenre,
                                   TBoutonsMessage ABoutons, bool, bool) override {
    Recus.push_back({AMessage, ATitre, AGenre, ABoutons});
    return FReponse;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageAffiche> Recus;

 private:
  Integer FReponse;
};

// Captures the journal for the test.
struct TJournalCapture {
  // The installed function captures this, so the former output must be back before the object
  // goes; the destructor sees to it.
  TJournalCapture() { FAncienne = DefinirSortieJournal([this](const String& l) { Lignes.push_back(l); }); }
  ~TJournalCapture() { DefinirSortieJournal(FAncienne); }
  std::vector<String> Lignes;
  TSortieJournal FAncienne;
};

// Publishes a stack with the journal handler at the bottom for the test.
struct TPilePubliee {
  TPilePubliee() {
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Creer<TGestionMessageJournal>()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  // The destructor's body runs before the members are destroyed, so the entry is withdrawn while
  // Pile still holds the stack.
  ~TPilePubliee() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  Ref<IPileGestionMessageSimple> Pile;
};

TEST(Messages, ConfirmationBeforeAnyStackIsPublishedAnswersNoAndIsJournalled) {
  TJournalCapture journal;
  // With nobody to ask, a confirmation counts as refused, while an information simply counts as
  // seen and answers mrYes.
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?", u"Question"), mrNo);
  EXPECT_EQ(AfficherInformation(u"Bonjour"), mrYes);
  ASSERT_EQ(journal.Lignes.size(), 2u);
  EXPECT_NE(journal.Lignes[0].find(u"Supprimer ?"), String::npos);
  EXPECT_NE(journal.Lignes[1].find(u"Bonjour"), String::npos);
}

TEST(Messages, PushedHandlerReceivesEveryMessageUntilPopped) {
  TJournalCapture journal;
  TPilePubliee publiee;
  Ref<TGestionEnregistreuse> enregistreuse(Creer<TGestionEnregistreuse>(mrYes));
  // The recorder now covers the journal handler below it, which is why the journal is still empty
  // after five messages.
  publiee.Pile->Empiler(enregistreuse.get());
  EXPECT_EQ(AfficherErreur(u"Disque plein", u"Erreur"), mrYes);
  EXPECT_EQ(DemanderConfirmation(u"Continuer ?", u"Question"), mrYes);
  AfficherInformation(u"Fait");
  AfficherInformationAvecTitre(u"Fini", u"Import");
  AfficherMessageAvecDelai(u"Bientôt", u"Arrêt", 10000, kGenreInformation, mbFermer);
  // The loop below indexes five entries, so a shorter list must stop the test here.
  ASSERT_EQ(enregistreuse->Recus.size(), 5u);
  // One row per call above, in the same order. The untitled information arrives with an empty
  // title, and the 8 of the last row is the mbFermer passed to that call.
  const struct {
    const char16_t* Message;
    const char16_t* Titre;
    Byte Genre;
    TBoutonsMessage Boutons;
  } attendus[] = {{u"Disque plein", u"Erreur", kGenreErreur, 8},
                  {u"Continuer ?", u"Question", kGenreConfirmation, 3},
                  {u"Fait", u"", kGenreInformation, 8},
                  {u"Fini", u"Import", kGenreInformation, 8},
                  {u"Bientôt", u"Arrêt", kGenreInformation, 8}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(enregistreuse->Recus[i].Message, attendus[i].Message) << i;
    EXPECT_EQ(enregistreuse->Recus[i].Titre, attendus[i].Titre) << i;
    EXPECT_EQ(enregistreuse->Recus[i].Genre, attendus[i].Genre) << i;
    EXPECT_EQ(enregistreuse->Recus[i].Boutons, attendus[i].Boutons) << i;
  }
  EXPECT_TRUE(journal.Lignes.empty());

  publiee.Pile->Depiler();
  EXPECT_EQ(DemanderConfirmation(u"Encore ?", u"Question"), mrNo) << "the journal handler: nobody said yes";
  // The same function answered mrYes through the recorder: the result comes from the handler on
  // top, not from the function.
  EXPECT_EQ(AfficherErreur(u"Panne", u"Erreur"), mrCancel);
  // The recorder is off the stack but still held by its Ref, so its count can be read and has not
  // moved.
  EXPECT_EQ(enregistreuse->Recus.size(), 5u);
  ASSERT_EQ(journal.Lignes.size(), 2u);
  // A journal line is the kind in brackets, then the title, a colon and the message.
  EXPECT_EQ(journal.Lignes[0], u"[Confirmation] Question : Encore ?");
  EXPECT_EQ(journal.Lignes[1], u"[Erreur] Erreur : Panne");
}

TEST(Messages, MessageFromASecondaryThreadShowsNothing) {
  TJournalCapture journal;
  TPilePubliee publiee;
  Ref<TGestionEnregistreuse> enregistreuse(Creer<TGestionEnregistreuse>(mrYes));
  // The recorder would answer mrYes, so the mrNo expected for the confirmation can't come from it.
  // The information gives mrYes either way, and there the empty Recus is the proof.
  publiee.Pile->Empiler(enregistreuse.get());
  Integer confirmation = 0, information = 0;
  // The thread is joined before the two results are read, so they need no lock.
  std::thread([&] {
    confirmation = DemanderConfirmation(u"Effacer ?", u"Question");
    information = AfficherInformation(u"Depuis un thread");
  }).join();
  EXPECT_TRUE(enregistreuse->Recus.empty());
  EXPECT_EQ(confirmation, mrNo);
  EXPECT_EQ(information, mrYes);
  EXPECT_EQ(journal.Lignes.size(), 2u);
}

TEST(Messages, TheJournalHandlerLeavesTheCallersControlAlone) {
  // The caller owns the control it embeds: here it lives on the stack, as the error report's button does.
  TJournalCapture journal;
  TPilePubliee publiee;
  // A handler that took ownership and deleted the control would be deleting a stack object.
  TObject controle;
  EXPECT_EQ(AfficherMessageSimple(true, u"Rapport", u"Erreur", kGenreInformation, mbFermer, &controle, false, true, 0),
            mrCancel);
  EXPECT_EQ(journal.Lignes.size(), 1u);
}

TEST(Messages, EmptyStackAnswersWithoutShowingAndPoppingItRaises) {
  // Built without a bottom handler, unlike the stack of TPilePubliee, and called directly without
  // being published.
  Ref<IPileGestionMessageSimple> pile(Creer<TPileGestionMessageSimple>());
  EXPECT_EQ(pile->AfficherMessage(true, u"m", u"t", kGenreInformation, mbFermer, nullptr, false, true, 0), mrYes);
  EXPECT_EQ(pile->AfficherMessage(true, u"m", u"t", kGenreConfirmation, mbOuiNon, nullptr, false, true, 0), mrNo);
  // The timed form answers 0 here, not the mrYes that the plain form gives for an information.
  EXPECT_EQ(pile->AfficherMessageAvecDelai(u"m", u"t", 10, kGenreInformation, mbFermer, false, false), 0);
  EXPECT_THROW(pile->Depiler(), EListError);
}

}  // namespace
