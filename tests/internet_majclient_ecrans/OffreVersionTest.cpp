// The graphical client looks for a newer version and offers it against the stand-in service: the
// consent rules (without asking as a service, with a question closing itself, or asked), the
// questions' texts, the silence at start-up, the proxy's page shown when it blocks the download,
// and nothing asked or shown while the application terminates.
#include <gtest/gtest.h>

#include <QTextBrowser>

#include "foundation/serialisation/EResultat.h"
#include "internet/majclient/ErreursSvcMaj.h"
#include "internet/majclient/ecrans/FrameAfficHtml.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/internet_majclient_ecrans/EcransSvcMajEssai.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

const String kPrete = u"Une version plus récente est disponible. Voulez-vous l'installer ?";
const String kATelecharger = u"Voulez-vous télécharger et installer une version plus récente ?";
const String kDerniere = u"Vous disposez déjà de la dernière version.";

String TitreControleur() { return CreerInformationApplication()->GetTitreApplication(); }

TypeVersion Suivante() {
  TypeVersion v = VersionControleur();
  ++v.Numeros.back();
  return v;
}

struct OffreVersion : essai::EcransSvcMajEssai {
  std::unique_ptr<TPileMessagesEnregistres> Messages;
  Ref<TClientBasNiveauSvcMajGraphique> BasNiveau;
  Ref<TClientSvcMajGraphiquePrincipal> Client;

  void SetUp() override {
    essai::EcransSvcMajEssai::SetUp();
    Messages = std::make_unique<TPileMessagesEnregistres>();
  }
  void TearDown() override {
    Client = nullptr;
    BasNiveau = nullptr;
    Messages.reset();
    essai::EcransSvcMajEssai::TearDown();
  }
  // The stand-in offering AVersion (ready on the machine or not), and the client pair on it.
  void Attacher(const TypeVersion& AVersion, bool APrete, bool AAvertirSPR, bool AAccepter, bool ADelai,
                bool AMajDemarrage = true) {
    Stand.Demarrer();
    Stand.Service->DerniereVersion = AVersion;
    Stand.Service->Disponible = APrete;
    TypeParamClientSvcMajV1 defauts = ParamClientSvcMajControleur();
    defauts.MajDemarrage = AMajDemarrage;
    BasNiveau = CreerClientGraphique(false, defauts);
    ASSERT_TRUE(BasNiveau->EstConnecte());
    // The settings file outlives a client: the options of this one, whatever an earlier one kept.
    BasNiveau->SetParametres(defauts);
    Client = CreerFacade(BasNiveau, AAvertirSPR, AAccepter, ADelai);
  }
  std::vector<String> Textes() const {
    std::vector<String> t;
    for (const TMessageAffiche& m : Messages->Gestion->Recus) t.push_back(m.Message);
    return t;
  }
};

// At start-up (automatic), by the consent flags and the user's answer.
TEST_F(OffreVersion, LAccordAutomatiqueSuitLesIndicateursEtLaReponse) {
  const struct {
    const char* Cas;
    bool Accepter, Delai;
    Integer Reponse;
    bool Installee;
    int Questions, QuestionsAvecDelai;
  } cas[] = {
      {"as a service: no question", true, false, mrNo, true, 0, 0},
      {"service flag wins over the delay", true, true, mrNo, true, 0, 0},
      {"delayed question left unanswered: no consent", false, true, mrNone, false, 0, 1},
      {"delayed question answered no", false, true, mrNo, false, 0, 1},
      {"delayed question answered yes", false, true, mrYes, true, 0, 1},
      {"plain question answered yes", false, false, mrYes, true, 1, 0},
      {"plain question answered no", false, false, mrNo, false, 1, 0},
      {"plain question closed without answer", false, false, mrNone, false, 1, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Attacher(Suivante(), true, false, c.Accepter, c.Delai);
    Messages->Gestion->Reponse = c.Reponse;
    EXPECT_FALSE(Client->VerifierMiseAJourAuDemarrage(true));
    EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), c.Installee ? 1 : 0);
    EXPECT_EQ(Stand.Service->Compte("TelechargerVersion"), 0);
    EXPECT_EQ(int(Messages->Gestion->Recus.size()), c.Questions);
    ASSERT_EQ(int(Messages->Gestion->RecusAvecDelai.size()), c.QuestionsAvecDelai);
    if (c.QuestionsAvecDelai == 1) {
      EXPECT_EQ(Messages->Gestion->RecusAvecDelai[0].first.Message, kPrete);
      EXPECT_EQ(Messages->Gestion->RecusAvecDelai[0].first.Genre, kGenreConfirmation);
      EXPECT_EQ(Messages->Gestion->RecusAvecDelai[0].second, 20000u);
    }
    if (c.Questions == 1) {
      EXPECT_EQ(Messages->Gestion->Recus[0].Genre, kGenreConfirmation);
    }
    Client = nullptr;
    BasNiveau = nullptr;
    Stand.Arreter();
    Messages.reset();
    Messages = std::make_unique<TPileMessagesEnregistres>();
  }
}

// A search asked by the user always asks, even for a client that consents without asking.
TEST_F(OffreVersion, UneRechercheDeLUtilisateurDemandeToujoursEtAvertitDuMotDePasseSPR) {
  Attacher(Suivante(), false, true, true, false);
  Messages->Gestion->Reponse = mrYes;
  Client->RechercherMiseAJour();
  EXPECT_EQ(Textes(), std::vector<String>{kATelecharger + u"\r\nAttention, vous pourrez être amené à saisir votre mot de passe SPR."});
  // Not ready on the machine: downloaded, then installed, the service asked by force.
  EXPECT_EQ(Stand.Service->Compte("ChercherDerniereVersionEx " + std::to_string(BasNiveau->IdProcessus()) + " force"), 1);
  EXPECT_EQ(Stand.Service->Compte("TelechargerVersion"), 1);
  EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), 1);
  EXPECT_EQ(BasNiveau->GetDerniereVersionConnue(), Suivante());
}

TEST_F(OffreVersion, AuDemarrageSansMajDemarrageRienNeSAfficheMaisLaVersionEstConnue) {
  Attacher(Suivante(), true, false, false, false, false);
  EXPECT_FALSE(Client->VerifierMiseAJourAuDemarrage(true));
  EXPECT_TRUE(Messages->Gestion->Recus.empty());
  EXPECT_TRUE(Messages->Gestion->RecusAvecDelai.empty());
  EXPECT_EQ(Stand.Service->Compte("VersionDisponible"), 0);
  EXPECT_EQ(BasNiveau->GetDerniereVersionConnue(), Suivante());
  // Asked by the user, the version already known is the latest one: said so.
  Stand.Service->DerniereVersion = VersionControleur();
  Client->RechercherMiseAJour();
  EXPECT_EQ(Textes(), std::vector<String>{kDerniere});
}

// Other copies of the program run: their stop is asked before installing, and a refusal keeps
// the version uninstalled.
TEST_F(OffreVersion, DAutresProcessusDemandentUnAccordDePlus) {
  for (const Integer reponse : {mrYes, mrNo}) {
    SCOPED_TRACE(reponse);
    Attacher(Suivante(), true, false, false, false);
    Stand.Service->AutresClients = 2;
    Messages->Gestion->Reponse = reponse;
    Client->RechercherMiseAJour();
    const std::vector<String> attendus =
        reponse == mrYes ? std::vector<String>{kPrete, TitreControleur() + u" est lancé plusieurs fois. Acceptez-vous l'arrêt des "
                                                                            u"autres processus pour mise à jour ?"}
                         : std::vector<String>{kPrete};
    EXPECT_EQ(Textes(), attendus);
    EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), reponse == mrYes ? 1 : 0);
    Client = nullptr;
    BasNiveau = nullptr;
    Stand.Arreter();
    Messages.reset();
    Messages = std::make_unique<TPileMessagesEnregistres>();
  }
}

// As a service, a newer version is downloaded and installed without a dialog, and the service
// stops the program during the installation: the start-up check answers that it must end.
TEST_F(OffreVersion, CommeServiceLaVersionSInstalleSansDialogueEtLeDemarrageSeTermine) {
  Attacher(Suivante(), false, false, true, false);
  Stand.Service->SurAppel = [this](const std::string& AAppel) {
    if (AAppel.rfind("InstallerVersion", 0) != 0) return;
    bool relancer = false;
    String raison;
    EXPECT_TRUE(Stand.ArreterPourMaj(relancer, raison)) << Utf8Encode(raison);
  };
  bool boite = false;
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    boite = true;
    ABoite.Bouton(ABoite.BoutonEchappement()) != nullptr ? ABoite.Bouton(ABoite.BoutonEchappement())->ExecuterClic()
                                                         : ABoite.Close();
  });
  EXPECT_TRUE(Client->VerifierMiseAJourAuDemarrage(true));
  EXPECT_EQ(Stand.Service->Compte("TelechargerVersion"), 1);
  EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), 1);
  EXPECT_TRUE(Messages->Gestion->Recus.empty());
  EXPECT_FALSE(boite);
  // Terminating, the client asks and shows nothing more.
  Client->RechercherMiseAJour();
  EXPECT_TRUE(Messages->Gestion->Recus.empty());
}

// A proxy answers the download with its own page: the explanation shows it, as a service too.
TEST_F(OffreVersion, UnTypeMimeRefuseMontreLaPageDuProxyAvecSonErreur) {
  Attacher(Suivante(), false, false, true, false);
  const String page = u"<html><body><h1>Accès refusé</h1><p>Le proxy de l'établissement bloque ce site.</p>"
                      u"<script>document.write('script')</script></body></html>";
  Stand.Service->SurAppel = [&](const std::string& AAppel) {
    if (AAppel.rfind("TelechargerVersion", 0) == 0)
      throw EResultat(CreerResultat<TSvcMajErreurTypeMimeNonValide>(String(u"text/html"), page));
  };
  String titre, explication, erreur, texte;
  std::string ecart = "not grabbed";
  bool fermer = false;
  QuandBoite([&](TKvCustomBoiteDeDialogue& ABoite) {
    titre = ABoite.Titre();
    auto* frame = dynamic_cast<TFrameAfficHtml*>(ABoite.Cadre());
    if (frame != nullptr) {
      explication = frame->ExplicationErreurComp->Caption();
      erreur = frame->MessageErreurComp->Caption();
      texte = frame->WebBrowser1->Text();
    }
    fermer = ABoite.Bouton(KvBFermer) != nullptr;
    ecart = ComparerAReference(ABoite.Capturer(), "majclient-explication-proxy.png");
    ABoite.Bouton(KvBFermer)->ExecuterClic();
  });
  EXPECT_FALSE(Client->VerifierMiseAJourAuDemarrage(true));
  EXPECT_EQ(titre, u"Mise à jour impossible");
  EXPECT_EQ(explication, u"Un proxy empêche la mise à jour automatique de Kelvane de fonctionner correctement.");
  EXPECT_EQ(erreur, u"Erreur : Le Type Mime n'est pas valide : text/html ");
  EXPECT_NE(texte.find(u"Le proxy de l'établissement bloque ce site."), String::npos);
  // The script is not run: its text is no content of the page.
  EXPECT_EQ(texte.find(u"script"), String::npos) << Utf8Encode(texte);
  EXPECT_TRUE(fermer);
  EXPECT_EQ(ecart, "");
  EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), 0);
  EXPECT_TRUE(Messages->Gestion->Recus.empty());
}

// Another error of the service is told by its message; the client stays usable.
TEST_F(OffreVersion, UneAutreErreurDuServiceEstDiteParSonMessage) {
  Attacher(Suivante(), false, false, false, false);
  Messages->Gestion->Reponse = mrYes;
  Stand.Service->SurAppel = [](const std::string& AAppel) {
    if (AAppel.rfind("TelechargerVersion", 0) == 0)
      throw EResultat(CreerResultat<TSvcMajErreurPlaceDisqueInsuffisante>(12, u"C:"));
  };
  Client->RechercherMiseAJour();
  EXPECT_EQ(Textes(), (std::vector<String>{
                          kATelecharger,
                          u"Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo restants)."}));
  EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), 0);
}

// The offer of a version the caller names (a data server requiring it, say).
class TClientOffreEssai : public TClientSvcMajGraphique {
  DECLARE_CLASS(TClientOffreEssai, TClientSvcMajGraphique)

 public:
  using TClientSvcMajGraphique::TClientSvcMajGraphique;
  using TClientSvcMajGraphique::ProposerVersion;

 protected:
  ~TClientOffreEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

TEST_F(OffreVersion, UneVersionProposeeSansConnexionPossibleEstDemandeeMemeSilencieuse) {
  const String connexion = u"Cette version ne vous permet pas de vous connecter.\r\n";
  const struct {
    const char* Cas;
    bool ConnexionAutorisee, Automatique, MajDemarrage, Prete, ErreurDisponibilite;
    std::vector<String> Messages;
    int Installations;
  } cas[] = {
      {"silent offer: nothing asked", true, true, false, true, false, {}, 0},
      {"silent, but no connection possible: asked", false, true, false, false, false, {connexion + kATelecharger}, 1},
      {"automatic, not ready on the machine: nothing asked", true, true, true, false, false, {}, 0},
      {"automatic and ready: asked", true, true, true, true, false, {kPrete}, 1},
      // The availability unknown: told, then offered for download.
      {"asked by the user, availability failing", true, false, true, true, true,
       {u"La version 1.2 n'est pas disponible.", kATelecharger}, 1},
      {"silent, availability failing: nothing", true, true, false, true, true, {}, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Attacher(Suivante(), c.Prete, false, false, false, c.MajDemarrage);
    Ref<TClientOffreEssai> offre(Creer<TClientOffreEssai>(Ref<TClientBasNiveauSvcMaj>(BasNiveau.get()), false, false, false,
                                                          Dialogues));
    Messages->Gestion->Reponse = mrYes;
    if (c.ErreurDisponibilite)
      Stand.Service->SurAppel = [](const std::string& AAppel) {
        if (AAppel.rfind("VersionDisponible", 0) == 0)
          throw EResultat(CreerResultat<TSvcMajErreurVersionInexistante>(String(u"1.2")));
      };
    offre->ProposerVersion(Suivante(), c.ConnexionAutorisee, c.Automatique);
    EXPECT_EQ(Textes(), c.Messages);
    EXPECT_EQ(Stand.Service->Compte("InstallerVersion"), c.Installations);
    EXPECT_EQ(BasNiveau->GetDerniereVersionConnue(), Suivante());
    offre = nullptr;
    Client = nullptr;
    BasNiveau = nullptr;
    Stand.Arreter();
    Messages.reset();
    Messages = std::make_unique<TPileMessagesEnregistres>();
  }
}

// The viewer of the explanation loads nothing a page names, even a picture of the machine.
TEST_F(OffreVersion, LaPageExpliqueeNeChargeAucuneRessource) {
  const std::filesystem::path image = Dossier / "image.png";
  TBitmap carre(8, 8);
  carre.SaveToFile(image.string());
  std::unique_ptr<TFrameAfficHtml> frame = CreerKvFrame<TFrameAfficHtml>();
  const String url = u"file://" + Utf8Decode(image.string());
  frame->AfficherContenuHtml(u"<html><body><p>avant</p><img src=\"" + url + u"\" width=\"8\" height=\"8\">"
                             u"<img src=\"image.png\"><p>après</p></body></html>");
  QTextDocument* document = frame->WebBrowser1->Editeur()->document();
  EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString("file://" + image.string()))).isValid());
  EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("image.png"))).isValid());
  EXPECT_NE(frame->WebBrowser1->Text().find(u"après"), String::npos);
}

}  // namespace
