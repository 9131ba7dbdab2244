// The replication orders of the user base: their request form, and their application by Ident on
// a second base (the receiving peer, published in the service locator), references translated
// from the sending base's numbers to the receiver's.
#include <gtest/gtest.h>

#include "comm/ordres/TransportOrdres.h"
#include "comm/proxies/FormateurOctets.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/comm/BaseUtilisateursEssai.h"
#include "userbase/notification/NotificationChangementsBU.h"

using namespace essai;

namespace {

// Two user bases live in one process: a change on the first is turned into request bytes, read
// back and executed, and the second is then compared with it. SetUp publishes the second base and
// subscribes to user changes; Repliquer chains the lookup from number to Ident, then Ordre, then
// Appliquer. The receiver's Hooks and Notifications pile up over a test, so an expected count
// depends on what was replicated before it, unless the test clears them.
struct Replication : ::testing::Test {
  Ref<TBaseUtilisateursEssai> Emetteur{Creer<TBaseUtilisateursEssai>()};
  Ref<TBaseUtilisateursEssai> Recepteur{Creer<TBaseUtilisateursEssai>()};
  // Each pair holds the kind of change and the user's Ident, not its number in the receiver's
  // table.
  std::vector<std::pair<TypeGenreModifBU, Cardinal>> Notifications;

  void NotifUtilisateurs(TypeGenreModifBU AGenre, Cardinal AIdent, TXiUtilisateur* ATable) {
    // The sender's users sit in another table of the same process, so a change announced from
    // there would fail here.
    EXPECT_EQ(ATable, Recepteur->Utilisateurs);
    Notifications.emplace_back(AGenre, AIdent);
  }

  void SetUp() override {
    // Called for each test, so several times in one process when the tests run together.
    AccepterOrdresReplication();
    // Only the receiver is published, so an executed order reaches it and not the sender. TearDown
    // runs before the fixture's members are destroyed, so the entry is withdrawn while Recepteur
    // still exists.
    TSingletonDictionnaireExtensions::AjouterExtension(IAccesBaseUtilisateurs::iid,
                                                       static_cast<IAccesBaseUtilisateurs*>(Recepteur.get()));
    // TearDown names the same method and object to withdraw this; left in place, the notifier
    // would point to a destroyed fixture.
    AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&Replication::NotifUtilisateurs>(this));
  }
  void TearDown() override {
    RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&Replication::NotifUtilisateurs>(this));
    TSingletonDictionnaireExtensions::SupprimerExtension(IAccesBaseUtilisateurs::iid);
  }
  Ref<IAccesBaseUtilisateurs> AccesEmetteur() {
    return Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Emetteur.get()));
  }
  // The order of a change of the sending base, as its bytes on the wire.
  TBytes Ordre(TypeGenreTableBU ATable, TXiClientServeur_* ATableArticle, Cardinal AIdent, TypeGenreModifBU AGenre) {
    // Takes an Ident, not a number. The result can be null: a modification of an Ident the table
    // lacks makes no order, while a deletion needs no row, so Ident 999 still makes one.
    TOrdreReseauPossede o = CreerOrdreReplication(ATable, nullptr, *ATableArticle, AIdent, AGenre, AccesEmetteur());
    EXPECT_TRUE(o);
    // EXPECT_TRUE records a failure without leaving the function, so a null order must not be
    // dereferenced here.
    return o ? SerialiserRequeteOrdre(*o, nullptr, false) : TBytes();
  }
  // Received and run by the peer.
  void Appliquer(const TBytes& AOctets) {
    // Starts at true so that the false checked below can only come from the reading: Ordre
    // serialises with no reply awaited.
    bool attendue = true;
    TOrdreReseauPossede o = LireRequeteOrdre(AOctets, nullptr, attendue);
    EXPECT_FALSE(attendue);
    // Runs the order rebuilt from the bytes, so the receiver gets only what was serialised. An
    // exception thrown here passes through Repliquer to the EXPECT_THROW of the tests.
    o->Executer();
  }
  void Repliquer(TypeGenreTableBU ATable, TXiClientServeur_* ATableArticle, Cardinal ANumero,
                 TypeGenreModifBU AGenre = GM_Creation) {
    // ANumero is the sender's row number and is turned into the Ident, so the sender must still
    // hold the row. An Ident without a row goes through Ordre directly.
    Appliquer(Ordre(ATable, ATableArticle, ATableArticle->IdentParNumero(ANumero), AGenre));
  }
};

// Both kinds of server are filled from the same values, apart from the root. Chiffre is true and
// Racine not empty because a data server's order drops exactly these two, which default values
// would hide.
TypeParametresPublication Publication(const char16_t* ARacine) {
  TypeParametresPublication p{};
  p.AdresseIPEcoute = u"0.0.0.0";
  p.PortTcpEcoute = u"49500";
  p.AdresseIPEcouteAdmin = u"127.0.0.1";
  p.PortTcpAdmin = u"49501";
  p.Chiffre = true;
  p.Racine = ARacine;
  p.AdressesIPLocale = {u"10.0.0.1", u"192.168.1.4"};
  p.NomMachineLocal = u"machine";
  p.AdressePublique = u"planning.example";
  p.PortTcpPublic = u"443";
  // A half is exact in binary floating point, so the date can be compared with EXPECT_EQ after the
  // trip.
  p.DateDerniereUtilisation = 46000.5;
  return p;
}

}  // namespace

TEST_F(Replication, ADeletionCarriesTheKindAndTheIdentOnly) {
  TOrdreModificationUtilisateur ordre(nullptr, TypeUtilisateur{}, 0x01020304, GM_Suppression);
  TFormateurOctets ecriture(nullptr);
  ordre.SerialiserRequete(ecriture.Formateur(), TFSModeRequete::Classe());
  // Two little-endian fields of four bytes: the kind, 2 for GM_Suppression, then the Ident
  // 0x01020304 with its low byte first. The empty user given to the constructor adds nothing, and
  // no class name comes first because the order writes straight into the formatter.
  EXPECT_EQ(ecriture.Prendre(), (TBytes{2, 0, 0, 0, 4, 3, 2, 1}));
  // Users, groups and assignments share one authorisation bit, 0x40; the two server tables share
  // another, 0x20.
  EXPECT_EQ(AutorisationsReplication(GT_Utilisateur), 0x40);
  EXPECT_EQ(AutorisationsReplication(GT_GroupeUtilisateurs), 0x40);
  EXPECT_EQ(AutorisationsReplication(GT_AffectationUtilisateur), 0x40);
  EXPECT_EQ(AutorisationsReplication(GT_ServeurDonnees), 0x20);
  EXPECT_EQ(AutorisationsReplication(GT_ServeurSecondaire), 0x20);
}

TEST_F(Replication, EveryTableIsCreatedOnThePeerWithItsIdentsAndReferencesTranslated) {
  // Numbers and Idents of the sender differ: a first server was deleted.
  const Cardinal perdu = Emetteur->Serveur(u"perdu");
  TypeServeurDonnees sd = Emetteur->Serveurs->NouvelArticle();
  sd.GUID = u"{S}";
  sd.NomSysteme = u"S";
  sd.NomPublie = u"Planning";
  sd.FichierBase = u"/var/lib/s.base";
  sd.Etat = ES_EnService;
  sd.ParametresPublication = Publication(u"/donnees");
  const Cardinal s = Emetteur->Serveurs->CreerArticle(sd);
  // The second server is created while the first still stands, so it cannot take over the freed
  // place. It keeps Ident 2, yet becomes number 1 on the empty receiver.
  Emetteur->Serveurs->SupprimerArticle(perdu);
  TypeServeurSecondaire ss = Emetteur->Secondaires->NouvelArticle();
  ss.GUID = u"{SS}";
  ss.NomPublie = u"Web";
  ss.Genre = GSS_ServeurServiceWeb;
  // A number of the sender's table, meaningless on the peer: it has to arrive as the receiver's
  // own number for the same server.
  ss.NumeroServeurDonnees = s;
  ss.Etat = ES_Lance;
  ss.ParametresPublication = Publication(u"/web");
  const Cardinal sec = Emetteur->Secondaires->CreerArticle(ss);
  TypeGroupeUtilisateurs g = Emetteur->Groupes->NouvelArticle();
  g.Nom = u"Modification";
  g.Autorisations = GA_ModifRestreinte;
  g.ConnexionAutorisee[GCM_VIESCOLAIRE] = true;
  // Rights without a permitted connection for this module, and arrays of different lengths (three
  // bytes and one), show that each entry travels on its own.
  g.Droits[GCM_QUILLO] = {1, 2, 3};
  g.Droits[GCM_VIESCOLAIRE] = {0xFF};
  g.DeconnexionAuto = true;
  g.DelaiDeconnexion = 600;
  const Cardinal grp = Emetteur->Groupes->CreerArticle(g);
  TypeUtilisateur u = Emetteur->Utilisateurs->NouvelArticle();
  u.Civilite = u"M.";
  u.Nom = u"Dupont";
  u.Prenom = u"Jean";
  u.LoginUtilisateur.SetValeur(u"jdupont");
  u.MotDePasse.SetValeur(u"secret");
  u.MDPModifiable = true;
  u.AdminPotentiel = false;
  u.Email = u"jean@example.org";
  u.NumTelephoneFixe = u"01";
  u.NumTelephonePortable = u"06";
  u.IdentifiantLDAP = u"cn=jd";
  u.IdentifiantCAS = u"jd";
  const Cardinal usr = Emetteur->Utilisateurs->CreerArticle(u);
  TypeAffectationUtilisateur a = Emetteur->Affectations->NouvelArticle();
  a.NumeroServeurDonnees = s;
  a.NumeroGroupeUtilisateurs = grp;
  a.NumeroUtilisateur = usr;
  const Cardinal aff = Emetteur->Affectations->CreerArticle(a);

  // Referenced rows go first: the data server before the secondary server, and the server, group
  // and user before the assignment that names all three, so each reference finds its row on the
  // receiver.
  Repliquer(GT_ServeurDonnees, Emetteur->Serveurs, s);
  Repliquer(GT_ServeurSecondaire, Emetteur->Secondaires, sec);
  Repliquer(GT_GroupeUtilisateurs, Emetteur->Groupes, grp);
  Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, usr);
  Repliquer(GT_AffectationUtilisateur, Emetteur->Affectations, aff);

  TXiServeurDonnees& rs = *Recepteur->Serveurs;
  // The lookup goes by Ident, the one value both bases share. The ASSERT stops the test here
  // because the checks below read this row and compare references with its number.
  const Cardinal rsn = rs.NumeroParIdent(2);
  ASSERT_EQ(rsn, 1u);
  TypeServeurDonnees rsd = rs.LireArticle(rsn);
  // Chiffre and Racine of a data server do not travel.
  TypeServeurDonnees attendu = sd;
  attendu.Ident = 2;
  attendu.ParametresPublication.Chiffre = false;
  attendu.ParametresPublication.Racine.clear();
  EXPECT_EQ(rsd.GUID, attendu.GUID);
  EXPECT_EQ(rsd.NomPublie, attendu.NomPublie);
  EXPECT_EQ(rsd.FichierBase, attendu.FichierBase);
  EXPECT_EQ(rsd.Etat, ES_EnService);
  EXPECT_FALSE(rsd.ParametresPublication.Chiffre);
  EXPECT_EQ(rsd.ParametresPublication.Racine, u"");
  EXPECT_EQ(rsd.ParametresPublication.AdressesIPLocale, attendu.ParametresPublication.AdressesIPLocale);
  EXPECT_EQ(rsd.ParametresPublication.DateDerniereUtilisation, 46000.5);
  EXPECT_EQ(rsd.ParametresPublication.PortTcpPublic, u"443");
  // A secondary server keeps both; its data server is the receiver's number.
  const TypeServeurSecondaire rss = Recepteur->Secondaires->LireArticle(Recepteur->Secondaires->NumeroParIdent(ss.Ident));
  EXPECT_TRUE(rss.ParametresPublication.Chiffre);
  EXPECT_EQ(rss.ParametresPublication.Racine, u"/web");
  EXPECT_EQ(rss.NumeroServeurDonnees, rsn);
  EXPECT_EQ(rss.Genre, GSS_ServeurServiceWeb);
  EXPECT_EQ(rss.Etat, ES_Lance);
  const TypeGroupeUtilisateurs rg = Recepteur->Groupes->LireArticle(Recepteur->Groupes->NumeroParIdent(g.Ident));
  EXPECT_EQ(rg.Nom, u"Modification");
  EXPECT_EQ(rg.Autorisations, GA_ModifRestreinte);
  EXPECT_FALSE(rg.ConnexionAutorisee[GCM_QUILLO]);
  EXPECT_TRUE(rg.ConnexionAutorisee[GCM_VIESCOLAIRE]);
  EXPECT_EQ(rg.Droits[GCM_QUILLO], (TByteDynArray{1, 2, 3}));
  EXPECT_EQ(rg.Droits[GCM_VIESCOLAIRE], (TByteDynArray{0xFF}));
  EXPECT_TRUE(rg.DeconnexionAuto);
  EXPECT_EQ(rg.DelaiDeconnexion, 600u);
  const TypeUtilisateur ru = Recepteur->Utilisateurs->LireArticle(Recepteur->Utilisateurs->NumeroParIdent(u.Ident));
  EXPECT_EQ(ru.LoginUtilisateur, u.LoginUtilisateur);
  // Checked twice: equal to the sender's value, then still matching the plain text after the trip.
  EXPECT_EQ(ru.MotDePasse, u.MotDePasse);
  EXPECT_TRUE(ru.MotDePasse.MemeValeurQue(u"secret"));
  EXPECT_EQ(ru.Civilite, u"M.");
  EXPECT_EQ(ru.Prenom, u"Jean");
  EXPECT_TRUE(ru.MDPModifiable);
  EXPECT_FALSE(ru.AdminPotentiel);
  EXPECT_EQ(ru.GenreUtilisateur, GU_Standard);
  EXPECT_EQ(ru.IdentifiantCAS, u"jd");
  EXPECT_EQ(ru.NumeroBrisquel, 0u);  // no online account: 0 out, 0 in
  const TypeAffectationUtilisateur ra = Recepteur->Affectations->LireArticle(Recepteur->Affectations->NumeroParIdent(a.Ident));
  EXPECT_EQ(ra.NumeroServeurDonnees, rsn);
  EXPECT_EQ(ra.NumeroGroupeUtilisateurs, Recepteur->Groupes->NumeroParIdent(g.Ident));
  EXPECT_EQ(ra.NumeroUtilisateur, Recepteur->Utilisateurs->NumeroParIdent(u.Ident));

  // Five rows were replicated but one entry is expected: the other tables do not feed this
  // notifier, nor does the sender's own creation of the user.
  EXPECT_EQ(Notifications, (std::vector<std::pair<TypeGenreModifBU, Cardinal>>{{GM_Creation, u.Ident}}));
  // Five orders with two hooks each, one before (true) and one after (false). The number is 0
  // before a creation, as the row has none yet, and the new row's number after.
  ASSERT_EQ(Recepteur->Hooks.size(), 10u);
  EXPECT_EQ(Recepteur->Hooks[0], std::make_tuple(true, GM_Creation, 0u));
  EXPECT_EQ(Recepteur->Hooks[1], std::make_tuple(false, GM_Creation, rsn));
  // The receiver's next own creation does not reuse a received Ident.
  EXPECT_EQ(Recepteur->Serveur(u"local"), 2u);
  // The number is just the next row, 2, but Ident 2 came from the sender, so the receiver's own
  // numbering of Idents has to move past it to 3.
  EXPECT_EQ(Recepteur->Serveurs->IdentParNumero(2), 3u);
}

TEST_F(Replication, ModificationsAndDeletionsGoByIdent) {
  const Cardinal n = Emetteur->Utilisateur(u"martin", u"a");
  const Cardinal ident = Emetteur->Ident(Emetteur->Utilisateurs, n);
  Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n);
  TypeUtilisateur u = Emetteur->Utilisateurs->LireArticle(n);
  u.Email = u"m@example.org";
  Emetteur->Utilisateurs->ModifierArticle(n, u);
  Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n, GM_Modification);
  EXPECT_EQ(Recepteur->Utilisateurs->LireArticle(Recepteur->Utilisateurs->NumeroParIdent(ident)).Email, u"m@example.org");
  // A creation of an Ident the peer holds already is refused.
  EXPECT_THROW(Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n), EExceptionCreationImpossible);
  // A deletion of an unknown Ident does nothing; a known one deletes.
  Notifications.clear();
  Appliquer(Ordre(GT_Utilisateur, Emetteur->Utilisateurs, 999, GM_Suppression));
  EXPECT_TRUE(Notifications.empty());
  EXPECT_EQ(Recepteur->Utilisateurs->GetNombreArticles(), 1u);
  // The sender keeps its row: the order alone deletes on the peer, which is why the same user can
  // be replicated again below.
  Appliquer(Ordre(GT_Utilisateur, Emetteur->Utilisateurs, ident, GM_Suppression));
  EXPECT_EQ(Recepteur->Utilisateurs->GetNombreArticles(), 0u);
  EXPECT_EQ(Notifications, (std::vector<std::pair<TypeGenreModifBU, Cardinal>>{{GM_Suppression, ident}}));
  // Without a network base nothing is applied.
  Recepteur->NetXi = false;
  // Emptied so that the check below proves the hooks are not even called when NetXi is false.
  Recepteur->Hooks.clear();
  Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n);
  EXPECT_EQ(Recepteur->Utilisateurs->GetNombreArticles(), 0u);
  EXPECT_TRUE(Recepteur->Hooks.empty());
  // The after hook runs when the table refuses.
  Recepteur->NetXi = true;
  // Accepted, since the row was deleted above and the order sent without a network base left
  // nothing. It puts the Ident in place for the refusal that follows.
  Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n);
  // Drops the two entries of the accepted creation, so the two counted below belong to the refused
  // one.
  Recepteur->Hooks.clear();
  EXPECT_THROW(Repliquer(GT_Utilisateur, Emetteur->Utilisateurs, n), EExceptionCreationImpossible);
  EXPECT_EQ(Recepteur->Hooks.size(), 2u);
  // A change of an article the sender no longer holds makes no order.
  EXPECT_FALSE(CreerOrdreReplication(GT_Utilisateur, nullptr, *Emetteur->Utilisateurs, 999, GM_Modification, AccesEmetteur()));
}

TEST_F(Replication, MalformedOrdersAreRefusedWithoutChange) {
  const Cardinal n = Emetteur->Utilisateur(u"durand", u"b");
  const TBytes octets = Ordre(GT_Utilisateur, Emetteur->Utilisateurs, Emetteur->Ident(Emetteur->Utilisateurs, n), GM_Creation);
  // Tries each proper prefix, from no bytes to one byte short. The reading itself must throw, so
  // no partly read order reaches Executer.
  for (std::size_t taille = 0; taille < octets.size(); ++taille) {
    SCOPED_TRACE(taille);
    bool attendue = true;
    EXPECT_ANY_THROW(LireRequeteOrdre(TBytes(octets.begin(), octets.begin() + taille), nullptr, attendue));
  }
  // A kind outside the three: the kind is the first field after the class name.
  TOrdreModificationUtilisateur ordre(nullptr, TypeUtilisateur{}, 1, GM_Suppression);
  TBytes mauvais = SerialiserRequeteOrdre(ordre, nullptr, false);
  // A deletion ends with the kind and the Ident, four bytes each, so the eighth byte from the end
  // is the low byte of the kind: 2 0 0 0 1 0 0 0 becomes 7 0 0 0 1 0 0 0.
  mauvais[mauvais.size() - 8] = 7;
  bool attendue = true;
  EXPECT_ANY_THROW(LireRequeteOrdre(mauvais, nullptr, attendue));
  EXPECT_EQ(Recepteur->Utilisateurs->GetNombreArticles(), 0u);
}
