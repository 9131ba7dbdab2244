// A user-base file of version 3.0.2, written in the test with the older layouts (users before
// 3.0.3, groups before 4.0.0, server profiles before 4), read by the current base.
#include <gtest/gtest.h>

#include "foundation/support/Hexa.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/InstanciateurEssai.h"
#include "userbase/chiffrement/AncienFormat.h"
#include "userbase/netbase/NetXiBaseUtilisateurs.h"

using namespace essai;

namespace {

// Writers of the older layouts, for building the file only.
class TEcrivainUtilisateurAncien : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateurAvant_3_0_3> {
  DECLARE_CLASS(TEcrivainUtilisateurAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeUtilisateur& M, TypeNetUtilisateurAvant_3_0_3& S) override {
    S.Ident = M.Ident;
    S.GenreUtilisateur = static_cast<Cardinal>(M.GenreUtilisateur);
    S.Nom = M.Nom;
    Byte login[TypeLoginChiffreV1::Taille];
    TypeLoginChiffreV1::DepuisTexte(M.LoginUtilisateur.GetValeur(), 0x1234).Octets(login);
    S.LoginUtilisateurHexa = OctetsVersHexa(login, sizeof login);
    Byte motDePasse[TypeMotDePasseChiffreV1::Taille];
    TypeMotDePasseChiffreV1::DepuisTexte(u"ABC", 0x4321).Octets(motDePasse);
    S.MotDePasseHexa = OctetsVersHexa(motDePasse, sizeof motDePasse);
  }
  void DepuisStocke(const TypeNetUtilisateurAvant_3_0_3&, TypeUtilisateur&, TEtatConversion&) override {}
};

class TEcrivainGroupeAncien : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TypeNetGroupeUtilisateursAvant_4_0_0> {
  DECLARE_CLASS(TEcrivainGroupeAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeGroupeUtilisateurs& M, TypeNetGroupeUtilisateursAvant_4_0_0& S) override {
    S.Ident = M.Ident;
    S.Nom = M.Nom;
    S.Autorisations = static_cast<Cardinal>(M.Autorisations);
    S.Droits = {1, 2};
    S.DeconnexionAuto = true;
    S.DelaiDeconnexion = 600;
    S.DroitsQUILLO = {3};
  }
  void DepuisStocke(const TypeNetGroupeUtilisateursAvant_4_0_0&, TypeGroupeUtilisateurs&, TEtatConversion&) override {}
};

// Each data server as a profile named after its base file (two may share it).
class TEcrivainProfilAncien : public TNetXiBaseUtilisateursType<TypeServeurDonnees, TypeNetProfilServeurAvant_4_0_0> {
  DECLARE_CLASS(TEcrivainProfilAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeServeurDonnees& M, TypeNetProfilServeurAvant_4_0_0& S) override {
    S.Ident = M.Ident;
    S.Nom = M.FichierBase;
    S.PortTcpEcoute = u"49400";
    S.PosteHote = u"hote";
  }
  void DepuisStocke(const TypeNetProfilServeurAvant_4_0_0&, TypeServeurDonnees&, TEtatConversion&) override {}
};

class TNetBaseAncienne : public TNetBaseUTI {
  DECLARE_CLASS(TNetBaseAncienne, TNetBaseUTI)

 public:
  using TNetBaseUTI::TNetBaseUTI;
  TypeVersion GetVersionApplication() override { return TypeVersion({3, 0, 2, 0}); }

 protected:
  void CreerNetDonnees() override {
    CreerNetTable<TNetBrisquelUTI>(u"Brisquel", BaseUTI()->XiBrisquel());
    CreerNetTable<TEcrivainProfilAncien>(u"ProfilServeur", BaseUTI()->XiServeursDonnees());
    CreerNetTable<TEcrivainUtilisateurAncien>(u"Utilisateur", BaseUTI()->XiUtilisateurs());
    CreerNetTable<TEcrivainGroupeAncien>(u"GroupeUtilisateurs", BaseUTI()->XiGroupes());
    CreerNetTable<TNetAffectationUtilisateur>(u"AffectationUtilisateur", BaseUTI()->XiAffectations(), false);
  }
};

class AnciennesBases : public DossierTemporaire {
 protected:
  Ref<TInstanciateurBasesEssai> FInstanciateur{Creer<TInstanciateurBasesEssai>()};

  // Alice (modifier on the first server), Bob (on the second, whose profile shares the first's name).
  void EcrireFichier302() {
    std::unique_ptr<TBaseXiUTI> base(Creer<TBaseXiUTI>(Byte(1), 1u));
    DeclarerGestionnairesArticlesInitiauxControleur(
        *base, Ref<ICreationArticlesUtilisateurs>(
                   Creer<TCreationArticlesUtilisateursTables>(base->XiUtilisateurs(), base->XiGroupes())));
    std::unique_ptr<TNetBaseAncienne> net(Creer<TNetBaseAncienne>(
        Ref<IPersonnalisationNetBase>(static_cast<IPersonnalisationNetBase*>(FInstanciateur.get())), base.get()));
    net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
    const Cardinal a = Serveur(*base, "a");
    const Cardinal b = Serveur(*base, "b");
    for (Cardinal s : {a, b}) {
      TypeServeurDonnees r = base->XiServeursDonnees()->LireArticle(s);
      r.FichierBase = u"Planning";
      base->XiServeursDonnees()->ModifierArticle(s, r);
    }
    const Cardinal chefs = Groupe(*base, "Chefs", GA_Modif);
    Affecter(*base, a, Utilisateur(*base, "alice", "Alice"), chefs);
    Affecter(*base, b, Utilisateur(*base, "bob", "Bob"), chefs);
    net->EcrireBase();
    net.reset();
  }
};

}  // namespace

TEST_F(AnciennesBases, AVersion302FileIsReadThroughTheOlderLayouts) {
  EcrireFichier302();
  Ref<TInterventionsEssai> hook(Creer<TInterventionsEssai>());
  FInstanciateur->Interventions = Ref<IInterventionsBaseUtilisateurs>(hook.get());
  {
    Paire p(*FInstanciateur);
    p.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
    TBaseXiUTI& base = *p.Base;
    // Users before 3.0.3: the old password "ABC" compares without case.
    const Cardinal alice = base.XiUtilisateurs()->ChercherParLogin(u"alice");
    ASSERT_NE(alice, 0u);
    EXPECT_EQ(base.XiUtilisateurs()->LireArticle(alice).Nom, u"Alice");
    EXPECT_TRUE(base.XiUtilisateurs()->LireArticle(alice).MotDePasse.MemeValeurQue(u"abc"));
    // Groups before 4.0.0, product 4: the planning rights, the planning connection.
    const TypeGroupeUtilisateurs chefs = base.XiGroupes()->LireArticle(base.XiGroupes()->ChercherParNom(u"Chefs"));
    EXPECT_EQ(chefs.Droits[GCM_QUILLO], (TByteDynArray{1, 2}));
    EXPECT_TRUE(chefs.ConnexionAutorisee[GCM_QUILLO]);
    EXPECT_FALSE(chefs.ConnexionAutorisee[GCM_VIESCOLAIRE]);
    EXPECT_EQ(chefs.DelaiDeconnexion, 600u);
    const TypeGroupeUtilisateurs admin = base.XiGroupes()->LireArticle(base.XiGroupes()->NumeroGroupeAdministration());
    EXPECT_TRUE(admin.ConnexionAutorisee[GCM_QUILLO]);
    EXPECT_TRUE(admin.ConnexionAutorisee[GCM_VIESCOLAIRE]);
    EXPECT_GE(hook->MisesAJour, 1);  // the file is older than the base
    // Two profiles of one name give one data server; Alice's assignment follows it, Bob's fails.
    ASSERT_EQ(base.XiServeursDonnees()->GetNombreArticles(), 1u);
    const TypeServeurDonnees srv = base.XiServeursDonnees()->LireArticle(base.XiServeursDonnees()->ListeNumeros()[0]);
    EXPECT_EQ(srv.NomSysteme, u"Planning");
    EXPECT_EQ(srv.ParametresPublication.PortTcpEcoute, u"49400");
    EXPECT_FALSE(srv.GUID.empty());
    EXPECT_EQ(base.GroupeDeLUtilisateurSurServeur(alice, base.XiServeursDonnees()->ListeNumeros()[0]),
              base.XiGroupes()->ChercherParNom(u"Chefs"));
    EXPECT_EQ(base.XiAffectations()->GetNombreArticles(), 1u);
    // From now on the base is written in the current layouts.
    p.Net->EcrireBase();
  }
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
  EXPECT_EQ(relue.Net->GetVersionLue(), TypeVersion({4, 0, 0, 2}));
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  EXPECT_EQ(relue.Base->XiServeursDonnees()->GetNombreArticles(), 1u);
  EXPECT_EQ(relue.Base->XiAffectations()->GetNombreArticles(), 1u);
}
