// The network-database file: header, sections and patched sizes, table entries, commands, and
// reading back what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"
#include "store/netbase/NetFormatter.h"
#include "store/tables/IndexXi.h"
#include "tests/store/NetBaseTest.h"

namespace {

TNetFormatterClass Classe() { return TNetDatabaseFormatter::StaticClasse(); }

// Ident is left at 0; CreerArticle gives the article its Ident, starting at 1 in an empty table.
TypeGroupeTest Groupe(Integer ACode, const String& ANom) { return TypeGroupeTest{0, ACode, ANom}; }

// Needs a base of at least three tables. Codes show the table they belong to, for example 11, 12
// and 13 in TABLEB, and the accented names make text length in characters differ from length in
// bytes.
void Remplir(TBaseNetTest& ABase) {
  for (Integer t = 0; t < 3; ++t)
    for (Integer i = 1; i <= 3; ++i) {
      TypeGroupeTest g = Groupe(t * 10 + i, u"Groupe é" + String(1, char16_t(u'0' + i)));
      ABase.Table(t).CreerArticle(&g);
    }
  // Each creation above recorded a command. Dropping them lets a test find its own first change at
  // index 0.
  ABase.Commandes().clear();
}

// The header announces the number of data, so it comes first and every datum has to follow. The
// bytes are taken while the formatter still exists, so each section must be complete, its size
// included, when EcrireNetDonnee returns.
TBytes Ecrire(TBaseNetTest& ABase) {
  TMemoryStream flux;
  auto f = Classe()->CreerSurFlux(&flux, &ABase);
  f->EcrireEnteteEtParametres();
  for (Integer i = 0; i < ABase.NombreNetDonnees(); ++i) {
    Ref<IErreur> e = f->EcrireNetDonnee(ABase.GetNetDonnee(i), ABase.NomNetDonnee(i));
    EXPECT_FALSE(e);
  }
  return flux.Bytes();
}

// The whole file into the base: header, data, then every command replayed.
Ref<IErreur> Lire(TBaseNetTest& ABase, const TBytes& AOctets) {
  TMemoryStream flux(AOctets);
  auto f = Classe()->CreerSurFlux(&flux, &ABase);
  // Commands designate their table by name; this context turns the name into a datum of ABase.
  f->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&ABase)));
  f->LireEnteteEtParametres();
  Ref<IErreur> erreur;
  // An error returned for one datum does not stop the reading. The last one is kept and may be
  // replaced by an error from a command; errors raised as exceptions leave the function at once.
  while (f->EstSectionDATA())
    if (Ref<IErreur> e = f->LireNetDonnee()) erreur = e;
  while (f->EstSectionCMD()) {
    std::unique_ptr<TCommandeModification> c = f->LireCommande();
    auto* ca = dynamic_cast<TCommandeModificationArticle*>(c.get());
    Ref<IErreur> e;
    // The command has already found its table while being read, so it is applied to that one.
    ca->Appliquer(ca->Table(), e);
    if (e) erreur = e;
  }
  return erreur;
}

// Articles come in the order of the table's list of numbers, so comparing two results index by
// index also compares that order.
std::vector<TypeGroupeTest> Contenu(TXi<TypeGroupeTest, TXiClientServeur_>& ATable) {
  std::vector<TypeGroupeTest> r;
  for (Cardinal n : ATable.ListeNumeros()) {
    TypeGroupeTest g{};
    ATable.Lire(n, &g);
    r.push_back(g);
  }
  return r;
}

void ExpectTablesEgales(TBaseNetTest& A, TBaseNetTest& B) {
  for (Integer t = 0; t < 3; ++t) {
    auto a = Contenu(A.Table(t)), b = Contenu(B.Table(t));
    // Returns from this helper only, not from the calling test, and protects the indexing of b
    // below.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].Ident, b[i].Ident);
      EXPECT_EQ(a[i].Code, b[i].Code);
      EXPECT_EQ(a[i].Nom, b[i].Nom);
    }
    // The counter decides the next Ident, so two tables with equal articles but different counters
    // would drift apart at the next creation.
    EXPECT_EQ(A.Table(t).CompteurIdent(), B.Table(t).CompteurIdent());
  }
}

// Sees raised exceptions only: an error that Lire merely returns also gives "(aucune erreur)". The
// file is read into a new base of three tables.
String MessageDe(const TBytes& AOctets) {
  TBaseNetTest base(Classe());
  try {
    Lire(base, AOctets);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(aucune erreur)";
}

// Reads four bytes with the lowest first, so 0C 00 00 00 gives 12. The shifts are done unsigned
// because a top byte of 0x80 or more would not fit a signed value. The caller makes sure that four
// bytes follow APos.
Integer EntierA(const TBytes& AOctets, std::size_t APos) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(AOctets[APos + i]) << (8 * i);
  return static_cast<Integer>(v);
}

}  // namespace

TEST(NetFormatter, HeaderAndParametersAtTheirFormatPositions) {
  TBaseNetTest base(Classe());
  const TBytes o = Ecrire(base);
  ASSERT_GT(o.size(), 100u);
  EXPECT_EQ(TBytes(o.begin(), o.begin() + 4), (TBytes{0x00, 0x00, 0x01, 0x04}));
  EXPECT_EQ(EntierA(o, 4), PKV_SV);
  // The version is written as a number of parts and then the parts: 4, then 12, 0, 2, 0 from
  // position 20 to 35, which puts the next field at 36.
  EXPECT_EQ(EntierA(o, 16), 4);
  EXPECT_EQ(EntierA(o, 20), 12);
  EXPECT_EQ(EntierA(o, 36), 3);  // data count of the base header
  EXPECT_EQ(EntierA(o, 40), 3);  // flags
  EXPECT_EQ(o[44], 38);          // identifier length
  // The length byte at 44 and 38 characters end at 82, so one byte of padding brings the next
  // integer to 84, a multiple of four.
  EXPECT_EQ(o[83], 0);           // padding
  EXPECT_EQ(EntierA(o, 84), 5);
  EXPECT_EQ(std::string(o.begin() + 88, o.begin() + 93), "PARAM");
  // The size follows the name: 88 + 5 = 93. It is 0 because the base writes no parameters, so the
  // first data section starts right behind it, at 97.
  EXPECT_EQ(EntierA(o, 93), 0);  // parameters size
  EXPECT_EQ(EntierA(o, 97), 4);
  EXPECT_EQ(std::string(o.begin() + 101, o.begin() + 105), "DATA");
}

TEST(NetFormatter, ArticleEntryMarkedArTiAndAWrongMarkerRefused) {
  TBaseNetTest base(Classe());
  Remplir(base);
  TBytes o = Ecrire(base);
  // First data section: "DATA", "TABLEA", class name, size, then the 8-byte table header.
  std::size_t p = 97 + 8 + 4 + 6;
  // p stands at the class name, 97 + 8 + 4 + 6 = 115. This skips its length, its characters and
  // the four bytes of the section size.
  p += 4 + static_cast<std::size_t>(EntierA(o, p)) + 4;
  EXPECT_EQ(EntierA(o, p), 3);         // Ident counter
  EXPECT_EQ(EntierA(o, p + 4), 3);     // entries
  EXPECT_EQ(TBytes(o.begin() + p + 8, o.begin() + p + 12), (TBytes{0x41, 0x72, 0x54, 0x69}));
  // Changes the first byte of the marker of the first article and leaves every size intact, so
  // only the marker check can object.
  o[p + 8] = 0x42;
  // Searched for inside the message, which may hold more text around it.
  EXPECT_NE(MessageDe(o).find(u"TABLEA - Canary article non vérifié (décalage ?)"), String::npos);
}

// The rows sit on both sides of each limit: the first and third parts go up to 39, the second up
// to 9, and 255 is accepted in the fourth. A version of three or five parts is refused whatever
// its values.
TEST(NetFormatter, ReasonableVersions) {
  struct Cas {
    TypeVersion Version;
    bool Acceptee;
  } cas[] = {{{39, 9, 39, 255}, true}, {{40, 0, 0, 0}, false}, {{1, 10, 0, 0}, false}, {{1, 0, 40, 0}, false},
             {{1, 2, 3}, false},       {{1, 2, 3, 4, 5}, false}};
  for (const Cas& c : cas) {
    TBaseNetTest base(Classe());
    // The version is set on the writing base, so the file is well formed and only the values of
    // the version can cause the refusal.
    base.FVersion = c.Version;
    const String message = MessageDe(Ecrire(base));
    const std::string version = Utf8Encode(c.Version.EnChaine());
    if (c.Acceptee) {
      EXPECT_EQ(message, u"(aucune erreur)") << version;
    } else {
      EXPECT_EQ(message, u"Erreur lecture Entete version non raisonnable") << version;
    }
  }
}

TEST(NetFormatter, UnknownVersionSignature) {
  TBaseNetTest base(Classe());
  // Each pair is a position and a wrong value: byte 2 goes from 1 to 2, then byte 3 from 4 to 5.
  // The file is written anew each time so that one byte alone is wrong.
  for (auto [indice, valeur] : {std::pair{2, 2}, std::pair{3, 5}}) {
    TBytes o = Ecrire(base);
    o[indice] = static_cast<Byte>(valeur);
    EXPECT_EQ(MessageDe(o), u"Erreur lecture Entete Signature inconnue");
  }
}

TEST(NetFormatter, ReadRereadAndAppendedCommands) {
  TBaseNetTest source(Classe());
  Remplir(source);
  const TBytes fichier = Ecrire(source);

  TBaseNetTest lue(Classe());
  EXPECT_FALSE(Lire(lue, fichier));
  ExpectTablesEgales(source, lue);
  EXPECT_EQ(lue.FVersionLue, (TypeVersion{12, 0, 2, 0}));
  EXPECT_EQ(Ecrire(lue), fichier);  // an unchanged base is written byte for byte

  // Changes append one command section each; reading the file replays them.
  TypeGroupeTest g = Groupe(99, u"Nouveau");
  // One change of each kind, each in a different table: a creation, a modification and a deletion.
  source.Table(1).CreerArticle(&g);
  TypeGroupeTest m{};
  // The article is read first so that its Ident and Code go back unchanged and the name alone
  // differs.
  source.Table(0).Lire(2, &m);
  m.Nom = u"Modifié";
  source.Table(0).ModifierArticle(2, &m);
  source.Table(2).SupprimerArticle(1);
  ASSERT_EQ(source.Commandes().size(), 3u);
  // fichier was written before the three changes, so it lacks them; only the replay of the
  // appended commands can make relue equal to source.
  TBytes complet = fichier;
  for (const TypeCommandeSerialisee& c : source.Commandes()) {
    // The flag marks a command as meant for the file; here every recorded change must carry it.
    EXPECT_TRUE(c.Actions.Contient(ACS_EcritureDansFichier));
    complet.insert(complet.end(), c.Flux.begin(), c.Flux.end());
  }
  TBaseNetTest relue(Classe());
  EXPECT_FALSE(Lire(relue, complet));
  ExpectTablesEgales(source, relue);
  EXPECT_TRUE(relue.Commandes().empty());  // a replayed change is not recorded again
}

// The articles are read one after another through the same work records: an empty or short
// text after a long one is read as it was written.
TEST(NetFormatter, EveryArticleReadHoldsItsOwnTexts) {
  TBaseNetTest source(Classe(), 1);
  // Long, empty, short, very long, empty: each text is shorter or longer than the one before, so a
  // remainder left in a reused record would show up. The 200 accented letters take 400 bytes in
  // UTF-8.
  for (const String& nom : {String(u"un nom assez long pour le tas"), String(), String(u"court"), String(200, u'é'), String()}) {
    TypeGroupeTest g = Groupe(Integer(nom.size()), nom);
    source.Table(0).CreerArticle(&g);
  }
  const TBytes fichier = Ecrire(source);
  TBaseNetTest lue(Classe(), 1);
  EXPECT_FALSE(Lire(lue, fichier));
  const std::vector<TypeGroupeTest> attendus = Contenu(source.Table(0)), lus = Contenu(lue.Table(0));
  ASSERT_EQ(lus.size(), attendus.size());
  for (std::size_t i = 0; i < lus.size(); ++i) {
    EXPECT_EQ(lus[i].Ident, attendus[i].Ident) << i;
    EXPECT_EQ(lus[i].Nom, attendus[i].Nom) << i;
  }
  EXPECT_EQ(Ecrire(lue), fichier);
}

TEST(NetFormatter, FileCutAfterTwoSectionsOfThree) {
  TBaseNetTest base(Classe());
  Remplir(base);
  const TBytes o = Ecrire(base);
  // Walk two data sections from the end of "PARAM".
  std::size_t p = 97;
  for (int i = 0; i < 2; ++i) {
    // Skips the section name, its length included: 4 + 4 bytes. The next three steps each read a
    // length and jump over what it counts: the datum name, the class name and the body.
    p += 8;
    p += 4 + static_cast<std::size_t>(EntierA(o, p));
    p += 4 + static_cast<std::size_t>(EntierA(o, p));
    p += 4 + static_cast<std::size_t>(EntierA(o, p));
  }
  // p is now the start of the third section. The cut falls between two sections, so no read stops
  // short; only the header's count of 3 against the 2 sections found gives the error.
  EXPECT_EQ(MessageDe(TBytes(o.begin(), o.begin() + p)), u"Nombre de tables lues inférieur au nombre de tables écrites");
}

TEST(NetFormatter, FileCutAnywhereGivesAClearError) {
  TBaseNetTest base(Classe());
  Remplir(base);
  TypeGroupeTest g = Groupe(7, u"x");
  // The one command recorded here is appended below to a file that already holds the article. The
  // complete sequence is never read, since n stays below o.size().
  base.Table(0).CreerArticle(&g);
  TBytes o = Ecrire(base);
  for (const auto& c : base.Commandes()) o.insert(o.end(), c.Flux.begin(), c.Flux.end());
  // Every shorter prefix is tried, the empty one included. An error counts whether Lire returns it
  // or raises it.
  for (std::size_t n = 0; n < o.size(); ++n) {
    const TBytes coupe(o.begin(), o.begin() + n);
    TBaseNetTest lue(Classe());
    bool erreur = false;
    try {
      erreur = static_cast<bool>(Lire(lue, coupe));
    } catch (const Exception&) {
      erreur = true;
    }
    // A cut exactly between two command sections is a valid, shorter file.
    if (!erreur) {
      // The last command's length marks the start of its section, so any cut before that point
      // must have given an error.
      EXPECT_GE(n, o.size() - base.Commandes().back().Flux.size()) << n;
    }
  }
}

// The expected bytes are built from the inside out. Both helpers append to attendu; swapping it
// with an empty buffer sets a finished part aside, so that its length can be written before it.
TEST(CommandeModification, BytesOfAnMAAndRoundTrip) {
  TBaseNetTest base(Classe());
  TypeGroupeTest g = Groupe(42, u"Zoé");
  base.Table(0).CreerArticle(&g);
  ASSERT_EQ(base.Commandes().size(), 1u);
  const TBytes& o = base.Commandes()[0].Flux;

  TBytes attendu = {3, 0, 0, 0, 'C', 'M', 'D'};
  auto entier = [&](Integer v) {
    // Lowest byte first, the order that EntierA reads.
    for (int i = 0; i < 4; ++i) attendu.push_back(static_cast<Byte>(std::uint32_t(v) >> (8 * i)));
  };
  auto chaine = [&](const std::string& s) {
    entier(static_cast<Integer>(s.size()));
    attendu.insert(attendu.end(), s.begin(), s.end());
  };
  TBytes corps;
  std::swap(corps, attendu);
  chaine("MA");
  chaine("TABLEA");
  entier(0);  // genre: creation
  TBytes bloc;
  std::swap(bloc, attendu);
  attendu.push_back(0);  // object header
  entier(1);             // Ident
  entier(base.Donnee(0)->TailleEnregistrement());
  entier(1);  // record: Ident
  entier(42);
  // Three characters but four bytes in UTF-8, so the length written is 4.
  chaine("Zo\xC3\xA9");
  TBytes article;
  std::swap(article, attendu);
  attendu = bloc;
  // The article takes 1 + 4 + 4 bytes plus a record of 4 + 4 + 8, which makes 25.
  entier(static_cast<Integer>(article.size()));
  attendu.insert(attendu.end(), article.begin(), article.end());
  TBytes objet;
  std::swap(objet, attendu);
  attendu = corps;
  // 6 for "MA", 10 for "TABLEA", 4 for the kind, 4 for the length and the 25 of the article make
  // 49. With the 7 + 4 bytes in front, the whole command is 60 bytes long.
  entier(static_cast<Integer>(objet.size()));
  attendu.insert(attendu.end(), objet.begin(), objet.end());
  EXPECT_EQ(o, attendu);

  TLectureEcritureCommandesModifications lecteur(Classe(), Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&base)));
  std::unique_ptr<TCommandeModification> c = lecteur.DeserialiserCommande(o);
  auto* ma = dynamic_cast<TCommandeModificationArticleElementaire*>(c.get());
  // ma and the record r below are borrowed from c, which has to stay alive while they are read.
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(ma->GetGenre(), kGenreCreation);
  EXPECT_EQ(ma->GetIdent(), 1u);
  const auto* r = static_cast<const TypeGroupeTest*>(ma->GetConteneurArticle()->AdresseValeur());
  EXPECT_EQ(r->Code, 42);
  EXPECT_EQ(r->Nom, u"Zoé");
}

// Deleting an article that the target does not hold is not an error. The datum counts the case
// instead, so that it can still be noticed.
TEST(CommandeModification, ReplayForAnUnknownIdentIsCountedWithoutError) {
  TBaseNetTest source(Classe());
  Remplir(source);
  TBaseNetTest cible(Classe());  // empty: none of the source's Idents
  source.Table(0).SupprimerArticle(2);
  TLectureEcritureCommandesModifications lecteur(Classe(), Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&cible)));
  std::unique_ptr<TCommandeModification> c = lecteur.DeserialiserCommande(source.Commandes().at(0).Flux);
  auto* ca = dynamic_cast<TCommandeModificationArticle*>(c.get());
  Ref<IErreur> e;
  ca->Appliquer(ca->Table(), e);
  EXPECT_FALSE(e);
  EXPECT_EQ(cible.Donnee(0)->NombreRejeuxSansArticle(), 1);
}

// The command names TABLEC, which the target's lookup does not find. The refusal comes while the
// command is being read, before it could be applied.
TEST(CommandeModification, UnknownDatumRefusedOnReading) {
  TBaseNetTest source(Classe(), 3);
  TypeGroupeTest g = Groupe(1, u"a");
  source.Table(2).CreerArticle(&g);
  TBaseNetTest cible(Classe(), 1);  // only TABLEA
  TLectureEcritureCommandesModifications lecteur(Classe(), Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&cible)));
  EXPECT_THROW(lecteur.DeserialiserCommande(source.Commandes().at(0).Flux), EExceptionLectureStream);
}

TEST(CommandeModification, KindOutsideCreationModificationDeletionIsRefusedAndDeletesNothing) {
  TBaseNetTest source(Classe());
  Remplir(source);
  source.Table(0).SupprimerArticle(2);
  const TBytes suppression = source.Commandes().at(0).Flux;
  constexpr std::size_t kPositionGenre = 7 + 4 + 6 + 10;  // "CMD", size, "MA", "TABLEA"
  // Checks the computed position, 27, on the untouched bytes first; otherwise the loop could alter
  // another field and be refused for the wrong reason.
  ASSERT_EQ(EntierA(suppression, kPositionGenre), kGenreSuppression);
  // 130 is a deletion once its high bit is dropped: it is refused as well.
  for (Integer genre : {3, 130, -1, 0x7FFFFFFF}) {
    TBaseNetTest cible(Classe());
    Remplir(cible);
    TBytes octets = suppression;
    // Replaces all four bytes of the kind, lowest first; -1 becomes four times 0xFF.
    for (int i = 0; i < 4; ++i) octets[kPositionGenre + i] = static_cast<Byte>(std::uint32_t(genre) >> (8 * i));
    TLectureEcritureCommandesModifications lecteur(Classe(), Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&cible)));
    EXPECT_THROW(lecteur.DeserialiserCommande(octets), EExceptionLectureStream) << genre;
    // The exception comes from reading the command, so nothing is applied and the three articles
    // of Remplir are still there.
    EXPECT_EQ(Contenu(cible.Table(0)).size(), 3u) << genre;
  }
}

TEST(CommandeModification, ReplayedRecordCarryingAnotherIdentChangesNothing) {
  TBaseNetTest source(Classe());
  Remplir(source);
  TypeGroupeTest g = Groupe(99, u"Modifié");
  // Groupe leaves Ident at 0. The modification has to carry the article's own Ident to be a valid
  // one before the test alters it.
  g.Ident = 1;
  source.Table(0).ModifierArticle(1, &g);
  const TBytes modification = source.Commandes().at(0).Flux;
  // "CMD", size, "MA", "TABLEA", genre, block length, object header, Ident, record size.
  constexpr std::size_t kPositionIdentEnregistrement = 7 + 4 + 6 + 10 + 4 + 4 + 1 + 4 + 4;
  // The command holds the Ident twice, at position 36 in front of the record size and at 44 inside
  // the record. Only the second is altered below, so that the two disagree.
  ASSERT_EQ(EntierA(modification, kPositionIdentEnregistrement), 1);
  // None, another article's, one unknown to the table.
  for (Integer ident : {0, 2, 77}) {
    TBaseNetTest cible(Classe());
    Remplir(cible);
    const std::vector<TypeGroupeTest> avant = Contenu(cible.Table(0));
    TBytes octets = modification;
    for (int i = 0; i < 4; ++i) octets[kPositionIdentEnregistrement + i] = static_cast<Byte>(std::uint32_t(ident) >> (8 * i));
    TLectureEcritureCommandesModifications lecteur(Classe(), Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&cible)));
    std::unique_ptr<TCommandeModification> c = lecteur.DeserialiserCommande(octets);
    auto* ca = dynamic_cast<TCommandeModificationArticle*>(c.get());
    Ref<IErreur> e;
    // Unlike an unknown kind, the mismatch is found when the command is applied: reading it
    // succeeds, and Appliquer reports the error without raising it.
    ca->Appliquer(ca->Table(), e);
    EXPECT_TRUE(e) << ident;
    const std::vector<TypeGroupeTest> apres = Contenu(cible.Table(0));
    // The count shows that no article was added or removed, and the loop that none was renamed to
    // "Modifié" or given another Ident.
    ASSERT_EQ(apres.size(), avant.size()) << ident;
    for (std::size_t i = 0; i < avant.size(); ++i) {
      EXPECT_EQ(apres[i].Ident, avant[i].Ident) << ident;
      EXPECT_EQ(apres[i].Nom, avant[i].Nom) << ident;
    }
  }
}

TEST(NetFormatter, IdentCounterNeverFallsBelowAnIdentHeld) {
  TBaseNetTest pleine(Classe());
  Remplir(pleine);  // Idents 1 to 3, counter 3
  TBaseNetTest vide(Classe());  // counter 0
  TBaseNetTest cible(Classe());
  EXPECT_FALSE(Lire(cible, Ecrire(pleine)));
  // The same datum read again from a file whose counter is lower.
  Lire(cible, Ecrire(vide));
  // The second file carries a counter of 0, yet the counter stays at 3. Taking over the lower
  // value would hand out Idents 1 to 3 a second time.
  EXPECT_EQ(cible.Table(0).CompteurIdent(), 3u);
  TypeGroupeTest g = Groupe(50, u"Suivant");
  const Cardinal numero = cible.Table(0).CreerArticle(&g);
  // The number returned by CreerArticle is a place in the table, not the Ident, so the Ident is
  // looked up from it: 3 + 1 = 4.
  EXPECT_EQ(cible.Table(0).IdentParNumero(numero), 4u);
}

// A file holding two articles of one key under a unique index of the reader: the later one is
// left out with the error of a refused creation, whether the table was empty (its indexes then
// take the articles in at the end of the datum) or not; the index and the Idents stay exact.
TEST(NetFormatter, ArticleOfAKeyHeldTwiceIsLeftOutWithTheCreationError) {
  for (const bool tableVide : {true, false}) {
    TBaseNetTest source(Classe(), 1);
    // The source has no index on Code, so it accepts repeated codes. They receive Idents 1 to 5 in
    // this order.
    for (const Integer code : {7, 3, 7, 9, 3}) {
      TypeGroupeTest g = Groupe(code, u"Groupe " + IntToStr(code));
      source.Table(0).CreerArticle(&g);
    }
    TBaseNetTest cible(Classe(), 1);
    // Made before the reading, on the target alone, so it is the target that refuses the repeated
    // codes.
    TIndexComparaison_* parCode = CreerIndex(&cible.Table(0), {u"Code"}, true);
    if (!tableVide) {
      TypeGroupeTest g = Groupe(1, u"déjà là");
      // The qualified call runs the creation of TXiCourant itself. The article keeps Ident 0,
      // which is the 0 in the list of Idents expected below.
      cible.Table(0).TXiCourant::Creer(&g);
    }
    const Ref<IErreur> erreur = Lire(cible, Ecrire(source));
    ASSERT_TRUE(erreur) << tableVide;
    std::vector<String> messages{erreur->GetMessage()};
    // The refusals may lie below the error returned, so its own message and those of all its
    // sub-results are collected before counting. Two repeated codes must give exactly two.
    for (const Ref<IResultat>& r : erreur->GetTousLesResultats()) messages.push_back(r->GetMessage());
    EXPECT_EQ(std::count(messages.begin(), messages.end(), u"LireArticle TABLEA : Erreur de création - TIndexComparaison_"), 2)
        << tableVide;
    // Idents 1 to 5 in the file: 3 and 5 repeat the codes of 1 and 2.
    std::vector<Cardinal> idents;
    // The index lists by Code: 3, 7 and 9 belong to Idents 2, 1 and 4. When the table was not
    // empty, code 1 with Ident 0 comes first.
    for (const Cardinal n : parCode->ListeNumeros()) idents.push_back(cible.Table(0).IdentParNumero(n));
    EXPECT_EQ(idents, tableVide ? std::vector<Cardinal>({2, 1, 4}) : std::vector<Cardinal>({0, 2, 1, 4})) << tableVide;
    // Each article kept holds its own record, the one read after a refused one included.
    for (const auto& [ident, nom] : {std::pair<Cardinal, String>{1, u"Groupe 7"}, {2, u"Groupe 3"}, {4, u"Groupe 9"}}) {
      TypeGroupeTest lu{};
      EXPECT_TRUE(cible.Table(0).Lire(cible.Table(0).NumeroParIdent(ident), &lu)) << ident;
      EXPECT_EQ(lu.Nom, nom) << tableVide << " " << ident;
    }
    // 0 means that no article has this Ident: the refused articles left no trace in the lookup by
    // Ident.
    EXPECT_EQ(cible.Table(0).NumeroParIdent(3), 0u);
    EXPECT_EQ(cible.Table(0).NumeroParIdent(5), 0u);
    TypeGroupeTest doublon{99, 9, u"encore"};
    // Code 9 is still held by Ident 4, so the index must go on refusing it after the reading.
    // Creer then returns 0, and HookRefus tells which index refused.
    EXPECT_EQ(cible.Table(0).TXiCourant::Creer(&doublon), 0u);
    EXPECT_EQ(cible.Table(0).HookRefus(), parCode);
  }
}
