// The customisation of the user base and the installation of its notification invoker.
#include <gtest/gtest.h>

#include "store/fichier/NetBasePersonnalisee.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/fichier/BaseTransTest.h"
#include "userbase/ServicesBaseUtilisateurs.h"
#include "userbase/instanciation/InstanciateurBaseUTI.h"

namespace {

// Serves as the customisation handed to bases that the tests build themselves. Instancier answers
// null because no test asks it for a base.
class TInstanciateurUTITest : public TInstanciateurBaseUTI {
  DECLARE_CLASS(TInstanciateurUTITest, TInstanciateurBaseUTI)

 public:
  using TInstanciateurBaseUTI::TInstanciateurBaseUTI;
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }
};

}  // namespace

TEST(InstanciateurBaseUTI, GivesTheUserBaseFileAndFormatters) {
  Ref<TInstanciateurUTITest> instanciateur(Creer<TInstanciateurUTITest>(Byte(3)));
  EXPECT_EQ(instanciateur->OptionModele(), 3);
  ASSERT_NE(instanciateur->GetListeNetFormatterClass(), nullptr);
  // The formatter used for writing is the one whose signature the file test further down reads in
  // the first two bytes.
  EXPECT_EQ(instanciateur->GetListeNetFormatterClass()->GetClasseEcriture(), TNetFormatterBaseUtilisateurs::StaticClasse());
  TBaseEtModele b;
  // The caller owns the file object, which refers back to the base. Being declared after the base,
  // it is destroyed first.
  std::unique_ptr<TFichierNetBase> fichier = instanciateur->CreerFichierNetBase(b.Base.get());
  // The method returns the general file type, so the cast is what checks the class really made.
  ASSERT_NE(dynamic_cast<TNetFichierParametresUtilisateurs*>(fichier.get()), nullptr);
  EXPECT_EQ(fichier->GetExtension(), u".profils");
  EXPECT_EQ(fichier->GetNetBase(), b.Base.get());
}

TEST(InstanciateurBaseUTI, InstallingTheNotificationsEmptiesTheManagersProxies) {
  // Declared before the base so that it is in place when the model obtains its manager. The cast
  // below then finds the test double that counts its emptyings.
  essai::FabriqueGestionnaireTest fabrique;
  TBaseEtModele b;
  auto* gestionnaire =
      dynamic_cast<essai::TGestionnaireInvocateursMultiplesCSTest*>(ObjetDeInterface(b.Modele->GestionnaireInvocateursMultiples().get()));
  ASSERT_NE(gestionnaire, nullptr);
  // The count is a total over all managers of the class, so only the difference from this starting
  // value has a meaning: exactly one more after the installation.
  const int avant = essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal();
  Ref<TNetInvocateurNotifications> invocateur = InstallerNotificationsBaseUtilisateurs(b.Base.get());
  EXPECT_EQ(essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal(), avant + 1);
  ASSERT_TRUE(invocateur);
  EXPECT_EQ(invocateur->GetTypeDeClient(), 16);
  // The pointers are compared: the invoker must share the base's own context object, not hold an
  // equivalent one.
  EXPECT_EQ(invocateur->GetContexteSerialisation().get(), b.Base->GetContexteSerialisation().get());
}

namespace {

// A user base reduced to one table of groups, built through the user-base customisation.
class TBaseUtilisateursEssai : public TNetBasePersonnalisee, public INetBaseUtilisateurs {
  DECLARE_CLASS(TBaseUtilisateursEssai, TNetBasePersonnalisee)
  INTERFACES(TBaseUtilisateursEssai, TNetBasePersonnalisee, INetBaseUtilisateurs)

 public:
  // The model is borrowed, so a caller must keep it alive longer than the base. AEtat goes
  // unchanged to the parent; the work-session test uses it to turn off the notification of writes.
  TBaseUtilisateursEssai(Ref<IPersonnalisationNetBase> APersonnalisation, TBaseXi* AModele, Cardinal AEtat = 0)
      : TNetBasePersonnalisee(std::move(APersonnalisation), AEtat) {
    SetVersionApplication({1, 0, 0, 0});
    SetBaseXi(AModele);
  }
  // The tests declare the model before the base, so it still exists when the base lets go of its
  // network data here.
  ~TBaseUtilisateursEssai() override { OublierNetDonnees(); }
  // Files written by this program (the controller's product) are accepted.
  bool EstGenreAutorise(Byte AGenre) override { return GenreProduitAutorise(AGenre, PKV_BASEUTILISATEUR, 1u << PKV_SV); }
  TypeVersion GetVersionApplication() override { return TNetBasePersonnalisee::GetVersionApplication(); }
  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    // The parent's verdict stands except in one case: 0 for code 1 becomes 1. With code 2 a 0
    // stays 0, and a result other than 0 passes through whatever the code.
    const Integer r = TNetBasePersonnalisee::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    return r == 0 && ACode == 1 ? 1 : r;
  }

 protected:
  // Ties the model's first table to the name GROUPES, the name under which the published context
  // is later asked for it. The constructor has already set the model.
  void CreerNetDonnees() override { CreerNetXiTrans(u"GROUPES", GetBaseXi()->GetTableFromIndex(0)); }
};

// Stands in for the place where a base is published. It ignores the lists of proxies and records
// only the context it is given.
class TCibleServicesEssai : public TObjetInterfacable, public ICibleServicesBase {
  DECLARE_CLASS(TCibleServicesEssai, TObjetInterfacable)
  INTERFACES(TCibleServicesEssai, TObjetInterfacable, ICibleServicesBase)

 public:
  TCibleServicesEssai() : TObjetInterfacable(true) {}
  void AjouterListeProxies(const Ref<IListeProxiesServicesInvocables>&) override {}
  void RetirerListeProxies(const Ref<IListeProxiesServicesInvocables>&) override {}
  // Keeps the latest context, an empty one included, which is how the test sees both the
  // publication and the withdrawal.
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override { Contexte = AContexte; }
  Ref<IContexteSerialisation> Contexte;
};

class TInstanciateurAvecCible : public TInstanciateurUTITest {
  DECLARE_CLASS(TInstanciateurAvecCible, TInstanciateurUTITest)

 public:
  using TInstanciateurUTITest::TInstanciateurUTITest;
  // Belongs to the instanciator and not to a base, so it can still be examined after the base is
  // destroyed.
  Ref<TCibleServicesEssai> Cible{Creer<TCibleServicesEssai>()};

 protected:
  Ref<ICibleServicesBase> GetCibleServices() override { return Ref<ICibleServicesBase>(Cible.get()); }
};

}  // namespace

TEST_F(DossierTemporaire, ABaseBuiltWithTheUserBaseCustomisationIsAUserBaseFile) {
  Ref<TInstanciateurAvecCible> instanciateur(Creer<TInstanciateurAvecCible>(Byte(0)));
  Ref<IPersonnalisationNetBase> personnalisation(static_cast<IPersonnalisationNetBase*>(instanciateur.get()));
  // Lives outside the block below because the base must be destroyed before the model it uses.
  std::unique_ptr<TModeleTrans> modele(::Creer<TModeleTrans>());
  {
    std::unique_ptr<TBaseUtilisateursEssai> base(::Creer<TBaseUtilisateursEssai>(personnalisation, modele.get()));
    EXPECT_NE(dynamic_cast<TNetFichierParametresUtilisateurs*>(base->GetFichierNetBase()), nullptr);
    // The name is given without an extension; the file is then read as "utilisateurs.profils", the
    // extension coming from the customised file class.
    base->CreerBase(Chemin("utilisateurs"));
    EXPECT_EQ(base->GetModeOuverture(), GOF_LectureEcriture);
    // Recording and activation come before the first change. This test never calls EcrireBase, yet
    // the article created next must be found when the file is read again.
    base->SetEnregistrementCommandes(true);
    base->SetBaseActive(true);
    TypeGroupeTest g{0, 7, u"sept"};
    modele->Groupes().CreerArticle(&g);
    const std::string octets = Octets("utilisateurs.profils");
    // Stops the test before the two indexed reads below if the file is shorter than that.
    ASSERT_GE(octets.size(), 2u);
    // The signature is stored low byte first: bytes 0x34 0x12 would give 0x1234. The conversion to
    // Byte keeps a char above 0x7F from being extended as a negative number.
    EXPECT_EQ(Byte(octets[0]) | Byte(octets[1]) << 8, TNetFormatterBaseUtilisateurs::kSignature);

    // Published with the context its customisation made: data by name, then the model.
    instanciateur->PublierBase(base.get());
    ASSERT_TRUE(instanciateur->Cible->Contexte);
    EXPECT_EQ(instanciateur->Cible->Contexte->GetObjet(u"GROUPES"), base->GetNetDonneeParNom(u"GROUPES"));
    EXPECT_EQ(instanciateur->Cible->Contexte->GetObjet(u"BaseXi"), static_cast<TObject*>(modele.get()));
  }
  // A base that goes is withdrawn.
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  // Destroying the base at the end of the block is enough: no explicit withdrawal is called, and
  // the target has been given an empty context.
  EXPECT_FALSE(instanciateur->Cible->Contexte);

  // A new, empty model, so that the single group found at the end can only come from the file.
  std::unique_ptr<TModeleTrans> autreModele(::Creer<TModeleTrans>());
  std::unique_ptr<TBaseUtilisateursEssai> relue(::Creer<TBaseUtilisateursEssai>(personnalisation, autreModele.get()));
  relue->LireBaseDepuisFichiers(Chemin("utilisateurs.profils"));
  ASSERT_EQ(autreModele->Groupes().GetNombreArticles(), 1u);
}

namespace {

// A work session that may open.
class TSessionOuvrable : public TNetSessionDeTravail {
 public:
  using TNetSessionDeTravail::TNetSessionDeTravail;
  // Lifts the condition on opening, so that the explicit Ouvrir of the test takes effect.
  bool PeutOuvrir() override { return true; }
};

class TInstanciateurAvecSession : public TInstanciateurUTITest {
  DECLARE_CLASS(TInstanciateurAvecSession, TInstanciateurUTITest)

 public:
  using TInstanciateurUTITest::TInstanciateurUTITest;
  // The base gets its work session from its customisation, so this override is enough to give it
  // one that can open. The base argument is not used.
  Ref<ISessionDeTravail> CreerSessionDeTravail(Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire, TNetBase*,
                                              Ref<IControleBase> AControle) override {
    return Ref<ISessionDeTravail>(static_cast<ISessionDeTravail*>(::Creer<TSessionOuvrable>(std::move(AGestionnaire), std::move(AControle))));
  }
};

}  // namespace

// The control object of the base, its work session, is told of every write of the base: an open
// session closes once the base is written, unless the base was built with 0x40000.
TEST_F(DossierTemporaire, EcrireLaBaseFermeLaSessionDeTravailOuverte) {
  Ref<TInstanciateurAvecSession> instanciateur(Creer<TInstanciateurAvecSession>(Byte(0)));
  Ref<IPersonnalisationNetBase> personnalisation(static_cast<IPersonnalisationNetBase*>(instanciateur.get()));
  // The same steps run twice, and only the state given to the constructor differs, so a different
  // outcome can only come from it.
  for (const Cardinal etat : {Cardinal(0), kEtatSansNotificationControle}) {
    SCOPED_TRACE(etat);
    std::unique_ptr<TModeleTrans> modele(::Creer<TModeleTrans>());
    std::unique_ptr<TBaseUtilisateursEssai> base(::Creer<TBaseUtilisateursEssai>(personnalisation, modele.get(), etat));
    // Each round has its own file, so the second does not meet the one left by the first.
    base->CreerBase(Chemin(etat == 0 ? "avec" : "sans"));
    base->SetEnregistrementCommandes(true);
    base->SetBaseActive(true);
    // A reference to what the base itself holds, valid only while the base of this round lives.
    const Ref<ISessionDeTravail>& session = base->SessionDeTravail();
    ASSERT_TRUE(session);
    // Creating and activating the base must leave the session closed; otherwise the check after
    // Ouvrir would prove nothing.
    EXPECT_FALSE(session->EstOuverte());
    // Opened as a change of the base opens it.
    session->Ouvrir();
    EXPECT_TRUE(session->EstOuverte());
    base->EcrireBase();
    // With state 0 the write closes the session, so false is expected; with the other state the
    // session is not told and stays open.
    EXPECT_EQ(session->EstOuverte(), etat != 0);
  }
}
