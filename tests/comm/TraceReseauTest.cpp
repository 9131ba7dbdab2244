// The "Reseau" trace of the endpoints: its file under the special folders and its level from the
// user's registry.
#include <gtest/gtest.h>

#include "application/dossiers/DossierSpecial.h"
#include "comm/ip/TraceReseau.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/TraceSimple.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Special folders that give a folder below the test's own.
class TDossiersEssai : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES(TDossiersEssai, TObjetInterfacable, IDossierSpecial)

 public:
  explicit TDossiersEssai(String ARacine) : TObjetInterfacable(true), FRacine(std::move(ARacine)) {}
  // Only ASous counts; the level and the other arguments are ignored. With the root "app", "Debug"
  // gives "app/Debug/".
  String Dossier(Byte, TypeNiveauDossierSpecial, Byte, const String& ASous) override { return FRacine + u"/" + ASous + u"/"; }
  String DossierApplication(const String&, Byte, TypeNiveauDossierSpecial, Byte, const String& ASous) override {
    return Dossier(0, NDS_Application, 0, ASous);
  }
  String DossierContexte(Ref<IContexteExecution>) override { return FRacine; }
  String GetDossierDonnees() override { return FRacine; }
  bool SetDossierDonnees(const String&) override { return false; }

 protected:
  // Being protected, it rules out a local instance or a delete from outside.
  ~TDossiersEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  String FRacine;
};

class TraceReseau : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    // Kept for TearDown: the registry folder is a setting of the whole process, moved below the
    // test's folder so that the user's own registry is not written.
    FRegistre = RegDossier();
    RegDefinirDossier((FDossier / "registre").string());
    // CreerTraceReseau hands back a trace that already exists, so one left by an earlier test
    // would bring its old level and file name.
    TTraceSimple::LibererTout();
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::iid);
    TTraceSimple::LibererTout();
    // The registry leaves the temporary folder before the base class's TearDown runs.
    RegDefinirDossier(FRegistre);
    DossierTemporaire::TearDown();
  }
  void Publier() {
    TSingletonDictionnaireExtensions::AjouterExtension(IDossierSpecial::iid,
                                                       Ref<IDossierSpecial>(Creer<TDossiersEssai>(Chemin("app"))).get());
  }
  std::string FRegistre;
};

}  // namespace

TEST_F(TraceReseau, CreatedOnceUnderDebugAtTheUsersRegistryLevel) {
  // This null is not remembered: the same call makes the trace after Publier.
  EXPECT_EQ(CreerTraceReseau(), nullptr);  // no special folders: no trace
  HKEY cle = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kelvane\\Traces", KEY_ALL_ACCESS, &cle, nullptr), ERROR_SUCCESS);
  // Written before the trace is created, as its level is checked straight after creation.
  const DWORD niveau = 2;
  RegSetValueExW(cle, u"Reseau", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&niveau), sizeof niveau);
  RegCloseKey(cle);
  Publier();
  TTraceSimple* trace = CreerTraceReseau();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->GetNom(), u"Reseau");
  EXPECT_EQ(trace->GetNiveauActivation(), 2);
  EXPECT_EQ(trace->GetNomFichier(), Chemin("app/Debug/.Reseau.traces"));
  EXPECT_EQ(CreerTraceReseau(), trace);
}

TEST_F(TraceReseau, AbsentFromTheRegistryItIsOff) {
  Publier();
  TTraceSimple* trace = CreerTraceReseau();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->GetNiveauActivation(), 0);
  trace->Tracer(u"x", 1);
  // A message of level 1 against level 0 leaves no file, and not even its folder.
  EXPECT_FALSE(std::filesystem::exists(FDossier / "app" / "Debug"));
}
