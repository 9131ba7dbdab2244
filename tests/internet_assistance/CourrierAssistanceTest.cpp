// The support request: the mail composed from the request (every value escaped, the description
// in entities and cut lines), sent to aiosmtpd with the stored settings of a registry folder of
// the test's own; the form offscreen, its refusal while a mandatory item is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "application/information/InformationApplication.h"
#include "internet/assistance/CourrierAssistance.h"
#include "internet/assistance/FicheEnvoiCourrierAssistance.h"
#include "internet/assistance/ParametresAssistance.h"
#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/winerror/ResultatsModaux.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/KvSkinMemoScrollBars.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

namespace fs = std::filesystem;

// Exercises the support request from its data to the delivered mail, then through the form that
// edits it. The base fixture puts the process-wide state, that is the registry folder, the
// application information and the client number, into a known condition before a test body calls
// Init, and puts it back afterwards. The derived fixture adds an application, a recorder for the
// messages shown and a timer that plays steps inside the modal loop. The form works on the request
// passed to Initialiser, so the tests read the entries back from that same request.
class CourrierAssistance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart; the folder is removed first
    // because an earlier process with the same id may have left one.
    Dossier = fs::temp_directory_path() / ("solvara-courrier-assistance-" + std::to_string(::getpid()));
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    AncienRegistre = RegDossier();
    RegDefinirDossier((Dossier / "registre").string());
    Information = Ref<IInformationApplication>(Creer<TInformationApplicationSV>(GAI_Controleur));
    TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::iid, Information.get());
    // ParametresAssistance() gives access to one shared object, so the number is saved before it
    // is overwritten; 12345 is the value looked for in the title, the body, the header and the
    // form's label.
    AncienNumero = ParametresAssistance().NumeroClient;
    ParametresAssistance().NumeroClient = u"12345";
  }
  void TearDown() override {
    ParametresAssistance().NumeroClient = AncienNumero;
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::iid);
    RegDefinirDossier(AncienRegistre);
    fs::remove_all(Dossier);
  }
  // A complete request, as the controller starts it.
  static void Remplir(TCourrierAssistance& ACourrier) {
    ACourrier.NomExpediteur = u"Anne Martin";
    // Goes through the setter, which drops the blanks: the stored number is 0123456789.
    ACourrier.SetTelephone(u"01 23 45 67 89");
    ACourrier.NomEtablissement = u"Université";
    ACourrier.Description = {u"Le planning ne s'ouvre plus."};
  }
  static std::vector<std::string> Lignes(const std::string& ATexte) {
    std::vector<std::string> lignes;
    std::istringstream flux(ATexte);
    for (std::string ligne; std::getline(flux, ligne);) lignes.push_back(ligne);
    return lignes;
  }

  fs::path Dossier;
  std::string AncienRegistre;
  String AncienNumero;
  Ref<IInformationApplication> Information;
};

TEST_F(CourrierAssistance, LeCourrierReprendLaDemandeEchappee) {
  TCourrierAssistanceSV courrier;
  courrier.Init();
  EXPECT_EQ(courrier.InformationClient.NumeroClient, u"12345");
  EXPECT_EQ(courrier.EMailContact, ParametresAssistance().AdresseAssistance);
  EXPECT_EQ(courrier.TitreCourrier(), u"SOLVARA - Client : 12345 - SAV");
  Remplir(courrier);
  EXPECT_EQ(courrier.Telephone(), u"0123456789");
  // Each pair is followed by a blank, the last one included, so ten digits give fifteen
  // characters.
  EXPECT_EQ(courrier.TelephoneEnPaires(), u"01 23 45 67 89 ");

  // Without a contact, no first table.
  String html = courrier.CorpsHtml();
  EXPECT_EQ(html.find(u"Contact :"), String::npos);
  EXPECT_NE(html.find(u"<TD>Référence client :</TD>\r\n      <TD><B>12345</B></TD>"), String::npos);
  EXPECT_NE(html.find(u"<TD>Ligne directe :</TD>\r\n      <TD><B>01 23 45 67 89 </B></TD>"), String::npos);
  EXPECT_NE(html.find(u"<B>Contrôleur SOLVARA</B>"), String::npos);

  // Values escaped; the description's é an entity, its first line ending with "<br>".
  courrier.NomContact = u"<b>Dupont & fils</b>";
  courrier.TelephoneDirect = false;
  courrier.Description = {u"Accès refusé", u"depuis <hier>"};
  html = courrier.CorpsHtml();
  // A non-empty contact brings its own table. Characters are escaped once: the ampersand of an
  // entity made from an angle bracket is not escaped again.
  EXPECT_NE(html.find(u"<Table>\r\n   <TR>\r\n      <TD>Contact :</TD>\r\n      <TD><B>&lt;b&gt;Dupont &amp; fils&lt;/b&gt;</B></TD>\r\n"
                      u"   </TR>\r\n</Table>\r\n<br>\r\n"),
            String::npos);
  EXPECT_NE(html.find(u"<TD>Ligne standard :</TD>"), String::npos);
  EXPECT_NE(html.find(u"<B>Acc&egrave;s refus&eacute;<br>\r\ndepuis &lt;hier&gt;</B>\r\n"), String::npos);
  EXPECT_EQ(html.find(u"<hier>"), String::npos);

  // A line of the description longer than a mail's line is cut, nothing of it lost, and the
  // description is there once.
  courrier.Description = {String(2500, u'a')};
  size_t total = 0;
  // Measured on the UTF-8 bytes, because the limit of 998 for a mail line, without its CR LF,
  // counts what is transmitted rather than UTF-16 units.
  for (const std::string& ligne : Lignes(Utf8Encode(courrier.CorpsHtml()))) {
    // The description's runs of "a" (the body's own words are short).
    for (size_t debut = ligne.find("aaaa"); debut != std::string::npos; debut = ligne.find("aaaa", debut)) {
      // find_first_not_of returns npos when the run reaches the end of the line; min turns that
      // into the line's size, otherwise the computed length would be huge.
      const size_t fin = std::min(ligne.size(), ligne.find_first_not_of('a', debut));
      // With 998 as the longest run allowed, 2500 letters need at least three runs, for example
      // 998, 998 and 504.
      EXPECT_LE(fin - debut, 998u);
      total += fin - debut;
      debut = fin;
    }
  }
  EXPECT_EQ(total, 2500u);
}

TEST_F(CourrierAssistance, LaDemandeArriveAuServeurAvecLeNumeroDuClient) {
  essai::TOptionsServeurSmtp options;
  options.Mode = "clair";
  essai::TServeurSmtpEssai serveur(options);
  TypeParametresSmtp parametres = ParametresSmtpParDefaut();
  parametres.Confirmes = true;
  parametres.NomServeur = u"127.0.0.1";
  parametres.PortTcpServeur = static_cast<Word>(serveur.Port());
  parametres.IgnorerStartTls = true;
  parametres.NomExpediteur = u"Contrôleur";
  parametres.AdresseExpediteur = u"controleur@universite.fr";
  TStockageParametresInternet::EcrireParametres(parametres);

  TApplication application;
  TPileMessagesEnregistres messages;
  TCourrierAssistanceSV courrier;
  courrier.Init();
  courrier.Progression = nullptr;
  courrier.EMailContact = u"assistance@exemple.fr";
  Remplir(courrier);
  ASSERT_TRUE(courrier.EnvoyerMailAssistance());
  const std::string recu = serveur.Courrier(1);
  // Searching with the closing CR LF makes the value exact: 123456 would not match. The whole mail
  // is printed on failure.
  EXPECT_NE(recu.find("X-NClient: 12345\r\n"), std::string::npos) << recu;
  EXPECT_NE(recu.find("Subject: SOLVARA - Client : 12345 - SAV\r\n"), std::string::npos) << recu;
  EXPECT_NE(recu.find("assistance@exemple.fr"), std::string::npos);
  // The outcome shown as an information.
  ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(messages.Gestion->Recus[0].Message, u"Le courrier électronique a été envoyé avec succès.");
}

TEST_F(CourrierAssistance, LesReglagesViennentDuFichierDeParametres) {
  // A copy, not a reference: the reading below overwrites the shared settings, and TearDown only
  // puts the client number back.
  const TypeParametresAssistance avant = ParametresAssistance();
  const fs::path fichier = Dossier / "ControleurSV.xcfg";
  // The temporary stream is destroyed at the end of this statement, which writes the file out
  // before it is read.
  std::ofstream(fichier) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresAssistance VERSION=\"1\">"
                            "<NumeroClient> 67890 </NumeroClient><SiteWeb>https://aide.exemple.fr</SiteWeb><AdresseAssistance/>"
                            "</ParametresAssistance></ROOT>";
  Ref<IPersistanceParametresApplicatif> parametres = TPersistanceParametresApplicatif::Creer(Utf8Decode(fichier.string()), nullptr);
  LireParametresAssistance(*parametres);
  EXPECT_EQ(ParametresAssistance().NumeroClient, u"67890");
  // A final slash is added, as the guide's download address appends its page name directly to
  // SiteWeb.
  EXPECT_EQ(ParametresAssistance().SiteWeb, u"https://aide.exemple.fr/");
  // Empty: the default stays.
  EXPECT_EQ(ParametresAssistance().AdresseAssistance, avant.AdresseAssistance);
  ParametresAssistance() = avant;
}

TEST_F(CourrierAssistance, LesRubriquesObligatoiresDansLOrdre) {
  TCourrierAssistanceSV courrier;
  courrier.Init();
  // The check returns the first missing item, in the order description, sender's name, telephone,
  // support address. The steps below fill one item and expect the next.
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECIDescription);
  courrier.Description = {u"", u"x"};
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECINomExpediteur);
  courrier.NomExpediteur = u"A";
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECITelephone);
  courrier.SetTelephone(u"   ");
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECITelephone);
  // Two digits are enough: the check asks for a number, not for a complete one.
  courrier.SetTelephone(u"01");
  // The preset support address cleared.
  courrier.EMailContact.clear();
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECIEmail);
  courrier.EMailContact = u"a@b.fr";
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECIAucun);
  EXPECT_EQ(TCourrierAssistance::FormatageTelephonePourAffichage(u""), u"");
  // A number that is too short is padded with blanks and not split into pairs, while an empty one
  // stays empty.
  EXPECT_EQ(TCourrierAssistance::FormatageTelephonePourAffichage(u"0123"), u"0123        ");
}

class FicheCourrierAssistance : public CourrierAssistance {
 protected:
  // Shows the form modally and runs one step a tick of the loop once it shows; after the last one
  // it is cancelled unless closed. The modal result.
  static int Montrer(TFicheEnvoiCourrierAssistance& AFiche, std::vector<std::function<void()>> AEtapes) {
    // ShowModal blocks until the form closes, so the steps have to come from a timer served by the
    // modal loop. The lambda captures locals by reference, which holds because they live until
    // ShowModal has returned.
    TTimer minuterie;
    minuterie.SetInterval(10);
    size_t suivante = 0;
    minuterie.SetOnTimer([&] {
      if (!AFiche.Visible()) return;
      // The index moves on before the step runs, so a tick served inside a step, from a nested
      // message loop, would not run that step again.
      if (suivante < AEtapes.size())
        AEtapes[suivante++]();
      else if (AFiche.ModalResult() == mrNone)
        AFiche.SetModalResult(mrCancel);
    });
    minuterie.SetEnabled(true);
    return AFiche.ShowModal();
  }
  TApplication Application;
  TPileMessagesEnregistres Messages;
};

TEST_F(FicheCourrierAssistance, EnvoyerSansTelephoneEstRefuseEtLeFocusVaAuTelephone) {
  TCourrierAssistanceSV courrier;
  courrier.Init();
  Remplir(courrier);
  courrier.SetTelephone(u"");
  std::unique_ptr<TFicheEnvoiCourrierAssistance> fiche = TFicheEnvoiCourrierAssistance::Nouvelle();
  ASSERT_NE(fiche, nullptr);
  fiche->AfficherChoixFichier(false);
  fiche->Initialiser(&courrier);
  bool focusTelephone = false, resteOuverte = false;
  String libelle;
  // Two steps, hence two ticks: the second looks at the form after the loop has gone on from the
  // click, when a closing would have taken effect.
  const int resultat = Montrer(*fiche, {[&] {
                                          libelle = fiche->LabelNomExpediteur->Caption();
                                          fiche->BtnValider->ExecuterClic();
                                        },
                                        [&] {
                                          resteOuverte = fiche->Visible();
                                          focusTelephone = fiche->EditTelephone->Focused();
                                        }});
  // mrCancel comes from Montrer: the refused click left the modal result at mrNone.
  EXPECT_EQ(resultat, mrCancel);
  EXPECT_TRUE(resteOuverte);
  EXPECT_TRUE(focusTelephone);
  EXPECT_EQ(libelle, u"* Nom de l'expéditeur (Réf. client : 12345) :");
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages.Gestion->Recus[0].Message, u"Un des champs obligatoires n'est pas rempli.");
  EXPECT_EQ(Messages.Gestion->Recus[0].Titre, u"Envoi impossible !");
}

TEST_F(FicheCourrierAssistance, SansNumeroDeClientLeLibelleNeMontrePasDeReferenceVide) {
  TCourrierAssistanceSV courrier;
  courrier.Init();
  for (const auto& [numero, attendu] : {std::pair<String, String>{u"", u"* Nom de l'expéditeur :"},
                                        {u"12345", u"* Nom de l'expéditeur (Réf. client : 12345) :"}}) {
    courrier.InformationClient.NumeroClient = numero;
    std::unique_ptr<TFicheEnvoiCourrierAssistance> fiche = TFicheEnvoiCourrierAssistance::Nouvelle();
    ASSERT_NE(fiche, nullptr);
    fiche->AfficherChoixFichier(false);
    fiche->Initialiser(&courrier);
    String libelle;
    Montrer(*fiche, {[&] { libelle = fiche->LabelNomExpediteur->Caption(); }});
    EXPECT_EQ(libelle, attendu);
  }
}

TEST_F(FicheCourrierAssistance, LesSaisiesVontDansLaDemandeEtAnnulerNeVerifieRien) {
  TCourrierAssistanceSV courrier;
  courrier.Init();
  std::unique_ptr<TFicheEnvoiCourrierAssistance> fiche = TFicheEnvoiCourrierAssistance::Nouvelle();
  ASSERT_NE(fiche, nullptr);
  fiche->Initialiser(&courrier);
  // The values are set by code, so the handlers for the telephone, the description and the line
  // choice are called by hand after them.
  const int resultat = Montrer(*fiche, {[&] {
    // Shown from the request: the support address, a direct line.
    EXPECT_EQ(fiche->EditEmailDest->Text(), courrier.EMailContact);
    EXPECT_TRUE(EstCoche(*fiche->RBDirect));
    fiche->EditTelephone->SetText(u"01 23 45 67 89");
    fiche->EditTelephoneEntree();
    RemplirMemoSansEvenement(*fiche->MemoDescription, std::vector<std::u16string>{u"ligne 1", u"ligne 2"});
    fiche->MemoDescriptionExit();
    // No handler is called for the name or the address, yet both must reach the request.
    fiche->EditNomExpediteur->SetText(u"Anne");
    fiche->EditEmailDest->SetText(u"");
    CocherSansEvenement(*fiche->RBStandard, true);
    fiche->RBTelephoneMouseUp();
    // "Annuler": no check, no message.
    fiche->BtnAnnuler->ExecuterClic();
  }});
  EXPECT_EQ(resultat, mrCancel);
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
  EXPECT_EQ(courrier.Telephone(), u"0123456789");
  // Only the first 14 characters are compared, five pairs and the four blanks between them; what
  // follows is left open.
  EXPECT_EQ(fiche->EditTelephone->EditText().substr(0, 14), u"01 23 45 67 89");
  EXPECT_EQ(courrier.Description, (std::vector<String>{u"ligne 1", u"ligne 2"}));
  EXPECT_EQ(courrier.NomExpediteur, u"Anne");
  EXPECT_TRUE(courrier.EMailContact.empty());
  EXPECT_FALSE(courrier.TelephoneDirect);
  // The request does lack an address, so the silence above comes from the cancel button and not
  // from a complete form.
  EXPECT_EQ(courrier.VerificationConformiteInfos(), TECIEmail);
}

}  // namespace
