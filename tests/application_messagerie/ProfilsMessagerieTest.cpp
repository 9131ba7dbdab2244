// The messaging profiles: kept in a real settings file (read back by a fresh reader), refused
// when not valid with the file untouched, unknown entries kept; their service in a proxy list,
// with the check of who calls it.
#include <gtest/gtest.h>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "comm/proxies/ListeProxies.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "tests/comm/BaseUtilisateursEssai.h"
#include "tests/foundation/parametres/DossierParametres.h"

namespace {

TypeProfilMessagerie Profil(const String& ANom, const String& AServeur, Integer APort = 587) {
  TypeProfilMessagerie p;
  p.Nom = ANom;
  p.Serveur = AServeur;
  p.Port = APort;
  p.Expediteur = u"planning@exemple.fr";
  p.Identifiant = u"planning";
  p.Chiffrement = true;
  return p;
}

bool Egaux(const TypeProfilMessagerie& A, const TypeProfilMessagerie& B) {
  return A.Nom == B.Nom && A.Genre == B.Genre && A.Serveur == B.Serveur && A.Port == B.Port &&
         A.Expediteur == B.Expediteur && A.Identifiant == B.Identifiant && A.Chiffrement == B.Chiffrement;
}

class ProfilsMessagerie : public DossierParametres {
 protected:
  Ref<IGestionProfilsMessagerie> Profils() {
    return Ref<IGestionProfilsMessagerie>(Creer<TGestionProfilsMessagerie>(
        TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr)));
  }
};

TEST_F(ProfilsMessagerie, LesProfilsSontRelusParLeDemarrageSuivant) {
  Ref<IGestionProfilsMessagerie> profils = Profils();
  EXPECT_TRUE(profils->Noms().empty());
  TypeProfilMessagerie sms = Profil(u"Alertes SMS", u"sms.exemple.fr", 0);
  sms.Genre = GPM_Sms;
  sms.Chiffrement = false;
  profils->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr"));
  profils->Enregistrer(sms);
  // Replaced in place, found without case; the name keeps the new spelling.
  profils->Enregistrer(Profil(u"COURRIER", u"smtp2.exemple.fr", 465));
  Ref<IGestionProfilsMessagerie> relus = Profils();
  EXPECT_EQ(relus->Noms(), (std::vector<String>{u"COURRIER", u"Alertes SMS"}));
  TypeProfilMessagerie lu;
  ASSERT_TRUE(relus->Lire(u"courrier", lu));
  EXPECT_TRUE(Egaux(lu, Profil(u"COURRIER", u"smtp2.exemple.fr", 465)));
  ASSERT_TRUE(relus->Lire(u"Alertes SMS", lu));
  EXPECT_TRUE(Egaux(lu, sms));
  EXPECT_FALSE(relus->Lire(u"Autre", lu));
  EXPECT_TRUE(relus->Supprimer(u"alertes sms"));
  EXPECT_FALSE(relus->Supprimer(u"alertes sms"));
  EXPECT_EQ(Profils()->Noms(), (std::vector<String>{u"COURRIER"}));
}

TEST_F(ProfilsMessagerie, UnNomEntoureDEspacesDesigneLeProfilDeCeNom) {
  // The name is kept trimmed: the same name with spaces around it is the same profile, never a
  // second one under an identical name.
  Ref<IGestionProfilsMessagerie> profils = Profils();
  profils->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr"));
  profils->Enregistrer(Profil(u"  courrier ", u"smtp2.exemple.fr", 465));
  Ref<IGestionProfilsMessagerie> relus = Profils();
  EXPECT_EQ(relus->Noms(), (std::vector<String>{u"courrier"}));
  TypeProfilMessagerie lu;
  ASSERT_TRUE(relus->Lire(u" Courrier", lu));
  EXPECT_EQ(lu.Serveur, u"smtp2.exemple.fr");
  EXPECT_TRUE(relus->Supprimer(u"Courrier  "));
  EXPECT_TRUE(Profils()->Noms().empty());
}

TEST_F(ProfilsMessagerie, UnProfilInvalideEstRefuseSansToucherAuFichier) {
  Ref<IGestionProfilsMessagerie> profils = Profils();
  profils->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr"));
  const std::string avant = Octets("ControleurSV.xcfg");
  TypeProfilMessagerie genre = Profil(u"Genre", u"s");
  genre.Genre = static_cast<TypeGenreProfilMessagerie>(7);
  const struct {
    const char* Nom;
    TypeProfilMessagerie Profil;
  } cas[] = {{"nom vide", Profil(u"", u"s")},
             {"nom blanc", Profil(u"   ", u"s")},
             {"nom trop long", Profil(String(257, u'x'), u"s")},
             {"saut de ligne", Profil(u"Courrier", u"smtp.exemple.fr\r\n<Injecte/>")},
             {"port négatif", Profil(u"Courrier", u"s", -1)},
             {"port trop grand", Profil(u"Courrier", u"s", 65536)},
             {"genre inconnu", genre}};
  for (const auto& c : cas) {
    EXPECT_THROW(profils->Enregistrer(c.Profil), Exception) << c.Nom;
    EXPECT_EQ(Octets("ControleurSV.xcfg"), avant) << c.Nom;
  }
  TypeProfilMessagerie lu;
  ASSERT_TRUE(profils->Lire(u"Courrier", lu));
  EXPECT_EQ(lu.Serveur, u"smtp.exemple.fr");
}

TEST_F(ProfilsMessagerie, CeQueCetteVersionNeLitPasResteDansLeFichier) {
  Poser("ControleurSV.xcfg",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ProfilsMessagerie VERSION=\"1\">"
        "<Profil Nom=\"Ancien\"><Genre>1</Genre><Port>99999</Port><Futur>x</Futur></Profil>"
        "<Profil><Serveur>sans nom</Serveur></Profil><Autre/></ProfilsMessagerie></ROOT>");
  Ref<IGestionProfilsMessagerie> profils = Profils();
  EXPECT_EQ(profils->Noms(), (std::vector<String>{u"Ancien"}));
  TypeProfilMessagerie lu;
  ASSERT_TRUE(profils->Lire(u"Ancien", lu));
  EXPECT_EQ(lu.Genre, GPM_Sms);
  EXPECT_EQ(lu.Port, 0);  // out of range: the protocol's own
  profils->Enregistrer(Profil(u"Nouveau", u"smtp.exemple.fr"));
  const std::string apres = Octets("ControleurSV.xcfg");
  for (const char* garde : {"<Futur>x</Futur>", "<Serveur>sans nom</Serveur>", "<Autre/>", "<Port>99999</Port>"})
    EXPECT_NE(apres.find(garde), std::string::npos) << garde;
}

// The service as a connected process reaches it, with the caller set as the order runner sets it.
class ServiceProfils : public ProfilsMessagerie {
 protected:
  void SetUp() override {
    ProfilsMessagerie::SetUp();
    Superviseur = Base->Utilisateur(u"SPR", u"x", GU_SuperUtilisateur);
    Base->Utilisateurs->SetNumeroSuperviseur(Superviseur);
    Autre = Base->Utilisateur(u"Martin", u"x");
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid,
                                                       static_cast<IAccesBaseUtilisateurs*>(Base.get()));
    Utilisateur = Ref<IGestionUtilisateurConnecte>(
        Creer<TGestionUtilisateurConnecte>(Ref<IAccesBaseUtilisateurs>(Base.get())));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Utilisateur.get());
    Creer<TServiceProfilsMessagerie>(Liste.get(), Profils());
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
    Liste->Vider();
    ProfilsMessagerie::TearDown();
  }
  Ref<IServiceProfilsMessagerie> Service() {
    Ref<IProxyServiceInvocable> proxy = Liste->GetProxy(IServiceProfilsMessagerie::iid);
    return proxy ? Supports<IServiceProfilsMessagerie>(proxy->GetImplementation()) : nullptr;
  }

  Ref<essai::TBaseUtilisateursEssai> Base{Creer<essai::TBaseUtilisateursEssai>()};
  Ref<TListeProxiesServicesInvocables> Liste{Creer<TListeProxiesServicesInvocables>()};
  Ref<IGestionUtilisateurConnecte> Utilisateur;
  Cardinal Superviseur = 0, Autre = 0;
};

TEST_F(ServiceProfils, LireDemandeUneConnexionLogueeEtChangerLeSuperviseur) {
  Ref<IServiceProfilsMessagerie> service = Service();
  ASSERT_TRUE(service);
  const Cardinal spr = Base->Utilisateurs->IdentParNumero(Superviseur);
  const Cardinal martin = Base->Utilisateurs->IdentParNumero(Autre);
  const struct {
    const char* Nom;
    Cardinal Connexion;
    TypeStatutConnexion Statut;
    Cardinal Ident;
    bool Lecture, Modification;
  } cas[] = {{"appel local", 0, NonAutorise, 0, true, true},
             {"connexion non loguée", 12, DemandeModif, spr, false, false},
             {"utilisateur logué", 12, AutoriseConsult, martin, true, false},
             {"superviseur logué", 12, AutoriseModif, spr, true, true}};
  for (const auto& c : cas) {
    Utilisateur->DefinirContexte(c.Connexion, 0, 0, c.Statut, 0, c.Ident, 0);
    std::vector<String> noms;
    if (c.Lecture)
      EXPECT_NO_THROW(service->Noms(noms)) << c.Nom;
    else
      EXPECT_THROW(service->Noms(noms), Exception) << c.Nom;
    if (c.Modification) {
      EXPECT_NO_THROW(service->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr"))) << c.Nom;
      EXPECT_TRUE(service->Supprimer(u"Courrier")) << c.Nom;
    } else {
      EXPECT_THROW(service->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr")), Exception) << c.Nom;
      EXPECT_THROW(service->Supprimer(u"Courrier"), Exception) << c.Nom;
    }
  }
  Utilisateur->Reinitialiser();
  service->Enregistrer(Profil(u"Courrier", u"smtp.exemple.fr"));
  TypeProfilMessagerie lu;
  EXPECT_TRUE(service->Lire(u"Courrier", lu));
  std::vector<String> noms;
  service->Noms(noms);
  EXPECT_EQ(noms, (std::vector<String>{u"Courrier"}));
}

}  // namespace
