// The messaging profiles: kept in a real settings file and read back by a fresh manager, with the
// scrambled login and password; older sections read and rewritten in the current form; names
// unique without regard to case; the service in a proxy list, with the check of who calls it, and
// called from the other end of a pair of joined remote ends.
#include <gtest/gtest.h>

#include <regex>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "application/services/JournalApplication.h"
#include "comm/proxies/ListeProxies.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Hexa.h"
#include "tests/comm/BaseUtilisateursEssai.h"
#include "tests/comm/BoutsDistantsEssai.h"
#include "tests/foundation/parametres/DossierParametres.h"
#include "userbase/chiffrement/Brouillage.h"

namespace {

constexpr char kFichier[] = "ControleurSV.xcfg";
// The tests complete this prefix with the refused name in parentheses, spelled as the caller typed
// it: adding "Rectorat" over "RECTORAT" must answer "... (Rectorat)".
constexpr char kDoublon[] = "Un profil de messagerie existe déjà avec ce nom";

// Builds a profile with every kept setting filled in, so two calls with the same arguments
// describe the same profile. The profile's own identifier is left unset, as are the sender and
// copy fields; a test that depends on them sets them itself.
TypeProfilMessagerie Profil(const String& ANom, const String& AServeur = u"smtp.exemple.fr") {
  TypeProfilMessagerie p;
  p.Nom = ANom;
  TypeParametresSmtp& s = p.Parametres;
  s.NomServeur = AServeur;
  s.PortTcpServeur = 587;
  s.AvecAuthentification = true;
  s.Identifiant.SetValeur(u"planning");
  s.MotDePasse.SetValeur(u"Secret du relais");
  s.TLSImplicite = false;
  s.IgnorerStartTls = true;
  s.TimeOut = 30000;
  return p;
}

// The fields a profile keeps in the file.
void ExpectMemesReglages(const TypeProfilMessagerie& ALu, const TypeProfilMessagerie& AAttendu) {
  // The Identifiant compared below is the login inside the SMTP settings. The profile's own
  // identifier is deliberately not compared, since adding a profile replaces it.
  const TypeParametresSmtp &a = ALu.Parametres, &b = AAttendu.Parametres;
  EXPECT_EQ(ALu.Nom, AAttendu.Nom);
  EXPECT_EQ(a.NomServeur, b.NomServeur);
  EXPECT_EQ(a.PortTcpServeur, b.PortTcpServeur);
  EXPECT_EQ(a.AvecAuthentification, b.AvecAuthentification);
  EXPECT_EQ(a.Identifiant, b.Identifiant);
  EXPECT_EQ(a.MotDePasse, b.MotDePasse);
  EXPECT_EQ(a.TLSImplicite, b.TLSImplicite);
  EXPECT_EQ(a.IgnorerStartTls, b.IgnorerStartTls);
  EXPECT_EQ(a.TimeOut, b.TimeOut);
}

// Matches the whole string: braces, groups of 8-4-4-4-12 digits, capitals only. A lower-case GUID
// or one without braces fails.
bool EstGuidMajuscule(const String& A) {
  return std::regex_match(Utf8Encode(A), std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
}

// Lets a test compare the XML without depending on its indentation or line ends. Spaces inside
// tags and values go too, so an expected text must be written without them: "<PROFILSMESSAGERIE
// VERSION=" is searched for as "<PROFILSMESSAGERIEVERSION=".
std::string SansEspaces(std::string A) {
  std::erase_if(A, [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
  return A;
}

class ProfilsMessagerie : public DossierParametres {
 protected:
  // Each call builds a new manager over a new persistence object on the same file, which is how
  // the tests play a restart: what a second call returns has come from the disk, not from the
  // memory of the first manager. Keep the returned reference when several operations must go
  // through one manager.
  Ref<IGestionProfilsMessagerie> Profils() {
    return Ref<IGestionProfilsMessagerie>(
        Creer<TGestionProfilsMessagerie>(TPersistanceParametresApplicatif::Creer(Chemin(kFichier), nullptr)));
  }
  // Replaces the settings file with one holding a single section. AProfils is pasted in as it is,
  // without escaping, so it must already be well-formed XML.
  void PoserSection(const std::string& AVersion, const std::string& AProfils) {
    Poser(kFichier, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><PROFILSMESSAGERIE VERSION=\"" + AVersion +
                        "\">" + AProfils + "</PROFILSMESSAGERIE></ROOT>");
  }
  // The profile of that name, raising when there is none.
  static TypeProfilMessagerie DeNom(const TArrayProfilMessagerie& AListe, const String& ANom) {
    // The comparison is exact, unlike the uniqueness rule of the managers, so finding "Rectorat"
    // also proves that the capitals were stored as given.
    for (const TypeProfilMessagerie& p : AListe)
      if (p.Nom == ANom) return p;
    // Raising ends the test at once. Returning an empty profile would let later checks on default
    // values pass for the wrong reason.
    throw Exception(u"aucun profil " + ANom);
  }
};

// Writes with one manager, reads with another, then looks at the bytes of the file. The three
// views together show what is kept, what is dropped on purpose and what must not be legible.
TEST_F(ProfilsMessagerie, UnProfilEstRelusParLeDemarrageSuivantSansSonExpediteurEtSansSecretEnClair) {
  TypeProfilMessagerie profil = Profil(u"Rectorat");
  profil.Identifiant = u"{00000000-0000-0000-0000-000000000001}";
  // From here to the addition, the fields that are not kept receive values other than their
  // defaults. Were they left alone, finding them empty or false after reading back would prove
  // nothing.
  profil.Parametres.Confirmes = true;
  profil.Parametres.NomExpediteur = u"Planning";
  profil.Parametres.AdresseExpediteur = u"planning@exemple.fr";
  profil.Parametres.AdresseReponse = u"secretariat@exemple.fr";
  profil.Parametres.ConserverUneCopie = true;
  profil.Parametres.AdresseDesCopies = u"archives@exemple.fr";
  profil.Parametres.TousEnCopieCachee = true;
  Profils()->AjouterProfil(profil);

  const TArrayProfilMessagerie relus = Profils()->RecupererListe();
  ASSERT_EQ(relus.size(), 1u);
  const TypeProfilMessagerie& lu = relus[0];
  // The identifier given is replaced by a fresh one.
  EXPECT_NE(lu.Identifiant, profil.Identifiant);
  EXPECT_TRUE(EstGuidMajuscule(lu.Identifiant)) << Utf8Encode(lu.Identifiant);
  ExpectMemesReglages(lu, profil);
  // ExpectMemesReglages compares two scrambled values with each other; these two lines check
  // against the clear text, so that both sides being wrong in the same way is noticed.
  EXPECT_EQ(lu.Parametres.Identifiant.GetValeur(), u"planning");
  EXPECT_TRUE(lu.Parametres.MotDePasse.EgalTexte(u"Secret du relais"));
  // Sender, copies and confirmation are not kept.
  EXPECT_FALSE(lu.Parametres.Confirmes);
  EXPECT_TRUE(lu.Parametres.NomExpediteur.empty());
  EXPECT_TRUE(lu.Parametres.AdresseExpediteur.empty());
  EXPECT_TRUE(lu.Parametres.AdresseReponse.empty());
  EXPECT_FALSE(lu.Parametres.ConserverUneCopie);
  EXPECT_TRUE(lu.Parametres.AdresseDesCopies.empty());
  EXPECT_FALSE(lu.Parametres.TousEnCopieCachee);

  // The stored form: version 2, ten elements in their order, login and password in their
  // hexadecimal scrambled forms (never in clear).
  const std::string fichier = SansEspaces(Octets(kFichier));
  // The identifier is generated during the addition and cannot be known beforehand, so it is taken
  // from the profile just read, like the two scrambled forms. The rest is literal: a change in the
  // order, the names or the spelling of the booleans breaks this match.
  const std::string attendu =
      "<PROFILSMESSAGERIEVERSION=\"2\"><PROFIL><IDENTIFIANTPROFIL>" + Utf8Encode(lu.Identifiant) +
      "</IDENTIFIANTPROFIL><NOM>Rectorat</NOM><NOMSERVEUR>smtp.exemple.fr</NOMSERVEUR>"
      "<PORTIPSERVEUR>587</PORTIPSERVEUR><AVECAUTHENTIFICATION>true</AVECAUTHENTIFICATION>"
      "<IDENTIFIANT>" + Utf8Encode(lu.Parametres.Identifiant.EnHexa()) + "</IDENTIFIANT>"
      "<MOTDEPASSE>" + Utf8Encode(lu.Parametres.MotDePasse.EnHexa()) + "</MOTDEPASSE>"
      "<TLSIMPLICITE>false</TLSIMPLICITE><IGNORERSTARTTLS>true</IGNORERSTARTTLS><TIMEOUT>30000</TIMEOUT>"
      "</PROFIL></PROFILSMESSAGERIE>";
  EXPECT_NE(fichier.find(attendu), std::string::npos) << fichier;
  // "planning" would reveal the login or the sender's address, "Planning" the sender's name. The
  // server name is legitimately in clear, but there it is followed by "<", so the pattern ending
  // in a quote does not match it.
  for (const char* secret : {"Secret", "planning", "exemple.fr\"", "Planning"})
    EXPECT_EQ(Octets(kFichier).find(secret), std::string::npos) << secret;
}

// Tries each way of taking a name already in use, then the one change of case that must be
// allowed: a profile does not conflict with itself. Refusals are judged by their message, by the
// file and by the number of profiles.
TEST_F(ProfilsMessagerie, LesNomsSontUniquesSansEgardALaCasse) {
  Ref<IGestionProfilsMessagerie> profils = Profils();
  profils->AjouterProfil(Profil(u"RECTORAT"));
  profils->AjouterProfil(Profil(u"Université", u"smtp.univ.fr"));
  const TArrayProfilMessagerie initiaux = profils->RecupererListe();
  const String rectorat = DeNom(initiaux, u"RECTORAT").Identifiant;
  const String universite = DeNom(initiaux, u"Université").Identifiant;
  // Taken after both additions, so each refusal below can be compared byte for byte with the last
  // accepted state.
  const std::string avant = Octets(kFichier);

  const struct {
    const char* Cas;
    // The change is held in a function so that it runs inside the try block of the loop and not
    // while the table is being built.
    std::function<void()> Changer;
    const char* Nom;  // of the refusal's message; none: accepted
  } cas[] = {
      {"ajout d'un nom pris, autre casse", [&] { profils->AjouterProfil(Profil(u"Rectorat")); }, "Rectorat"},
      {"ajout d'un nom accentué pris, autre casse", [&] { profils->AjouterProfil(Profil(u"UNIVERSITÉ")); },
       "UNIVERSITÉ"},
      {"renommer vers le nom d'un autre", [&] { profils->ModifierProfil(universite, Profil(u"rectorat")); },
       "rectorat"},
      {"identifiant inconnu sous un nom pris",
       [&] { profils->ModifierProfil(u"{11111111-1111-1111-1111-111111111111}", Profil(u"Rectorat")); }, "Rectorat"},
  };
  for (const auto& c : cas) {
    try {
      c.Changer();
      ADD_FAILURE() << c.Cas << ": accepted";
    } catch (const Exception& e) {
      // The name in the message is the one asked for, not the one already stored: "UNIVERSITÉ" is
      // reported although the profile is called "Université".
      EXPECT_EQ(Utf8Encode(e.Message()), std::string(kDoublon) + " (" + c.Nom + ")") << c.Cas;
    }
    // The duplicate must be found before anything is saved; even a rewrite with equivalent content
    // but other bytes would fail here.
    EXPECT_EQ(Octets(kFichier), avant) << c.Cas;
  }
  EXPECT_EQ(profils->RecupererListe().size(), 2u);

  // Its own name in another case: accepted, under the same identifier.
  TypeProfilMessagerie renomme = Profil(u"Rectorat", u"smtp2.exemple.fr");
  renomme.Identifiant = rectorat;
  // "RECTORAT" becomes "Rectorat" under the same identifier. The check for duplicates has to skip
  // the profile being changed, otherwise no profile could keep its own name while its server is
  // edited.
  profils->ModifierProfil(rectorat, renomme);
  const TArrayProfilMessagerie relus = Profils()->RecupererListe();
  ASSERT_EQ(relus.size(), 2u);
  const TypeProfilMessagerie lu = DeNom(relus, u"Rectorat");
  EXPECT_EQ(lu.Identifiant, rectorat);
  EXPECT_EQ(lu.Parametres.NomServeur, u"smtp2.exemple.fr");
}

// Follows who decides on the identifier: the manager when adding, the first argument when
// modifying. The identifier inside the record passed in counts in neither case.
TEST_F(ProfilsMessagerie, AjouterDonneUnIdentifiantNeufEtModifierUnInconnuAjoute) {
  Ref<IGestionProfilsMessagerie> profils = Profils();
  TypeProfilMessagerie a = Profil(u"A");
  a.Identifiant = u"{22222222-2222-2222-2222-222222222222}";
  // The copy carries the same identifier as the first record. If additions kept what they are
  // given, the two profiles would collide, and since the later of two equal identifiers wins on
  // reading, one would be lost.
  TypeProfilMessagerie b = a;
  b.Nom = u"B";
  profils->AjouterProfil(a);
  profils->AjouterProfil(b);
  const TArrayProfilMessagerie deux = profils->RecupererListe();
  ASSERT_EQ(deux.size(), 2u);
  EXPECT_NE(deux[0].Identifiant, deux[1].Identifiant);
  for (const auto& p : deux) EXPECT_NE(p.Identifiant, a.Identifiant);

  // An identifier no profile has: the profile is added under it.
  const String inconnu = u"{33333333-3333-3333-3333-333333333333}";
  // Modifying is therefore also a way to add under a chosen identifier, which the supervisor test
  // further down uses to restore its starting profile.
  profils->ModifierProfil(inconnu, Profil(u"C"));
  const TArrayProfilMessagerie trois = Profils()->RecupererListe();
  ASSERT_EQ(trois.size(), 3u);
  EXPECT_EQ(DeNom(trois, u"C").Identifiant, inconnu);
  // A record carrying another profile's identifier stays under the one it is changed under: the
  // other profile is not overwritten at the next start.
  TypeProfilMessagerie autre = Profil(u"C2");
  autre.Identifiant = deux[1].Identifiant;
  profils->ModifierProfil(inconnu, autre);
  const TArrayProfilMessagerie apres = Profils()->RecupererListe();
  ASSERT_EQ(apres.size(), 3u);
  EXPECT_EQ(DeNom(apres, u"C2").Identifiant, inconnu);
  // The profile whose identifier was borrowed must still be there under its own name and
  // identifier, in addition to C2.
  EXPECT_EQ(DeNom(apres, deux[1].Nom).Identifiant, deux[1].Identifiant);

  // The deletion goes through the manager that has made all the changes so far, and the result is
  // read by a fresh one, so it must have reached the file.
  profils->SupprimerProfil(deux[0].Identifiant);
  const TArrayProfilMessagerie restants = Profils()->RecupererListe();
  ASSERT_EQ(restants.size(), 2u);
  for (const auto& p : restants) EXPECT_NE(p.Identifiant, deux[0].Identifiant);
}

// Loads a section in the older form, with good, damaged, nearly empty and repeated elements, then
// makes one change and checks that the whole section has been converted without losing the
// readable secrets.
TEST_F(ProfilsMessagerie, UneSectionDeVersion1EstLueEtReecriteEnVersion2AuChangementSuivant) {
  // The older form: the login in clear, the password as the hexadecimal of the older scrambled form.
  Byte ancien[40];
  ChiffrerChaineAncienFormat(u"Ancien secret", 0x1234ABCDu, ancien, sizeof ancien);
  // Forty bytes give eighty hexadecimal digits. Below, substr(1) leaves seventy-nine, an odd
  // count, and "ZZ" followed by substr(2) keeps eighty characters of which two are not digits: two
  // different ways of being unreadable.
  const std::string hexa = Utf8Encode(OctetsVersHexa(ancien, sizeof ancien));
  const auto profil = [](const std::string& AId, const std::string& ANom, const std::string& AMdp) {
    return "<PROFIL><IDENTIFIANTPROFIL>" + AId + "</IDENTIFIANTPROFIL><NOM>" + ANom +
           "</NOM><NOMSERVEUR>smtp.exemple.fr</NOMSERVEUR><PORTIPSERVEUR>25</PORTIPSERVEUR>"
           "<AVECAUTHENTIFICATION>TRUE</AVECAUTHENTIFICATION><IDENTIFIANT>Compte.Relais</IDENTIFIANT>"
           "<MOTDEPASSE>" + AMdp + "</MOTDEPASSE><TIMEOUT>5000</TIMEOUT></PROFIL>";
  };
  // Five elements go in. "Rectorat" and "Rectorat bis" share {A}, so four profiles come out; the
  // element with only a name has no identifier at all and is still accepted.
  PoserSection("1", profil("{A}", "Rectorat", hexa) + profil("{B}", "Impair", hexa.substr(1)) +
                        profil("{C}", "Pas hexa", "ZZ" + hexa.substr(2)) + "<PROFIL><NOM>Vide</NOM></PROFIL>" +
                        profil("{A}", "Rectorat bis", hexa));
  const TArrayProfilMessagerie lus = Profils()->RecupererListe();
  ASSERT_EQ(lus.size(), 4u);  // of two elements with one identifier the later wins
  const TypeProfilMessagerie a = DeNom(lus, u"Rectorat bis");
  EXPECT_EQ(a.Identifiant, u"{A}");
  EXPECT_EQ(a.Parametres.Identifiant.GetValeur(), u"Compte.Relais");
  EXPECT_EQ(a.Parametres.Identifiant.FModeComparaison, 0u);
  EXPECT_TRUE(a.Parametres.MotDePasse.EgalTexte(u"Ancien secret"));
  EXPECT_TRUE(a.Parametres.AvecAuthentification);
  EXPECT_FALSE(a.Parametres.TLSImplicite);  // absent
  EXPECT_EQ(a.Parametres.PortTcpServeur, 25);
  EXPECT_EQ(a.Parametres.TimeOut, 5000u);
  // In version 1 an unreadable password costs only the password: the profile stays, with an empty
  // one. Version 2 is stricter and leaves the whole profile out, as the next test shows.
  for (const char16_t* nom : {u"Impair", u"Pas hexa"}) EXPECT_TRUE(DeNom(lus, nom).Parametres.MotDePasse.EstVide());
  const TypeProfilMessagerie vide = DeNom(lus, u"Vide");
  // Elements that are absent give the empty or zero value of their field instead of an error.
  EXPECT_TRUE(vide.Identifiant.empty());
  EXPECT_EQ(vide.Parametres.PortTcpServeur, 0);
  EXPECT_FALSE(vide.Parametres.AvecAuthentification);

  // Removing an identifier no profile has removes nothing but rewrites the section in version 2.
  Profils()->SupprimerProfil(u"{Z}");
  const std::string fichier = Octets(kFichier);
  EXPECT_NE(fichier.find("VERSION=\"2\""), std::string::npos);
  EXPECT_EQ(fichier.find("Compte.Relais"), std::string::npos) << "login rewritten scrambled";
  // The third manager now reads the converted section. Still four profiles, with the login and
  // password found earlier: the conversion changed their form, not their value.
  const TArrayProfilMessagerie relus = Profils()->RecupererListe();
  ASSERT_EQ(relus.size(), 4u);
  const TypeProfilMessagerie r = DeNom(relus, u"Rectorat bis");
  EXPECT_TRUE(r.Parametres.MotDePasse.EgalTexte(u"Ancien secret"));
  EXPECT_EQ(r.Parametres.Identifiant.GetValeur(), u"Compte.Relais");
  const String login = r.Parametres.Identifiant.EnHexa();
  // A login that comes from the older form ends its new hexadecimal form with eight zeros. The
  // next check finds that same complete form in the file.
  EXPECT_EQ(login.substr(login.size() - 8), u"00000000");
  EXPECT_NE(fichier.find(Utf8Encode(login)), std::string::npos);
}

// Puts one damaged profile between two good ones and checks three things in turn: its neighbours
// are loaded, the journal says which one was skipped and why, and a later save does not erase it.
TEST_F(ProfilsMessagerie, UnSecretIlliblePourLaVersion2EstJournaliseEtSeulCeProfilEstIgnore) {
  std::vector<String> journal;
  // Puts the previous journal output back when the test ends, also when an ASSERT leaves it early.
  // The journal vector is declared first and so is destroyed last: the function that captures it
  // by reference is uninstalled while the vector still exists.
  struct Restaurer {
    TSortieJournal Avant;
    ~Restaurer() { DefinirSortieJournal(std::move(Avant)); }
  } restaurer{DefinirSortieJournal([&](const String& ALigne) { journal.push_back(ALigne); })};
  // Valid scrambled forms, produced by the types themselves. The good profiles use them as they
  // are and the damaged ones are derived from them.
  const std::string login = Utf8Encode(TypeLoginChiffre::DepuisTexte(u"compte").EnHexa());
  const std::string mdp = Utf8Encode(TypeMotDePasseChiffre::DepuisTexte(u"secret").EnHexa());
  const auto profil = [](const std::string& AId, const std::string& ANom, const std::string& ALogin,
                         const std::string& AMdp) {
    return "<PROFIL><IDENTIFIANTPROFIL>" + AId + "</IDENTIFIANTPROFIL><NOM>" + ANom + "</NOM><IDENTIFIANT>" + ALogin +
           "</IDENTIFIANT><MOTDEPASSE>" + AMdp + "</MOTDEPASSE></PROFIL>";
  };
  struct Cas {
    std::string Login, Mdp;
  };
  // The five kinds of damage: a login that is too short, one with letters that are not
  // hexadecimal, one whose last digit is replaced by "g", then an empty password and a password
  // that has lost its first digit.
  for (const Cas& c : {Cas{"ABC", mdp}, Cas{"XYZ00000001", mdp}, Cas{login.substr(0, login.size() - 1) + "g", mdp},
                       Cas{login, ""}, Cas{login, mdp.substr(1)}}) {
    journal.clear();
    // The damaged element comes second, so that the third profile shows reading goes on after it,
    // and so that the position given in the journal, "n°2", can be checked.
    PoserSection("2", profil("{A}", "Premier", login, mdp) + profil("{B}", "Abime", c.Login, c.Mdp) +
                          profil("{C}", "Troisieme", login, mdp));
    const std::string fichier = Octets(kFichier);
    const TArrayProfilMessagerie lus = Profils()->RecupererListe();
    ASSERT_EQ(lus.size(), 2u) << c.Login << " / " << c.Mdp;
    EXPECT_EQ(lus[0].Nom, u"Premier");
    EXPECT_EQ(lus[1].Nom, u"Troisieme");
    EXPECT_EQ(lus[1].Parametres.Identifiant.GetValeur(), u"compte");
    ASSERT_EQ(journal.size(), 1u) << c.Login << " / " << c.Mdp;
    // The line must let someone find the element by hand: position in the section, name,
    // identifier and the reason for the refusal.
    for (const char16_t* morceau : {u"n°2", u"Abime", u"{B}", u"Valeur héxadécimale incorrecte"})
      EXPECT_NE(journal[0].find(morceau), String::npos) << Utf8Encode(journal[0]);
    // The damaged form is not repeated in the journal, and loading changed nothing in the file.
    EXPECT_EQ(Utf8Encode(journal[0]).find(c.Login.substr(0, 6)), std::string::npos) << Utf8Encode(journal[0]);
    EXPECT_EQ(Octets(kFichier), fichier);

    // A change rewrites the section: the damaged profile stays in it, as it was, and is still
    // left out (and journalled) by the next start.
    Profils()->AjouterProfil(Profil(u"Nouveau"));
    std::string attendu = SansEspaces(profil("{B}", "Abime", c.Login, c.Mdp));
    // An empty element is written back in its short form, so the expected text is adapted: 25 is
    // the length of the opening and closing tags together, 12 + 13.
    if (c.Mdp.empty()) attendu.replace(attendu.find("<MOTDEPASSE></MOTDEPASSE>"), 25, "<MOTDEPASSE/>");
    EXPECT_NE(SansEspaces(Octets(kFichier)).find(attendu), std::string::npos) << Octets(kFichier);
    journal.clear();
    // Three profiles are Premier, Troisieme and Nouveau. The damaged one is not counted, yet it is
    // journalled again, which shows it is still in the file.
    EXPECT_EQ(Profils()->RecupererListe().size(), 3u);
    EXPECT_EQ(journal.size(), 1u);
  }
}

// Walks along the limits of a 16-bit port. A value cut down to 16 bits would silently designate
// another port: 65536 would become 0, 70000 would become 4464 and -1 would become 65535.
TEST_F(ProfilsMessagerie, UnPortHorsDesBornesRendLeProfilIllisibleAuLieuDeNommerUnAutrePort) {
  std::vector<String> journal;
  struct Restaurer {
    TSortieJournal Avant;
    ~Restaurer() { DefinirSortieJournal(std::move(Avant)); }
  } restaurer{DefinirSortieJournal([&](const String& ALigne) { journal.push_back(ALigne); })};
  const std::string login = Utf8Encode(TypeLoginChiffre::DepuisTexte(u"compte").EnHexa());
  const std::string mdp = Utf8Encode(TypeMotDePasseChiffre::DepuisTexte(u"secret").EnHexa());
  struct Cas {
    // Kept as text, because it is pasted into the XML and three of the values do not fit in a
    // port.
    const char* Port;
    int Lu;  // -1: the profile is left out
  };
  for (const Cas& c : {Cas{"0", 0}, Cas{"65535", 65535}, Cas{"65536", -1}, Cas{"70000", -1}, Cas{"-1", -1}}) {
    journal.clear();
    PoserSection("2", std::string("<PROFIL><IDENTIFIANTPROFIL>{A}</IDENTIFIANTPROFIL><NOM>Port</NOM><PORTIPSERVEUR>") +
                          c.Port + "</PORTIPSERVEUR><IDENTIFIANT>" + login + "</IDENTIFIANT><MOTDEPASSE>" + mdp +
                          "</MOTDEPASSE></PROFIL>");
    const TArrayProfilMessagerie lus = Profils()->RecupererListe();
    if (c.Lu < 0) {
      EXPECT_TRUE(lus.empty()) << c.Port;
      ASSERT_EQ(journal.size(), 1u) << c.Port;
      // The journal quotes the port as written in the file, not a converted value. The login and
      // password are valid here, so the port is the only cause of the refusal.
      EXPECT_NE(journal[0].find(u"Port TCP incorrect (" + Utf8Decode(c.Port) + u")"), String::npos) << Utf8Encode(journal[0]);
    } else {
      ASSERT_EQ(lus.size(), 1u) << c.Port;
      EXPECT_EQ(lus[0].Parametres.PortTcpServeur, c.Lu);
      // Zero is within range: it is read without a word in the journal, although it is also the
      // value an absent port gives.
      EXPECT_TRUE(journal.empty()) << c.Port;
    }
  }
}

// Checks that a failed save leaves no trace: the caller gets an exception, the manager forgets the
// profile, and a later successful save does not bring it back.
TEST_F(ProfilsMessagerie, UnFichierQuiNePeutEtreEnregistreEstSignaleEtLeProfilNEstPasGarde) {
  // A file where the settings file's folder should be: saving fails.
  Poser("bloque", "un fichier où il faudrait un dossier");
  // Creating the persistence and the manager over this impossible path must not raise; the failure
  // is expected only when a profile is saved.
  Ref<IGestionProfilsMessagerie> profils = Ref<IGestionProfilsMessagerie>(Creer<TGestionProfilsMessagerie>(
      TPersistanceParametresApplicatif::Creer(Chemin("bloque/ControleurSV.xcfg"), nullptr)));
  try {
    profils->AjouterProfil(Profil(u"Perdu"));
    ADD_FAILURE() << "failed save reported as success";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les profils de messagerie n'ont pas pu être enregistrés.");
  }
  // The same manager is asked, so this looks at its memory: the addition has been undone there
  // too, and the list does not show a profile that the next start would not find.
  EXPECT_TRUE(profils->RecupererListe().empty());
  // Once the file can be saved, the profile refused earlier is not written with the next one.
  std::filesystem::remove(FDossier / "bloque");
  // The obstacle has been removed and no folder put in its place, so this save also has to create
  // the folder.
  profils->AjouterProfil(Profil(u"Gardé"));
  const std::string fichier = Octets("bloque/ControleurSV.xcfg");
  EXPECT_NE(fichier.find("<NOM>Gardé</NOM>"), std::string::npos) << fichier;
  EXPECT_EQ(fichier.find("Perdu"), std::string::npos) << fichier;
}

// The service as the processes connected to the controller reach it, with the caller set as the
// order runner sets it.
class ServiceProfils : public ProfilsMessagerie {
 protected:
  // The order matters: the user base is registered before the connected-user manager is built on
  // it, and both are in the dictionary before the service is created. The tests then change the
  // caller through Utilisateur.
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
    // The fixture keeps no reference to the service: it is given the list on creation, and the
    // tests obtain it from that list.
    Creer<TServiceProfilsMessagerie>(Liste.get(), Profils());
  }
  // Both extensions were registered by bare pointer, so they are withdrawn while the objects
  // behind them still exist. Emptying the list comes next, before the base class finishes with the
  // settings folder.
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
    Liste->Vider();
    ProfilsMessagerie::TearDown();
  }

  Ref<essai::TBaseUtilisateursEssai> Base{Creer<essai::TBaseUtilisateursEssai>()};
  Ref<TListeProxiesServicesInvocables> Liste{Creer<TListeProxiesServicesInvocables>()};
  Ref<IGestionUtilisateurConnecte> Utilisateur;
  Cardinal Superviseur = 0, Autre = 0;
};

// Runs the same reading and the same three changes for four callers. Reading requires a logged
// connection, changing requires the supervisor, and a local call may do both.
TEST_F(ServiceProfils, LireDemandeUneConnexionLogueeEtChangerLeSuperviseur) {
  Ref<IServiceProfilsMessagerie> service = ObtenirServiceProfilsMessagerie(Liste.get());
  ASSERT_TRUE(service);
  service->AjouterProfil(Profil(u"Existant"));
  const String existant = service->RecupererListe().at(0).Identifiant;
  // A user has a number and an identifier. The supervisor is designated by number in SetUp,
  // whereas the caller's context below takes the identifier, hence the conversion.
  const Cardinal spr = Base->Utilisateurs->IdentParNumero(Superviseur);
  const Cardinal martin = Base->Utilisateurs->IdentParNumero(Autre);
  const struct {
    const char* Cas;
    // Zero means a call from within the process. That is why the first row is allowed everything
    // in spite of the status NonAutorise.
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
    if (c.Lecture)
      EXPECT_EQ(service->RecupererListe().size(), 1u) << c.Cas;
    else
      EXPECT_THROW(service->RecupererListe(), Exception) << c.Cas;
    // Taken again for each caller, since the cases that succeed rewrite the file.
    const std::string avant = Octets(kFichier);
    // The order counts for the callers allowed to change: add, rename, then delete the original,
    // which leaves only "Nouveau". For the others each of the three must be refused separately.
    const std::function<void()> changements[] = {
        [&] { service->AjouterProfil(Profil(u"Nouveau")); },
        [&] { service->ModifierProfil(existant, Profil(u"Renommé")); },
        [&] { service->SupprimerProfil(existant); },
    };
    for (const auto& changer : changements) {
      if (c.Modification) {
        EXPECT_NO_THROW(changer()) << c.Cas;
      } else {
        EXPECT_THROW(changer(), Exception) << c.Cas;
        EXPECT_EQ(Octets(kFichier), avant) << c.Cas << ": a refusal changes nothing";
      }
    }
    if (c.Modification) {
      // Back to the single profile under its identifier.
      Utilisateur->Reinitialiser();
      // The context has just been reset, so this clean-up runs as a local call whatever the row
      // tested.
      for (const auto& p : service->RecupererListe()) service->SupprimerProfil(p.Identifiant);
      TypeProfilMessagerie p = Profil(u"Existant");
      // The identifier was deleted above, so modifying it adds the profile again under the same
      // value. AjouterProfil would give it a new one, and "existant" would no longer point to
      // anything in the following rows.
      service->ModifierProfil(existant, p);
    }
  }
}

// Two ways of having no service, no list at all and a list without it, must both give an empty
// reference and not an exception, so that a caller can simply test the result.
TEST_F(ServiceProfils, SansListeOuSansServiceLesEcransNObtiennentRien) {
  EXPECT_FALSE(ObtenirServiceProfilsMessagerie(nullptr));
  Ref<TListeProxiesServicesInvocables> vide(Creer<TListeProxiesServicesInvocables>());
  EXPECT_FALSE(ObtenirServiceProfilsMessagerie(vide.get()));
}

// Repeats the life of a profile, add, read, refuse, modify and delete, through the remote call.
// Settings, secrets and error messages must cross in both directions unchanged.
TEST_F(ProfilsMessagerie, LeServiceSAppelleDepuisLAutreBoutAvecSesSecretsEtSesRefus) {
  // B offers the service in its list of services; A calls it through a generic proxy.
  TBoutsJoints bouts;
  Creer<TServiceProfilsMessagerie>(&bouts.B->GetListeProxies(), Profils());
  // The proxy is generic and knows the interface only through its template argument. It needs an
  // invoker towards B's list of services before it can carry a call; Supports then gives the typed
  // interface used below.
  Ref<IProxyServiceInvocable> client(TProxyGeneriqueServiceInvocable::Pour<IServiceProfilsMessagerie>());
  client->SetInvocateur(bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES));
  Ref<IServiceProfilsMessagerie> service = Supports<IServiceProfilsMessagerie>(client);
  ASSERT_TRUE(service);

  const TypeProfilMessagerie envoye = Profil(u"Rectorat");
  service->AjouterProfil(envoye);
  const TArrayProfilMessagerie lus = service->RecupererListe();
  ASSERT_EQ(lus.size(), 1u);
  ExpectMemesReglages(lus[0], envoye);
  EXPECT_TRUE(EstGuidMajuscule(lus[0].Identifiant));
  EXPECT_TRUE(lus[0].Parametres.MotDePasse.EgalTexte(u"Secret du relais"));
  try {
    service->AjouterProfil(Profil(u"rectorat"));
    ADD_FAILURE() << "duplicate accepted";
  } catch (const Exception& e) {
    // The exception is raised on B's side and must reach A as an Exception with its complete
    // message, including the name as typed.
    EXPECT_EQ(Utf8Encode(e.Message()), std::string(kDoublon) + " (rectorat)");
  }
  TypeProfilMessagerie modifie = lus[0];
  modifie.Parametres.TimeOut = 0;
  service->ModifierProfil(lus[0].Identifiant, modifie);
  // Read from the file by a fresh manager and not through the proxy, so it proves the change
  // reached the disk. The timeout goes from 30000 to 0, a value that must not be taken for an
  // absent one.
  EXPECT_EQ(Profils()->RecupererListe().at(0).Parametres.TimeOut, 0u);
  service->SupprimerProfil(lus[0].Identifiant);
  EXPECT_TRUE(Profils()->RecupererListe().empty());
  // Takes the service out of B's list while both joined ends still exist.
  bouts.B->GetListeProxies().Vider();
}

}  // namespace
