/*
 * Checks the HTTP helpers for dates, paths, multipart bodies, parameters, URL decoding, proxy
 * chains, status texts and MIME types, mostly by comparing small inputs with exact results. The
 * date conversions depend on the time zone of the process, so the tests that compare dates set it
 * through a guard object that puts the old one back. The tests on very large inputs run on a
 * second thread with a deadline, and share their data with it through shared pointers because that
 * thread may outlive the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "web/http/DecodageUrl.h"
#include "web/http/TypesMIME.h"
#include "web/http/UtilitaireConnexionHttp.h"

namespace {

using U = TUtilitaireConnexionHttp;

// Runs the test under a time zone, restoring the former one after.
class FuseauHoraire {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. tzset makes the C library take the new zone into account.
  explicit FuseauHoraire(const char* AFuseau) {
    if (const char* tz = std::getenv("TZ")) FAncien = tz, FAvait = true;
    setenv("TZ", AFuseau, 1);
    tzset();
  }
  ~FuseauHoraire() {
    if (FAvait) setenv("TZ", FAncien.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  std::string FAncien;
  // Tells a TZ that was not set from one set to an empty text; the destructor unsets the variable
  // in the first case.
  bool FAvait = false;
};

TEST(Rfc1123, WritesTheExampleDateAndReadsItBack) {
  FuseauHoraire utc("UTC");
  const TDateTime date = EncodeDate(1994, 11, 6) + EncodeTime(8, 49, 37, 0);
  EXPECT_EQ(U::RFC1123_Date(date), u"Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_DOUBLE_EQ(U::RFC1123_StrToDate(u"Sun, 06 Nov 1994 08:49:37 GMT"), date);
}

TEST(Rfc1123, ConvertsBetweenLocalTimeAndGmt) {
  FuseauHoraire paris("Europe/Paris");
  // 14:00 in Paris in July is 12:00 GMT. The machine needs the zone data for Europe/Paris for this
  // to hold.
  const TDateTime locale = EncodeDate(2024, 7, 1) + EncodeTime(14, 0, 0, 0);  // summer time, UTC+2
  EXPECT_EQ(U::RFC1123_Date(locale), u"Mon, 01 Jul 2024 12:00:00 GMT");
  EXPECT_DOUBLE_EQ(U::RFC1123_StrToDate(u"Mon, 01 Jul 2024 12:00:00 GMT"), locale);
  // Without "GMT" the text is taken as local time already.
  EXPECT_DOUBLE_EQ(U::RFC1123_StrToDate(u"Mon, 01 Jul 2024 14:00:00"), locale);
}

TEST(Rfc1123, RefusesDatesThatDoNotExist) {
  // 31 is a valid day number but not in February. "anF" occurs inside "JanFeb", so a plain search
  // in a string of joined month names would accept it. The last text stops before the year.
  for (const char16_t* texte : {u"", u"Sun, 31 Feb 1994 08:49:37 GMT", u"Sun, 06 Xyz 1994 08:49:37 GMT",
                                u"Sun, 06 anF 1994 08:49:37 GMT", u"Sun, 06 Nov 1994 25:49:37 GMT", u"Sun, 06 Nov"})
    EXPECT_THROW(U::RFC1123_StrToDate(texte), EConvertError) << Utf8Encode(texte);
}

// A ".." removes the component before it but never the root, the drive or the server name:
// "//serveur/partage/../x" loses the share, while "//serveur/../../x" keeps the server. In
// "//../etc" the ".." is not taken for a server name, which leaves "/etc". Names such as "..b" are
// ordinary, and repeated slashes stay as they are.
TEST(AbsolutisePath, RemovesDotComponentsWithoutClimbingAboveTheRoot) {
  struct Cas {
    const char16_t* Entree;
    const char16_t* Attendu;
  } cas[] = {
      {u"", u""},
      {u".", u""},
      {u"..", u""},
      {u"/", u"/"},
      {u"/.", u"/"},
      {u"C:/.", u"C:/"},
      {u"C:/a/../b", u"C:/b"},
      {u"/a/b/../c", u"/a/c"},
      {u"/a/./b/./", u"/a/b/"},
      {u"/a/././b", u"/a/b"},
      {u"/../../etc/passwd", u"/etc/passwd"},
      {u"/a/../../etc", u"/etc"},
      {u"C:/../x", u"C:/x"},
      {u"//serveur/partage/../x", u"//serveur/x"},
      {u"//serveur/../../x", u"//serveur/x"},
      {u"/a/..b/c", u"/a/..b/c"},
      {u"/a/b/..", u"/a"},
      {u"//../etc", u"/etc"},
      {u"//./../x", u"/x"},
      {u"../c///d", u"c///d"},
      {u"./../a", u"a"},
  };
  for (const Cas& c : cas) EXPECT_EQ(U::AbsolutisePath(c.Entree), c.Attendu) << Utf8Encode(c.Entree);
}

TEST(FormulaireMultiPartie, FindsThePartByNamePrefixWithItsFileName) {
  const std::string corps =
      "preambule\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"autre\"\r\n\r\nnon\r\n"
      "--XyZ\r\ncontent-disposition: form-data; name=\"Fichier1\"; filename=\"r\xC3\xA9sum\xC3\xA9.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nligne 1\r\nligne 2\r\n--XyZ--\r\n";
  std::string valeur;
  String fichier;
  // "fichier" finds "Fichier1", as the name is matched by prefix and without regard to case. The
  // line break before the closing boundary belongs to the boundary, so the value keeps only the
  // one between its two lines.
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(u"fichier", "XyZ", valeur, fichier, corps));
  EXPECT_EQ(valeur, "ligne 1\r\nligne 2");
  EXPECT_EQ(fichier, u"résumé.txt");
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(u"autre", "XyZ", valeur, fichier, corps));
  EXPECT_EQ(valeur, "non");
  EXPECT_EQ(fichier, u"");
  // A search that fails also empties valeur, which still held "non" from the call before.
  EXPECT_FALSE(U::ExtraireDonneeFormulaireMultiPartie(u"absent", "XyZ", valeur, fichier, corps));
  EXPECT_TRUE(valeur.empty());
  // A part without its closing boundary is found with an empty value.
  ASSERT_TRUE(U::ExtraireDonneeFormulaireMultiPartie(
      u"x", "B", valeur, fichier, "--B\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\ntronque"));
  EXPECT_EQ(valeur, "");
}

// Runs AFonction on a thread of its own; false when it has not ended after ADelaiS seconds (the
// thread is then left to the end of the process). For inputs that a scan restarting at every
// line would take hours over, where one pass takes milliseconds.
bool TermineEn(int ADelaiS, std::function<void()> AFonction) {
  // The thread holds its own share of the promise, so set_value stays valid even after this
  // function has given up waiting and returned. AFonction must not throw: an exception leaving a
  // thread ends the process.
  auto fini = std::make_shared<std::promise<void>>();
  std::future<void> attente = fini->get_future();
  std::thread([fini, f = std::move(AFonction)] {
    f();
    fini->set_value();
  }).detach();
  return attente.wait_for(std::chrono::seconds(ADelaiS)) == std::future_status::ready;
}

// Boundary lines without the empty line that ends a part's headers, 4 MiB of them, and a body
// of one part of the same size: each is read in one pass.
TEST(FormulaireMultiPartie, EachBodyIsReadInOnePass) {
  struct Cas {
    std::string Corps;
    bool Trouve;
  };
  // Captured by value as a shared pointer: if the deadline passes, the test returns while the
  // thread may still be reading the cases.
  auto cas = std::make_shared<std::vector<Cas>>();
  // Each repeat is 11 bytes, so 4 MiB holds about 381,000 boundary lines. Looking for the missing
  // empty line from each of them to the end would read some 800 billion bytes.
  std::string lignes;
  while (lignes.size() < (4u << 20)) lignes += "--B\r\nX: y\r\n";
  cas->push_back({lignes, false});
  cas->push_back({lignes + "--B\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nv\r\n--B--", true});
  cas->push_back({"--B\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n" + std::string(4u << 20, '-') + "\r\n--B--", true});
  auto trouves = std::make_shared<std::vector<bool>>();
  ASSERT_TRUE(TermineEn(60, [cas, trouves] {
    for (const Cas& c : *cas) {
      std::string valeur;
      String fichier;
      trouves->push_back(U::ExtraireDonneeFormulaireMultiPartie(u"x", "B", valeur, fichier, c.Corps));
    }
  }));
  // The results are read only after the thread has reported its end, so the two never touch the
  // vector at the same time.
  ASSERT_EQ(trouves->size(), cas->size());
  for (std::size_t i = 0; i < cas->size(); ++i) EXPECT_EQ((*trouves)[i], (*cas)[i].Trouve) << i;
  // A boundary longer than the 70 characters of RFC 2046 finds nothing.
  const std::string longue(71, 'b');
  std::string valeur;
  String fichier;
  EXPECT_FALSE(U::ExtraireDonneeFormulaireMultiPartie(
      u"x", longue, valeur, fichier, "--" + longue + "\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nv\r\n--" + longue));
}

// A megabyte of "." and ".." components is normalised in one pass.
TEST(AbsolutisePath, ReadsItsComponentsInOnePass) {
  auto chemins = std::make_shared<std::vector<String>>();
  String remontees, points;
  for (int i = 0; i < 200000; ++i) remontees += u"/a/..";
  for (int i = 0; i < 300000; ++i) points += u"/.";
  chemins->push_back(remontees + u"/fin");
  chemins->push_back(u"C:" + points + u"/fin");
  // Each ".." cancels the "a" just before it, so only the leading "a" is left.
  chemins->push_back(u"a" + remontees);
  auto resultats = std::make_shared<std::vector<String>>();
  ASSERT_TRUE(TermineEn(60, [chemins, resultats] {
    for (const String& c : *chemins) resultats->push_back(U::AbsolutisePath(c));
  }));
  EXPECT_EQ(*resultats, (std::vector<String>{u"/fin", u"C:/fin", u"a"}));
}

// Names are compared whole, so "a" does not find "ab=1". A name without "=" is found with an empty
// value, the split is at the first "=" ("a=b=c" gives "b=c"), and the value comes back still
// encoded.
TEST(ParametresHttp, SplitsPairsAndComparesNamesIgnoringCase) {
  String valeur;
  EXPECT_TRUE(U::ExtraireParametreHttp(u"a=1&Nom=x%20y&vide", u"nom", valeur));
  EXPECT_EQ(valeur, u"x%20y");
  EXPECT_TRUE(U::ExtraireParametreHttp(u"a=1&Nom=x%20y&vide", u"VIDE", valeur));
  EXPECT_EQ(valeur, u"");
  EXPECT_TRUE(U::ExtraireParametreHttp(u"a=b=c", u"a", valeur));
  EXPECT_EQ(valeur, u"b=c");
  EXPECT_FALSE(U::ExtraireParametreHttp(u"", u"a", valeur));
  EXPECT_FALSE(U::ExtraireParametreHttp(u"ab=1", u"a", valeur));
}

// The calls build on each other: each takes its parameter and one separator out of requete, and
// the next works on what is left. "A" does not match "a" and changes nothing; taking out the last
// parameter removes the "?" as well.
TEST(ParametresUrl, FindsExactCaseTakesTheParameterOutAndDecodes) {
  String requete = u"?a=1&p=x+y%21&b=2";
  String valeur;
  ExtraireParametreUrl(u"p", requete, true, valeur);
  EXPECT_EQ(valeur, u"x y!");
  EXPECT_EQ(requete, u"?a=1&b=2");
  ExtraireParametreUrl(u"b", requete, false, valeur);
  EXPECT_EQ(valeur, u"2");
  EXPECT_EQ(requete, u"?a=1");
  ExtraireParametreUrl(u"A", requete, false, valeur);
  EXPECT_EQ(valeur, u"");
  EXPECT_EQ(requete, u"?a=1");
  ExtraireParametreUrl(u"a", requete, false, valeur);
  EXPECT_EQ(requete, u"");
}

TEST(DecodageUrl, DecodesEscapesAsUtf8AndKeepsBadOnesAsWritten) {
  // Escapes are gathered as bytes before being read as UTF-8: %C3 and %A9 together make one "é".
  EXPECT_EQ(DecoderUrl(u"caf%C3%A9%20cr%c3%a8me"), u"café crème");
  EXPECT_EQ(DecoderUrl(u"100%"), u"100%");
  EXPECT_EQ(DecoderUrl(u"%zz%4"), u"%zz%4");
  EXPECT_EQ(DecoderUrl(u"a+b"), u"a+b");
  EXPECT_EQ(DecoderParametreUrl(u"a+b"), u"a b");
  EXPECT_EQ(DecoderUrl(u"%FF"), u"\uFFFD");
  // With this flag decoding stops at the "?", so the second %41 stays as written.
  EXPECT_EQ(DecoderUrl(u"%41?%41", URL_DONT_UNESCAPE_EXTRA_INFO), u"A?%41");
  // The length is given because the expected text starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(UrlUnescape("%00x"), std::string("\0x", 2));
}

TEST(ChaineProxy, ChainsTheForwardedAddressesAndThePeer) {
  // The first forwarded address is dropped and the peer is added at the end. The result starts
  // with a space because the text is kept from just after the comma.
  EXPECT_EQ(U::ExtraireChaineProxy(u"10.0.0.5", u"192.168.1.2, 172.16.0.9"), u" 172.16.0.9, 10.0.0.5");
  EXPECT_EQ(U::ExtraireChaineProxy(u"10.0.0.5", u"192.168.1.2"), u"10.0.0.5");
  EXPECT_EQ(U::ExtraireChaineProxy(u"10.0.0.5", u""), u"");
}

TEST(StatutsHttp, GiveReasonAndExplanation) {
  EXPECT_EQ(U::DescriptionStatut(404), u"Not Found");
  EXPECT_EQ(U::MessageStatut(404), u"The server has not found anything matching the requested address (URI) ( not found ).");
  EXPECT_EQ(U::DescriptionStatut(416), u"Requested range unsatifiable");
  EXPECT_EQ(U::DescriptionStatut(304), u"Not Modified");
  // A status can have a reason without an explanation, as 304 does; 418 has neither.
  EXPECT_EQ(U::MessageStatut(304), u"");
  EXPECT_EQ(U::DescriptionStatut(418), u"");
  EXPECT_EQ(U::MessageStatut(418), u"");
}

TEST(TypesMIME, LooksExtensionsUpInTableOrder) {
  struct Cas {
    const char16_t* Extension;
    String Attendu;
  } cas[] = {
      {u"JPG", u"image/jpeg"},
      {u"cur", u"image/bmp"},
      {u"au", TTypesMIME::C_ApplicationBinary()},
      {u"au, snd", u"audio/basic"},
      {u"", u"application/binary"},
      {u"mpeg", u"video/mpeg"},
      {u"mp3", u"audio/mpeg"},
      {u"js", TTypesMIME::C_ApplicationJavascript()},
      {u"Html", TTypesMIME::C_TexteHtml()},
      {u".txt", u"application/binary"},
  };
  // Case is ignored, but the extension is expected without its dot: ".txt" falls back to
  // application/binary, as the empty text does.
  for (const Cas& c : cas)
    EXPECT_EQ(TTypesMIMECourants::StrMIMEPourLExtension(c.Extension), c.Attendu) << Utf8Encode(c.Extension);
}

}  // namespace
