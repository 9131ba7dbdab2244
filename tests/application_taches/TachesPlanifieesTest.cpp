/*
 * Tests durations and scheduled tasks against a clock that moves when the test says so, so that no
 * test sleeps. A task gets its start, its period and its activation, then is driven in one of two
 * ways: by passes of the main loop through the per-thread service, or by its own timer, whose tick
 * the tests call directly. The checks read the recorded runs, the next occurrence and the timer's
 * interval. The clock is a process-wide setting, so a THorlogeManuelle must exist before the task
 * is planned and last as long as the task is used.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "foundation/support/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "application/services/ServicesApplication.h"
#include "application/taches/HorlogeTaches.h"
#include "application/taches/ServiceTachesPlanifiees.h"
#include "application/taches/TachePlanifiee.h"

namespace {

const TDuree UnJour = TDuree::EnJours(1);
const TDuree UneHeure = TDuree::Secondes(3600);

// A clock the test moves by hand.
struct THorlogeManuelle {
  THorlogeManuelle() {
    // The installed function captures this object, so the destructor must put the previous clock
    // back before Maintenant disappears.
    FAncienne = DefinirHorlogeTaches([this] { return Maintenant; });
  }
  ~THorlogeManuelle() { DefinirHorlogeTaches(FAncienne); }
  void Avancer(TDuree ADuree) { Maintenant = Maintenant + ADuree; }
  // A fixed moment keeps the results independent of the day the tests run. The value counts in
  // days, so subtracting 3.5 goes back three and a half days.
  TDateTime Maintenant = EncodeDate(2026, 3, 10) + EncodeTime(9, 0, 0, 0);

 private:
  THorlogeTaches FAncienne;
};

// Records the moments of its runs; may raise.
class TTacheEssai : public TCustomTachePlanifiee {
 public:
  // True leaves the runs to the service's pass on the main loop; false gives the task its own
  // timer.
  explicit TTacheEssai(bool APiloteeParService) : TCustomTachePlanifiee(APiloteeParService) {}
  std::vector<TDateTime> Executions;
  std::vector<String> Erreurs;
  int Leve = 0;  // 1: an Exception, 2: something else

  void Executer() override {
    // Noted before anything is thrown, so a run that fails still counts as a run.
    Executions.push_back(MaintenantTaches());
    if (Leve == 1) throw Exception(u"disque plein");
    // An int is not an Exception, so it does not go through GererErreur.
    if (Leve == 2) throw 42;
  }

 protected:
  void GererErreur(const Exception& AErreur) override { Erreurs.push_back(AErreur.Message()); }
};

Ref<TTacheEssai> CreerTache(bool APiloteeParService) { return Ref<TTacheEssai>(Creer<TTacheEssai>(APiloteeParService)); }

// Makes one pass of the loop services on the calling thread. Tasks driven by the service run
// during such a pass, not when the clock moves.
void PasseBouclePrincipale() { TServicesApplication::Invoquer(dsiBouclePrincApp); }

TEST(Duree, UnitsProductsAndToleranceOfEquality) {
  EXPECT_DOUBLE_EQ(TDuree::Secondes(1).Jours(), 1.0 / 86400);
  EXPECT_DOUBLE_EQ(TDuree::Millisecondes(1).Jours(), 1.0 / 86400000);
  // 1.5 days times 86400 seconds gives 129600.
  EXPECT_EQ(TDuree::EnJours(1.5).EnUnites(TDuree::UnitesSecondes), 129600);
  EXPECT_EQ(TDuree::Millisecondes(1499.6).EnUnites(TDuree::UnitesMillisecondes), 1500) << "rounded";
  EXPECT_EQ(2 * UneHeure, TDuree::Secondes(7200));
  EXPECT_EQ(UnJour / 24, UneHeure);
  EXPECT_DOUBLE_EQ(EncodeDate(2026, 1, 1) + UnJour, EncodeDate(2026, 1, 2));

  struct TCas {
    double A, B;
    int Attendu;
  };
  // The rows bracket the tolerance from both sides: relative to the magnitude it lies between
  // 5E-13 and 5E-12, and near zero the absolute floor lies between 9E-13 and 2E-12 of a day.
  const TCas cas[] = {
      {1.0, 1.0 + 5E-13, 0},    // within the relative tolerance
      {1.0, 1.0 + 5E-12, -1},   // beyond it
      {0.0, 9E-13, 0},          // the absolute floor near zero
      {0.0, 2E-12, -1},
      {1E6, 1E6 + 5E-7, 0},     // relative to the smaller magnitude
      {1E6, 1E6 + 5E-6, -1},
      {-2.0, 1.0, -1},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(TDuree::Comparer(TDuree::EnJours(c.A), TDuree::EnJours(c.B)), c.Attendu) << c.A << " " << c.B;
    // Swapping the operands must give the opposite sign, and equality must hold both ways.
    EXPECT_EQ(TDuree::Comparer(TDuree::EnJours(c.B), TDuree::EnJours(c.A)), -c.Attendu) << c.A << " " << c.B;
  }
  // 1E-13 of a day is under the absolute floor, while one second is about 1.2E-5 of a day.
  EXPECT_TRUE(TDuree::EnJours(1E-13).EstNulle());
  EXPECT_FALSE(TDuree::Secondes(1).EstNulle());
}

TEST(TachesPlanifiees, DailyTaskStartedThreeAndAHalfDaysAgoNextRunsAtStartPlusFourDays) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> tache = CreerTache(true);
  // The occurrences at start + 0, 1, 2 and 3 days are already past. One run stands for all of
  // them, and the next falls half a day after now.
  const TDateTime debut = horloge.Maintenant - 3.5;
  tache->SetDebutPlanification(debut);
  tache->SetPeriode(UnJour);
  tache->SetActive(true);
  PasseBouclePrincipale();
  ASSERT_EQ(tache->Executions.size(), 1u);
  // 1E-9 of a day is about 0.09 ms, which absorbs the rounding of date arithmetic.
  EXPECT_NEAR(tache->ProchaineExecution(), debut + 4, 1E-9);
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 1u) << "not due again before start + 4 days";
  // 1E-5 of a day is about 0.9 s, enough to be past the lateness under which a task is not yet
  // due.
  horloge.Maintenant = debut + 4 + 1E-5;
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 2u);
  EXPECT_NEAR(tache->ProchaineExecution(), debut + 5, 1E-9);
}

TEST(TachesPlanifiees, AfterASleepOverSeveralPeriodsTheWorkRunsOnceAndMissedRunsAreSkipped) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> tache = CreerTache(true);
  const TDateTime debut = horloge.Maintenant;
  tache->SetDebutPlanification(debut);
  tache->SetPeriode(UneHeure);
  tache->SetActive(true);
  PasseBouclePrincipale();
  EXPECT_TRUE(tache->Executions.empty()) << "the start itself is not yet past";
  // The occurrences from the start to start + 5 h are now past, so the next is at start + 6 h, 45
  // minutes from now.
  horloge.Avancer(TDuree::Secondes(5 * 3600 + 900));  // slept 5 h 15 min
  PasseBouclePrincipale();
  // The second pass would catch an implementation that makes up the missed runs one pass at a
  // time.
  PasseBouclePrincipale();
  ASSERT_EQ(tache->Executions.size(), 1u);
  EXPECT_NEAR(tache->ProchaineExecution(), debut + 6 * UneHeure, 1E-9) << "the first occurrence after now";
}

TEST(TachesPlanifiees, NotDueWithinTheToleranceAndInactiveTasksNeverRun) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> tache = CreerTache(true);
  tache->SetDebutPlanification(horloge.Maintenant - TDuree::Millisecondes(50).Jours());
  tache->SetPeriode(UneHeure);
  PasseBouclePrincipale();
  EXPECT_TRUE(tache->Executions.empty()) << "inactive";
  tache->SetActive(true);
  PasseBouclePrincipale();
  EXPECT_TRUE(tache->Executions.empty()) << "50 ms late is not due yet";
  // Now 150 ms late, and due: the threshold lies between 50 and 150 ms.
  horloge.Avancer(TDuree::Millisecondes(100));
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 1u);
}

TEST(TachesPlanifiees, ZeroPeriodMakesTheTaskOneShot) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> tache = CreerTache(true);
  tache->SetDebutPlanification(horloge.Maintenant - UneHeure.Jours());
  tache->SetPeriode(TDuree::EnJours(1E-13));  // zero within the tolerance
  tache->SetActive(true);
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 1u);
  // The single run switches the task off, so the day that passes next brings no other run.
  EXPECT_FALSE(tache->Active());
  horloge.Avancer(UnJour);
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 1u);

  // The two flags make a one-shot task and activate it.
  tache->SetPeriode(UneHeure);
  // Sets the period back to zero and activates the task, which its single run had left inactive.
  tache->SetUneSeuleFois(true);
  EXPECT_TRUE(tache->Active());
  EXPECT_TRUE(tache->Periode().EstNulle());
  // Switched off first, so that the activation checked below can come from nothing but the next
  // flag.
  tache->SetActive(false);
  tache->SetExecuterMaintenant(true);
  EXPECT_TRUE(tache->Active());
  EXPECT_TRUE(tache->UneSeuleFois());
  // The start becomes the current moment, which is not yet past; the clock has to advance before
  // the task is due.
  EXPECT_DOUBLE_EQ(tache->DebutPlanification(), horloge.Maintenant);
  horloge.Avancer(TDuree::Secondes(1));
  PasseBouclePrincipale();
  EXPECT_EQ(tache->Executions.size(), 2u);
  EXPECT_FALSE(tache->Active());
}

TEST(TachesPlanifiees, ErrorsOfTheWorkGoToTheHandlerAndTheTaskStaysScheduled) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> tache = CreerTache(true);
  tache->SetDebutPlanification(horloge.Maintenant - 0.25);
  tache->SetPeriode(UneHeure);
  tache->SetActive(true);
  tache->Leve = 1;
  PasseBouclePrincipale();
  ASSERT_EQ(tache->Erreurs.size(), 1u);
  EXPECT_EQ(tache->Erreurs[0], u"disque plein");
  EXPECT_TRUE(tache->Active());
  // The next occurrence moves on even though the work failed. Otherwise the task would be due
  // again on the next pass and fail in a loop.
  EXPECT_GT(tache->ProchaineExecution(), horloge.Maintenant);
  // Anything that is not an exception object goes on to the caller.
  horloge.Avancer(UneHeure + TDuree::Secondes(1));
  tache->Leve = 2;
  // Called on the task itself, so the check concerns what the task lets through and does not
  // involve the service's pass.
  EXPECT_THROW(tache->ExecuterSiEcheance(), int);
}

TEST(TachesPlanifiees, TheServiceRunsOnlyRegisteredTasksAndRefusesOtherObjects) {
  THorlogeManuelle horloge;
  // Not const, unlike the other handle, because the test drops this reference to destroy the task.
  Ref<TTacheEssai> premiere = CreerTache(true);
  const Ref<TTacheEssai> seconde = CreerTache(true);
  for (TTacheEssai* t : {premiere.get(), seconde.get()}) {
    t->SetDebutPlanification(horloge.Maintenant - 1);
    t->SetPeriode(UnJour);
    t->SetActive(true);
  }
  const Ref<IServiceObjets> service = TSingletonTachesPlanifiees::Service();
  ASSERT_TRUE(service);
  // Creating a task is enough to register it, and positions follow the order of creation.
  EXPECT_EQ(service->Position(premiere.get()), 0);
  EXPECT_EQ(service->Position(seconde.get()), 1);
  TObject autre;
  EXPECT_FALSE(TSingletonTachesPlanifiees::Ajouter(&autre));
  premiere = nullptr;  // freed: leaves the service
  // The remaining task moves from position 1 to 0, so a position is not a lasting identifier.
  EXPECT_EQ(service->Position(seconde.get()), 0);
  PasseBouclePrincipale();
  EXPECT_EQ(seconde->Executions.size(), 1u);
}

TEST(TachesPlanifiees, EachThreadHasItsOwnTasks) {
  THorlogeManuelle horloge;
  const Ref<TTacheEssai> principale = CreerTache(true);
  principale->SetDebutPlanification(horloge.Maintenant - 1);
  principale->SetPeriode(UnJour);
  principale->SetActive(true);
  // A value no run could produce here, so a thread that failed to write its count would be
  // noticed.
  size_t executionsAutreThread = 99;
  // The two promises fix the order: the other thread's task is registered and due before the main
  // thread's pass, and stays alive until that pass is over.
  std::promise<void> creee, passee;
  std::thread autre([&] {
    const Ref<TTacheEssai> tache = CreerTache(true);
    tache->SetDebutPlanification(horloge.Maintenant - 1);
    tache->SetPeriode(UnJour);
    tache->SetActive(true);
    EXPECT_EQ(TSingletonTachesPlanifiees::Service()->Position(tache.get()), 0) << "first of this thread's list";
    creee.set_value();
    passee.get_future().wait();  // the main thread's pass has run meanwhile
    executionsAutreThread = tache->Executions.size();
  });
  creee.get_future().wait();
  PasseBouclePrincipale();
  passee.set_value();
  // The join must come before executionsAutreThread is read, as the other thread writes it without
  // a lock.
  autre.join();
  EXPECT_EQ(principale->Executions.size(), 1u);
  EXPECT_EQ(executionsAutreThread, 0u);
}

// Tasks with their own timer: the timer's interval is the delay to the next occurrence plus a
// margin; its tick runs the task and arms the timer again.
class TachesAvecMinuterie : public ::testing::Test {
 protected:
  TApplication FApplication;
  THorlogeManuelle FHorloge;
};

TEST_F(TachesAvecMinuterie, IntervalIsTheDelayPlusFivePercentCappedAtOneMinute) {
  struct TCas {
    TDuree Delai;
    Integer Intervalle;
  };
  // Five percent of 30 minutes would be 90 s, so the cap of 60000 ms applies; 10 s gets 500 ms.
  // The margin counts whole hundreds of milliseconds, 5 ms for each: 199 holds one, hence 5 and
  // not 9.
  const TCas cas[] = {
      {TDuree::Secondes(30 * 60), 30 * 60 * 1000 + 60000},
      {TDuree::Secondes(10), 10000 + 500},
      {TDuree::Millisecondes(199), 199 + 5},
  };
  for (const TCas& c : cas) {
    const Ref<TTacheEssai> tache = CreerTache(false);
    tache->SetDebutPlanification(FHorloge.Maintenant + c.Delai);
    tache->SetPeriode(UnJour);
    ASSERT_FALSE(tache->Minuterie()->Enabled()) << "disabled until activated";
    tache->SetActive(true);
    EXPECT_TRUE(tache->Minuterie()->Enabled());
    EXPECT_EQ(tache->Minuterie()->Interval(), c.Intervalle) << c.Delai.Jours();
  }
  // 1999 holds 19 whole hundreds, so 19 * 5 = 95.
  EXPECT_EQ(MargeMinuterieMs(1999), 95);
}

TEST_F(TachesAvecMinuterie, TickRunsTheDueTaskAndArmsForTheNextOccurrence) {
  const Ref<TTacheEssai> tache = CreerTache(false);
  const TDateTime debut = FHorloge.Maintenant - 3.5;
  tache->SetDebutPlanification(debut);
  tache->SetPeriode(UnJour);
  tache->SetActive(true);
  // Activation does not run the occurrences already past. It arms for the next one, 12 hours away,
  // plus the capped margin of 60 s.
  EXPECT_EQ(tache->Minuterie()->Interval(), 12 * 3600 * 1000 + 60000) << "half a day to start + 4 days";
  tache->SurMinuterie();
  ASSERT_EQ(tache->Executions.size(), 1u);
  EXPECT_NEAR(tache->ProchaineExecution(), debut + 4, 1E-9);
  // One second after the moment the timer was armed for, which was the occurrence plus its 60 s
  // margin.
  FHorloge.Maintenant = debut + 4 + TDuree::Secondes(61).Jours();
  tache->SurMinuterie();
  EXPECT_EQ(tache->Executions.size(), 2u);
  // The delay runs to start + 5 days, of which 61 s are already gone, and not a full period from
  // the tick.
  const Integer attendu = (86400 - 61) * 1000 + 60000;
  EXPECT_EQ(tache->Minuterie()->Interval(), attendu);
  tache->SetActive(false);
  EXPECT_FALSE(tache->Minuterie()->Enabled());
}

TEST_F(TachesAvecMinuterie, OneSecondWithoutPeriodAndLongPeriodsCutToTheTimersMaximum) {
  const Ref<TTacheEssai> tache = CreerTache(false);
  tache->SetDebutPlanification(FHorloge.Maintenant + 30);
  tache->SetUneSeuleFois(true);
  // Without a period the distant start is not used for the interval: it is one second plus its 5
  // percent, so the timer ticks until the start is reached.
  EXPECT_EQ(tache->Minuterie()->Interval(), 1000 + 50);
  tache->SetPeriode(TDuree::EnJours(365));
  tache->SetActive(true);
  // Thirty days are 2,592,000,000 ms, more than a signed 32-bit interval can hold.
  EXPECT_EQ(tache->Minuterie()->Interval(), 2147483647) << "thirty days do not fit a timer";
  // A start of planning not set arms nothing.
  const Ref<TTacheEssai> sansDebut = CreerTache(false);
  sansDebut->SetPeriode(UnJour);
  sansDebut->SetActive(true);
  EXPECT_FALSE(sansDebut->Minuterie()->Enabled());
}

}  // namespace
