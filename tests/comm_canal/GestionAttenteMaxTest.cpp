/*
 * Checks the two watchdogs on synchronous calls: one interrupts a call that outlasts a maximum,
 * the other shows a wait window and interrupts on the user's request. The first two tests drive
 * the time-out by hand, with a settable clock and a far end that only records. The others send
 * real calls through the pipe pair: the server's method advances the clock and runs the idle
 * passes while the client is still waiting. An interruption must therefore reach the client before
 * that method returns.
 */
#include "InterlocuteursEssai.h"
#include "application/services/ServicesApplication.h"
#include "comm/canal/GestionAttenteMax.h"

namespace {

using namespace essai;

// A remote end that records the interruptions asked of it.
class TDistantEssai : public TInterlocuteur, public IInterlocuteurDistantServiceCommunication {
  DECLARE_CLASS(TDistantEssai, TInterlocuteur)
  INTERFACES(TDistantEssai, TInterlocuteur, IInterlocuteurDistantServiceCommunication)

 public:
  TDistantEssai() : TInterlocuteur(0) {}
  void InvoquerDistant(const TGUID&, const TGUID&, Integer, TBytes&, TBytes&, Integer, bool, TBytes&) override {}
  // Number and message go into one string, so a single comparison checks both which call was
  // interrupted and why.
  void DemanderInterruption(Integer ANumeroAppel, const String& AMessage) override {
    Interruptions.push_back(std::to_string(ANumeroAppel) + " " + Utf8Encode(AMessage));
  }
  std::vector<std::string> Interruptions;
};

// The watchdogs' timers and idle services need the loop.
struct GestionAttenteMax : CanalEssai {};

// Each row gives the start tick, the maximum, the time elapsed and whether an interruption is due.
// Exactly 30000 elapsed is still allowed; the limit must be exceeded. Starting at 0xFFFFF000,
// 31000 ticks later the counter reads 26904, yet the unsigned difference is still 31000. A maximum
// of 0 means no limit, even after 4000000000 ticks.
TEST_F(GestionAttenteMax, TheTimeOutCountsFromEachCallsStartAndSurvivesTheTickWrap) {
  struct Cas {
    Cardinal Debut;
    Cardinal Maximum;
    Cardinal Ecoule;
    bool Interrompu;
  } cas[] = {
      {1000, 30000, 29000, false}, {1000, 30000, 30000, false}, {1000, 30000, 31000, true},
      // The counter wraps during the call: no false time-out, and the real one still comes.
      {0xFFFFF000u, 30000, 29000, false}, {0xFFFFF000u, 30000, 31000, true},
      {5, 0, 4000000000u, false},
  };
  for (const Cas& c : cas) {
    Cardinal maintenant = c.Debut;
    // The clock captures the local variable by reference, so assigning to it is all it takes to
    // move the watchdog's time.
    Ref<TTimeoutInterlocuteurServiceCommunication> garde(
        Creer<TTimeoutInterlocuteurServiceCommunication>(c.Maximum, [&] { return maintenant; }));
    Ref<TDistantEssai> distant(Creer<TDistantEssai>());
    garde->DebutAttente(distant.get(), 7);
    EXPECT_TRUE(garde->Surveille());
    maintenant += c.Ecoule;
    garde->Verifier();
    // The second check finds the same overdue call and must not ask for its interruption again.
    garde->Verifier();
    const std::vector<std::string> attendu =
        c.Interrompu ? std::vector<std::string>{"7 La durée d'exécution maximale est dépassée."} : std::vector<std::string>{};
    EXPECT_EQ(distant->Interruptions, attendu) << c.Debut << " + " << c.Ecoule << " (at most once)";
    // The entry stays until the end of the wait is announced, even for a call already interrupted.
    garde->FinAttente(distant.get(), 7);
    EXPECT_FALSE(garde->Surveille());
  }
}

TEST_F(GestionAttenteMax, NestedCallsAreWatchedSeparatelyAndOnlyTheirOwnEntryEnds) {
  Cardinal maintenant = 0;
  Ref<TTimeoutInterlocuteurServiceCommunication> garde(
      Creer<TTimeoutInterlocuteurServiceCommunication>(30000, [&] { return maintenant; }));
  Ref<TDistantEssai> a(Creer<TDistantEssai>()), b(Creer<TDistantEssai>());
  garde->DebutAttente(a.get(), 1);
  maintenant = 10000;
  // Both calls bear number 1 on different far ends, so the number alone cannot identify an entry.
  garde->DebutAttente(b.get(), 1);
  garde->FinAttente(b.get(), 2);  // not a call in progress
  EXPECT_EQ(garde->AppelsEnCours().size(), 2u);
  // The first call has now lasted 31000 ticks and the second only 21000, so just the first is over
  // the limit.
  maintenant = 31000;
  garde->Verifier();
  EXPECT_EQ(a->Interruptions.size(), 1u);
  EXPECT_TRUE(b->Interruptions.empty());
  garde->FinAttente(a.get(), 1);
  EXPECT_TRUE(garde->Surveille());
  // 40001 - 10000 is 30001, one tick past the maximum for the second call.
  maintenant = 40001;
  garde->Verifier();
  EXPECT_EQ(b->Interruptions.size(), 1u);
}

// The wait window the patience watchdog gets.
class TFenetreEssai : public TObjetInterfacable, public IProgression {
  DECLARE_CLASS(TFenetreEssai, TObjetInterfacable)
  INTERFACES(TFenetreEssai, TObjetInterfacable, IProgression)

 public:
  explicit TFenetreEssai(TKvPatienceOptions AOptions) : TObjetInterfacable(true), Options(AOptions) {}
  // Reports the flag that a test sets to play the user pressing the button.
  bool InterruptionDemandee() override { return Interruption; }
  void SetChangeTitre(const String&) override {}
  void SetTexteInfo(const String&) override {}
  Cardinal GetValeur() override { return 0; }
  void SetValeur(Cardinal) override {}
  Cardinal GetValeurMin() override { return 0; }
  void SetValeurMin(Cardinal) override {}
  Cardinal GetValeurMax() override { return 0; }
  void SetValeurMax(Cardinal) override {}
  void Progresser(Cardinal) override {}
  // The options are kept as last set, so a test can check what the watchdog asked for.
  void SetOptions(TKvPatienceOptions AOptions) override { Options = AOptions; }
  TKvPatienceOptions GetOptions() override { return Options; }
  bool EstVisible() override { return Visible; }
  void Afficher() override { Visible = true; }
  void Masquer() override { Visible = false; }
  TKvPatienceOptions Options;
  bool Visible = false;
  bool Interruption = false;
};

// Calls that really wait: the server runs the loop's idle passes itself, moving the clock a second
// each time, while the client's call waits for its reply.
struct Surveillance : Interlocuteurs {
  Cardinal Maintenant = 0xFFFF0000u;  // the tick counter wraps during every call
  // The closure reads the member at each call, so it follows every later change of Maintenant; the
  // fixture has to outlive whatever holds the clock.
  THorlogeTicks Horloge() {
    return [this] { return Maintenant; };
  }
  Ref<TJournalService> EspionClient{Creer<TJournalService>()};

  // Returns the server's service as seen from the client, with the watchdog hooked to the client's
  // end, which is where calls wait. The session key is shared here because a call without one
  // raises before anything is sent.
  Ref<IEssaiCanal> Brancher(const Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>& AGarde) {
    Connecter();
    MemeCle();
    Client->GetAbonnes().AjouterAbonne(RelaisAttenteMax(AGarde).get());
    Client->AjouterAbonneService(EspionClient.get());
    return ServiceDistant();
  }
  // Until AMillisecondes have passed or AFin holds; then, when an interruption was asked, until
  // it has reached the caller's side (else the reply would win).
  void Patienter(Integer AMillisecondes, const std::function<bool()>& AFin = [] { return false; }) {
    const Cardinal debut = Maintenant;
    // The unsigned difference stays right if the counter wraps. Patienter(29000) makes 29 passes
    // unless AFin ends it sooner.
    while (static_cast<Cardinal>(Maintenant - debut) < static_cast<Cardinal>(AMillisecondes) && !AFin()) {
      // The clock moves before the idle pass, so the watchdog checks against the new time. With a
      // maximum of 30000, the 31st pass is the first to find the call overdue.
      Maintenant += 1000;
      TServicesApplication::Invoquer(dsiIdle);
      Application->ProcessMessages();
    }
    if (Interrompu()) {
      EXPECT_TRUE(Pomper([&] { return EspionClient->Compte("diffusion") > 0; }));
    }
  }
  // Tells from the watchdog's own state whether an interruption has been asked for; each fixture
  // answers for its own kind.
  virtual bool Interrompu() = 0;
};

struct SurveillanceTimeout : Surveillance {
  Ref<TTimeoutInterlocuteurServiceCommunication> garde{Creer<TTimeoutInterlocuteurServiceCommunication>(30000, Horloge())};
  // The interrupted call is still listed here, because the client has not yet left its wait, so
  // its flag can be read.
  bool Interrompu() override {
    for (const TypeAppelEnCours& a : garde->AppelsEnCours())
      if (a.InterruptionDemandee) return true;
    return false;
  }
};

TEST_F(SurveillanceTimeout, ACallAnsweredBeforeTheMaximumEndsNormallyALaterOneIsAborted) {
  Ref<IEssaiCanal> service = Brancher(Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>(garde.get()));
  Implementation->SurPatienter = [&](Integer AMs) { Patienter(AMs); };
  // 29000 stays below the maximum of 30000, so the reply arrives and carries the method's result.
  EXPECT_EQ(service->Patienter(29000), 29000);
  EXPECT_FALSE(garde->Surveille());
  EXPECT_EQ(LeveAvecClasse([&] { service->Patienter(31000); }), "EAbort: La durée d'exécution maximale est dépassée.");
  EXPECT_FALSE(garde->Surveille()) << "the aborted call left the watchdog";
  // The late reply found no waiter; the channel goes on.
  Implementation->SurPatienter = nullptr;
  EXPECT_EQ(service->Doubler(8), 16);
}

struct SurveillancePatience : Surveillance {
  Ref<TPatienceInterlocuteurServiceCommunication> garde{Creer<TPatienceInterlocuteurServiceCommunication>(true, Horloge())};
  // This watchdog stops watching once it has asked for the interruption, while the call remains
  // listed until its wait ends. Both conditions together set that state apart from having no call
  // at all.
  bool Interrompu() override { return !garde->Surveille() && !garde->AppelsEnCours().empty(); }
};

TEST_F(SurveillancePatience, ThePatienceWindowComesAfterASecondAndItsButtonInterruptsTheCall) {
  Ref<TFenetreEssai> fenetre;
  // The replacement factory keeps a typed reference to the window it hands out, which lets the
  // test press the button and inspect the window afterwards.
  FabriqueFenetrePatienceParDefaut() = [&](TKvPatienceOptions AOptions) {
    fenetre = Creer<TFenetreEssai>(AOptions);
    return Ref<IProgression>(fenetre.get());
  };
  Ref<IEssaiCanal> service = Brancher(Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>(garde.get()));
  // Starts true so that the check below fails if the server's method never ran.
  bool vuAUneSeconde = true;
  Implementation->SurPatienter = [&](Integer AMs) {
    // A single pass brings the call to exactly 1000 ticks, when the window must not show yet.
    Patienter(1000);
    vuAUneSeconde = fenetre && fenetre->Visible;
    // AFin is evaluated before each pass: once the window shows, it sets the button flag, the next
    // idle pass lets the watchdog see it, and the evaluation after that ends the loop.
    Patienter(AMs, [&] {
      // The user presses the button as soon as the window shows.
      if (fenetre && fenetre->Visible) fenetre->Interruption = true;
      return !garde->Surveille();
    });
  };
  EXPECT_EQ(LeveAvecClasse([&] { service->Patienter(60000); }), "EAbort: Appel interrompu sur demande de l'utilisateur");
  // The factory captured locals of this test by reference, so it must not stay installed after
  // they are gone.
  FabriqueFenetrePatienceParDefaut() = nullptr;
  EXPECT_FALSE(vuAUneSeconde) << "no window within the first second";
  ASSERT_TRUE(fenetre);
  EXPECT_EQ(fenetre->Options, KvPOAvecInterruption | KvPOInfinie);
  EXPECT_FALSE(fenetre->Visible) << "hidden when the last call ended";
  EXPECT_FALSE(garde->Fenetre());
}

}  // namespace
