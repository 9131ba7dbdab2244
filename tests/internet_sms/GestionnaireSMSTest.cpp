// The SMS client: its scrambling, the documents it writes and reads, and its whole exchanges with
// a fake gateway (python3) that speaks the documented request and answer.
#include "internet/sms/GestionnaireSMS.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/support/DateCourte.h"
#include "internet/sms/CryptageSMS.h"
#include "tests/commun/Leve.h"
#include "tests/internet_sms/PasserelleSmsEssai.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Copies the characters one for one into bytes, without any conversion, so the result can be
// compared directly with a scrambled stream.
TBytes Octets(const std::string& ATexte) { return TBytes(ATexte.begin(), ATexte.end()); }

// CrypterFlux and DecrypterFlux both change the buffer in place. An empty buffer becomes the bare
// four-byte prefix "xml=", and unscrambling that gives an empty buffer again, not an error.
TEST(CryptageSMS, ScramblingAndBack) {
  TBytes vide;
  CrypterFlux(vide);
  EXPECT_EQ(vide, Octets("xml="));
  DecrypterFlux(vide);
  EXPECT_TRUE(vide.empty());
  TBytes tous;
  // The cast keeps i * 31 modulo 256. As 31 is odd, the first 256 values cover each possible byte
  // once, so the round trip meets zero bytes and bytes above 127 too.
  for (int i = 0; i < 1000; ++i) tous.push_back(static_cast<std::uint8_t>(i * 31));
  TBytes flux = tous;
  CrypterFlux(flux);
  EXPECT_EQ(flux.size(), tous.size() + 4);
  // Skips the four prefix bytes: compared with them included, the buffers would differ even if the
  // payload had been left as it was.
  EXPECT_NE(TBytes(flux.begin() + 4, flux.end()), tous);
  DecrypterFlux(flux);
  EXPECT_EQ(flux, tous);
  // The key's first step: 'a' XOR 0x3B.
  TBytes a = Octets("a");
  CrypterFlux(a);
  // The stream is "xml=" plus one payload byte, so back() is that byte: 0x61 XOR 0x3B gives 0x5A.
  EXPECT_EQ(a.back(), 'a' ^ 0x3B);
}

TEST(CryptageSMS, ABadStreamIsRefused) {
  // The cases are a stream shorter than the prefix, an empty one, one wrong letter, and the right
  // letters in capitals: the prefix is compared exactly, case included.
  for (const char* flux : {"xml", "", "xmk=abc", "XML=abc"}) {
    TBytes octets = Octets(flux);
    EXPECT_EQ(LeveAvecClasse([&] { DecrypterFlux(octets); }), "EMauvaisFormat: Format de flux incorrect.") << flux;
  }
}

TypeInfosSMS Sms(const char16_t* AId, const char16_t* ATelephone, const String& AMessage) {
  TypeInfosSMS sms;
  sms.ID = AId;
  sms.Telephone = ATelephone;
  sms.MessageSMS = AMessage;
  return sms;
}

// Runs the same array through both protocol versions: the completeness rules and reasons are
// shared, but the status numbers and the VERSION attribute differ.
TEST(GestionnaireSMS, OnlyCompleteSmsAreWrittenTheOthersGetTheirReason) {
  for (const bool v30 : {true, false}) {
    std::unique_ptr<TGestionnaireSMS> g = v30 ? std::unique_ptr<TGestionnaireSMS>(std::make_unique<TGestionnaireSMSV30>(false))
                                              : std::make_unique<TGestionnaireSMSV40>(false);
    TypeEnteteSMS entete;
    entete.NoClient = u"1";
    entete.LibelleSMSType = u"Rappel";
    g->EcrireEntete(entete);
    // Only the first entry is complete; the other three each lack one field, in the order that the
    // indices of the refuses table below rely on.
    TypeTableauSMS tableau = {Sms(u"a", u"0601", String(200, u'x')), Sms(u"b", u"", u"m"), Sms(u"", u"0602", u"m"),
                              Sms(u"c", u"0603", u"")};
    // Differs from the header's "Rappel", so the entry must carry its own NOMMODELESMS attribute;
    // the category emptied next must not be written.
    tableau[0].LibelleSMSType = u"Autre";
    tableau[0].NomCategorieSMSType = String();
    // Returns true although three of the four entries are refused: a refusal shows only in that
    // entry's CodeStatut and Erreur, so a caller has to look at each entry.
    EXPECT_TRUE(g->EcrireListeSMS(entete, 0, tableau, 4));
    EXPECT_EQ(tableau[0].CodeStatut, v30 ? -2 : 1);
    const struct {
      std::size_t Indice;
      const char16_t* Erreur;
    } refuses[] = {{1, u"Numéro de téléphone manquant"}, {2, u"ID manquant"}, {3, u"Message vide"}};
    for (const auto& r : refuses) {
      EXPECT_EQ(tableau[r.Indice].CodeStatut, v30 ? -4 : 5);
      EXPECT_EQ(tableau[r.Indice].Erreur, r.Erreur);
    }
    const DomNode racine = g->Document().documentElement();
    EXPECT_EQ(racine.getAttribute(u"VERSION"), v30 ? u"3.0" : u"4.0");
    const DomNodeList sms = racine.selectNodes(u"SMS");
    // Refused entries leave no element behind, so positions in the document need not match indices
    // in the array.
    ASSERT_EQ(sms.length(), 1);
    EXPECT_EQ(sms.item(0).text(), String(160, u'x')) << "cut to 160 characters";
    EXPECT_EQ(sms.item(0).getAttribute(u"NOMMODELESMS"), u"Autre");
    EXPECT_FALSE(sms.item(0).hasAttribute(u"CATEGORIEMODELESMS")) << "same as the header's";
    EXPECT_NE(g->Document().xml().find(u"encoding=\"ISO-8859-1\""), String::npos);
  }
}

TEST(GestionnaireSMS, AnUnknownProtocolVersionIsRefused) {
  // The options are shared by the whole process, so a copy is kept and put back at the end for the
  // tests that follow.
  TypeOptionsCommunProduits::TypeSMS avant = OptionsCommunProduits().SMS;
  OptionsCommunProduits().SMS.VersionGestionnaireSMS = 99;
  EXPECT_EQ(Leve([] { CreerGestionnaireSMS(); }), "Version 99 du serveur de SMS inexistante");
  OptionsCommunProduits().SMS.VersionGestionnaireSMS = 30;
  EXPECT_EQ(CreerGestionnaireSMS()->VersionISMS(), u"3.0");
  // Zero is accepted, unlike 99, and selects the 4.0 protocol.
  OptionsCommunProduits().SMS.VersionGestionnaireSMS = 0;
  EXPECT_EQ(CreerGestionnaireSMS()->VersionISMS(), u"4.0");
  OptionsCommunProduits().SMS = avant;
}

TEST(GestionnaireSMS, CredentialsOverPlainHttpAreJournalledOnce) {
  EXPECT_FALSE(AvertirIdentifiantsEnClair(u"https://passerelle.exemple/"));
  // The first plain address is reported and the repeat is not, so this check needs an address not
  // yet reported in the process.
  EXPECT_TRUE(AvertirIdentifiantsEnClair(u"http://passerelle.exemple/"));
  EXPECT_FALSE(AvertirIdentifiantsEnClair(u"http://passerelle.exemple/"));
}

// The fake gateway on a free loopback port, the client in test mode aimed at it.
class PasserelleSMS : public DossierTemporaire {
 protected:
  // The folder has to exist before the gateway is given it. If no port was obtained, the fatal
  // assertion keeps the test body from running.
  void SetUp() override {
    DossierTemporaire::SetUp();
    FPasserelle = std::make_unique<essai::TPasserelleSmsEssai>(FDossier);
    ASSERT_TRUE(FPasserelle->Demarree());
  }
  // The gateway goes first: its destructor stops the process that writes into the folder and
  // restores the SMS options, so tests of this fixture may change those options freely.
  void TearDown() override {
    FPasserelle.reset();
    DossierTemporaire::TearDown();
  }
  std::string Recu(int ANumero) const { return FPasserelle->Recu(ANumero); }
  std::unique_ptr<essai::TPasserelleSmsEssai> FPasserelle;
};

TEST_F(PasserelleSMS, SendingGoesInPacketsAndTheWorstOutcomeWins) {
  // With two per packet, three messages make two requests: a and b in the first, c alone in the
  // second.
  OptionsCommunProduits().SMS.NbSMSEnvoyesParPaquet = 2;
  std::unique_ptr<TGestionnaireSMS> g = CreerGestionnaireSMS();
  TypeEnteteSMS entete;
  entete.NoClient = u"12";
  TypeTableauSMS tableau = {Sms(u"a", u"0601", u"un"), Sms(u"b", u"0602", u"deux"), Sms(u"c", u"0603", u"trois")};
  // Starts as an error so that CRSS_OK below can only come from the call.
  CodeRetourServeurSMS code = CRSS_Erreur;
  String texte, titre;
  EXPECT_TRUE(g->EnvoyerTableauSMS(entete, tableau, code, texte, titre));
  EXPECT_EQ(code, CRSS_OK);
  EXPECT_EQ(titre, u"Envoi des SMS");
  for (const TypeInfosSMS& s : tableau) {
    EXPECT_EQ(s.CodeStatut, 2);
    EXPECT_DOUBLE_EQ(s.Cout, 0.07);
  }
  EXPECT_NE(Recu(1).find("PNSMID=\"b\""), std::string::npos) << Recu(1);
  EXPECT_EQ(Recu(1).find("PNSMID=\"c\""), std::string::npos) << "two a packet";
  EXPECT_NE(Recu(2).find("PNSMID=\"c\""), std::string::npos) << Recu(2);

  // The second packet refused: the whole sending is reported so.
  tableau = {Sms(u"a", u"0601", u"un"), Sms(u"b", u"0602", u"deux"), Sms(u"refus", u"0603", u"trois")};
  // The packet with a and b is followed by one holding only "refus"; its failure decides the
  // return value, code and text for all three.
  EXPECT_FALSE(g->EnvoyerTableauSMS(entete, tableau, code, texte, titre));
  EXPECT_EQ(code, CRSS_ClientNonReference);
  EXPECT_EQ(texte, u"Vérifier que votre numéro d'établissement est correctement renseigné dans Paramètres > "
                   u"ÉTABLISSEMENT > Identité.");
}

TEST_F(PasserelleSMS, StatesAndTheGlobalUpdateAreReadBack) {
  std::unique_ptr<TGestionnaireSMS> g = CreerGestionnaireSMS();
  TypeEnteteSMS entete;
  entete.NoClient = u"12";
  TypeTableauSMS tableau = {Sms(u"a", u"0601", u"un"), Sms(u"b", u"0602", u"deux")};
  CodeRetourServeurSMS code = CRSS_Erreur;
  String texte, titre;
  EXPECT_TRUE(g->RecupererListeDeSMS(entete, tableau, code, texte, titre));
  EXPECT_EQ(tableau[1].CodeStatut, 3);
  EXPECT_NE(Recu(1).find("<MAJ>"), std::string::npos) << Recu(1);
  // Here the array is an output: its former entries a and b are replaced by what the gateway
  // lists, which the ID g2 shows since the size stays at two.
  EXPECT_TRUE(g->RecupererTousLesSMS(entete, EncodeDate(2026, 1, 2), EncodeDate(2026, 2, 3), tableau, code, texte, titre));
  ASSERT_EQ(tableau.size(), 2u);
  EXPECT_EQ(tableau[1].ID, u"g2");
  EXPECT_NE(Recu(2).find("DATE_DEBUT=\"02/01/2026\" DATE_FIN=\"03/02/2026\""), std::string::npos) << Recu(2);
}

// The global update's dates are written in the process's short date form, whatever it is.
TEST_F(PasserelleSMS, TheGlobalUpdateDatesAreInTheShortDateForm) {
  const String avant = FormatDateCourt();
  // Restores the format however the test ends. The preceding test expects 02/01/2026, so a
  // leftover format would break it if run later in the process.
  struct TRestaure {
    String Format;
    ~TRestaure() { DefinirFormatDateCourt(Format); }
  } restaure{avant};
  int requete = 0;
  // For 2 January 2026, "m/d/yy" gives 1/2/26 without padding. The first element spells out the
  // pair type, which the second braced element needs to be deduced.
  for (const auto& [format, attendu] : {std::pair<String, std::string>{u"m/d/yy", "DATE_DEBUT=\"1/2/26\" DATE_FIN=\"2/3/26\""},
                                        {u"yyyy-mm-dd", "DATE_DEBUT=\"2026-01-02\" DATE_FIN=\"2026-02-03\""}}) {
    DefinirFormatDateCourt(format);
    std::unique_ptr<TGestionnaireSMS> g = CreerGestionnaireSMS();
    TypeEnteteSMS entete;
    entete.NoClient = u"12";
    TypeTableauSMS tableau;
    CodeRetourServeurSMS code = CRSS_Erreur;
    String texte, titre;
    EXPECT_TRUE(g->RecupererTousLesSMS(entete, EncodeDate(2026, 1, 2), EncodeDate(2026, 2, 3), tableau, code, texte, titre));
    // One gateway serves both passes and keeps numbering, so the second format is checked in
    // request 2.
    ++requete;
    EXPECT_NE(Recu(requete).find(attendu), std::string::npos) << Recu(requete);
  }
}

TEST_F(PasserelleSMS, AnswersThatAreNotOkAreReportedNotRaised) {
  std::unique_ptr<TGestionnaireSMS> g = CreerGestionnaireSMS();
  TypeEnteteSMS entete;
  entete.NoClient = u"bizarre";
  TypeTableauSMS tableau = {Sms(u"a", u"0601", u"un")};
  CodeRetourServeurSMS code = CRSS_OK;
  String texte, titre;
  EXPECT_FALSE(g->EnvoyerTableauSMS(entete, tableau, code, texte, titre));
  EXPECT_EQ(code, CRSS_Erreur);
  EXPECT_EQ(texte, u"Erreur inconnue (abc). Le Serveur de SMS a répondu \"message de la passerelle\".");
  // An answer that is not scrambled raises.
  entete.NoClient = u"clair";
  // Unlike an unknown status code, which comes back as false with a text, a malformed answer
  // reaches the caller as an exception, with the same message as DecrypterFlux.
  EXPECT_EQ(Leve([&] { g->EnvoyerTableauSMS(entete, tableau, code, texte, titre); }), "Format de flux incorrect.");
}

TEST_F(PasserelleSMS, WithoutSendingTheRequestIsOnlySavedPrivately) {
  TypeOptionsCommunProduits::TypeSMS& options = OptionsCommunProduits().SMS;
  options.Envoyer = false;
  options.TracerEnvoi = true;
  // Without a published data folder the copies go under the current folder: the test's own.
  const std::filesystem::path courant = std::filesystem::current_path();
  // The copy is looked up below by a relative path, Debug/SMS/copie.xml, which now resolves inside
  // the test's folder.
  std::filesystem::current_path(FDossier);
  std::unique_ptr<TGestionnaireSMS> g = CreerGestionnaireSMS();
  TypeEnteteSMS entete;
  entete.NoClient = u"12";
  g->EcrireEntete(entete);
  g->ExecuterRequete(u"/requetes_entrantes/req_sms.php", u"copie.xml", u"copie_reponse.xml");
  const std::filesystem::path copie = std::filesystem::path("Debug") / "SMS" / "copie.xml";
  struct stat etat {};
  ASSERT_EQ(::stat(copie.c_str(), &etat), 0);
  // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(FDossier / "recus" / "1.xml")) << "nothing sent";
  CodeRetourServeurSMS code = CRSS_OK;
  String texte;
  // With no answer received, the check gives false and does not raise.
  EXPECT_FALSE(g->LaReponseEstOK(code, texte));
  std::filesystem::current_path(courant);
}

TEST_F(PasserelleSMS, TheGatewayTestNeedsOnlyAnAnswer) {
  EXPECT_EQ(Leve([] { TesterServeurSMS(); }), "rien");
  EXPECT_NE(Recu(1).find("CLIENT=\"12345\" ETABLISSEMENT=\"1234567A\" PRODUIT=\"QUILLO\""), std::string::npos) << Recu(1);
}

}  // namespace
