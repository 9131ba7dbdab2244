// TypeUrlDecomposee: split and composed back, any scheme kept; EExceptionWinhttp's texts.
#include "web/serveur/UrlDecomposee.h"

#include <gtest/gtest.h>

#include "foundation/support/String.h"

namespace {

TEST(UrlDecomposee, AnHttpUrlSplitsAndComposesBack) {
  TypeUrlDecomposee url;
  ASSERT_TRUE(url.TrySetUrlComplete(u"http://u:p@h:8080/p?q"));
  EXPECT_EQ(url.Protocole, u"http");
  EXPECT_FALSE(url.Https);
  EXPECT_EQ(url.NomServeur, u"h");
  EXPECT_EQ(url.PortTcp, 8080);
  EXPECT_EQ(url.Identifiant, u"u");
  EXPECT_EQ(url.MotDePasse, u"p");
  EXPECT_EQ(url.ParamUrl, u"/p");
  EXPECT_EQ(url.ExtraInfo, u"?q");
  String texte;
  ASSERT_TRUE(url.TryGetUrlComplete(texte));
  EXPECT_EQ(texte, u"http://u:p@h:8080/p?q");
}

TEST(UrlDecomposee, AnotherSchemeIsKeptAndTheRestReadAsHttp) {
  TypeUrlDecomposee url;
  url.Https = true;
  ASSERT_TRUE(url.TrySetUrlComplete(u"ftp://h/x"));
  EXPECT_EQ(url.Protocole, u"ftp");
  EXPECT_FALSE(url.Https);
  EXPECT_EQ(url.PortTcp, 80);
  EXPECT_EQ(TypeUrlDecomposee::GetUrlComplete(url), u"ftp://h/x");
  ASSERT_TRUE(url.TrySetUrlComplete(u"HTTPS://h/x"));
  EXPECT_TRUE(url.Https);
  EXPECT_EQ(url.PortTcp, 443);
}

TEST(UrlDecomposee, ATextWithoutSchemeIsRefused) {
  TypeUrlDecomposee url;
  url.NomServeur = u"avant";
  EXPECT_FALSE(url.TrySetUrlComplete(u"h/p"));
  EXPECT_EQ(url.NomServeur, u"avant") << "left as it was";
  EXPECT_THROW(TypeUrlDecomposee::SetUrlComplete(url, u"h/p"), EExceptionWinhttp);
}

// The HTTP server's own split keeps refusing what is not an http or https URL.
TEST(UrlDecomposee, TheRequestUrlOfTheServerMustBeHttp) {
  TypeUrlDecomposee url;
  EXPECT_THROW(TypeUrlDecomposee::SetUrlRequeteHttp(url, u"ftp://h/x"), EExceptionWinhttp);
  TypeUrlDecomposee::SetUrlRequeteHttp(url, u"http://h:81/x");
  EXPECT_EQ(url.PortTcp, 81);
}

TEST(UrlDecomposee, BasicAuthorisation) {
  TypeUrlDecomposee url;
  url.MotDePasse = u"p";
  EXPECT_EQ(url.AutentificationBasique(), u"");
  url.Identifiant = u"Aladdin";
  url.MotDePasse = u"open sesame";
  EXPECT_EQ(url.AutentificationBasique(), u"Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  url.Identifiant = String(60, u'a');
  url.MotDePasse = String(3, u'b');
  const String ligne = url.AutentificationBasique();
  EXPECT_EQ(ligne.substr(21 + 76, 2), u"\r\n") << "a line break every 76 characters";
}

TEST(EExceptionWinhttp, TheMessageNamesTheCodeAndItsText) {
  const struct {
    Cardinal Code;
    const char16_t* Message;
  } cas[] = {
      {12178, u"Échec de la requête http (0x00002F92) : Auncun proxy n'a pu être localisé pour l'URL spécifiée."},
      {12153, u"Échec de la requête http (0x00002F79) : Entête HTTP invalide."},
      {12029, u"Échec de la requête http (0x00002EFD) : Impossible d'établir une connexion avec le serveur."},
      {99999, u"Échec de la requête http (0x0001869F) : Erreur non précisée."},
      {0, u"Échec de la requête http"},
  };
  for (const auto& c : cas) EXPECT_EQ(EExceptionWinhttp(c.Code).Message(), c.Message) << c.Code;
}

}  // namespace
