/*
 * Tests the registry of objects that can be checked for consistency, and the check made at the end
 * of a reading. Objects enter through the store's registration interface into a list belonging to
 * the calling thread. Once the service is activated, a pass of the main loop checks them and sends
 * the errors found to the subscribers as one result. The end-of-reading check works on a single
 * object and passes it options that depend on the keyboard. The registry is shared state, so the
 * first test finalises it when done.
 */
#include <gtest/gtest.h>

#include <thread>

#include "application/verification/ServiceVerifiables.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "store/fichier/Verification.h"
#include "store/tables/AgregationErreurs.h"

namespace {

class TVerifiableEssai : public TObjetInterfacable, public IVerifiable {
  DECLARE_CLASS(TVerifiableEssai, TObjetInterfacable)
  INTERFACES(TVerifiableEssai, TObjetInterfacable, IVerifiable)

 public:
  explicit TVerifiableEssai(String AErreur = String()) : TObjetInterfacable(true), FErreur(std::move(AErreur)) {}
  Ref<IErreur> Verifier(IOptionsVerification* AOptions) override {
    ++Verifications;
    // Keeps three situations apart: -2 as long as no check took place, -1 for a check without
    // options, otherwise the option bits received.
    Options = AOptions != nullptr ? Integer(AOptions->GetOptions()) : -1;
    // An empty text stands for a sound object, and null means no error.
    return FErreur.empty() ? nullptr : CreerErreur(FErreur);
  }
  Integer Verifications = 0;
  Integer Options = -2;

 private:
  String FErreur;
};

struct TAutreObjet : TObjetInterfacable {
  TAutreObjet() : TObjetInterfacable(true) {}
};

struct TRecepteurErreurs {
  // Holding references keeps the results readable after the event has returned.
  std::vector<Ref<IResultat>> Recues;
  void SurErreur(IResultat* AResultat) { Recues.emplace_back(AResultat); }
};

class TClavierControle : public ISourceEtatClavier {
 public:
  explicit TClavierControle(bool AControle) : FControle(AControle) {}
  // Simulates the Control key alone, whatever the real keyboard is doing.
  bool Enfoncee(uint16_t AVk) const override { return FControle && AVk == VK_CONTROL; }
  bool Verrouillee(uint16_t) const override { return false; }

 private:
  bool FControle;
};

TEST(ServiceVerifiables, LesBasesInscriventParLeMagasinEtLaBouclePrincipaleVerifieUneFoisActivee) {
  IInscriptionVerifiables* inscription = InscriptionVerifiables();
  ASSERT_NE(inscription, nullptr) << "the registry installs itself as the store's";
  auto* saine = Creer<TVerifiableEssai>();
  auto* fautive = Creer<TVerifiableEssai>(u"index incohérent");
  Ref<IVerifiable> r1(saine), r2(fautive);
  Ref<IInterface> autre(Creer<TAutreObjet>()->AsIInterface());

  EXPECT_FALSE(inscription->Ajouter(autre.get())) << "only checkable objects";
  EXPECT_TRUE(inscription->Ajouter(saine->AsIInterface()));
  // r1 and AsIInterface are two interface pointers to one object, so duplicates must be recognised
  // by the object and not by comparing addresses.
  EXPECT_FALSE(inscription->Ajouter(r1.get())) << "the same object through another interface";
  EXPECT_TRUE(inscription->Ajouter(r2.get()));
  ASSERT_TRUE(TSingletonVerifiables::Service());
  // The service enters the loop once, however many objects it holds.
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 1);
  // Joined at once, so the attempt is over before the main thread goes on using its own list.
  std::thread([&] { EXPECT_FALSE(TSingletonVerifiables::Enlever(r1.get())) << "another thread has its own list"; }).join();

  TRecepteurErreurs recepteur;
  TSingletonVerifiables::GetSurErreurService()->AjouterAbonne(
      TypeProcSurErreurService::De<&TRecepteurErreurs::SurErreur>(&recepteur));
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(saine->Verifications, 0) << "registered inactive";

  TSingletonVerifiables::Service()->SetServiceActif(true);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(saine->Verifications, 1);
  EXPECT_EQ(saine->Options, -1) << "no options on the loop";
  // Two objects were checked but one event arrives: a heading result with one nested error per
  // faulty object. The sound one adds nothing.
  ASSERT_EQ(recepteur.Recues.size(), 1u);
  EXPECT_EQ(recepteur.Recues[0]->GetMessage(), u"TServiceVerifiables.Verifier");
  ASSERT_EQ(recepteur.Recues[0]->NbResultats(), 1);
  EXPECT_EQ(recepteur.Recues[0]->GetResultats()[0]->GetMessage(), u"index incohérent");

  EXPECT_TRUE(inscription->Enlever(fautive->AsIInterface()));
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(fautive->Verifications, 1) << "withdrawn";
  EXPECT_EQ(recepteur.Recues.size(), 1u) << "nothing in error, no event";

  // Finalising also takes the service out of the main loop, so that later tests do not find it
  // there.
  TSingletonVerifiables::Finaliser();
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 0);
}

TEST(ServiceVerifiables, LaVerificationDeFinDeLectureAjouteLeBitDeLaToucheControle) {
  auto* v = Creer<TVerifiableEssai>(u"article orphelin");
  Ref<IVerifiable> garde(v);
  for (const bool controle : {false, true}) {
    SetSourceEtatClavier(std::make_unique<TClavierControle>(controle));
    const Ref<IErreur> e = VerifierFinLecture(v);
    // Control adds the lowest bit: 0x4C | 0x01 = 0x4D.
    EXPECT_EQ(v->Options, controle ? 0x4D : 0x4C);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetMessage(), String(39, u'-') + u"\r\nERREURS VERIFICATIONS FIN LECTURE");
    EXPECT_EQ(e->GetResultats()[0]->GetMessage(), u"article orphelin");
  }
  // Withdraws the simulated keyboard so that it does not outlast this test.
  SetSourceEtatClavier(nullptr);
  EXPECT_FALSE(VerifierFinLecture(nullptr)) << "no object, no result";
}

}  // namespace
