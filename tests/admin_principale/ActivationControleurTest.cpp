// Activation and deactivation through a publication facade of the test whose tries raise what each
// case gives: the errors of the server decide the retries through their own handling (a question
// answered by a recording message handler), any other exception is shown once and ends the tries.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "admin/principale/ActivationControleur.h"
#include "platform/vcl/controles/Messages.h"
#include "tests/commun/MessagesEnregistres.h"

namespace {

// Clients still connected, as the server raises it on a checked deactivation.
class EErreurClientsEssai : public EErreurArretMiseEnServiceClientsConnectes {
  DECLARE_EXCEPTION_MEMBERS(EErreurClientsEssai, EErreurArretMiseEnServiceClientsConnectes)

 public:
  explicit EErreurClientsEssai(const String& ANom) { Preparer(ANom, {u"Poste 1"}); }

 protected:
  String ConstruireMessage(const std::vector<String>&) const override { return u"Des clients sont connectés."; }
};

// One try: raises, or answers.
using TEssai = std::function<bool()>;

// Plays a script: a call records a copy of the context it receives, then runs the matching entry
// of Essais. Comparing the copies shows what an error's handling changed between two tries.
class TPublicationEssai : public TObjetInterfacable, public IGestionPublicationControleur {
  INTERFACES(TPublicationEssai, TObjetInterfacable, IGestionPublicationControleur)

 public:
  TPublicationEssai() : TObjetInterfacable(true) {}
  bool ArreterMiseEnService(TypeContexteDesactivation& AContexte) override {
    // Recorded before the try is run: a try that raises would otherwise go uncounted, and Suivant
    // would play the same entry again.
    Desactivations.push_back(AContexte);
    return Suivant();
  }
  bool MettreEnService(TypeContexteActivation& AContexte) override {
    Activations.push_back(AContexte);
    return Suivant();
  }
  bool MettreEnServiceAuDemarrage(TypeContexteActivation& AContexte) override {
    // A start-up try also goes through MettreEnService, so it appears in both counts. The tests
    // compare the two to prove which route was taken.
    ++ActivationsAuDemarrage;
    return MettreEnService(AContexte);
  }
  void InitialiserParametres() override {}
  bool GetActiverUdp() override { return false; }
  void SetActiverUdp(bool) override {}
  String GetPortUdp() override { return String(); }
  void SetPortUdp(const String&) override {}
  String GetPortTcp() override { return String(); }
  void SetPortTcp(const String&) override {}
  void SetParametres(bool, const String&, const String&) override {}

  std::vector<TEssai> Essais;
  std::vector<TypeContexteActivation> Activations;
  size_t ActivationsAuDemarrage = 0;
  std::vector<TypeContexteDesactivation> Desactivations;

 private:
  bool Suivant() {
    // The current call is already recorded, so the first one sees a total of 1 and plays entry 0.
    // Activations and deactivations share this count, so both vectors must be empty when a new
    // script is set. Past the end a try succeeds, which is why the tests also check the number of
    // tries.
    if (Desactivations.size() + Activations.size() > Essais.size()) return true;
    return Essais[Desactivations.size() + Activations.size() - 1]();
  }
};

TEssai Reussir() {
  return [] { return true; };
}
template <class E, class... A>
TEssai Lever(A... AArgs) {
  // The arguments are captured by value, as the exception is built only when the try runs. The
  // return type is spelled out because the body never returns.
  return [=]() -> bool { throw E(AArgs...); };
}

class Activation : public ::testing::Test {
 protected:
  TPileMessagesEnregistres Pile;
  Ref<TPublicationEssai> Publication{Creer<TPublicationEssai>()};
};

TEST_F(Activation, ChaqueErreurDecideSiLOnReessaie) {
  // mrNone marks the cases that ask no question. The last two figures are the tries made and the
  // messages shown: a misplaced base gives 2 and 1, the error being shown once and the second try
  // succeeding.
  const struct {
    const char* Nom;
    bool Desactiver;
    std::vector<TEssai> Essais;
    Integer Reponse;
    bool Attendu;
    size_t EssaisFaits;
    size_t MessagesMontres;
  } cas[] = {
      {"activation réussie", false, {Reussir()}, mrNone, true, 1, 0},
      {"activation refusée sans erreur", false, {[] { return false; }}, mrNone, false, 1, 0},
      {"base mal placée : montrée, puis sans ce contrôle", false,
       {Lever<EErreurMiseEnServiceEmplacementBaseInaproprie>(String(u"Base"), String(u"Mal placée"), String(u"b"), true),
        Reussir()},
       mrNone, true, 2, 1},
      {"base mal placée, puis refus sans erreur : pas d'autre essai", false,
       {Lever<EErreurMiseEnServiceEmplacementBaseInaproprie>(String(u"Base"), String(u"Mal placée"), String(u"b"), true),
        [] { return false; }},
       mrNone, false, 2, 1},
      {"erreur non récupérable", false, {Lever<EErreurMiseEnServiceBaseNonChargee>(String(u"T"), String(u"Non chargée"))},
       mrNone, false, 1, 1},
      {"autre exception : montrée une fois", false, {Lever<Exception>(String(u"Panne"))}, mrNone, false, 1, 1},
      {"clients connectés, Oui", true, {Lever<EErreurClientsEssai>(String(u"Planning")), Reussir()}, mrYes, true, 2, 1},
      {"clients connectés, Non", true, {Lever<EErreurClientsEssai>(String(u"Planning")), Reussir()}, mrNo, false, 1, 1},
  };
  // An activation tries the same way at the end of start-up, each try through the start-up route.
  for (const bool auDemarrage : {false, true})
    for (const auto& c : cas) {
      // Deactivation has no start-up route, so its cases run only once.
      if (auDemarrage && c.Desactiver) continue;
      SCOPED_TRACE(std::string(c.Nom) + (auDemarrage ? " (démarrage)" : ""));
      // One facade and one recorder serve all the cases, so the script, the records and the answer
      // are reset before each.
      Publication->Essais = c.Essais;
      Publication->Activations.clear();
      Publication->ActivationsAuDemarrage = 0;
      Publication->Desactivations.clear();
      Pile.Gestion->Recus.clear();
      Pile.Gestion->Reponse = c.Reponse;
      const bool resultat = c.Desactiver   ? DesactiverControleur(Publication.get(), false)
                            : auDemarrage ? ActiverControleurAuDemarrage(Publication.get())
                                          : ActiverControleur(Publication.get());
      EXPECT_EQ(resultat, c.Attendu);
      EXPECT_EQ(Publication->Activations.size() + Publication->Desactivations.size(), c.EssaisFaits);
      EXPECT_EQ(Publication->ActivationsAuDemarrage, auDemarrage ? c.EssaisFaits : 0u);
      EXPECT_EQ(Pile.Gestion->Recus.size(), c.MessagesMontres);
    }
}

TEST_F(Activation, LeContexteGardeCeQueLaGestionDUneErreurAChange) {
  Publication->Essais = {
      Lever<EErreurMiseEnServiceEmplacementBaseInaproprie>(String(u"Base"), String(u"Mal placée"), String(u"b"), true),
      Reussir()};
  ASSERT_TRUE(ActiverControleur(Publication.get()));
  ASSERT_EQ(Publication->Activations.size(), 2u);
  // Both protocols left to the server, every check off from the start.
  EXPECT_EQ(Publication->Activations[0].Protocoles.Bits, 0);
  // These checks are off from the first try, yet an error about the base's place still led to a
  // second one: the retry is decided by the error's handling, not by these flags.
  EXPECT_FALSE(Publication->Activations[0].VerifierEmplacementBase);
  EXPECT_FALSE(Publication->Activations[0].VerifierArchiveSauvegarde);

  Pile.Gestion->Recus.clear();
  // The two activations must go, or they would shift the position in the next script and its first
  // entry would be skipped.
  Publication->Activations.clear();
  Pile.Gestion->Reponse = mrYes;
  Publication->Essais = {Lever<EErreurClientsEssai>(String(u"Planning")), Reussir()};
  ASSERT_TRUE(DesactiverControleur(Publication.get(), false));
  ASSERT_EQ(Publication->Desactivations.size(), 2u);
  EXPECT_EQ(Publication->Desactivations[0].Motif, MDA_ArretFonctionServeur);
  EXPECT_TRUE(Publication->Desactivations[0].VerifierClients);
  // Yes: the same context, its client check off, and no second question.
  EXPECT_FALSE(Publication->Desactivations[1].VerifierClients);
  EXPECT_EQ(Pile.Gestion->Recus.size(), 1u);

  Publication->Desactivations.clear();
  Publication->Essais = {Reussir()};
  // Passing true turns the client check off from the first try, whereas false leaves it on until
  // the question is answered Yes.
  ASSERT_TRUE(DesactiverControleur(Publication.get(), true));
  EXPECT_FALSE(Publication->Desactivations[0].VerifierClients);
}

}  // namespace
