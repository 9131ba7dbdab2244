// MIME parts and HTML mails: the exact text of a mail, encoded words, folding, attachments, the
// date, the recipients and the refusal of line breaks in headers.
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "internet/courrier/CourrierHtml.h"

namespace {

using TD = TCourrierHtml::TypeDestinataire;

// Sets only the sender. That is enough to compose a mail, since EntetesEtContenu does not ask for
// confirmed settings or a server; the same settings could not open a session.
TypeParametresSmtp Expediteur() {
  TypeParametresSmtp p = ParametresSmtpParDefaut();
  p.NomExpediteur = u"Planning";
  p.AdresseExpediteur = u"planning@exemple.fr";
  return p;
}

// The section name, identifier and date are fixed so that the tests can compare whole texts.
// Recipients, headers and attachments added after Finaliser still appear in the mail.
std::unique_ptr<TCourrierHtml> Courrier() {
  auto c = std::make_unique<TCourrierHtml>(u"NouvelleSection1");
  c->AjouterDestinataire(u"a@exemple.fr", TD::Direct);
  c->SetTitre(u"Essai");
  c->SetNomMailer(u"Solvara 12");
  c->SetIdentifiant(u"id1.machine");
  c->SetContenuHtml(u"<html><body>Bonjour</body></html>");
  c->Finaliser(u"Sun, 13 Dec 2026 10:00:00 +0100");
  return c;
}

TEST(CourrierHtml, AMailWithoutAttachmentIsOneHtmlPart) {
  auto c = Courrier();
  c->AjouterDestinataire(u"\"Bé Dupont\" <b@exemple.fr>", TD::Direct);
  c->AjouterDestinataire(u"c@exemple.fr", TD::Direct);
  c->AjouterDestinataire(u"cc@exemple.fr", TD::EnCopie);
  c->AjouterDestinataire(u"cache@exemple.fr", TD::EnCopieCachee);
  c->AjouterEntetePersonnalise(u"X-Priorite: 1");
  // The hidden recipient appears nowhere in the text. A quoted name with an accent is encoded
  // together with its quotes and blanks, while the address stays readable, and further TO
  // recipients go on lines folded with a tab.
  EXPECT_EQ(c->EntetesEtContenu(Expediteur()),
            u"MIME-Version: 1.0\r\n"
            u"Content-Type: text/html;\r\n"
            u"\tcharset=\"us-ascii\"\r\n"
            u"Content-Transfer-Encoding: 7bit\r\n"
            u"From: \"Planning\" <planning@exemple.fr>\r\n"
            u"TO: a@exemple.fr,\r\n"
            u"\t=?utf-8?Q?=22B=C3=A9=20Dupont=22?= <b@exemple.fr>,\r\n"
            u"\tc@exemple.fr\r\n"
            u"CC: cc@exemple.fr\r\n"
            u"Subject: Essai\r\n"
            u"Date: Sun, 13 Dec 2026 10:00:00 +0100\r\n"
            u"X-Mailer: Solvara 12\r\n"
            u"Message-ID: <id1.machine>\r\n"
            u"X-Priorite: 1\r\n"
            u"\r\n"
            u"<html><body>Bonjour</body></html>\r\n");
  // The envelope does include the hidden recipient. Names are stripped, and the list is in
  // alphabetical order, not by kind: cache@ comes before cc@.
  EXPECT_EQ(c->AdressesDestinataires(),
            (std::vector<String>{u"a@exemple.fr", u"b@exemple.fr", u"c@exemple.fr", u"cache@exemple.fr", u"cc@exemple.fr"}));
}

TEST(CourrierHtml, AnAttachmentMakesAMultipartMailWithItsNameAndMediaType) {
  auto c = Courrier();
  // 100 bytes give 34 groups of 4 characters, 136 in all, hence one line of 76 and one of 60.
  const std::string pdf(100, 'p');
  c->AjouterPieceJointe(&pdf, u"mon rapport.pdf");
  const String texte = c->EntetesEtContenu(Expediteur());
  EXPECT_TRUE(texte.starts_with(u"MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"NouvelleSection1\"\r\nFrom: "));
  // Runs from the preamble to the closing boundary, which ends with two more dashes. The blank in
  // the file name becomes an underscore in all three places where the name is written.
  const String attendu =
      u"\r\nThis is a multi-part message in MIME format.\r\n"
      u"\r\n--NouvelleSection1\r\nContent-Type: text/html;\r\n\tcharset=\"us-ascii\"\r\nContent-Transfer-Encoding: 7bit\r\n"
      u"\r\n<html><body>Bonjour</body></html>\r\n"
      u"\r\n--NouvelleSection1\r\nContent-Type: application/pdf;\r\n\tname=\"mon_rapport.pdf\"\r\n"
      u"Content-Transfer-Encoding: base64\r\nContent-Description: mon_rapport.pdf\r\n"
      u"Content-Disposition: attachment;\r\n\tfilename=\"mon_rapport.pdf\"\r\n\r\n" +
      TObjetMime::EncoderEnBase64(pdf) + u"\r\n\r\n--NouvelleSection1--\r\n";
  EXPECT_NE(texte.find(attendu), String::npos) << Utf8Encode(texte);
  // Base64 lines of 76 characters.
  EXPECT_EQ(TObjetMime::EncoderEnBase64(pdf).find(u"\r\n"), 76u);
  // Two bytes make 16 bits, which fill three characters; one "=" completes the group of four.
  EXPECT_EQ(TObjetMime::EncoderEnBase64("ab"), u"YWI=");
}

TEST(CourrierHtml, MediaTypesComeFromEverythingAfterTheFirstDot) {
  struct Cas {
    const char16_t* Nom;
    const char16_t* Type;
  };
  // For x.tar.gz the extension is "tar.gz", which has no type of its own, so the general type is
  // used. The comparison respects case: image.PNG is not recognised, image.png is.
  for (const Cas& c : {Cas{u"mon rapport.pdf", u"application/pdf"}, Cas{u"x.tar.gz", u"application/octet-stream"},
                       Cas{u"image.PNG", u"application/octet-stream"}, Cas{u"image.png", u"image/png"},
                       Cas{u"sans-extension", u"application/octet-stream"}, Cas{u"page.htm", u"text/html"}})
    EXPECT_EQ(TCourrierHtml::TypeMimeDeLExtension(TCourrierHtml::ExtraireExtension(c.Nom)), c.Type) << Utf8Encode(c.Nom);
}

TEST(CourrierHtml, NonAsciiWordsBecomeEncodedWords) {
  struct Cas {
    const char16_t* Ligne;
    const char16_t* Attendu;
  };
  // Readers drop the blank between two adjacent encoded words, so neighbouring words that need
  // encoding are joined and the blank is written inside as =20: "été à" becomes one word, while
  // Paris stays plain. Each accented letter here takes two UTF-8 bytes, such as =C3=A9.
  for (const Cas& c :
       {Cas{u"Subject: Résumé", u"Subject: =?utf-8?Q?R=C3=A9sum=C3=A9?="},
        Cas{u"Subject: été à Paris", u"Subject: =?utf-8?Q?=C3=A9t=C3=A9=20=C3=A0?= Paris"},
        Cas{u"From: \"Hélène Dupont\" <h@exemple.fr>", u"From: =?utf-8?Q?=22H=C3=A9l=C3=A8ne=20Dupont=22?= <h@exemple.fr>"},
        // Joining costs 12 extra characters here (two blanks and four brackets): not done; 8 is.
        Cas{u"Subject: é [[ok]] é", u"Subject: =?utf-8?Q?=C3=A9?= [[ok]] =?utf-8?Q?=C3=A9?="},
        Cas{u"Subject: é [ok] é", u"Subject: =?utf-8?Q?=C3=A9=20=5Bok=5D=20=C3=A9?="},
        Cas{u"Subject: plain", u"Subject: plain"}})
    EXPECT_EQ(EncoderEnteteRfc2047(c.Ligne), c.Attendu) << Utf8Encode(c.Ligne);
  // Cuts after a semicolon followed by a blank, and a tab replaces that blank. The semicolon in "b
  // ; c" has a blank before it and is no place to cut, so three lines result and not four.
  EXPECT_EQ(PlierEntete(u"Content-Type: a; b ; c; d"), (std::vector<String>{u"Content-Type: a;", u"\tb ; c;", u"\td"}));
}

TEST(CourrierHtml, WritesTheDateWithItsZone) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 11 is December. The day of the week is
  // given too, 0 being Sunday.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_wday = 0;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // The second argument is in minutes west of UTC, so its sign is reversed in the text: -60 gives
  // +0100, and 330, or 5 × 60 + 30, gives -0530.
  EXPECT_EQ(TCourrierHtml::DateRfc822De(t, -60), u"Sun, 13 Dec 2026 09:05:07 +0100");
  EXPECT_EQ(TCourrierHtml::DateRfc822De(t, 330), u"Sun, 13 Dec 2026 09:05:07 -0530");
  EXPECT_EQ(TCourrierHtml::DateRfc822De(t, 0), u"Sun, 13 Dec 2026 09:05:07 +0000");
}

TEST(CourrierHtml, FormsAddressesAndCollectsEachRecipientOnce) {
  // A semicolon separates addresses, and each gets the same display name. Brackets and quotes
  // inside a name or address become underscores, as they would upset the "name" <address> form.
  EXPECT_EQ(TCourrierHtml::FormerAdresseEMail(u"Jean", u"Du<pont>", u"j@exemple.fr;\"k\"@exemple.fr"),
            (std::vector<String>{u"\"Jean Du_pont_\" <j@exemple.fr>", u"\"Jean Du_pont_\" <_k_@exemple.fr>"}));
  EXPECT_EQ(TCourrierHtml::FormerAdresseEMail(u"", u"", u"j@exemple.fr"), (std::vector<String>{u"<j@exemple.fr>"}));
  TCourrierHtml c(u"S");
  // The same address given twice, in two forms and as two kinds, is collected once. The entry
  // whose bracket is never closed yields no address at all.
  c.AjouterDestinataire(u"\"Jean\" <j@exemple.fr>", TD::Direct);
  c.AjouterDestinataire(u"j@exemple.fr", TD::EnCopieCachee);
  c.AjouterDestinataire(u"\"Sans fin\" <x@exemple.fr", TD::EnCopie);
  EXPECT_EQ(c.AdressesDestinataires(), (std::vector<String>{u"j@exemple.fr"}));
}

TEST(CourrierHtml, KeepsTheHtmlInUsAsciiWithEntities) {
  TCourrierHtml c(u"S");
  c.SetContenuHtml(u"<p>Été 5 € Ω &amp;</p>");
  // Only the characters outside ASCII are replaced; the tags and the existing &amp; are left
  // alone, so nothing is escaped twice.
  EXPECT_EQ(c.SectionHtml()->Contenu(), u"<p>&Eacute;t&eacute; 5 &euro; &Omega; &amp;</p>");
  EXPECT_EQ(c.ContenuHtml(), u"<p>Été 5 € Ω &amp;</p>");
  // DebutHTML takes plain text, not HTML, so here the ampersand of the title is escaped.
  EXPECT_EQ(TCourrierHtml::DebutHTML(u"A & B").find(u"<title>A &amp; B</title>") != String::npos, true);
  EXPECT_THROW(c.Section(3), ERangeError);
}

TEST(CourrierHtml, BecomesItsSavedCopy) {
  auto c = Courrier();
  c->AjouterDestinataire(u"cache@exemple.fr", TD::EnCopieCachee);
  // Changes the mail itself into its copy, so the original has to be sent before this call.
  c->CreerCopieDeSauvegarde(u"copie@exemple.fr;archive@exemple.fr");
  // The prefix gives the copy a Message-ID different from that of the mail already sent.
  EXPECT_EQ(c->Identifiant(), u"Copyid1.machine");
  EXPECT_EQ(c->Destinataires(TD::Direct).Items(), (std::vector<String>{u"copie@exemple.fr", u"archive@exemple.fr"}));
  // Emptied so that the copy does not reach the original recipients a second time; they survive
  // only as text in the banner.
  EXPECT_EQ(c->Destinataires(TD::EnCopieCachee).Count(), 0);
  const String html = c->ContenuHtml();
  // The banner goes right after the body tag, ahead of the original content.
  EXPECT_TRUE(html.starts_with(u"<html><body>" + String(80, u'=') + u"<br>\r\nMail envoyé le ")) << Utf8Encode(html);
  // An empty kind keeps its line, as Cc does here, and the hidden recipients are named.
  EXPECT_NE(html.find(u"aux destinataires suivants :<br>\r\nA: a@exemple.fr<br>\r\nCc: <br>\r\nCci: cache@exemple.fr<br>\r\n"),
            String::npos)
      << Utf8Encode(html);
}

// A line break in any header value would add headers of the sender's choosing: the mail is refused.
TEST(CourrierHtml, RefusesALineBreakInAnyHeader) {
  using Retouche = void (*)(TCourrierHtml&, TypeParametresSmtp&);
  // Covers CR LF, a lone LF and a lone CR, as well as a break at the very end of a value. A hidden
  // recipient is refused too, although it is not written in the headers.
  for (const Retouche r : std::initializer_list<Retouche>{
           [](TCourrierHtml& c, TypeParametresSmtp&) { c.SetTitre(u"Essai\r\nBcc: espion@exemple.fr"); },
           [](TCourrierHtml& c, TypeParametresSmtp&) { c.AjouterDestinataire(u"x@exemple.fr\nBcc: e@x", TD::EnCopieCachee); },
           [](TCourrierHtml& c, TypeParametresSmtp&) {
             c.AjouterDestinataire(TCourrierHtml::FormerAdresseEMail(u"Jean\r\nBcc: e@x", u"", u"j@exemple.fr"), TD::Direct);
           },
           [](TCourrierHtml& c, TypeParametresSmtp&) { c.AjouterEntetePersonnalise(u"X-A: 1\r\nBcc: e@x"); },
           [](TCourrierHtml&, TypeParametresSmtp& p) { p.NomExpediteur = u"Planning\rBcc: e@x"; },
           [](TCourrierHtml&, TypeParametresSmtp& p) { p.AdresseReponse = u"r@exemple.fr\n"; }}) {
    auto c = Courrier();
    TypeParametresSmtp p = Expediteur();
    // Called outside the try block: the setters have to accept the value, and the refusal comes
    // from EntetesEtContenu.
    r(*c, p);
    try {
      c->EntetesEtContenu(p);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(u"Le courrier électronique est refusé : un en-tête contiendrait un retour à la ligne"))
          << Utf8Encode(e.Message());
    }
  }
}

}  // namespace
