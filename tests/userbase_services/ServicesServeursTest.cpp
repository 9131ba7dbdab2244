// The data-server and secondary-server services called in this process: creation, duplication,
// changes of every field, the host association, deletion with its dependants, and their refusals.
#include <functional>
#include <set>

#include "foundation/support/Exception.h"
#include "store/netbase/NetResultat.h"
#include "tests/userbase_services/ServicesEssai.h"

using namespace essai;

namespace {

// Runs the two server services in process and checks each result beneath them, by reading the
// records straight from the tables of the base. The services come from P->Service and the tables
// from P->Base, so both look at the same data. Refusals are judged with a Cliche taken just before
// the call and compared with one taken after it. Notifications are gathered by a
// TJournalNotifications alive during the call and compared, in order, with strings built by Notif.
// The services take record numbers, while notifications carry the Ident of the record, so tests
// convert one into the other while the record exists.
class ServicesServeurs : public ServicesEssai {
 protected:
  Ref<IServiceServeurDonnees> Donnees() { return P->Service<IServiceServeurDonnees>(); }
  Ref<IServiceServeurSecondaire> Secondaires() { return P->Service<IServiceServeurSecondaire>(); }
  TXiServeurDonnees& TableDonnees() { return *P->Base->XiServeursDonnees(); }
  TXiServeurSecondaire& TableSecondaires() { return *P->Base->XiServeursSecondaires(); }
  // The service hands the new number back through its last parameter, and this helper turns that
  // into a return value. A refused creation throws through the helper, so tests that expect a
  // refusal call the service directly.
  Cardinal CreerDonnees(const String& ANom) {
    Cardinal n = 0;
    Donnees()->Creer(ANom, n);
    return n;
  }
  // The root is always "sv" here. Tests that need another root, or that expect a refusal, call
  // Creer themselves.
  Cardinal CreerSecondaire(Cardinal AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom) {
    Cardinal n = 0;
    Secondaires()->Creer(AServeur, AGenre, ANom, u"sv", n);
    return n;
  }
  // Sets a field outside the services (the run state belongs to the state services).
  void DefinirEtat(Cardinal N, TypeEtatServeur AEtat) {
    // The whole record is read, one field replaced and the whole record written back, so the other
    // fields keep their values.
    TypeServeurDonnees s = TableDonnees().LireArticle(N);
    s.Etat = AEtat;
    TableDonnees().ModifierArticle(N, s);
  }
  // Builds "table/kind/ident", for example "D/" followed by the numeric value of GM_Creation, then
  // "/" and the Ident. AIdent is the Ident of the record and not the number the services take.
  static std::string Notif(const char* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
    return std::string(ATable) + "/" + std::to_string(AGenre) + "/" + std::to_string(AIdent);
  }
};

TEST_F(ServicesServeurs, ANewDataServerHasAFreshGuidThePortAndIsStopped) {
  // Declared before the two creations so that it hears both. A journal started later would miss
  // the first.
  TJournalNotifications journal;
  const Cardinal a = CreerDonnees(u"Planning");
  const Cardinal b = CreerDonnees(u"");  // an empty system name is accepted
  const TypeServeurDonnees s = TableDonnees().LireArticle(a);
  EXPECT_EQ(s.NomSysteme, u"Planning");
  EXPECT_EQ(s.GUID.size(), 38u);
  // The GUID changes from one run to the next, so only its length and its difference from that of
  // the other server can be checked.
  EXPECT_NE(s.GUID, TableDonnees().LireArticle(b).GUID);
  EXPECT_EQ(s.ParametresPublication.PortTcpEcoute, u"49500");
  EXPECT_EQ(s.Etat, ES_Arrete);
  EXPECT_EQ(journal.Appels, (std::vector<std::string>{Notif("D", GM_Creation, s.Ident),
                                                      Notif("D", GM_Creation, TableDonnees().IdentParNumero(b))}));
  // The table refuses a second server of the same system name; nothing is notified.
  const Cliche avant(*P->Base);
  Cardinal n = 77;
  EXPECT_ANY_THROW(Donnees()->Creer(u"Planning", n));
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // Still the two entries of the accepted creations: the refused one added no third.
  EXPECT_EQ(journal.Appels.size(), 2u);
}

// The source is given a base file, a port, a local address and a running state, so that each copy
// shows what follows the source and what starts afresh. With values left at their defaults, a
// copied field and a reset one would look the same.
TEST_F(ServicesServeurs, DuplicatesTakeNumberedNamesAndThePublicationOnly) {
  const Cardinal x = CreerDonnees(u"X");
  auto service = Donnees();
  service->ModifierNomPublie(x, u"Public");
  service->ModifierNomBaseAssociee(x, u"base.planning");
  service->ModifierPortTcpEcoute(x, u"49501");
  service->ModifierAdressesIpLocales(x, {u"10.0.0.5"});
  DefinirEtat(x, ES_Lance);
  // The expected names are in the order of the calls. The same source is duplicated three times,
  // so the second pass finds " - Copie" taken and moves to " - Copie (2)", and the third moves on
  // to "(3)".
  const std::pair<const char16_t*, const char16_t*> attendus[] = {
      {u"X - Copie", u"Public - Copie"}, {u"X - Copie (2)", u"Public - Copie (2)"}, {u"X - Copie (3)", u"Public - Copie (3)"}};
  // Seeded with the GUID of the source. The insert in the loop then fails if a copy reuses either
  // the source's GUID or that of an earlier copy.
  std::set<String> guids{TableDonnees().LireArticle(x).GUID};
  for (const auto& [systeme, publie] : attendus) {
    Cardinal copie = 0;
    // False leaves the assignments out. The next test covers the duplication that copies them.
    service->Dupliquer(x, false, copie);
    const TypeServeurDonnees s = TableDonnees().LireArticle(copie);
    EXPECT_EQ(s.NomSysteme, systeme);
    EXPECT_EQ(s.NomPublie, publie);
    EXPECT_TRUE(guids.insert(s.GUID).second);
    EXPECT_EQ(s.ParametresPublication.PortTcpEcoute, u"49501");
    EXPECT_EQ(s.ParametresPublication.AdressesIPLocale, std::vector<String>{u"10.0.0.5"});
    // The source has "base.planning" here and is in state ES_Lance, yet the copy has no base file
    // and is stopped.
    EXPECT_EQ(s.FichierBase, u"");
    EXPECT_EQ(s.Etat, ES_Arrete);
  }
  // A server without a published name gives its copies " - Copie", then " - Copie (2)".
  const Cardinal sansNom = CreerDonnees(u"Y");
  // The suffix is added even to an empty published name, so the copies do get one, and the second
  // must avoid the first.
  Cardinal c1 = 0, c2 = 0;
  service->Dupliquer(sansNom, false, c1);
  service->Dupliquer(sansNom, false, c2);
  EXPECT_EQ(TableDonnees().LireArticle(c1).NomPublie, u" - Copie");
  EXPECT_EQ(TableDonnees().LireArticle(c2).NomPublie, u" - Copie (2)");
  Cardinal rien = 55;
  EXPECT_THROW(service->Dupliquer(999, false, rien), EExceptionArticleInexistant);
  // The variable keeps its 55: the number is written only when a duplication succeeds.
  EXPECT_EQ(rien, 55u);
}

TEST_F(ServicesServeurs, ADuplicateCopiesTheAssignmentsOrNothingAtAll) {
  const Cardinal x = CreerDonnees(u"X");
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  const Cardinal bob = CreerUtilisateur(u"Bob", u"bob");
  // Bob needs this flag for the administration group. The second half of the test clears it and
  // shows that his assignment can then no longer be copied.
  P->Service<IServiceUtilisateur>()->ModifierAdminPotentiel(bob, true);
  const Cardinal consult = Groupes().ChercherParNom(u"Consultation");
  const Cardinal admin = Groupes().NumeroGroupeAdministration();
  Affecter(x, alice, consult);
  Affecter(x, bob, admin);
  Cardinal copie = 0;
  Donnees()->Dupliquer(x, true, copie);
  // ChercherAffectation gives the number of the assignment of this user on the copy, and the
  // record read under that number tells its group. Each user must keep the group he has on the
  // source, consultation for Alice and administration for Bob.
  EXPECT_EQ(Affectations().LireArticle(Affectations().ChercherAffectation(copie, alice)).NumeroGroupeUtilisateurs, consult);
  EXPECT_EQ(Affectations().LireArticle(Affectations().ChercherAffectation(copie, bob)).NumeroGroupeUtilisateurs, admin);
  // Bob may no longer be an administrator: his copy is refused and the whole duplication with it.
  TypeUtilisateur u = Utilisateurs().LireArticle(bob);
  // Written straight to the table, which leaves Bob's assignment to x as it was. The duplication
  // therefore meets a source assignment that it cannot repeat.
  u.AdminPotentiel = false;
  Utilisateurs().ModifierArticle(bob, u);
  const Cliche avant(*P->Base);
  Cardinal rien = 0;
  EXPECT_EQ(Message([&] { Donnees()->Dupliquer(x, true, rien); }), "utilisateur non administrateur !!!");
  // Equal snapshots mean that the new server record is gone too, and not just the refused
  // assignment.
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  EXPECT_EQ(rien, 0u);
}

// One table row per field, holding the call and the check of the value it leaves. The call takes
// the number as a parameter so that the same row can be replayed on numbers that have no record.
TEST_F(ServicesServeurs, EveryChangeSetsItsFieldAndNotifies) {
  const Cardinal x = CreerDonnees(u"X");
  auto d = Donnees();
  struct Cas {
    const char* Nom;
    std::function<void(Cardinal)> Appel;
    std::function<bool(const TypeServeurDonnees&)> Verifie;
  };
  const std::vector<String> adresses{u"10.0.0.5", u"pas une adresse"};  // stored as given
  // The rows run in order on the same server and their effects stay. After the loop x is named "Z"
  // and published as "Pub", which the uniqueness checks at the end of the test rely on. The
  // lambdas hold d and adresses by reference, so both must outlive this list.
  const std::vector<Cas> cas = {
      {"NomSysteme", [&](Cardinal n) { d->ModifierNomSysteme(n, u"Z"); }, [](auto& s) { return s.NomSysteme == u"Z"; }},
      {"NomPublie", [&](Cardinal n) { d->ModifierNomPublie(n, u"Pub"); }, [](auto& s) { return s.NomPublie == u"Pub"; }},
      {"FichierBase", [&](Cardinal n) { d->ModifierNomBaseAssociee(n, u"b"); }, [](auto& s) { return s.FichierBase == u"b"; }},
      {"AdresseIPEcoute", [&](Cardinal n) { d->ModifierAdresseIpEcoute(n, u"1.2.3.4"); },
       [](auto& s) { return s.ParametresPublication.AdresseIPEcoute == u"1.2.3.4"; }},
      {"PortTcpEcoute", [&](Cardinal n) { d->ModifierPortTcpEcoute(n, u"pas un port"); },
       [](auto& s) { return s.ParametresPublication.PortTcpEcoute == u"pas un port"; }},
      {"AdresseIPEcouteAdmin", [&](Cardinal n) { d->ModifierAdresseIpEcouteAdmin(n, u"5.6.7.8"); },
       [](auto& s) { return s.ParametresPublication.AdresseIPEcouteAdmin == u"5.6.7.8"; }},
      {"PortTcpAdmin", [&](Cardinal n) { d->ModifierPortTcpEcouteAdmin(n, u"8080"); },
       [](auto& s) { return s.ParametresPublication.PortTcpAdmin == u"8080"; }},
      {"AdressesIPLocale", [&](Cardinal n) { d->ModifierAdressesIpLocales(n, adresses); },
       [&](auto& s) { return s.ParametresPublication.AdressesIPLocale == adresses; }},
      {"NomMachineLocal", [&](Cardinal n) { d->ModifierNomMachineLocale(n, u"Poste"); },
       [](auto& s) { return s.ParametresPublication.NomMachineLocal == u"Poste"; }},
      {"AdressePublique", [&](Cardinal n) { d->ModifierAdressePublique(n, u"Planning.Example"); },
       [](auto& s) { return s.ParametresPublication.AdressePublique == u"Planning.Example"; }},
      {"PortTcpPublic", [&](Cardinal n) { d->ModifierPortTcpPublic(n, u"443"); },
       [](auto& s) { return s.ParametresPublication.PortTcpPublic == u"443"; }},
  };
  const Cardinal ident = TableDonnees().IdentParNumero(x);
  for (const Cas& c : cas) {
    // A new journal for each row, so that the comparison below demands exactly one notification
    // for this call.
    TJournalNotifications journal;
    c.Appel(x);
    EXPECT_TRUE(c.Verifie(TableDonnees().LireArticle(x))) << c.Nom;
    EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("D", GM_Modification, ident)}) << c.Nom;
    // Taken after the accepted change, so that it covers only the two refused calls that follow.
    const Cliche avant(*P->Base);
    EXPECT_THROW(c.Appel(999), EExceptionArticleInexistant) << c.Nom;
    // Zero is refused in the same way as a number that was never given out.
    EXPECT_THROW(c.Appel(0), EExceptionArticleInexistant) << c.Nom;
    EXPECT_TRUE(Cliche(*P->Base) == avant) << c.Nom;
    EXPECT_EQ(journal.Appels.size(), 1u) << c.Nom;
  }
  // Names are unique, but any number of servers may go without a published name.
  const Cardinal y = CreerDonnees(u"Y");
  // "Z" and "Pub" are held by x since the loop above, so y can take neither.
  EXPECT_ANY_THROW(d->ModifierNomSysteme(y, u"Z"));
  EXPECT_ANY_THROW(d->ModifierNomPublie(y, u"Pub"));
  // x is emptied first so that y then takes an empty published name while another server already
  // has one. That is the case that a plain uniqueness rule would refuse.
  d->ModifierNomPublie(x, u"");
  d->ModifierNomPublie(y, u"");
  EXPECT_EQ(TableDonnees().LireArticle(y).NomPublie, u"");
}

TEST_F(ServicesServeurs, TheHostAssociationOfADataServerIsFreedOnlyWhenStopped) {
  const Cardinal x = CreerDonnees(u"X");
  Donnees()->ModifierAdressesIpLocales(x, {u"10.0.0.5", u"10.0.0.6"});
  Donnees()->ModifierNomMachineLocale(x, u"Poste");
  // Both states other than stopped are tried, and each must give the same refusal.
  for (TypeEtatServeur etat : {ES_Lance, ES_EnService}) {
    DefinirEtat(x, etat);
    // Taken after DefinirEtat, which itself changes the base. A snapshot made earlier would differ
    // even when the refusal leaves everything alone.
    const Cliche avant(*P->Base);
    EXPECT_EQ(Message([&] { Donnees()->SupprimerAssociationPosteHote(x); }),
              "Impoosible de supprimer l'association au poste hôte si le Serveur n'est pas arrêté");
    EXPECT_TRUE(Cliche(*P->Base) == avant);
  }
  DefinirEtat(x, ES_Arrete);
  Donnees()->SupprimerAssociationPosteHote(x);
  const TypeServeurDonnees s = TableDonnees().LireArticle(x);
  EXPECT_TRUE(s.ParametresPublication.AdressesIPLocale.empty());
  EXPECT_EQ(s.ParametresPublication.NomMachineLocal, u"");
  // Only the addresses and the machine name are cleared. The name shows that the rest of the
  // record was not reset with them.
  EXPECT_EQ(s.NomSysteme, u"X");
}

TEST_F(ServicesServeurs, DeletingADataServerTakesItsAssignmentsThenItsSecondariesInOneTransaction) {
  const Cardinal x = CreerDonnees(u"X");
  // A second server whose secondary has the same kind and published name as one of x. It shows
  // that the deletion picks the secondaries by their data server and not by name.
  const Cardinal autre = CreerDonnees(u"Autre");
  const Cardinal consult = Groupes().ChercherParNom(u"Consultation");
  const Cardinal a1 = Affecter(x, CreerUtilisateur(u"Alice", u"alice"), consult);
  const Cardinal a2 = Affecter(x, CreerUtilisateur(u"Bob", u"bob"), consult);
  const Cardinal s1 = CreerSecondaire(x, GSS_ServeurHttp, u"web");
  const Cardinal s2 = CreerSecondaire(x, GSS_Relais, u"relais");
  const Cardinal gardee = CreerSecondaire(autre, GSS_ServeurHttp, u"web");
  // Built before the deletion because Ident reads each record, and none of these exists
  // afterwards. The order is part of what is checked: assignments, then secondary servers, then
  // the data server itself.
  const std::vector<std::string> attendu = {
      Notif("A", GM_Suppression, Ident(Affectations(), a1)), Notif("A", GM_Suppression, Ident(Affectations(), a2)),
      Notif("S", GM_Suppression, Ident(TableSecondaires(), s1)), Notif("S", GM_Suppression, Ident(TableSecondaires(), s2)),
      Notif("D", GM_Suppression, Ident(TableDonnees(), x))};

  // A failure after the first secondary server is gone takes everything back, and tells nobody.
  TJournalNotifications journal;
  const Cliche avant(*P->Base);
  {
    // Throws "panne" after the first deletion in the table of secondary servers. The assignments
    // go before the secondaries, so they have already been deleted at that point and the rollback
    // must bring them back as well. The inner block ends the saboteur before the real deletion
    // below.
    TSaboteurTable saboteur(*P->Base, &TableSecondaires(), u"ApresSuppression", 1);
    EXPECT_EQ(Message([&] { Donnees()->Supprimer(x); }), "panne");
  }
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // Deletions had already been made when the failure struck, so an empty journal shows that
  // notifications wait for the outcome of the transaction.
  EXPECT_TRUE(journal.Appels.empty());

  Donnees()->Supprimer(x);
  EXPECT_EQ(journal.Appels, attendu);
  EXPECT_FALSE(TableDonnees().Existe(x));
  EXPECT_EQ(Affectations().GetNombreArticles(), 0u);
  // The one left is the secondary of the other server, checked by number on the next line.
  EXPECT_EQ(TableSecondaires().GetNombreArticles(), 1u);
  EXPECT_TRUE(TableSecondaires().Existe(gardee));
  EXPECT_THROW(Donnees()->Supprimer(x), EExceptionArticleInexistant);
}

// Every operation that sets a text of a server refuses one over its bound, with the field named,
// and changes and notifies nothing; a duplicate whose numbered name would be over the bound is
// refused as a whole.
TEST_F(ServicesServeurs, ATextOverItsBoundIsRefusedAndChangesNothing) {
  const Cardinal x = CreerDonnees(u"X");
  const Cardinal h = CreerSecondaire(x, GSS_ServeurHttp, u"web");
  // 250 characters are accepted as a system name, but " - Copie" adds 8 and makes 258, over the
  // 255 that a name may hold. The duplication is refused although its source is valid.
  const Cardinal presqueTrop = CreerDonnees(String(250, 'p'));
  auto donnees = Donnees();
  auto secondaires = Secondaires();
  // 4 << 20 is 4,194,304 characters, far over the bounds, whereas other rows of the table stay
  // close to theirs.
  const String mio4(4 << 20, 'n');
  Cardinal n = 0;
  struct Cas {
    const char* Nom;
    std::function<void()> Appel;
    const char* Champ;
  };
  // Champ is the path of the field as the message spells it, with the ParametresPublication prefix
  // for nested ones. In the row of local addresses the first is fine and the second too long, and
  // the whole list is refused. The public URL has 19 characters before its 2048 letters, 2067 in
  // all, and is reported under AdressePublique, the field that stores it.
  const Cas cas[] = {
      {"création", [&] { donnees->Creer(mio4, n); }, "NomSysteme"},
      {"nom système", [&] { donnees->ModifierNomSysteme(x, String(256, 's')); }, "NomSysteme"},
      {"nom publié", [&] { donnees->ModifierNomPublie(x, mio4); }, "NomPublie"},
      {"base associée", [&] { donnees->ModifierNomBaseAssociee(x, String(32768, 'f')); }, "FichierBase"},
      {"port", [&] { donnees->ModifierPortTcpEcoute(x, String(31, '4')); }, "ParametresPublication.PortTcpEcoute"},
      {"adresses locales", [&] { donnees->ModifierAdressesIpLocales(x, {u"10.0.0.1", mio4}); },
       "ParametresPublication.AdressesIPLocale"},
      {"nom de machine", [&] { donnees->ModifierNomMachineLocale(x, String(256, 'm')); }, "ParametresPublication.NomMachineLocal"},
      {"adresse publique", [&] { donnees->ModifierAdressePublique(x, String(2049, 'a')); },
       "ParametresPublication.AdressePublique"},
      {"copie au nom trop long", [&] { donnees->Dupliquer(presqueTrop, true, n); }, "NomSysteme"},
      {"secondaire créé", [&] { secondaires->Creer(x, GSS_Relais, mio4, u"", n); }, "NomPublie"},
      {"secondaire renommé", [&] { secondaires->ModifierNomPublie(h, String(256, 'w')); }, "NomPublie"},
      {"racine", [&] { secondaires->ModifierRacine(h, mio4); }, "ParametresPublication.Racine"},
      {"URL publique", [&] { secondaires->ModifierUrlPubliqueDonnees(h, u"https://exemple.fr/" + String(2048, 'u')); },
       "ParametresPublication.AdressePublique"},
  };
  // One journal for all the rows: it must still be empty after the last of them.
  TJournalNotifications journal;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const Cliche avant(*P->Base);
    const std::string message = Message(c.Appel);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // limit itself follows in the message and is left unchecked.
    EXPECT_EQ(message.rfind("Texte trop long : le champ " + std::string(c.Champ) + " est limité à ", 0), 0u) << message;
    EXPECT_TRUE(Cliche(*P->Base) == avant);
  }
  EXPECT_TRUE(journal.Appels.empty());
  // A name within its bound goes through.
  donnees->ModifierNomPublie(x, String(255, 'n'));
  // 255 characters pass where the table above has 256 refused for the same field, which fixes the
  // bound exactly.
  EXPECT_EQ(TableDonnees().LireArticle(x).NomPublie, String(255, 'n'));
}

TEST_F(ServicesServeurs, ANewSecondaryServerHasItsDefaultsAndAPublishedNameUniquePerKind) {
  const Cardinal x = CreerDonnees(u"X");
  const Cardinal y = CreerDonnees(u"Y");
  // Started after the data servers exist, so it holds nothing but the creation of the secondary.
  TJournalNotifications journal;
  Cardinal n = 0;
  Secondaires()->Creer(x, GSS_ServeurServiceWeb, u"ws", u"racine", n);
  const TypeServeurSecondaire s = TableSecondaires().LireArticle(n);
  EXPECT_EQ(s.GUID.size(), 38u);
  EXPECT_EQ(s.NumeroServeurDonnees, x);
  EXPECT_EQ(s.Genre, GSS_ServeurServiceWeb);
  EXPECT_EQ(s.NomPublie, u"ws");
  EXPECT_FALSE(s.ParametresPublication.Chiffre);
  EXPECT_EQ(s.ParametresPublication.PortTcpEcoute, u"80");
  EXPECT_EQ(s.ParametresPublication.Racine, u"racine");
  EXPECT_EQ(s.Etat, ES_Arrete);
  EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("S", GM_Creation, s.Ident)});

  // Takes the triple (x, GSS_ServeurHttp, "web"), against which the cases below are tried.
  CreerSecondaire(x, GSS_ServeurHttp, u"web");
  struct Cas {
    Cardinal Serveur;
    TypeGenreServeurSecondaire Genre;
    bool Accepte;
  };
  // Changing the kind or the data server is enough to make "web" free again; only the exact triple
  // is refused. The last row is refused for another reason: there is no data server 999.
  const Cas cas[] = {{x, GSS_ServeurHttp, false}, {x, GSS_Relais, true}, {y, GSS_ServeurHttp, true}, {999, GSS_Relais, false}};
  for (const Cas& c : cas) {
    // Retaken on each pass because the accepted rows add a record to the base.
    const Cliche avant(*P->Base);
    Cardinal cree = 0;
    bool accepte = true;
    try {
      Secondaires()->Creer(c.Serveur, c.Genre, u"web", u"", cree);
    } catch (const Exception&) {
      accepte = false;
    }
    EXPECT_EQ(accepte, c.Accepte) << c.Serveur << "/" << int(c.Genre);
    if (!accepte) {
      EXPECT_TRUE(Cliche(*P->Base) == avant);
    }
  }
  // A rename onto the taken triple is refused as well.
  const Cardinal autre = CreerSecondaire(x, GSS_ServeurHttp, u"autre");
  EXPECT_ANY_THROW(Secondaires()->ModifierNomPublie(autre, u"web"));
}

TEST_F(ServicesServeurs, SecondaryServerChangesSetTheirFieldsAndThePublicUrlIsNormalised) {
  const Cardinal s = CreerSecondaire(CreerDonnees(u"X"), GSS_ServeurHttp, u"web");
  auto d = Secondaires();
  const Cardinal ident = TableSecondaires().IdentParNumero(s);
  struct Cas {
    const char* Nom;
    std::function<void(Cardinal)> Appel;
    // Takes the publication parameters alone, since each field set by these rows lies in them.
    std::function<bool(const TypeParametresPublication&)> Verifie;
  };
  // The rows leave their values behind, and the URL checks after the loop need them: encryption
  // on, listening port 8080, root "sv" and machine "Poste". The last row shows the normalisation:
  // scheme and host go to lower case, the port and the case of the path are kept, and a final
  // slash is added, so "/Sv" becomes "/Sv/".
  const std::vector<Cas> cas = {
      {"AdresseIPEcoute", [&](Cardinal n) { d->ModifierAdresseIpEcouteDonnees(n, u"1.2.3.4"); },
       [](auto& p) { return p.AdresseIPEcoute == u"1.2.3.4"; }},
      {"PortTcpEcoute", [&](Cardinal n) { d->ModifierPortTcpEcouteDonnees(n, u"8080"); },
       [](auto& p) { return p.PortTcpEcoute == u"8080"; }},
      {"AdresseIPEcouteAdmin", [&](Cardinal n) { d->ModifierAdresseIpEcouteAdminDonnees(n, u"5.6.7.8"); },
       [](auto& p) { return p.AdresseIPEcouteAdmin == u"5.6.7.8"; }},
      {"PortTcpAdmin", [&](Cardinal n) { d->ModifierPortTcpEcouteAdminDonnees(n, u"8081"); },
       [](auto& p) { return p.PortTcpAdmin == u"8081"; }},
      {"Chiffre", [&](Cardinal n) { d->ModifierChiffre(n, true); }, [](auto& p) { return p.Chiffre; }},
      {"Racine", [&](Cardinal n) { d->ModifierRacine(n, u"sv"); }, [](auto& p) { return p.Racine == u"sv"; }},
      {"AdressesIPLocale", [&](Cardinal n) { d->ModifierAdressesIpLocalesDonnees(n, {u"10.0.0.7"}); },
       [](auto& p) { return p.AdressesIPLocale == std::vector<String>{u"10.0.0.7"}; }},
      {"NomMachineLocal", [&](Cardinal n) { d->ModifierNomMachineLocaleDonnees(n, u"Poste"); },
       [](auto& p) { return p.NomMachineLocal == u"Poste"; }},
      {"PortTcpPublic", [&](Cardinal n) { d->ModifierPortTcpPublicDonnees(n, u"443"); },
       [](auto& p) { return p.PortTcpPublic == u"443"; }},
      {"AdressePublique", [&](Cardinal n) { d->ModifierUrlPubliqueDonnees(n, u"HTTPS://Planning.EXAMPLE.org:8443/Sv"); },
       [](auto& p) { return p.AdressePublique == u"https://planning.example.org:8443/Sv/"; }},
  };
  for (const Cas& c : cas) {
    TJournalNotifications journal;
    c.Appel(s);
    EXPECT_TRUE(c.Verifie(TableSecondaires().LireArticle(s).ParametresPublication)) << c.Nom;
    EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("S", GM_Modification, ident)}) << c.Nom;
    EXPECT_THROW(c.Appel(999), EExceptionArticleInexistant) << c.Nom;
  }
  // Reads the record again at each use, so that every check sees what the last call stored.
  const auto publique = [&] { return TableSecondaires().LireArticle(s).ParametresPublication.AdressePublique; };
  // Not an http or https URL: refused, the stored one kept.
  const Cliche avant(*P->Base);
  EXPECT_ANY_THROW(d->ModifierUrlPubliqueDonnees(s, u"planning sans schéma"));
  EXPECT_ANY_THROW(d->ModifierUrlPubliqueDonnees(s, u"ftp://planning.example.org/"));
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  // The default URL of the record (https, the machine name, port 8080, root sv) is stored empty.
  d->ModifierUrlPubliqueDonnees(s, u"HTTPS://POSTE:8080/sv");
  // The URL given differs from the default in case and has no final slash, and is still
  // recognised. The port compared is the listening port 8080, not the public port 443 set by the
  // loop.
  EXPECT_EQ(publique(), u"");
  d->ModifierUrlPubliqueDonnees(s, u"http://Ailleurs");
  // A URL without a path gets the root slash, and its host goes to lower case.
  EXPECT_EQ(publique(), u"http://ailleurs/");
  d->ModifierUrlPubliqueDonnees(s, u"");
  EXPECT_EQ(publique(), u"");
  d->ModifierNomPublie(s, u"web2");
  EXPECT_EQ(TableSecondaires().LireArticle(s).NomPublie, u"web2");
}

TEST_F(ServicesServeurs, ASecondaryServerLosesItsHostAssociationWhateverItsState) {
  const Cardinal x = CreerDonnees(u"X");
  for (TypeEtatServeur etat : {ES_Arrete, ES_Lance, ES_EnService}) {
    // The state's number goes into the name because the three servers share data server and kind,
    // and a repeated name would be refused.
    const Cardinal s = CreerSecondaire(x, GSS_Relais, u"relais" + IntToStr(etat));
    // The state and the association are set in the table directly, which puts the server in each
    // state without going through a launch.
    TypeServeurSecondaire r = TableSecondaires().LireArticle(s);
    r.Etat = etat;
    r.ParametresPublication.AdressesIPLocale = {u"10.0.0.5"};
    r.ParametresPublication.NomMachineLocal = u"Poste";
    TableSecondaires().ModifierArticle(s, r);
    Secondaires()->SupprimerAssociationPosteHote(s);
    r = TableSecondaires().LireArticle(s);
    EXPECT_TRUE(r.ParametresPublication.AdressesIPLocale.empty()) << int(etat);
    EXPECT_EQ(r.ParametresPublication.NomMachineLocal, u"") << int(etat);
    // Clearing the association must not stop the server.
    EXPECT_EQ(r.Etat, etat);
  }
  TJournalNotifications journal;
  // "relais0" is the one made in the loop for the state whose value is 0.
  const Cardinal s = TableSecondaires().ChercherParServeurGenreNom(x, GSS_Relais, u"relais0");
  // Read before the deletion, since the Ident cannot be looked up by number once the record is
  // gone.
  const Cardinal ident = TableSecondaires().IdentParNumero(s);
  Secondaires()->Supprimer(s);
  EXPECT_EQ(journal.Appels, std::vector<std::string>{Notif("S", GM_Suppression, ident)});
  EXPECT_THROW(Secondaires()->Supprimer(s), EExceptionArticleInexistant);
}

}  // namespace
