// Batches of HTML mails sent to aiosmtpd, and the messages of their results.
#include <gtest/gtest.h>

#include <regex>

#include "foundation/support/String.h"
#include "internet/courrier/EnvoiCourriersHtml.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/ServeurSmtpEssai.h"

namespace {

using TD = TCourrierHtml::TypeDestinataire;

TEST(ResultatEnvoiCourriersHtml, ComposesItsMessageFromTheCounts) {
  struct Cas {
    int Envoyes;
    // One inner list for each mail that failed, holding the recipients of that mail.
    std::vector<std::vector<String>> Refus;
    const char16_t* Attendu;
  };
  // The total is successes plus failures. In the last case 1 + 2 gives 3, and the addresses of
  // both failures are merged and sorted. Two failures for the same address still count as two
  // mails but name one recipient, hence the singular.
  const std::vector<Cas> cas = {
      {0, {}, u"Aucun courrier électronique n'a été envoyé"},
      {1, {}, u"Le courrier électronique a été envoyé avec succès."},
      {3, {}, u"Les 3 courriers électroniques ont été envoyés avec succès."},
      {0, {{u"a@x.fr"}}, u"Le courrier électronique n'a pas pu être envoyé.\r\nLe destinataire concerné est a@x.fr."},
      {0, {{u"a@x.fr"}, {u"a@x.fr"}}, u"Aucun courrier électronique sur 2 n'a pu être envoyé.\r\nLe destinataire concerné est a@x.fr."},
      {2, {{u"b@x.fr"}},
       u"2 courriers électroniques sur 3 ont été envoyés avec succès.\r\nUn courrier électronique sur 3 n'a pas pu être envoyé."
       u"\r\nLe destinataire concerné est b@x.fr."},
      {1, {{u"b@x.fr", u"a@x.fr"}, {u"c@x.fr"}},
       u"Un courrier électronique sur 3 a été envoyé avec succès.\r\n2 courriers électroniques sur 3 n'ont pas pu être envoyés."
       u"\r\nLes destinataires concernés sont :\r\n\ta@x.fr\r\n\tb@x.fr\r\n\tc@x.fr"}};
  for (const Cas& c : cas) {
    auto* r = Creer<TResultatEnvoiCourriersHtml>();
    // Holds the object while r is used for the methods that add successes and failures.
    const Ref<IResultat> ref(InterfaceResultat(r));
    for (int i = 0; i < c.Envoyes; ++i) r->AjouterSucces();
    for (const auto& d : c.Refus) r->AjouterEchec(u"refus", d);
    EXPECT_EQ(ref->GetMessage(), c.Attendu) << Utf8Encode(c.Attendu);
    EXPECT_EQ(ref->EstErreur(), !c.Refus.empty());
    // Only failures become results below this one; successes are merely counted. The reason
    // "refus" does not appear in the composed message.
    EXPECT_EQ(ref->NbResultats(), static_cast<Integer>(c.Refus.size()));
  }
}

class EnvoiCourriersHtml : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Certificats = new essai::TCertificatsEssai();
    Certificats->Emettre("serveur", "DNS:localhost,IP:127.0.0.1");
  }
  static void TearDownTestSuite() {
    delete Certificats;
    Certificats = nullptr;
  }
  // Leaves authentication at its default and gives no credentials; the servers of these tests are
  // given none either.
  static TypeParametresSmtp Parametres(int APort) {
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    p.Confirmes = true;
    p.NomServeur = u"localhost";
    p.PortTcpServeur = static_cast<Word>(APort);
    p.NomExpediteur = u"Planning";
    p.AdresseExpediteur = u"planning@exemple.fr";
    return p;
  }
  // The mail belongs to the batch: AjouterCourrier returns a pointer to fill in, not one to
  // delete.
  static void Remplir(TEnvoiCourriersHtml& AEnvoi, const String& ADestinataire, const String& ATitre = u"Essai") {
    TCourrierHtml* c = AEnvoi.AjouterCourrier();
    c->AjouterDestinataire(ADestinataire, TD::Direct);
    c->SetTitre(ATitre);
    c->SetContenuHtml(TCourrierHtml::DebutHTML(ATitre) + u"Bonjour" + TCourrierHtml::FinHTML());
  }
  static essai::TCertificatsEssai* Certificats;
};
essai::TCertificatsEssai* EnvoiCourriersHtml::Certificats = nullptr;

TEST_F(EnvoiCourriersHtml, SendsTheBatchInOneSessionAndCountsTheRefusals) {
  essai::TOptionsServeurSmtp o;
  o.Certificat = Certificats->Chemin("serveur.pem");
  o.Cle = Certificats->Chemin("serveur.key");
  essai::TServeurSmtpEssai serveur(o);
  TEnvoiCourriersHtml envoi(u"Solvara Controleur", u"Solvara Controleur 12.0.2");
  // Two of the four fail, in different places: the server refuses the second at RCPT, and the
  // fourth is refused while it is composed, because of the line break in its title.
  Remplir(envoi, u"un@exemple.fr");
  Remplir(envoi, u"refuse@exemple.fr");
  Remplir(envoi, u"trois@exemple.fr");
  Remplir(envoi, u"quatre@exemple.fr", u"Essai\r\nBcc: espion@exemple.fr");
  // Checked before sending, since EnvoyerTout empties the batch. The blank in the program name
  // becomes an underscore, and the part after "@" is read from the suffix because it varies.
  EXPECT_TRUE(envoi.CourrierHtml(1)->Identifiant().ends_with(u"1.Solvara_Controleur@" +
                                                               envoi.SuffixeMessageId().substr(envoi.SuffixeMessageId().find(u'@') + 1)));
  // Has to be set before EnvoyerTout, which opens the session and verifies the certificate.
  envoi.FichierAutorites = Certificats->Autorite();
  const Ref<IResultat> r = envoi.EnvoyerTout(Parametres(serveur.Port()), nullptr, nullptr);
  // The failed addresses are sorted, so quatre@ comes before refuse@ although its mail was added
  // later.
  EXPECT_EQ(r->GetMessage(),
            u"2 courriers électroniques sur 4 ont été envoyés avec succès.\r\n2 courriers électroniques sur 4 n'ont pas pu être "
            u"envoyés.\r\nLes destinataires concernés sont :\r\n\tquatre@exemple.fr\r\n\trefuse@exemple.fr")
      << Utf8Encode(r->GetMessage());
  EXPECT_TRUE(r->EstErreur());
  // The batch is emptied even though two mails failed: the result is what remains of them.
  EXPECT_EQ(envoi.NombreCourriersHtml(), 0);
  // One date for the whole batch.
  const std::regex date("\r\nDate: ([^\r]+)\r\n");
  std::smatch d1, d2;
  // Kept in named strings because std::smatch holds iterators into the text it searched.
  const std::string c1 = serveur.Courrier(1), c2 = serveur.Courrier(2);
  // ASSERT stops the test here, since without a match the captured dates would mean nothing.
  ASSERT_TRUE(std::regex_search(c1, d1, date) && std::regex_search(c2, d2, date)) << c1 << c2;
  EXPECT_EQ(d1[1].str(), d2[1].str());
  // The second mail delivered is the third of the batch: a refusal does not end the session.
  EXPECT_NE(c2.find("RCPT TO:trois@exemple.fr\n"), std::string::npos);
  // The fourth mail was dropped before any command carried its address to the server.
  EXPECT_EQ(serveur.Lire("commandes.log").find("quatre"), std::string::npos);
  // A wait of zero, because no third mail is expected and the usual delay would be lost.
  EXPECT_EQ(serveur.Courrier(3, std::chrono::seconds(0)), "");
}

TEST_F(EnvoiCourriersHtml, SendsACopyOfEachMailWhenTheSettingsKeepCopies) {
  essai::TOptionsServeurSmtp o;
  o.Certificat = Certificats->Chemin("serveur.pem");
  o.Cle = Certificats->Chemin("serveur.key");
  essai::TServeurSmtpEssai serveur(o);
  TEnvoiCourriersHtml envoi(u"Solvara", u"Solvara 12");
  Remplir(envoi, u"un@exemple.fr");
  envoi.FichierAutorites = Certificats->Autorite();
  TypeParametresSmtp p = Parametres(serveur.Port());
  // Keeping copies and giving their address go together: settings with the first alone are
  // incomplete.
  p.ConserverUneCopie = true;
  p.AdresseDesCopies = u"copies@exemple.fr";
  const Ref<IResultat> r = envoi.EnvoyerTout(p, nullptr, nullptr);
  // The server receives two mails but the message speaks of one: the copy is not counted.
  EXPECT_EQ(r->GetMessage(), u"Le courrier électronique a été envoyé avec succès.");
  const std::string copie = serveur.Courrier(2);
  EXPECT_NE(copie.find("RCPT TO:copies@exemple.fr\n"), std::string::npos) << copie;
  EXPECT_NE(copie.find("Message-ID: <Copy"), std::string::npos) << copie;
  // Comes from the banner that CreerCopieDeSauvegarde writes, which names the original recipients.
  EXPECT_NE(copie.find("A: un@exemple.fr"), std::string::npos) << copie;
}

TEST_F(EnvoiCourriersHtml, AConnectionFailureGivesAnErrorWithTheBatchBelowIt) {
  // The listener is closed at once, so this port refuses connections.
  int port = 0;
  ::close(EcouterLoopback(port));
  TEnvoiCourriersHtml envoi(u"Solvara", u"Solvara 12");
  // An empty batch is answered without connecting; otherwise the closed port would give a socket
  // error here.
  EXPECT_EQ(envoi.EnvoyerTout(Parametres(port), nullptr, nullptr)->GetMessage(),
            u"Il n'y a aucun courrier électronique à envoyer.");
  Remplir(envoi, u"un@exemple.fr");
  TypeParametresSmtp p = Parametres(port);
  p.NomServeur = u"127.0.0.1";
  const Ref<IResultat> r = envoi.EnvoyerTout(p, nullptr, nullptr);
  EXPECT_TRUE(r->EstErreur());
  // The connection error becomes the main message, and the result of the batch is placed below it.
  EXPECT_EQ(r->GetMessage(), u"Erreur socket asynchrone 111");
  ASSERT_EQ(r->NbResultats(), 1);
  // The mail counts neither as sent nor as refused, so the batch reports the case of no success
  // and no failure.
  EXPECT_EQ(r->GetResultats()[0]->GetMessage(), u"Aucun courrier électronique n'a été envoyé");
  // A failed connection empties the batch as well, so a caller who wants to try again has to fill
  // it anew.
  EXPECT_EQ(envoi.NombreCourriersHtml(), 0);
}

}  // namespace
